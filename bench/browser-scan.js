// The page's scan in headless Chromium beside the command line's, on the same
// corpus of real binaries (files under /usr/lib in path order, as the search
// bench makes it), each the best of several runs taken in turn: the page as
// users run it (its worker reading the file with File.slice), and the same
// module searching bytes already in memory, which is the search's own speed.
// The command line's default list walks on one thread; it runs pinned to one
// core (taskset, from util-linux) so that it is the native one-core speed.
// Beside them, the page's reader in other settings (chunk size, chunks read
// ahead while the search runs), and the browser's reading of the file alone,
// in a worker, searching nothing, by each way a worker can read a File: the
// most the page can reach with it.
// Usage: node bench/browser-scan.js --cli build/native/cli/wavelode-cli
//          --page build/wasm/web/wavelode.html [--mib 100] [--runs 5]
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
// The page's worker with its chunk size, read-ahead and way of reading set
// otherwise: [MiB, ahead, from one stream (else File.slice)].
const PAGE_READERS = [[16, 0, false], [16, 1, false], [16, 2, false], [16, 0, true], [16, 1, true],
                      [16, 2, true], [4, 1, true], [4, 3, true], [64, 1, true]];

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wavelode-bench-'));
  const corpus = path.join(work, 'real-binaries.bin');
  realBinaries(corpus, MIB * 1048576);
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--allow-file-access-from-files'],
  });
  const page = await browser.newPage();
  await page.goto('file://' + PAGE);
  await page.evaluate(() => window.wavelode.ready());
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'benchFile';
    document.body.appendChild(input);
  });
  await (await page.$('#benchFile')).uploadFile(corpus);
  // The page's own worker source with other settings written in; a setting
  // not found means the worker changed and this bench must follow it.
  const defaults = await page.evaluate(() => {
    const text = document.getElementById('wl-worker').textContent;
    const chunk = /const WL_CHUNK = (\d+) \* 1024 \* 1024;/.exec(text);
    const ahead = /const WL_AHEAD = (\d+);/.exec(text);
    const stream = /const WL_STREAM = (true|false);/.exec(text);
    return chunk && ahead && stream ? [Number(chunk[1]), Number(ahead[1]), stream[1] === 'true'] : null;
  });
  if (!defaults) throw new Error('the page\'s worker no longer sets WL_CHUNK, WL_AHEAD and WL_STREAM as this bench expects');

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
    const result = await page.evaluate(async () => {
      window.wavelode.clear();
      const t0 = performance.now();
      const sets = await window.wavelode.scanFiles(document.getElementById('benchFile').files, {});
      return { seconds: (performance.now() - t0) / 1000, offsets: sets.map((s) => s.offset) };
    });
    keep('page', result.seconds);
    same = same && expected === JSON.stringify(result.offsets);
    const inMemory = await page.evaluate(async () => {
      const file = document.getElementById('benchFile').files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      const core = await wlLoadCore();
      const t0 = performance.now();
      const listing = await core.scan(bytes.length, (o, n) => bytes.subarray(o, o + n),
                                      { mode: 'distinct', layout: 'byte', minScore: 200, limit: 99 });
      return { seconds: (performance.now() - t0) / 1000, offsets: listing.blocks.map((b) => b.offset) };
    });
    keep('module', inMemory.seconds);
    same = same && expected === JSON.stringify(inMemory.offsets);
    for (const [mib, ahead, stream] of PAGE_READERS) {
      const variant = await page.evaluate(async (mib, ahead, stream) => {
        const text = document.getElementById('wl-core').textContent + '\n' +
                     document.getElementById('wl-shared').textContent + '\n' +
                     document.getElementById('wl-worker').textContent
                       .replace(/const WL_CHUNK = \d+ \*/, `const WL_CHUNK = ${mib} *`)
                       .replace(/const WL_AHEAD = \d+;/, `const WL_AHEAD = ${ahead};`)
                       .replace(/const WL_STREAM = \w+;/, `const WL_STREAM = ${stream};`);
        const worker = new Worker(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
        const scan = (file) => new Promise((resolve) => {
          worker.onmessage = (e) => e.data.type === 'done' && resolve(e.data.listing);
          worker.postMessage({ id: 0, file, options: { mode: 'distinct', layout: 'byte', minScore: 200, limit: 99 } });
        });
        // An empty file first: the worker has started its module, as the
        // page's spare worker has when the user picks a file.
        await scan(new File([], 'empty'));
        const t0 = performance.now();
        const listing = await scan(document.getElementById('benchFile').files[0]);
        const seconds = (performance.now() - t0) / 1000;
        worker.terminate();
        return { seconds, offsets: listing.blocks.map((b) => b.offset) };
      }, mib, ahead, stream);
      keep(`reader ${mib}:${ahead}:${stream}`, variant.seconds);
      same = same && expected === JSON.stringify(variant.offsets);
    }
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
  console.log('corpus          MiB | cli scan, 1 core   MB/s | page, from the file  MB/s  page/cli | module, in memory  MB/s  module/cli | reading alone  MB/s | same sets');
  console.log(`real binaries  ${String(MIB).padStart(4)} | ${rate(native).toFixed(1).padStart(22)} | ${rate(best.get('page')).toFixed(1).padStart(25)} ${ofCli(best.get('page')).padStart(9)} | ${rate(best.get('module')).toFixed(1).padStart(23)} ${ofCli(best.get('module')).padStart(11)} | ${rate(best.get(pageWay)).toFixed(1).padStart(19)} | ${same ? 'yes' : 'NO'}`);
  console.log('');
  const way = (stream) => (stream ? 'stream' : 'slices');
  console.log('the page\'s reader (its worker and module)        MB/s  page/cli' +
              `   (the page's own: ${defaults[0]} MiB, ${defaults[1]} ahead, ${way(defaults[2])})`);
  for (const [mib, ahead, stream] of PAGE_READERS) {
    const s = best.get(`reader ${mib}:${ahead}:${stream}`);
    console.log(`${`${String(mib).padStart(2)} MiB chunks, ${ahead} read ahead, ${way(stream)}`.padEnd(45)} ${rate(s).toFixed(1).padStart(8)} ${ofCli(s).padStart(9)}`);
  }
  console.log('');
  console.log('reading alone, in a worker                                 MB/s  read/cli');
  for (const [how, name] of READ_WAYS) {
    const s = best.get(`read ${how}`);
    const mark = `read ${how}` === pageWay ? '   (the page\'s way)' : '';
    console.log(`${name.padEnd(53)} ${rate(s).toFixed(1).padStart(8)} ${ofCli(s).padStart(9)}${mark}`);
  }
  console.log(`(best of ${RUNS} runs each, taken in turn; the command line's time includes starting it;`);
  console.log(' same sets: the page, the module and every reader listed what the command line lists)');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
