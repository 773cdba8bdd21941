// The page's scan in headless Chromium beside the command line's, on the same
// corpus of real binaries (files under /usr/lib in path order, as the search
// bench makes it), each the best of several runs taken in turn: the page as
// users run it (its worker reading the file with File.slice), and the same
// module searching bytes already in memory, which is the search's own speed.
// The command line's default list walks on one thread; it runs pinned to one
// core (taskset, from util-linux) so that it is the native one-core speed.
// Beside them, the browser's reading of the file alone, in a worker, in the
// page's chunks, searching nothing: the most the page can reach.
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

  let native = Infinity;
  let inPage = Infinity;
  let inMemory = Infinity;
  let readOnly = Infinity;
  let same = true;
  for (let run = 0; run < RUNS; ++run) {
    const start = process.hrtime.bigint();
    const json = childProcess.execFileSync('taskset', ['-c', '0', CLI, 'scan', corpus, '--json'], { maxBuffer: 1 << 28 });
    native = Math.min(native, Number(process.hrtime.bigint() - start) / 1e9);
    const result = await page.evaluate(async () => {
      window.wavelode.clear();
      const t0 = performance.now();
      const sets = await window.wavelode.scanFiles(document.getElementById('benchFile').files, {});
      return { seconds: (performance.now() - t0) / 1000, offsets: sets.map((s) => s.offset) };
    });
    inPage = Math.min(inPage, result.seconds);
    inMemory = Math.min(inMemory, await page.evaluate(async () => {
      const file = document.getElementById('benchFile').files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      const core = await wlLoadCore();
      const t0 = performance.now();
      await core.scan(bytes.length, (o, n) => bytes.subarray(o, o + n), { mode: 'distinct', layout: 'byte', minScore: 200, limit: 99 });
      return (performance.now() - t0) / 1000;
    }));
    readOnly = Math.min(readOnly, await page.evaluate(async () => {
      const source = 'onmessage = async (e) => {' +
        '  const file = e.data, t0 = performance.now();' +
        '  for (let at = 0; at < file.size; at += 16777216) await file.slice(at, at + 16777216).arrayBuffer();' +
        '  postMessage((performance.now() - t0) / 1000);' +
        '};';
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      const seconds = await new Promise((resolve) => {
        worker.onmessage = (e) => resolve(e.data);
        worker.postMessage(document.getElementById('benchFile').files[0]);
      });
      worker.terminate();
      return seconds;
    }));
    const expected = JSON.parse(json.toString()).files[0].candidates.map((c) => c.offset);
    same = same && JSON.stringify(expected) === JSON.stringify(result.offsets);
  }
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
  const rate = (s) => (MIB * 1.048576) / s;
  console.log('corpus          MiB | cli scan, 1 core   MB/s | page, from the file  MB/s  page/cli | module, in memory  MB/s  module/cli | reading alone  MB/s | same sets');
  console.log(`real binaries  ${String(MIB).padStart(4)} | ${rate(native).toFixed(1).padStart(22)} | ${rate(inPage).toFixed(1).padStart(25)} ${(native / inPage * 100).toFixed(0).padStart(8)}% | ${rate(inMemory).toFixed(1).padStart(23)} ${(native / inMemory * 100).toFixed(0).padStart(10)}% | ${rate(readOnly).toFixed(1).padStart(19)} | ${same ? 'yes' : 'NO'}`);
  console.log(`(best of ${RUNS} runs each, taken in turn; the command line's time includes starting it)`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
