// The page in a real browser (Debian's headless Chromium, and its Firefox ESR
// for the scans where it is installed): every case holds the page to what
// wavelode-cli prints and writes for the same bytes.
// Usage: node browser-test.js --cli WAVELODE_CLI --page PAGE.html --out ARTIFACT_DIR
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const CLI = path.resolve(args.cli);
const PAGE = path.resolve(args.page);
const OUT = path.resolve(args.out || 'build/web-artifacts');
// WAVELODE_FIREFOX: another Firefox to run the scans in (another version, say).
const FIREFOX = process.env.WAVELODE_FIREFOX || '/usr/bin/firefox-esr';
const REPO = path.resolve(__dirname, '../..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wavelode-web-'));
fs.mkdirSync(OUT, { recursive: true });

// --- fixtures, made here from a fixed seed ------------------------------

function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// `count` sets of smooth waves, each followed by 16 bytes of 0xFF, so each is
// listed once.
function smoothSets(count, seed) {
  const r = random(seed);
  const out = Buffer.alloc(count * 272, 0xff);
  for (let b = 0; b < count; ++b) {
    for (let w = 0; w < 8; ++w) {
      const phase = r() * 6.28;
      const harmonic = 1 + Math.floor(r() * 3);
      const amount = r() * 0.5;
      for (let i = 0; i < 32; ++i) {
        const v = Math.sin((2 * Math.PI * i) / 32 + phase) + amount * Math.sin((2 * Math.PI * harmonic * i) / 32);
        out[b * 272 + w * 32 + i] = Math.max(0, Math.min(15, Math.round(7.5 + (7.5 * v) / (1 + amount))));
      }
    }
  }
  return out;
}

function fixture(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

const example = path.join(REPO, 'examples/example.bin');
const packedHi = path.join(REPO, 'examples/example-packed-hi.bin');
const packedLo = path.join(REPO, 'examples/example-packed-lo.bin');
const codeLike = (() => {
  // Bytes above 15 with short runs of small values, as in code, and the
  // example 1 MiB + 3 in, across the search's read windows.
  const r = random(7);
  const out = Buffer.alloc(3 * 1024 * 1024);
  for (let i = 0; i < out.length; ++i) out[i] = r() < 0.3 ? Math.floor(r() * 16) : 16 + Math.floor(r() * 240);
  fs.readFileSync(example).copy(out, 1024 * 1024 + 3);
  return fixture('code-like.bin', out);
})();
// Code-like bytes over 16 MiB with the example's best set (at 0x929 in it)
// across each 4 MiB boundary, cut at 8, 64, 128 and 200 bytes: the worker
// reads in chunks, and these sets are cut by the chunks' edges.
const acrossChunks = (() => {
  const r = random(13);
  const out = Buffer.alloc(16 * 1024 * 1024 + 4099);
  for (let i = 0; i < out.length; ++i) out[i] = r() < 0.3 ? Math.floor(r() * 16) : 16 + Math.floor(r() * 240);
  const bytes = fs.readFileSync(example);
  [8, 64, 128, 200].forEach((cut, i) => bytes.copy(out, (i + 1) * 4 * 1024 * 1024 - 0x929 - cut));
  return fixture('across-chunks.bin', out);
})();
const noise = (() => {
  const r = random(11);
  const out = Buffer.alloc(48 * 1024);
  for (let i = 0; i < out.length; ++i) out[i] = Math.floor(r() * 16);
  return fixture('noise.bin', out);
})();
const empty = fixture('empty.bin', Buffer.alloc(0));

function cli(argv) {
  return childProcess.execFileSync(CLI, argv, { maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'pipe'] });
}

function cliArgs(options) {
  const out = [];
  if (options.mode === 'window') out.push('--window');
  if (options.layout && options.layout !== 'byte') out.push('--layout', options.layout);
  if (options.minScore) out.push('--min-score', String(options.minScore));
  if (options.limit !== undefined) out.push('--limit', String(options.limit));
  return out;
}

