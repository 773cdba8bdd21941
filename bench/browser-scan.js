// The page's scan in headless Chromium beside the command line's, on the same
// corpus of real binaries (files under /usr/lib in path order, as the search
// bench makes it), each the best of several runs taken in turn: the page as
// users run it (its worker reading the file in chunks), and the same module
// searching bytes already in memory, which is the search's own speed: on real
// binaries the search passes over most bytes at a glance, so that column is
// mostly the copy of the bytes into the module (the bench checks that every
// byte was handed over).
// The command line's default list walks on one thread; it runs pinned to one
// core (taskset, from util-linux) so that it is the native one-core speed.
// Beside them, the page itself with its reader set otherwise (chunk size,
// chunks read ahead while the search runs, one stream or slices), each a copy
// of the page in its own tab scanning the same file through its file input as
// the page does, and the browser's reading of the file alone,
// in a worker, searching nothing, by each way a worker can read a File: the
// most the page can reach with it.
// With --before OTHER.html (an earlier build of the page), that page is
// measured in the same runs, in a tab of its own, as the baseline of a change.
// Usage: node bench/browser-scan.js --cli build/native/cli/wavelode-cli
//          --page build/wasm/web/wavelode.html [--before OLD.html] [--mib 100] [--runs 5]
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require(path.join(__dirname, '../tests/web/node_modules/puppeteer-core'));

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const CLI = path.resolve(args.cli);
const PAGE = path.resolve(args.page);
const BEFORE = args.before ? path.resolve(args.before) : null;
const MIB = Number(args.mib || 100);
const RUNS = Number(args.runs || 5);

function realBinaries(file, size) {
  const paths = [];
  const walk = (dir) => {
    let entries = [];
    try {
      entries = fs.readdirSync(dir, { withFileTypes: true });
    } catch (e) {
      return;
    }
    for (const e of entries.sort((a, b) => (a.name < b.name ? -1 : 1))) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.isFile()) paths.push(p);
    }
  };
  walk('/usr/lib');
  const out = fs.openSync(file, 'w');
  let written = 0;
  for (let i = 0; written < size; i = (i + 1) % paths.length) {
    let bytes;
    try {
      bytes = fs.readFileSync(paths[i]);
    } catch (e) {
      continue;
    }
    const taken = bytes.subarray(0, Math.min(bytes.length, size - written));
    fs.writeSync(out, taken);
    written += taken.length;
  }
  fs.closeSync(out);
}

// The ways a worker can read a File, searching nothing: `how` is
// 'slice:MiB:inFlight' (Blob.arrayBuffer of slices, that many asked for at
// once), 'stream' (File.stream's default reader), 'byob:MiB' (its own-buffer
// reader) or 'sync:MiB' (FileReaderSync of slices).
const READERS = `
onmessage = async (e) => {
  const { file, how } = e.data;
  const [kind, mib, inFlight] = how.split(':');
  const chunk = Number(mib) * 1048576;
  const t0 = performance.now();
  let bytes = 0;
  if (kind === 'slice') {
    const queue = [];
    let next = 0;
    const ask = () => {
      if (next < file.size) queue.push(file.slice(next, next + chunk).arrayBuffer());
      next += chunk;
    };
    for (let i = 0; i < Number(inFlight); ++i) ask();
    while (queue.length) {
      bytes += (await queue.shift()).byteLength;
      ask();
    }
  } else if (kind === 'stream') {
    const reader = file.stream().getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      bytes += value.byteLength;
    }
  } else if (kind === 'byob') {
    const reader = file.stream().getReader({ mode: 'byob' });
    let buffer = new ArrayBuffer(chunk);
    for (;;) {
      const { done, value } = await reader.read(new Uint8Array(buffer));
      if (done) break;
      bytes += value.byteLength;
      buffer = value.buffer;
    }
  } else if (kind === 'sync') {
    const reader = new FileReaderSync();
    for (let at = 0; at < file.size; at += chunk) bytes += reader.readAsArrayBuffer(file.slice(at, at + chunk)).byteLength;
  }
  postMessage({ seconds: (performance.now() - t0) / 1000, bytes });
};`;
const READ_WAYS = [
  ['slice:16:1', 'File.slice 16 MiB, one at a time'],
  ['slice:1:1', 'File.slice 1 MiB, one at a time'],
  ['slice:4:1', 'File.slice 4 MiB, one at a time'],
  ['slice:64:1', 'File.slice 64 MiB, one at a time'],
  ['slice:16:2', 'File.slice 16 MiB, 2 in flight'],
  ['slice:4:4', 'File.slice 4 MiB, 4 in flight'],
  ['slice:4:8', 'File.slice 4 MiB, 8 in flight'],
  ['stream', 'File.stream, default reader'],
  ['byob:1', 'File.stream, own 1 MiB buffer'],
  ['byob:4', 'File.stream, own 4 MiB buffer'],
  ['byob:16', 'File.stream, own 16 MiB buffer'],
  ['sync:16', 'FileReaderSync 16 MiB'],
];
// The page with its worker's chunk size, read-ahead and way of reading set
// otherwise: [MiB, ahead, from one stream (else File.slice)].
const PAGE_READERS = [[16, 2, false], [1, 1, true], [2, 1, true], [4, 0, true], [4, 1, true],
                      [4, 3, true], [8, 1, true], [16, 1, true], [32, 1, true]];

