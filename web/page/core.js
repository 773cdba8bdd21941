// The page's and the worker's way into the WebAssembly module: every
// search, export and audition goes through the module's C interface; this
// file only moves bytes and names across it.
'use strict';

const WL_LAYOUTS = ['byte', 'packed-hi', 'packed-lo'];
const WL_FORMATS = ['fxb', 'dat', 'fuw', 'dmw', 'wt', 'wav', 'wav2048'];
const WL_MAX_SOURCE = 2147483648;  // sources of 2 GiB or more are refused

// Resolves to an object wrapping one instance of the module.
function wlLoadCore() {
  return WavelodeCore().then((m) => {
    const api = {
      count: m._wl_listing_count,
      figure: m._wl_listing_figure,
      error: m._wl_listing_error,
      offset: m._wl_block_offset,
      score: m._wl_block_score,
      samples: m._wl_block_samples,
      freeListing: m._wl_listing_free,
      files: m._wl_files_count,
      fileName: m._wl_file_name,
      fileBytes: m._wl_file_bytes,
      fileSize: m._wl_file_size,
      freeFiles: m._wl_files_free,
    };
    const withString = (text, use) => {
      const n = m.lengthBytesUTF8(text) + 1;
      const at = m._malloc(n);
      m.stringToUTF8(text, at, n);
      try {
        return use(at);
      } finally {
        m._free(at);
      }
    };
    const withSamples = (samples, use) => {
      const at = m._malloc(256);
      m.HEAPU8.set(samples, at);
      try {
        return use(at);
      } finally {
        m._free(at);
      }
    };
    const takeFiles = (handle) => {
      if (!handle) return null;
      const out = [];
      for (let i = 0; i < api.files(handle); ++i) {
        const at = api.fileBytes(handle, i);
        out.push({
          name: m.UTF8ToString(api.fileName(handle, i)),
          bytes: m.HEAPU8.slice(at, at + api.fileSize(handle, i)),
        });
      }
      api.freeFiles(handle);
      return out;
    };
    const takeListing = (handle) => {
      if (!handle) return null;
      const listing = {
        accepted: api.figure(handle, 0),
        kept: api.figure(handle, 1),
        belowMinScore: api.figure(handle, 2),
        cutByLimit: api.figure(handle, 3),
        stopped: api.figure(handle, 4) === 1,
        stoppedAt: api.figure(handle, 4) === 1 ? api.figure(handle, 5) : null,
        readError: m.UTF8ToString(api.error(handle)),
        blocks: [],
      };
      for (let i = 0; i < api.count(handle); ++i) {
        const at = api.samples(handle, i);
        listing.blocks.push({
          offset: api.offset(handle, i),
          score: api.score(handle, i),
          samples: m.HEAPU8.slice(at, at + 256),
        });
      }
      api.freeListing(handle);
      return listing;
    };
    return {
      // Resolves to the list of blocks of a source of `size` bytes;
      // read(offset, n) returns a Uint8Array of up to n bytes, or null when
      // the read failed, or a promise of either. One scan at a time.
      scan(size, read, options, onProgress) {
        const put = (out) => (bytes) => {
          if (!bytes) return -1;
          m.HEAPU8.set(bytes, out);
          return bytes.length;
        };
        m.readSource = (offset, out, n) => {
          const bytes = read(offset, n);
          return bytes instanceof Promise ? bytes.then(put(out)) : put(out)(bytes);
        };
        m.reportProgress = onProgress || (() => {});
        const args = [size, options.mode === 'window' ? 1 : 0,
                      Math.max(0, WL_LAYOUTS.indexOf(options.layout)), options.minScore, options.limit];
        return m.ccall('wl_scan', 'number', args.map(() => 'number'), args, { async: true })
          .then(takeListing);
      },
      // The files of a set as `wavelode-cli export` writes them for the output
      // name `output`; null for an unknown format.
      exportFiles(samples, offset, score, format, output) {
        return withSamples(samples, (s) => withString(format, (f) => withString(output, (o) =>
          takeFiles(m._wl_export(s, offset, score, f, o)))));
      },
      // The WAV file `wavelode-cli listen` writes; null for a bad note or length.
      audition(samples, note, seconds) {
        const files = withSamples(samples, (s) => withString(note, (n) =>
          takeFiles(m._wl_audition(s, n, seconds))));
        return files ? files[0].bytes : null;
      },
    };
  });
}

// The 16-bit samples of a PCM WAV file's data chunk.
function wlWaveSamples(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    const size = view.getUint32(at + 4, true);
    if (id === 'data') return new Int16Array(bytes.slice(at + 8, at + 8 + size).buffer);
    at += 8 + size + (size & 1);
  }
  return new Int16Array(0);
}
