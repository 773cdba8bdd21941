// The page: files scanned in a worker, the sets drawn as the window draws
// them, heard, and downloaded; window.wavelode offers the same to scripts.
'use strict';

(() => {
  const T = wlTexts(navigator.language);
  const $ = (id) => document.getElementById(id);
  // A row: its texts on one line, its eight waves below, each 64 pixels wide
  // so that every bar of the window's drawing rules keeps a pixel.
  const ROW_HEIGHT = 58;
  const THUMB_W = 64;
  const THUMB_H = 34;
  const COLUMNS = { file: 4, rank: 244, index: 300, offset: 380, waves: 4 };
  const BAR_COLOUR = 'rgb(0,240,60)';

  // files: what each scanned source reported; sets: every listed set, in
  // the order files were added and, within a file, by rank.
  const state = { files: [], sets: [], current: -1, wave: 0, scanning: null };
  let core = null;
  const coreReady = wlLoadCore().then((c) => (core = c));

  for (const el of document.querySelectorAll('[data-t]')) el.textContent = T[el.dataset.t];
  document.documentElement.lang = T === WL_TEXTS.en ? 'en' : 'ja';

  // --- sets -------------------------------------------------------------

  function hex(value) {
    return '0x' + value.toString(16).toUpperCase();
  }

  // The name `save -d` starts its files with: the source's own file name,
  // for an archive's member the member's.
  function saveBase(file) {
    const name = file.member !== undefined ? file.member.replace(/\\:/g, ':') : file.file;
    const parts = name.split(/[\\/]/);
    return parts[parts.length - 1] || 'stdin';
  }

  // The file's name without its folders; an archive's member after the
  // archive's name, as ARCHIVE:MEMBER.
  function shortName(file) {
    const base = (name) => name.split(/[\\/]/).pop();
    return file.archive !== undefined ? base(file.archive) + ':' + file.member : base(file.file);
  }

  function addFile(entry, blocks) {
    const fileIndex = state.files.length;
    entry.count = blocks.length;
    state.files.push(entry);
    blocks.forEach((b, i) =>
      state.sets.push({ fileIndex, rank: i + 1, offset: b.offset, score: b.score, samples: b.samples }));
  }

  // Sets embedded by `wavelode-cli scan --html`: the files' figures as JSON,
  // and base64 records of 141 bytes (file number, offset and index, 32-bit
  // little-endian; 128 bytes of samples, two per byte, the first in the high
  // nibble; one spare byte), 188 digits each. A file's sets come together,
  // best first, so a set's file and rank are known from the files' counts
  // and a record is decoded only when its set is first looked at.
  const BASE64 = new Uint8Array(128);
  'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
    .split('').forEach((c, i) => (BASE64[c.charCodeAt(0)] = i));

  class CatalogSet {
    constructor(text, record, fileIndex, rank) {
      this.text = text;
      this.record = record;
      this.fileIndex = fileIndex;
      this.rank = rank;
    }
    decode() {
      const bytes = new Uint8Array(141);
      const at = this.record * 188;
      for (let i = 0, j = 0; i < 188; i += 4) {
        const n = (BASE64[this.text.charCodeAt(at + i)] << 18) | (BASE64[this.text.charCodeAt(at + i + 1)] << 12) |
                  (BASE64[this.text.charCodeAt(at + i + 2)] << 6) | BASE64[this.text.charCodeAt(at + i + 3)];
        bytes[j++] = n >> 16;
        bytes[j++] = (n >> 8) & 255;
        bytes[j++] = n & 255;
      }
      const view = new DataView(bytes.buffer);
      const samples = new Uint8Array(256);
      for (let k = 0; k < 128; ++k) {
        samples[2 * k] = bytes[12 + k] >> 4;
        samples[2 * k + 1] = bytes[12 + k] & 15;
      }
      this.decoded = { offset: view.getUint32(4, true), score: view.getInt32(8, true), samples };
      return this.decoded;
    }
    get offset() {
      return (this.decoded || this.decode()).offset;
    }
    get score() {
      return (this.decoded || this.decode()).score;
    }
    get samples() {
      return (this.decoded || this.decode()).samples;
    }
  }

  function loadCatalog() {
    const catalog = JSON.parse($('wl-catalog').textContent);
    if (!catalog) return;
    const text = $('wl-sets').textContent.trim();
    let record = 0;
    for (const f of catalog.files) {
      const fileIndex = state.files.length;
      state.files.push(f);
      for (let rank = 1; rank <= (f.count || 0); ++rank)
        state.sets.push(new CatalogSet(text, record++, fileIndex, rank));
    }
  }

  // --- finding ----------------------------------------------------------

  function options() {
    return {
      mode: $('mode').value,
      layout: $('layout').value,
      minScore: Math.max(200, parseInt($('minScore').value, 10) || 200),
      limit: Math.max(0, parseInt($('limit').value, 10) || 0),
    };
  }

  let workerUrl = null;
  function makeWorker() {
    if (!workerUrl) {
      const source = $('wl-core').textContent + '\n' + $('wl-shared').textContent + '\n' +
                     $('wl-worker').textContent;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }
  // A worker starting its module takes a few hundred milliseconds, so the next
  // scan's worker is started ahead, while the page waits for files. A worker
  // whose scan ended serves the next scan, its code already compiled and warm;
  // only a cancelled scan's worker is stopped, and its successor is started
  // after the page has shown the end, since starting a worker holds up the
  // page's thread for tens of milliseconds.
  let spareWorker = null;
  function takeWorker() {
    const worker = spareWorker || makeWorker();
    spareWorker = null;
    return worker;
  }
  function startSpareWorker() {
    if (!spareWorker) spareWorker = makeWorker();
  }

  // Scans `files` one after another in a worker; resolves when all are done
  // or the scan was cancelled.
  function scanFiles(files, opts) {
    if (state.scanning) return Promise.reject(new Error('a scan is running'));
    opts = Object.assign(options(), opts || {});
    files = Array.from(files);
    const total = files.reduce((n, f) => n + f.size, 0);
    let before = 0;
    const worker = takeWorker();
    const shownFrom = state.sets.length;
    $('busy').hidden = false;
    const messages = [];
    const showProgress = (bytes) => {
      $('progress').value = total ? (before + bytes) / total : 1;
      $('progressText').textContent = T.reading(before + bytes, total);
    };
    const finish = (cancelled) => {
      if (cancelled) {
        worker.terminate();
        setTimeout(startSpareWorker, 0);
      } else if (!spareWorker) {
        spareWorker = worker;
      } else {
        worker.terminate();
      }
      state.scanning = null;
      $('busy').hidden = true;
      refreshList();
      if (state.current < 0 && state.sets.length > shownFrom) select(shownFrom);
    };
    return new Promise((resolve) => {
      state.scanning = {
        cancel() {
          messages.push(T.cancelled);
          $('status').textContent = messages.join(' · ');
          finish(true);
          resolve(publicSets());
        },
      };
      const next = (i) => {
        if (!state.scanning) return;
        if (i === files.length) {
          finish();
          resolve(publicSets());
          return;
        }
        const file = files[i];
        const entry = { file: file.name, size: file.size, mode: opts.mode, layout: opts.layout };
        if (file.size >= WL_MAX_SOURCE) {
          entry.error = T.tooLarge(file.name);
          messages.push(entry.error);
          $('status').textContent = messages.join(' · ');
          addFile(entry, []);
          before += file.size;
          next(i + 1);
          return;
        }
        worker.onmessage = (event) => {
          const m = event.data;
          if (m.type === 'progress') {
            showProgress(m.bytes);
            return;
          }
          const listing = m.listing;
          if (!listing || listing.readError) {
            entry.error = T.cannotRead(file.name);
            messages.push(entry.error);
            addFile(entry, []);
          } else {
            for (const k of ['accepted', 'kept', 'belowMinScore', 'cutByLimit', 'stopped', 'stoppedAt'])
              entry[k] = listing[k];
            addFile(entry, listing.blocks);
            messages.push(file.name + ': ' + (listing.blocks.length ? T.found(listing.blocks.length) : T.none));
          }
          $('status').textContent = messages.join(' · ');
          before += file.size;
          showProgress(0);
          refreshList();
          next(i + 1);
        };
        worker.postMessage({ id: i, file, options: opts });
      };
      showProgress(0);
      next(0);
    });
  }

  // --- seeing -----------------------------------------------------------

  // The window's wave view: black, then one bar per sample, each rectangle
  // as a GDI fill (right and bottom edges excluded), integer arithmetic.
  function drawWave(ctx, x0, y0, w, h, samples, wave) {
    ctx.fillStyle = '#000';
    ctx.fillRect(x0, y0, w, h);
    ctx.fillStyle = BAR_COLOUR;
    for (let i = 0; i < 32; ++i) {
      const s = samples[32 * wave + i];
      const left = Math.trunc((i * w) / 32);
      const right = Math.trunc(((i + 1) * w) / 32) - 1;
      const top = h - Math.trunc((s * (h - 2)) / 15) - 2;
      if (right > left) ctx.fillRect(x0 + left, y0 + top, right - left, h - top);
    }
  }

  const rows = $('rows');
  const scroller = $('scroller');
  let drawPending = false;
  let firstRowsAt = null;  // ms after the page began loading

  function refreshList() {
    $('spacer').style.height = state.sets.length * ROW_HEIGHT + 'px';
    renderSummary();
    scheduleDraw();
  }

  function scheduleDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => {
      drawPending = false;
      drawRows();
    });
  }

  // Only the rows in view are drawn, so a long list costs no more than a short one.
  function drawRows() {
    const ratio = window.devicePixelRatio || 1;
    const width = scroller.clientWidth;
    const height = scroller.clientHeight;
    if (rows.width !== Math.round(width * ratio) || rows.height !== Math.round(height * ratio)) {
      rows.width = Math.round(width * ratio);
      rows.height = Math.round(height * ratio);
    }
    const ctx = rows.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, width, height);
    ctx.font = '12px system-ui, sans-serif';
    ctx.textBaseline = 'middle';
    const top = scroller.scrollTop;
    const first = Math.floor(top / ROW_HEIGHT);
    const last = Math.min(state.sets.length, Math.ceil((top + height) / ROW_HEIGHT));
    if (last > first && firstRowsAt === null) firstRowsAt = performance.now();
    for (let i = first; i < last; ++i) {
      const set = state.sets[i];
      const y = i * ROW_HEIGHT - top;
      if (i === state.current) {
        ctx.fillStyle = '#cde';
        ctx.fillRect(0, y, width, ROW_HEIGHT);
      }
      ctx.fillStyle = '#111';
      const mid = y + 10;
      const name = shortName(state.files[set.fileIndex]);
      ctx.save();
      ctx.beginPath();
      ctx.rect(0, y, COLUMNS.rank - 6, ROW_HEIGHT);
      ctx.clip();
      ctx.fillText(name, COLUMNS.file, mid);
      ctx.restore();
      ctx.fillText(String(set.rank), COLUMNS.rank, mid);
      ctx.fillText(String(set.score), COLUMNS.index, mid);
      ctx.fillText(set.offset + ' (' + hex(set.offset) + ')', COLUMNS.offset, mid);
      const samples = set.samples;
      for (let w = 0; w < 8; ++w)
        drawWave(ctx, COLUMNS.waves + w * (THUMB_W + 3), y + 19, THUMB_W, THUMB_H, samples, w);
    }
  }

  scroller.addEventListener('scroll', scheduleDraw, { passive: true });
  window.addEventListener('resize', scheduleDraw);
  scroller.addEventListener('click', (event) => {
    const r = scroller.getBoundingClientRect();
    const i = Math.floor((event.clientY - r.top + scroller.scrollTop) / ROW_HEIGHT);
    if (i >= 0 && i < state.sets.length) select(i);
  });

  function renderSummary() {
    const box = $('summary');
    if (!$('summaryBox').open) return;
    const head = [T.file, T.size, 'mode', T.layout, T.accepted, T.kept, T.listed];
    const lines = ['<tr>' + head.map((h) => '<th>' + escapeHtml(h) + '</th>').join('') + '</tr>'];
    for (const f of state.files) {
      const cells = f.error ? [f.file, f.size, f.error] :
        [f.file, f.size, f.mode, f.layout, f.accepted, f.kept, f.count + (f.stopped ? ' (stopped)' : '')];
      lines.push('<tr>' + cells.map((c) => '<td>' + escapeHtml(String(c)) + '</td>').join('') + '</tr>');
    }
    box.innerHTML = lines.join('');
  }
  $('summaryBox').addEventListener('toggle', renderSummary);

  function escapeHtml(text) {
    return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  }

  const view = $('view');
  function drawChosen() {
    const ratio = window.devicePixelRatio || 1;
    // Sizing a canvas clears and reallocates it, even to the size it has.
    const width = Math.round(320 * ratio);
    const height = Math.round(130 * ratio);
    if (view.width !== width || view.height !== height) {
      view.width = width;
      view.height = height;
    }
    const ctx = view.getContext('2d');
    const set = state.sets[state.current];
    if (!set) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, view.width, view.height);
      return;
    }
    drawWave(ctx, 0, 0, view.width, view.height, set.samples, state.wave);
    $('waveNo').value = T.waveNo(state.wave + 1);
    $('wavePlus').disabled = state.wave >= 7;
    $('waveMinus').disabled = state.wave <= 0;
  }

  function select(i) {
    if (i < 0 || i >= state.sets.length) return;
    state.current = i;
    state.wave = 0;
    const set = state.sets[i];
    const file = state.files[set.fileIndex];
    $('candidateText').textContent = T.candidate(i + 1, state.sets.length);
    $('scoreText').textContent = String(set.score);
    $('positionText').textContent = set.offset + ' (' + hex(set.offset) + ') / ' + (file.size - 1);
    $('fileText').textContent = file.file + ' · ' + T.rank + ' ' + set.rank;
    const lines = [];
    for (let w = 0; w < 8; ++w) {
      let line = 'No.' + (w + 1) + ': ';
      for (let k = 0; k < 32; ++k) line += set.samples[32 * w + k].toString(16).toUpperCase() + ' ';
      lines.push(line);
    }
    $('hex').textContent = lines.join('\n');
    $('prev').disabled = i === 0;
    $('next').disabled = i >= state.sets.length - 1;
    const rowTop = i * ROW_HEIGHT;
    if (rowTop < scroller.scrollTop) scroller.scrollTop = rowTop;
    else if (rowTop + ROW_HEIGHT > scroller.scrollTop + scroller.clientHeight)
      scroller.scrollTop = rowTop + ROW_HEIGHT - scroller.clientHeight;
    drawChosen();
    scheduleDraw();
  }

  function stepWave(delta) {
    if (state.current < 0) return;
    state.wave = Math.min(7, Math.max(0, state.wave + delta));
    drawChosen();
  }

  // --- hearing ----------------------------------------------------------

  let audio = null;
  let playing = null;

  function stop() {
    if (playing) {
      playing.onended = null;
      playing.stop();
      playing = null;
    }
  }

  function auditionOf(samples) {
    const wav = core.audition(samples, $('note').value.trim(), parseFloat($('seconds').value));
    if (!wav) {
      $('status').textContent = T.badNote;
      return null;
    }
    return wlWaveSamples(wav);
  }

  // loop: [start, end) in samples, or null to play once.
  function play(pcm, loop) {
    stop();
    if (!audio) audio = new AudioContext({ sampleRate: 44100 });
    const buffer = audio.createBuffer(1, pcm.length, 44100);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < pcm.length; ++i) data[i] = pcm[i] / 32768;
    const node = audio.createBufferSource();
    node.buffer = buffer;
    if (loop) {
      node.loop = true;
      node.loopStart = loop[0] / 44100;
      node.loopEnd = loop[1] / 44100;
    }
    node.connect(audio.destination);
    node.onended = () => (playing = null);
    node.start();
    playing = node;
  }

  // The wave on show, looped: the audition of a set whose eight waves are
  // all this one. The loop runs between cycle starts inside the wave's time,
  // clear of any fade at its ends, so it does not click.
  function playWave() {
    const set = state.sets[state.current];
    if (!set) return;
    const one = new Uint8Array(256);
    for (let w = 0; w < 8; ++w) one.set(set.samples.subarray(32 * state.wave, 32 * state.wave + 32), 32 * w);
    const pcm = auditionOf(one);
    if (!pcm) return;
    const perWave = pcm.length / 8;
    const cycle = 44100 / noteFrequency($('note').value.trim());
    let start = Math.round(Math.ceil((0.1 * perWave) / cycle) * cycle);
    let end = Math.round(Math.floor((0.9 * perWave) / cycle) * cycle);
    if (end <= start) [start, end] = [0, perWave];
    play(pcm.subarray(0, perWave), [start, end]);
  }

  function noteFrequency(name) {
    const m = /^([A-Ga-g])([#b]?)(-?\d)$/.exec(name);
    if (!m) return 440;
    const semitone = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 }[m[1].toUpperCase()] +
                     (m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0);
    return 440 * Math.pow(2, (12 * (parseInt(m[3], 10) + 1) + semitone - 69) / 12);
  }

  function playSet() {
    const set = state.sets[state.current];
    if (!set) return;
    const pcm = auditionOf(set.samples);
    if (pcm) play(pcm, null);
  }

  // --- taking -----------------------------------------------------------

  function exportFiles(i, format) {
    const set = state.sets[i];
    const base = saveBase(state.files[set.fileIndex]) + '-' + hex(set.offset);
    const extension = format === 'wav2048' ? 'wav' : format;
    return core.exportFiles(set.samples, set.offset, set.score, format, base + '.' + extension);
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function take(format) {
    if (state.current < 0) return;
    const files = exportFiles(state.current, format);
    if (files.length === 1) {
      download(files[0].name, files[0].bytes);
    } else {
      const set = state.sets[state.current];
      download(saveBase(state.files[set.fileIndex]) + '-' + hex(set.offset) + '-' + format + '.zip', wlZip(files));
    }
  }

  // --- wiring -----------------------------------------------------------

  $('pick').addEventListener('click', () => $('files').click());
  $('files').addEventListener('change', (event) => {
    const files = Array.from(event.target.files);
    // Emptied, so that picking the same file again is a change too.
    event.target.value = '';
    if (files.length) scanFiles(files).catch(() => {});
  });
  const drop = document.body;
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    $('drop').classList.add('over');
  });
  drop.addEventListener('dragleave', () => $('drop').classList.remove('over'));
  // The files of dropped folders too, and of their folders, in name order.
  function droppedFiles(dataTransfer) {
    const entries = Array.from(dataTransfer.items || [])
      .map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry())
      .filter((entry) => entry);
    if (!entries.length) return Promise.resolve(Array.from(dataTransfer.files));
    const walk = (entry) => {
      if (entry.isFile) return new Promise((resolve) => entry.file((f) => resolve([f]), () => resolve([])));
      const reader = entry.createReader();
      const all = [];
      return new Promise((resolve) => {
        const more = () => reader.readEntries((batch) => {
          if (!batch.length) {
            all.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
            Promise.all(all.map(walk)).then((lists) => resolve([].concat(...lists)));
            return;
          }
          all.push(...batch);
          more();
        }, () => resolve([]));
        more();
      });
    };
    return Promise.all(entries.map(walk)).then((lists) => [].concat(...lists));
  }

  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    $('drop').classList.remove('over');
    droppedFiles(event.dataTransfer).then((files) => {
      if (files.length) scanFiles(files).catch(() => {});
    });
  });
  $('cancel').addEventListener('click', () => state.scanning && state.scanning.cancel());
  $('clear').addEventListener('click', () => clear());
  $('prev').addEventListener('click', () => select(state.current - 1));
  $('next').addEventListener('click', () => select(state.current + 1));
  $('wavePlus').addEventListener('click', () => stepWave(1));
  $('waveMinus').addEventListener('click', () => stepWave(-1));
  $('playWave').addEventListener('click', playWave);
  $('playSet').addEventListener('click', playSet);
  $('stop').addEventListener('click', stop);
  for (const b of document.querySelectorAll('[data-format]'))
    b.addEventListener('click', () => take(b.dataset.format));
  document.addEventListener('keydown', (event) => {
    if (event.target.tagName === 'INPUT' || event.target.tagName === 'SELECT') return;
    const moves = { ArrowUp: -1, k: -1, ArrowDown: 1, j: 1 };
    if (event.key in moves) {
      select(Math.max(0, state.current + moves[event.key]));
    } else if (event.key === 'ArrowLeft') {
      stepWave(-1);
    } else if (event.key === 'ArrowRight') {
      stepWave(1);
    } else if (event.key === ' ') {
      if (playing) stop();
      else playWave();
    } else {
      return;
    }
    event.preventDefault();
  });

  function clear() {
    stop();
    state.files = [];
    state.sets = [];
    state.current = -1;
    state.wave = 0;
    $('candidateText').textContent = '';
    $('hex').textContent = '';
    $('status').textContent = '';
    drawChosen();
    refreshList();
  }

  function publicSets() {
    return state.sets.map((s) => ({
      file: state.files[s.fileIndex].file,
      rank: s.rank,
      offset: s.offset,
      index: s.score,
      samples: Array.from(s.samples),
    }));
  }

  loadCatalog();
  if (state.files.length)
    $('status').textContent = state.files.length + ' ' + T.summary.toLowerCase() + ' · ' + T.found(state.sets.length);
  refreshList();
  drawChosen();
  if (state.sets.length) select(0);
  coreReady.then(startSpareWorker);

  window.wavelode = {
    ready: () => coreReady.then(() => true),
    sets: publicSets,
    busy: () => !!state.scanning,
    playing: () => !!playing,
    firstRowsAt: () => firstRowsAt,
    files: () => state.files.map((f) => Object.assign({}, f)),
    scanFiles: (files, opts) => coreReady.then(() => scanFiles(files, opts)),
    exportFiles: (i, format) => exportFiles(i, format),
    audition: (i, note, seconds) =>
      wlWaveSamples(core.audition(state.sets[i].samples, note || 'A4', seconds || 1) || new Uint8Array(0)),
    select,
    clear,
  };
})();
