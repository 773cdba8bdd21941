#!/usr/bin/env python3
"""Writes small archives into the archive walk fuzzer's corpus folder (argv[1]):
each compression alone and holding an archive, zero padding, names in UTF-8 and
code page 437, repeated names, an archive inside an archive, a small nested
bomb, truncated streams (a whole stream, then one cut in its middle: alone and
inside a zip) and a tar.gz whose pax header is too large."""
import bz2
import gzip
import io
import lzma
import os
import sys
import tarfile
import warnings
import zipfile

warnings.filterwarnings("ignore", "Duplicate name")

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
sets = bytes((i * 5 + i // 32) % 16 for i in range(512))  # nibbles the walk hands over
padded = bytes(600) + sets


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def zip_of(entries, method=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", method) as z:
        for name, content in entries:
            z.writestr(name, content)
    return data.getvalue()


def tar_of(entries, mode="w"):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode=mode, format=tarfile.PAX_FORMAT) as t:
        for name, content in entries:
            info = tarfile.TarInfo(name)
            info.size = len(content)
            t.addfile(info, io.BytesIO(content))
    return data.getvalue()


write("padded.gz", gzip.compress(padded))
write("padded.bz2", bz2.compress(padded))
write("padded.xz", lzma.compress(padded))
write("padded.tar.gz", tar_of([("a.bin", padded), ("b.bin", sets)], "w:gz"))
write("names.zip", zip_of([("\u00e9.bin", sets), ("a.bin", sets), ("a.bin", padded)]))
write("cp437.zip", zip_of([("cafX.bin", sets)]).replace(b"cafX.bin", b"caf\x82.bin"))
write("names.tar", tar_of([("\u65e5\u672c.bin", sets), ("x#2", sets), ("x", sets), ("x", sets)]))
write("nested.zip", zip_of([("in.zip", zip_of([("x.bin", sets)])), ("z.gz", gzip.compress(padded))]))
inner = zip_of([("m1.bin", bytes(2 << 20)), ("m2.bin", bytes(2 << 20))])
write("bomb.zip", zip_of([("in1.zip", inner), ("in2.zip", inner)]))
whole = gzip.compress(padded)
write("cut.gz", whole[: len(whole) - 9])
whole = tar_of([("a.bin", padded)], "w:gz")
write("cut.tar.gz", whole[: len(whole) // 2])
for ext, compress in (("gz", gzip.compress), ("bz2", bz2.compress), ("xz", lzma.compress)):
    second = compress(bytes(range(256)) * 64)
    cut = compress(padded) + second[: len(second) // 2]
    write("cut2." + ext, cut)
    write("cut2-" + ext + ".zip", zip_of([("cut2." + ext, cut), ("b.bin", sets)]))
big = tarfile.TarInfo("big.bin")
big.size = len(sets)
big.pax_headers = {"comment": "x" * (1 << 20)}
data = io.BytesIO()
with tarfile.open(fileobj=data, mode="w:gz", format=tarfile.PAX_FORMAT) as t:
    t.addfile(big, io.BytesIO(sets))
    after = tarfile.TarInfo("after.bin")
    after.size = len(sets)
    t.addfile(after, io.BytesIO(sets))
write("bigpax.tar.gz", data.getvalue())
