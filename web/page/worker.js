// The scan worker: reads each file in chunks (File.slice) at fixed positions,
// serves the search's smaller reads from the chunks in hand, and reports
// progress by bytes. Chunks are read asynchronously (Blob.arrayBuffer;
// Chromium's synchronous FileReaderSync was slower in our runs), and the next
// chunks are asked for while the search works on the one in hand, so that
// the browser's reading and the search overlap. At most WL_AHEAD + 2 chunks
// are held or on their way, whatever the file's size.
'use strict';

const wlCoreReady = wlLoadCore();
const WL_CHUNK = 16 * 1024 * 1024;
const WL_AHEAD = 1;

// read(offset, n) for core.scan over `file`: up to n bytes at `offset`, at
// once when their chunks are in hand, else a promise of them; null when the
// browser failed to read (the reason goes to onFailure).
function wlChunkReader(file, chunkBytes, ahead, onFailure) {
  const chunks = new Map();  // chunk index -> bytes, or a promise of them
  const last = Math.ceil(file.size / chunkBytes) - 1;
  const ask = (i) => {
    if (i > last || chunks.has(i)) return;
    const at = i * chunkBytes;
    const arriving = file.slice(at, at + chunkBytes).arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      if (chunks.has(i)) chunks.set(i, bytes);
      return bytes;
    });
    // A chunk read ahead may fail with no read waiting for it yet: the read
    // that comes to it reports the failure.
    arriving.catch(() => {});
    chunks.set(i, arriving);
  };
  const serve = (offset, end, first, final) => {
    // The search reads forward: chunks before this read's are done with.
    for (const i of chunks.keys()) if (i < first) chunks.delete(i);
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
  return (offset, n) => {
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
}

self.onmessage = (event) => {
  const { file, options, id } = event.data;
  wlCoreReady.then((core) => {
    let failure = '';
    const read = wlChunkReader(file, WL_CHUNK, WL_AHEAD, (reason) => {
      failure = reason;
    });
    let shown = 0;
    const progress = (bytes) => {
      const now = Date.now();
      if (now - shown < 50) return;
      shown = now;
      self.postMessage({ id, type: 'progress', bytes });
    };
    return core.scan(file.size, read, options, progress).then((listing) => {
      if (listing && listing.readError && failure) listing.readError = failure;
      self.postMessage({ id, type: 'done', listing });
    });
  });
};
