// The scan worker: reads each file in chunks at fixed positions, serves the
// search's smaller reads from the chunks in hand, and reports progress by
// bytes. The chunks come in order from one stream of the file, read into
// buffers the worker brings and fills again, and the next chunks are asked for
// while the search works on the one in hand, so that the browser's reading
// and the search overlap. In Chromium this reads several times faster than
// Blob.arrayBuffer of slices (a fresh buffer per chunk) or the synchronous
// FileReaderSync (bench/browser-scan.js sets them side by side). A chunk asked
// for out of order is read as a slice. At most WL_AHEAD + 2 chunks are held
// or on their way, whatever the file's size.
'use strict';

// The browser compiles the module's functions when they first run, so a
// worker's first scan waited tens of milliseconds before its first read. A
// scan of made-up bytes as the worker starts, while the page waits for
// files, runs them first: code-like bytes, a run of small values and a run
// of waves, across several of the search's windows.
const wlCoreReady = wlLoadCore().then((core) => {
  const bytes = new Uint8Array(320 * 1024);
  let seed = 1;
  for (let i = 0; i < bytes.length; ++i) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    bytes[i] = seed >>> 24;
  }
  for (let i = 64 * 1024; i < 96 * 1024; ++i) bytes[i] &= 15;
  for (let i = 128 * 1024; i < 130 * 1024; ++i) bytes[i] = 7.5 + 7.5 * Math.sin((2 * Math.PI * i) / 32);
  const options = { mode: 'distinct', layout: 'byte', minScore: 200, limit: 99 };
  return core.scan(bytes.length, (offset, n) => bytes.subarray(offset, offset + n), options).then(() => core);
});
const WL_CHUNK = 4 * 1024 * 1024;
const WL_AHEAD = 1;
const WL_STREAM = true;

// read(offset, n) for core.scan over `file`: up to n bytes at `offset`, at
// once when their chunks are in hand, else a promise of them; null when the
// browser failed to read (the reason goes to onFailure). read.close() stops
// the reading ahead of a scan that ended before the file did (the worker
// serves the next scan).
function wlChunkReader(file, chunkBytes, ahead, stream, onFailure) {
  const chunks = new Map();  // chunk index -> bytes, or a promise of them
  const last = Math.ceil(file.size / chunkBytes) - 1;
  let reader = null;
  let streamed = 0;  // the next chunk the stream brings
  let streaming = Promise.resolve();
  // Buffers of chunks done with, filled again: a fresh buffer per chunk
  // costs more than reading into it.
  const spare = [];
  // The stream's next `size` bytes: one read may bring fewer.
  const fill = async (size) => {
    if (!reader) reader = file.stream().getReader({ mode: 'byob' });
    let buffer = spare.pop() || new ArrayBuffer(chunkBytes);
    let filled = 0;
    while (filled < size) {
      const { done, value } = await reader.read(new Uint8Array(buffer, filled, size - filled));
      if (done) throw new Error('the file ended early');
      buffer = value.buffer;
      filled += value.byteLength;
    }
    return new Uint8Array(buffer, 0, size);
  };
  const ask = (i) => {
    if (i > last || chunks.has(i)) return;
    const at = i * chunkBytes;
    let buffer;
    if (stream && i === streamed) {
      const size = Math.min(chunkBytes, file.size - at);
      buffer = streaming = streaming.then(() => fill(size));
      streamed = i + 1;
    } else {
      buffer = file.slice(at, at + chunkBytes).arrayBuffer().then((buffer) => new Uint8Array(buffer));
    }
    const arriving = buffer.then((bytes) => {
      if (chunks.has(i)) chunks.set(i, bytes);
      return bytes;
    });
    // A chunk read ahead may fail with no read waiting for it yet: the read
    // that comes to it reports the failure.
    arriving.catch(() => {});
    chunks.set(i, arriving);
  };
  const serve = (offset, end, first, final) => {
    // The search reads forward: chunks before this read's are done with (the
    // module copies what it reads at once, so their buffers can be filled again).
    for (const [i, bytes] of chunks) {
      if (i >= first) continue;
      if (bytes instanceof Uint8Array && bytes.buffer.byteLength === chunkBytes) spare.push(bytes.buffer);
      chunks.delete(i);
    }
    for (let i = final + 1; i <= final + ahead; ++i) ask(i);
    if (first === final) return chunks.get(first).subarray(offset - first * chunkBytes, end - first * chunkBytes);
    // A read across a chunk boundary: a copy of one search window at most.
    const out = new Uint8Array(end - offset);
    for (let i = first; i <= final; ++i) {
      const from = Math.max(offset, i * chunkBytes);
      const to = Math.min(end, (i + 1) * chunkBytes);
      out.set(chunks.get(i).subarray(from - i * chunkBytes, to - i * chunkBytes), from - offset);
    }
    return out;
  };
  const read = (offset, n) => {
    const end = Math.min(offset + n, file.size);
    if (offset >= end) return new Uint8Array(0);
    const first = Math.floor(offset / chunkBytes);
    const final = Math.floor((end - 1) / chunkBytes);
    const waiting = [];
    for (let i = first; i <= final; ++i) {
      ask(i);
      if (chunks.get(i) instanceof Promise) waiting.push(chunks.get(i));
    }
    if (!waiting.length) return serve(offset, end, first, final);
    for (let i = final + 1; i <= final + ahead; ++i) ask(i);
    return Promise.all(waiting).then(
      () => serve(offset, end, first, final),
      (e) => {
        onFailure(String(e && e.message ? e.message : e));
        return null;
      });
  };
  read.close = () => {
    if (reader) reader.cancel().catch(() => {});
    chunks.clear();
  };
  return read;
}

self.onmessage = (event) => {
  const { file, options, id } = event.data;
  wlCoreReady.then((core) => {
    let failure = '';
    const read = wlChunkReader(file, WL_CHUNK, WL_AHEAD, WL_STREAM, (reason) => {
      failure = reason;
    });
    // Four times a second: every figure shown makes the browser draw a frame,
    // and at 20 a second the frames took a tenth to a fifth of the processor
    // time of a scan of 100 MiB.
    let shown = 0;
    const progress = (bytes) => {
      const now = Date.now();
      if (now - shown < 250) return;
      shown = now;
      self.postMessage({ id, type: 'progress', bytes });
    };
    return core.scan(file.size, read, options, progress).then((listing) => {
      read.close();
      if (listing && listing.readError && failure) listing.readError = failure;
      self.postMessage({ id, type: 'done', listing });
    });
  });
};