function cliSets(file, options) {
  let json;
  try {
    json = JSON.parse(cli(['scan', file, '--json', ...cliArgs(options)]).toString());
  } catch (e) {
    json = JSON.parse(e.stdout.toString());  // exit status 1: nothing found
  }
  const entry = json.files[0];
  return {
    figures: { accepted: entry.accepted, kept: entry.kept, stopped: entry.stopped, stoppedAt: entry.stoppedAt },
    sets: entry.candidates.map((c) => ({
      file: path.basename(file), rank: c.rank, offset: c.offset, index: c.score, samples: c.samples,
    })),
  };
}

// --- PNG, as Chromium writes screenshots: 8-bit RGB(A), not interlaced --

function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const size = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + size);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.strictEqual(body[8], 8, 'PNG bit depth');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, 'PNG colour type or interlace');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + size;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return { width, height, at: (x, y) => Array.from(pixels.subarray((y * width + x) * channels, (y * width + x) * channels + 3)) };
}

// The window's wave view for one wave, from the drawing rules alone: black,
// and for each sample a bar of (0, 240, 60) from (i*w/32, h - s*(h-2)/15 - 2)
// to ((i+1)*w/32 - 1, h), right and bottom edges excluded.
function referenceBars(wave, w, h) {
  const image = [];
  for (let y = 0; y < h; ++y) image.push(new Array(w).fill('0,0,0'));
  wave.forEach((s, i) => {
    const left = Math.trunc((i * w) / 32);
    const right = Math.trunc(((i + 1) * w) / 32) - 1;
    const top = h - Math.trunc((s * (h - 2)) / 15) - 2;
    for (let y = top; y < h; ++y) for (let x = left; x < right; ++x) image[y][x] = '0,240,60';
  });
  return image;
}

// --- the browser --------------------------------------------------------

const blocked = [];
let browser;

async function openPage(file, language, on = browser) {
  const page = await on.newPage();
  if (language) await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'language', { get: () => l }), language);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (/^(file|data|blob):/.test(url)) {
      request.continue();
    } else {
      blocked.push(url);
      request.abort();
    }
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto('file://' + file);
  await page.evaluate(() => window.wavelode.ready());
  return page;
}

// Picks `file` through the page's file input with `options` set in its controls.
async function scanThroughInput(page, file, options) {
  await page.evaluate(() => window.wavelode.clear());
  await page.select('#mode', options.mode || 'distinct');
  await page.select('#layout', options.layout || 'byte');
  await page.$eval('#minScore', (el, v) => (el.value = v), String(options.minScore || 200));
  await page.$eval('#limit', (el, v) => (el.value = v), String(options.limit === undefined ? 99 : options.limit));
  const input = await page.$('#files');
  await input.uploadFile(file);
  await page.waitForFunction((n) => window.wavelode.files().length === n && !window.wavelode.busy(), {}, 1);
  return page.evaluate(() => window.wavelode.sets());
}

// [name, file, options]: each scanned through the page's file input and held
// to what scan --json lists, in each browser.
let scanCases = [];
async function checkScans(page, prefix) {
  for (const [name, file, options] of scanCases) {
    await check(prefix + 'scan: ' + name, async () => {
      const expected = cliSets(file, options);
      const sets = await scanThroughInput(page, file, options);
      assert.deepStrictEqual(sets, expected.sets);
      const [f] = await page.evaluate(() => window.wavelode.files());
      assert.deepStrictEqual(
        { accepted: f.accepted, kept: f.kept, stopped: f.stopped, stoppedAt: f.stoppedAt }, expected.figures);
    });
  }
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push(['ok', name]);
  } catch (e) {
    results.push(['FAIL', name, e.message.split('\n').slice(0, 12).join('\n')]);
  }
}

