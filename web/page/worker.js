// The scan worker: reads each file in the search's own windows with
// File.slice, so no file is held whole, and reports progress by bytes.
'use strict';

const wlCoreReady = wlLoadCore();

self.onmessage = (event) => {
  const { file, options, id } = event.data;
  wlCoreReady.then((core) => {
    const reader = new FileReaderSync();
    let failure = '';
    const read = (offset, n) => {
      try {
        return new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + n)));
      } catch (e) {
        failure = String(e && e.message ? e.message : e);
        return null;
      }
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
