// The scan worker: reads each file in 16 MiB chunks (File.slice), so no file
// is held whole, serves the search's smaller reads from the chunk in hand, and
// reports progress by bytes. Chunks are read asynchronously (Blob.arrayBuffer):
// Chromium's synchronous FileReaderSync was slower in our runs, and reading
// the next chunk ahead while the search runs was slower again on a busy 2-core
// machine than reading each chunk when it is needed.
'use strict';

const wlCoreReady = wlLoadCore();
const WL_CHUNK = 16 * 1024 * 1024;

self.onmessage = (event) => {
  const { file, options, id } = event.data;
  wlCoreReady.then((core) => {
    let failure = '';
    let held = new Uint8Array(0);
    let heldAt = 0;
    const serve = (offset, n) => held.subarray(offset - heldAt, Math.min(held.length, offset - heldAt + n));
    const read = (offset, n) => {
      if (offset >= heldAt && offset + n <= heldAt + held.length) return serve(offset, n);
      if (offset >= file.size) return new Uint8Array(0);
      held = new Uint8Array(0);
      return file.slice(offset, offset + Math.max(n, WL_CHUNK)).arrayBuffer().then(
        (buffer) => {
          held = new Uint8Array(buffer);
          heldAt = offset;
          return serve(offset, n);
        },
        (e) => {
          failure = String(e && e.message ? e.message : e);
          return null;
        });
    };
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