async function main() {
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--allow-file-access-from-files'],
    defaultViewport: { width: 1280, height: 900, deviceScaleFactor: 1 },
  });
  const page = await openPage(PAGE);

  scanCases = [
    ['example, distinct', example, {}],
    ['example, window', example, { mode: 'window' }],
    ['example, distinct, min-score 640, limit 2', example, { minScore: 640, limit: 2 }],
    ['packed-hi example, packed-hi', packedHi, { layout: 'packed-hi' }],
    ['packed-lo example, packed-lo', packedLo, { layout: 'packed-lo' }],
    ['packed-hi example read as bytes', packedHi, {}],
    ['code-like 3 MiB, distinct', codeLike, {}],
    ['code-like 3 MiB, window', codeLike, { mode: 'window' }],
    ['code-like 16 MiB, sets across 4 MiB boundaries, distinct', acrossChunks, { limit: 0 }],
    ['code-like 16 MiB, sets across 4 MiB boundaries, window', acrossChunks, { mode: 'window' }],
    ['4-bit noise, distinct, all', noise, { limit: 0 }],
    ['4-bit noise, window (stops at 3000)', noise, { mode: 'window' }],
    ['4-bit noise, packed-lo, min-score 300', noise, { layout: 'packed-lo', minScore: 300 }],
    ['empty file', empty, {}],
  ];
  await checkScans(page, '');

  // Sparse files: nothing is stored on disk, and the browser reads zeros.
  const sparse = (name, size) => {
    const file = path.join(work, name);
    fs.closeSync(fs.openSync(file, 'w'));
    fs.truncateSync(file, size);
    return file;
  };
  await check('limit: a file of 2 GiB is refused without reading it', async () => {
    await page.evaluate(() => window.wavelode.clear());
    await (await page.$('#files')).uploadFile(sparse('two-gib.bin', 2 ** 31));
    await page.waitForFunction(() => window.wavelode.files().length === 1 && !window.wavelode.busy());
    const [file] = await page.evaluate(() => window.wavelode.files());
    assert.deepStrictEqual([file.error, await page.$eval('#status', (el) => el.textContent)],
      Array(2).fill('two-gib.bin: too large: a source must be smaller than 2 GiB (2147483648 bytes)'));
  });

  await check('cancel: a long scan shows its bytes and stops on Cancel', async () => {
    await page.evaluate(() => window.wavelode.clear());
    await (await page.$('#files')).uploadFile(sparse('long.bin', 2 ** 31 - 1));
    await page.waitForFunction(() => /^[1-9]\d* of 2147483647 bytes$/.test(document.getElementById('progressText').textContent));
    await page.click('#cancel');
    await page.waitForFunction(() => !window.wavelode.busy());
    const shown = await page.evaluate(() => [window.wavelode.files().length, document.getElementById('status').textContent,
      document.getElementById('busy').hidden]);
    assert.deepStrictEqual(shown, [0, 'Cancelled', true]);
  });

  await check('scanFiles: two files through the interface add to the list', async () => {
    await page.evaluate(() => window.wavelode.clear());
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.multiple = true;
      input.id = 'scriptFiles';
      document.body.appendChild(input);
    });
    await (await page.$('#scriptFiles')).uploadFile(example, packedHi);
    const sets = await page.evaluate(() => window.wavelode.scanFiles(document.getElementById('scriptFiles').files, { layout: 'byte' }));
    assert.deepStrictEqual(sets, cliSets(example, {}).sets.concat(cliSets(packedHi, {}).sets));
  });

  await check('read error: a file changed after it was picked cannot be read', async () => {
    await page.evaluate(() => window.wavelode.clear());
    const changed = fixture('changed.bin', Buffer.concat([fs.readFileSync(codeLike), fs.readFileSync(codeLike)]));
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'changedFile';
      document.body.appendChild(input);
    });
    await (await page.$('#changedFile')).uploadFile(changed);
    // The browser takes a picked file's size and time when they are first
    // asked for: before the change, or the change is not seen as one.
    assert.strictEqual(await page.evaluate(() => document.getElementById('changedFile').files[0].size), 6 * 1024 * 1024);
    fs.truncateSync(changed, 1024);
    fs.utimesSync(changed, new Date(), new Date(Date.now() + 60000));
    const sets = await page.evaluate(() => window.wavelode.scanFiles(document.getElementById('changedFile').files, {}));
    const [file] = await page.evaluate(() => window.wavelode.files());
    assert.deepStrictEqual([sets, file.error, await page.$eval('#status', (el) => el.textContent)],
      [[], 'changed.bin: cannot be read', 'changed.bin: cannot be read']);
  });

  // A worker whose scan ended, in failure too, serves the next scan.
  await check('after a read error: the next scan lists what the command line lists', async () => {
    await page.evaluate(() => window.wavelode.clear());
    const sets = await page.evaluate(() => window.wavelode.scanFiles(document.getElementById('scriptFiles').files, { layout: 'byte' }));
    assert.deepStrictEqual(sets, cliSets(example, {}).sets.concat(cliSets(packedHi, {}).sets));
  });

  // Exports of the example's best set and the packed example's second.
  await scanThroughInput(page, example, {});
  const exportCases = [];
  for (const format of ['fxb', 'dat', 'fuw', 'dmw', 'wt', 'wav', 'wav2048']) exportCases.push([example, 1, format, 0]);
  exportCases.push([example, 3, 'fxb', 2], [example, 2, 'wav2048', 1]);
  for (const [file, rank, format, index] of exportCases) {
    await check(`export: ${path.basename(file)} rank ${rank} as ${format}`, async () => {
      const got = await page.evaluate(
        (i, f) => window.wavelode.exportFiles(i, f).map((x) => ({ name: x.name, bytes: Array.from(x.bytes) })), index, format);
      const dir = fs.mkdtempSync(path.join(work, 'export-'));
      const set = (await page.evaluate(() => window.wavelode.sets()))[index];
      const name = `${path.basename(file)}-0x${set.offset.toString(16).toUpperCase()}.${format === 'wav2048' ? 'wav' : format}`;
      cli(['export', file, '-o', path.join(dir, name), '--format', format, '--rank', String(rank)]);
      const written = fs.readdirSync(dir).sort();
      assert.deepStrictEqual(got.map((x) => x.name).sort(), written);
      for (const x of got) assert.ok(Buffer.from(x.bytes).equals(fs.readFileSync(path.join(dir, x.name))), x.name + ' differs');
    });
  }

  // Downloads through the buttons: the eight one-wave files in one zip, as
  // the command line writes them.
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  for (const [format, name] of [['dmw', 'example.bin-0x929-dmw.zip'], ['fuw', 'example.bin-0x929-fuw.zip'], ['wt', 'example.bin-0x929.wt']]) {
    await check(`download: the ${format} button of the best set`, async () => {
      await page.evaluate(() => window.wavelode.select(0));
      await page.click(`[data-format="${format}"]`);
      const file = path.join(downloads, name);
      for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 100) await new Promise((r) => setTimeout(r, 100));
      const dir = fs.mkdtempSync(path.join(work, 'export-'));
      cli(['export', example, '-o', path.join(dir, 'example.bin-0x929.' + format)]);
      if (name.endsWith('.zip')) {
        const listed = JSON.parse(childProcess.execFileSync('python3', ['-c',
          'import sys,json,zipfile; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None;' +
          'print(json.dumps([[i.filename, i.compress_type, list(z.read(i))] for i in z.infolist()]))', file]).toString());
        const expected = fs.readdirSync(dir).sort().map((n) => [n, 0, Array.from(fs.readFileSync(path.join(dir, n)))]);
        assert.deepStrictEqual(listed, expected);
      } else {
        assert.ok(fs.readFileSync(file).equals(fs.readFileSync(path.join(dir, name))));
      }
    });
  }

  for (const [note, seconds, index] of [['A4', 1, 0], ['C#3', 0.25, 0], ['Eb5', 0.1, 3]]) {
    await check(`audition: rank ${index + 1} at ${note}, ${seconds} s`, async () => {
      const got = await page.evaluate((i, n, s) => Array.from(window.wavelode.audition(i, n, s)), index, note, seconds);
      const wav = path.join(work, 'listen.wav');
      cli(['listen', example, '-o', wav, '--note', note, '--seconds', String(seconds), '--rank', String(index + 1)]);
      const bytes = fs.readFileSync(wav);
      const dataAt = bytes.indexOf('data', 12, 'latin1');
      const expected = [];
      for (let at = dataAt + 8; at + 1 < bytes.length; at += 2) expected.push(bytes.readInt16LE(at));
      assert.strictEqual(got.length, expected.length);
      assert.deepStrictEqual(got, expected);
    });
  }

  await check('screenshot: the best set of the example as the window draws it', async () => {
    await page.evaluate(() => window.wavelode.select(0));
    await page.screenshot({ path: path.join(OUT, 'page-example.png') });
    const box = await (await page.$('#view')).boundingBox();
    const shot = decodePng(await page.screenshot({ clip: { x: box.x + 1, y: box.y + 1, width: 320, height: 130 } }));
    const wave = cliSets(example, {}).sets[0].samples.slice(0, 32);
    const reference = referenceBars(wave, 320, 130);
    const wrong = [];
    for (let y = 0; y < 130; ++y)
      for (let x = 0; x < 320; ++x) if (shot.at(x, y).join(',') !== reference[y][x]) wrong.push(`${x},${y}`);
    assert.deepStrictEqual(wrong.slice(0, 10), [], `${wrong.length} pixels differ`);
  });

  await check('keys: j, k and the arrows move; the texts follow', async () => {
    await page.focus('#scroller');
    for (const key of ['j', 'j', 'ArrowDown', 'k', 'ArrowRight', 'ArrowRight', ' ']) await page.keyboard.press(key);
    const playing = await page.evaluate(() => window.wavelode.playing());
    await page.keyboard.press(' ');
    assert.deepStrictEqual([playing, await page.evaluate(() => window.wavelode.playing())], [true, false]);
    const shown = await page.evaluate(() => [document.getElementById('candidateText').textContent, document.getElementById('waveNo').value]);
    assert.deepStrictEqual(shown, ['Set 3 of 4', 'No.3']);
  });

  await check('language: a Japanese browser shows the window\'s texts', async () => {
    const ja = await openPage(PAGE, 'ja-JP');
    await scanThroughInput(ja, example, {});
    const texts = await ja.evaluate(() => ['pick', 'prev', 'next', 'candidateText', 'status'].map((id) => document.getElementById(id).textContent));
    assert.deepStrictEqual(texts, ['参照 and 探索', '前候補', '次候補', '第1候補(全4)', 'example.bin: 波形データ候補が 4組あります']);
    await ja.screenshot({ path: path.join(OUT, 'page-ja.png') });
    await ja.close();
  });

  // A collection of 10,000 sets in 100 files, one of them inside a zip.
  const collection = path.join(work, 'collection');
  fs.mkdirSync(collection);
  for (let f = 0; f < 99; ++f) fs.writeFileSync(path.join(collection, `rom${String(f).padStart(2, '0')}.bin`), smoothSets(100, f + 1));
  const zipped = path.join(work, 'zipped');
  fs.mkdirSync(zipped);
  fs.writeFileSync(path.join(zipped, 'prom.bin'), smoothSets(100, 500));
  childProcess.execFileSync('python3', ['-c', 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1],"w"); z.write(sys.argv[2],"sound/prom.bin"); z.close()',
    path.join(collection, 'roms.zip'), path.join(zipped, 'prom.bin')]);
  const catalog = path.join(OUT, 'catalog.html');
  cli(['scan', '-r', collection, '--limit', '0', '--html', catalog]);
  const figures = {};
  await check('catalog: 10,000 sets open filled, first rows within 2 s, the same sets as scan --json', async () => {
    // The page's own clock from the start of loading; best of three opens,
    // since other work on a shared machine can stall any one of them.
    figures.opens = [];
    for (let open = 0; open < 2; ++open) {
      const again = await openPage(catalog);
      await again.waitForFunction(() => window.wavelode.firstRowsAt() !== null);
      figures.opens.push(Math.round(await again.evaluate(() => window.wavelode.firstRowsAt())));
      await again.close();
    }
    const cat = await openPage(catalog);
    await cat.waitForFunction(() => window.wavelode.firstRowsAt() !== null);
    figures.opens.push(Math.round(await cat.evaluate(() => window.wavelode.firstRowsAt())));
    figures.firstRows = Math.min(...figures.opens);
    const json = JSON.parse(cli(['scan', '-r', collection, '--limit', '0', '--json']).toString());
    const expected = [];
    for (const f of json.files) for (const c of f.candidates)
      expected.push({ file: f.file, rank: c.rank, offset: c.offset, index: c.score, samples: c.samples });
    const sets = await cat.evaluate(() => window.wavelode.sets());
    assert.strictEqual(sets.length, 10000);
    assert.deepStrictEqual(sets, expected);
    assert.ok(sets.some((s) => s.file === path.join(collection, 'roms.zip') + ':sound/prom.bin'), 'member named ARCHIVE:MEMBER');
    figures.htmlBytes = fs.statSync(catalog).size;
    assert.ok(figures.firstRows < 2000, `first rows after ${figures.firstRows} ms`);
    await cat.screenshot({ path: path.join(OUT, 'catalog.png') });

    // Scrolling: one step of rows per frame through the whole list.
    figures.frames = await cat.evaluate(() => new Promise((resolve) => {
      const scroller = document.getElementById('scroller');
      const times = [];
      let last = performance.now();
      const step = () => {
        const now = performance.now();
        times.push(now - last);
        last = now;
        if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight || times.length >= 600) {
          times.sort((a, b) => a - b);
          resolve({ count: times.length, median: times[times.length >> 1], p95: times[Math.floor(times.length * 0.95)], worst: times[times.length - 1] });
          return;
        }
        scroller.scrollTop += 2000;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    }));
    figures.memory = await cat.metrics();
    await cat.screenshot({ path: path.join(OUT, 'catalog-scrolled.png') });

    const input = await cat.$('#files');
    await input.uploadFile(example);
    await cat.waitForFunction(() => window.wavelode.sets().length === 10004 && !window.wavelode.busy());
    await cat.close();
  });

  await check('network: no request left file:, data: or blob:', async () => {
    assert.deepStrictEqual(blocked, []);
    assert.deepStrictEqual(page.errors, []);
  });

  await browser.close();
  browser = null;

  // The same scans in Firefox, driven over WebDriver BiDi.
  if (fs.existsSync(FIREFOX)) {
    // Its own window size: setting a viewport sends a screen orientation
    // command that Firefox ESR 140 (Debian 12's main suite) does not know,
    // and the scans need no size.
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      defaultViewport: null,
    });
    const firefoxPage = await openPage(PAGE, undefined, browser);
    await checkScans(firefoxPage, 'firefox: ');
    await check('firefox: network: no request left file:, data: or blob:', async () => {
      assert.deepStrictEqual(blocked, []);
      assert.deepStrictEqual(firefoxPage.errors, []);
    });
    await browser.close();
    browser = null;
  } else {
    results.push(['skipped', `firefox: no ${FIREFOX} (scripts/install-deps.sh installs firefox-esr)`]);
  }

  for (const [status, name, why] of results) console.log(`${status}: ${name}${why ? '\n    ' + why.replace(/\n/g, '\n    ') : ''}`);
  if (figures.firstRows !== undefined) {
    console.log(`catalog of 10,000 sets: ${(figures.htmlBytes / 1048576).toFixed(2)} MiB, first rows after ${figures.opens.join(', ')} ms`);
    if (figures.frames) console.log(`scrolling: ${figures.frames.count} frames, median ${figures.frames.median.toFixed(1)} ms, 95th percentile ${figures.frames.p95.toFixed(1)} ms, worst ${figures.frames.worst.toFixed(1)} ms`);
    if (figures.memory) console.log(`memory: JS heap ${(figures.memory.JSHeapUsedSize / 1048576).toFixed(1)} MiB used of ${(figures.memory.JSHeapTotalSize / 1048576).toFixed(1)} MiB, ${figures.memory.Nodes} DOM nodes`);
  }
  console.log(`screenshots in ${OUT}`);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(results.some((r) => r[0] === 'FAIL') ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  if (browser) browser.close();
  process.exit(1);
});
