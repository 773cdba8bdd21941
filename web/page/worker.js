// The scan worker: reads each file in 16 MiB slices (File.slice), so no file
// is held whole, serves the search's smaller reads from the last slice, and
// reports progress by bytes. A synchronous read of a slice costs more per
// byte the smaller it is (Chromium here: 25 MiB/s in 1 MiB slices, 54 in
// 16 MiB), so the slices are far larger than the search's windows.
'use strict';

const wlCoreReady = wlLoadCore();

self.onmessage = (event) => {
  const { file, options, id } = event.data;
  wlCoreReady.then((core) => {
    const reader = new FileReaderSync();
    const SLICE = 16 * 1024 * 1024;
    let failure = '';
    let held = new Uint8Array(0);
    let heldAt = 0;
    const read = (offset, n) => {
      if (offset < heldAt || offset + n > heldAt + held.length) {
        if (offset >= file.size) return new Uint8Array(0);
        try {
          held = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + Math.max(n, SLICE))));
          heldAt = offset;
        } catch (e) {
          failure = String(e && e.message ? e.message : e);
          return null;
        }
      }
      return held.subarray(offset - heldAt, Math.min(held.length, offset - heldAt + n));
    };
    let shown = 0;
    const progress = (bytes) => {
      const now = Date.now();
      if (now - shown < 50) return;
      shown = now;
      self.postMessage({ id, type: 'progress', bytes });
    };
    const listing = core.scan(file.size, read, options, progress);
    if (listing && listing.readError && failure) listing.readError = failure;
    self.postMessage({ id, type: 'done', listing });
  });
};