// The page's text with its worker's reader settings written in.
function withReader(html, [mib, ahead, stream]) {
  return html.replace(/const WL_CHUNK = \d+ \*/, `const WL_CHUNK = ${mib} *`)
    .replace(/const WL_AHEAD = \d+;/, `const WL_AHEAD = ${ahead};`)
    .replace(/const WL_STREAM = \w+;/, `const WL_STREAM = ${stream};`);
}

// A tab with `file` at its page, its corpus picked in a file input of its own;
// resolves when the page's module is ready.
async function openPage(browser, file, corpus) {
  const page = await browser.newPage();
  await page.goto('file://' + file);
  await page.evaluate(() => window.wavelode.ready());
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'benchFile';
    document.body.appendChild(input);
  });
  await (await page.$('#benchFile')).uploadFile(corpus);
  return page;
}

// The page's own scan of its picked corpus: seconds and the offsets listed.
async function pageScan(page) {
  await page.bringToFront();
  return page.evaluate(async () => {
    window.wavelode.clear();
    const t0 = performance.now();
    const sets = await window.wavelode.scanFiles(document.getElementById('benchFile').files, {});
    return { seconds: (performance.now() - t0) / 1000, offsets: sets.map((s) => s.offset) };
  });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wavelode-bench-'));
  const corpus = path.join(work, 'real-binaries.bin');
  realBinaries(corpus, MIB * 1048576);
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--allow-file-access-from-files'],
  });
  const html = fs.readFileSync(PAGE, 'utf8');
  const chunk = /const WL_CHUNK = (\d+) \* 1024 \* 1024;/.exec(html);
  const ahead = /const WL_AHEAD = (\d+);/.exec(html);
  const stream = /const WL_STREAM = (true|false);/.exec(html);
  if (!chunk || !ahead || !stream) throw new Error('the page\'s worker no longer sets WL_CHUNK, WL_AHEAD and WL_STREAM as this bench expects');
  const defaults = [Number(chunk[1]), Number(ahead[1]), stream[1] === 'true'];
  const page = await openPage(browser, PAGE, corpus);
  const before = BEFORE ? await openPage(browser, BEFORE, corpus) : null;
  const readerPages = [];
  for (const setting of PAGE_READERS) {
    const file = path.join(work, `page-${setting.join('-')}.html`);
    fs.writeFileSync(file, withReader(html, setting));
    readerPages.push(await openPage(browser, file, corpus));
  }
  // Every tab's spare worker has started its module before the first scan.
  await new Promise((resolve) => setTimeout(resolve, 3000));

  const best = new Map();
  const keep = (name, seconds) => best.set(name, Math.min(best.get(name) || Infinity, seconds));
  let same = true;
  for (let run = 0; run < RUNS; ++run) {
    const start = process.hrtime.bigint();
    let json;
    try {
      json = childProcess.execFileSync('taskset', ['-c', '0', CLI, 'scan', corpus, '--json'], { maxBuffer: 1 << 28 });
    } catch (e) {
      if (e.status !== 1 || !e.stdout) throw e;
      json = e.stdout;  // exit status 1: nothing found
    }
    keep('cli', Number(process.hrtime.bigint() - start) / 1e9);
    const expected = JSON.stringify(JSON.parse(json.toString()).files[0].candidates.map((c) => c.offset));
    // The page and its baseline take turns at going first.
    const pages = before ? (run % 2 ? [['before', before], ['page', page]] : [['page', page], ['before', before]])
                         : [['page', page]];
    for (const [name, tab] of pages) {
      const result = await pageScan(tab);
      keep(name, result.seconds);
      if (run === 0) best.set(`${name}, first`, result.seconds);
      same = same && expected === JSON.stringify(result.offsets);
    }
    for (let k = 0; k < PAGE_READERS.length; ++k) {
      const variant = await pageScan(readerPages[k]);
      keep(`reader ${PAGE_READERS[k].join(':')}`, variant.seconds);
      same = same && expected === JSON.stringify(variant.offsets);
    }
    await page.bringToFront();
    // After the pages: the module's bytes in memory leave garbage for the tab to collect.
    const inMemory = await page.evaluate(async () => {
      const file = document.getElementById('benchFile').files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      const core = await wlLoadCore();
      let handed = 0;
      const t0 = performance.now();
      const listing = await core.scan(bytes.length, (o, n) => {
        const part = bytes.subarray(o, o + n);
        handed = Math.max(handed, o + part.length);
        return part;
      }, { mode: 'distinct', layout: 'byte', minScore: 200, limit: 99 });
      return { seconds: (performance.now() - t0) / 1000, offsets: listing.blocks.map((b) => b.offset), handed };
    });
    if (inMemory.handed !== MIB * 1048576) throw new Error(`the module was handed ${inMemory.handed} bytes of ${MIB * 1048576}`);
    keep('module', inMemory.seconds);
    same = same && expected === JSON.stringify(inMemory.offsets);
    for (const [how] of READ_WAYS) {
      const read = await page.evaluate(async (source, how) => {
        const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
        const out = await new Promise((resolve) => {
          worker.onmessage = (e) => resolve(e.data);
          worker.postMessage({ file: document.getElementById('benchFile').files[0], how });
        });
        worker.terminate();
        return out;
      }, READERS, how);
      if (read.bytes !== MIB * 1048576) throw new Error(`${how} read ${read.bytes} bytes of ${MIB * 1048576}`);
      keep(`read ${how}`, read.seconds);
    }
  }
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
  const rate = (s) => (MIB * 1.048576) / s;
  const native = best.get('cli');
  const ofCli = (s) => `${(native / s * 100).toFixed(0)}%`;
  // Reading alone the page's way: its stream into buffers of its chunk size, or its slices.
  const pageWay = defaults[2] ? `read byob:${defaults[0]}` : `read slice:${defaults[0]}:1`;
  if (!best.has(pageWay)) throw new Error(`no way of reading alone measures the page's (${pageWay})`);
  console.log('corpus          MiB | cli scan, 1 core   MB/s | page, from the file  MB/s  page/cli | its first scan  MB/s  page/cli | module, in memory  MB/s  module/cli | reading alone  MB/s | same sets');
  console.log(`real binaries  ${String(MIB).padStart(4)} | ${rate(native).toFixed(1).padStart(22)} | ${rate(best.get('page')).toFixed(1).padStart(25)} ${ofCli(best.get('page')).padStart(9)} | ${rate(best.get('page, first')).toFixed(1).padStart(20)} ${ofCli(best.get('page, first')).padStart(9)} | ${rate(best.get('module')).toFixed(1).padStart(23)} ${ofCli(best.get('module')).padStart(11)} | ${rate(best.get(pageWay)).toFixed(1).padStart(19)} | ${same ? 'yes' : 'NO'}`);
  if (before) {
    const [s, first] = [best.get('before'), best.get('before, first')];
    console.log(`the page before: ${path.basename(BEFORE).padEnd(10)}  |${''.padStart(23)} | ${rate(s).toFixed(1).padStart(25)} ${ofCli(s).padStart(9)} | ${rate(first).toFixed(1).padStart(20)} ${ofCli(first).padStart(9)} |`);
  }
  console.log('');
  const way = (stream) => (stream ? 'stream' : 'slices');
  console.log('the page with its reader set otherwise           MB/s  page/cli' +
              `   (the page's own: ${defaults[0]} MiB, ${defaults[1]} ahead, ${way(defaults[2])})`);
  for (const [mib, ahead, stream] of PAGE_READERS) {
    const s = best.get(`reader ${mib}:${ahead}:${stream}`);
    const own = mib === defaults[0] && ahead === defaults[1] && stream === defaults[2] ? '   (the page\'s own)' : '';
    console.log(`${`${String(mib).padStart(2)} MiB chunks, ${ahead} read ahead, ${way(stream)}`.padEnd(45)} ${rate(s).toFixed(1).padStart(8)} ${ofCli(s).padStart(9)}${own}`);
  }
  console.log('');
  console.log('reading alone, in a worker                                 MB/s  read/cli');
  for (const [how, name] of READ_WAYS) {
    const s = best.get(`read ${how}`);
    const mark = `read ${how}` === pageWay ? '   (the page\'s way)' : '';
    console.log(`${name.padEnd(53)} ${rate(s).toFixed(1).padStart(8)} ${ofCli(s).padStart(9)}${mark}`);
  }
  console.log(`(best of ${RUNS} runs each, taken in turn, but the page's first scan: its worker's first, cold;`);
  console.log(' the command line\'s time includes starting it; the module\'s is the search alone, every byte handed over;');
  console.log(' same sets: the page, the module and every other page listed what the command line lists)');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
