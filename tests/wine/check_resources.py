#!/usr/bin/env python3
"""Checks the resources and PE header of the built Wavelode.exe, read back
from the executable itself: dialog templates, string table, icon, version
block, manifest, stack reserve and static linking.

Usage: check_resources.py WAVELODE_EXE WINDRES OBJDUMP
Prints ok/FAIL lines and "N passed, N failed"; exits 1 on any failure."""
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

JAPANESE = 0x0411
RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24

# Window and control styles (winuser.h, commctrl.h).
WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_VSCROLL = 0x00C00000, 0x00800000, 0x00200000
WS_SYSMENU, WS_THICKFRAME, WS_GROUP, WS_TABSTOP = 0x00080000, 0x00040000, 0x00020000, 0x00010000
WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00020000, 0x00010000
DS_SETFONT, DS_MODALFRAME = 0x40, 0x80
WS_EX_APPWINDOW = 0x00040000
BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_GROUPBOX = 0x0, 0x1, 0x7
ES_LEFT, ES_AUTOHSCROLL, ES_READONLY = 0x0, 0x80, 0x800
LBS_NOTIFY, LBS_NOINTEGRALHEIGHT = 0x1, 0x100
SS_LEFT, SS_ICON, SS_BLACKRECT, SS_NOPREFIX = 0x0, 0x3, 0x4, 0x80
TBS_AUTOTICKS, TBS_BOTH = 0x1, 0x8

CHILD = WS_CHILD | WS_VISIBLE
BUTTON = CHILD | BS_PUSHBUTTON | WS_TABSTOP
READONLY_EDIT = CHILD | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
GROUP_BOX = CHILD | BS_GROUPBOX

# Controls in template order: id, class, text, x, y, cx, cy, style.
MAIN_CONTROLS = [
    (1001, "Button", "参照 and 探索", 167, 22, 66, 17, BUTTON),
    (1051, "Button", "前候補", 183, 64, 37, 19, BUTTON),
    (1052, "Button", "次候補", 225, 64, 37, 19, BUTTON),
    (1042, "Button", "保存", 277, 61, 48, 24, BUTTON),
    (1043, "Button", "+1", 260, 189, 25, 16, BUTTON),
    (1044, "Button", "-1", 260, 209, 26, 16, BUTTON),
    (1, "Button", "終了", 269, 19, 50, 22, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP),
    (1000, "Edit", "", 17, 23, 143, 15, READONLY_EDIT),
    (1034, "ListBox", "", 19, 245, 294, 88,
     CHILD | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
    (1039, "Edit", "", 259, 159, 26, 18, READONLY_EDIT),
    (-1, "Button", "探索したいファイル", 7, 7, 240, 39, GROUP_BOX),
    (-1, "Button", "波形", 36, 140, 260, 100, GROUP_BOX),
    (1045, "msctls_trackbar32", "", 98, 96, 210, 28, CHILD | TBS_AUTOTICKS | TBS_BOTH),
    (-1, "Button", "発見位置", 16, 89, 296, 43, GROUP_BOX),
    (1046, "Edit", "", 23, 103, 71, 16, READONLY_EDIT),
    (1048, "Edit", "", 18, 64, 65, 18, READONLY_EDIT),
    (1049, "Edit", "", 146, 65, 30, 18, READONLY_EDIT),
    (-1, "Button", "波形データ候補", 7, 51, 326, 292, GROUP_BOX),
    (-1, "Static", "波形らしさ指数", 98, 70, 45, 14, CHILD | SS_LEFT | WS_GROUP),
    (1057, "Static", "", 53, 151, 189, 83, CHILD | SS_BLACKRECT | WS_BORDER),
]

ABOUT_CONTROLS = [
    (-1, "Static", 128, 11, 17, 20, 20, CHILD | SS_ICON),
    (-1, "Static", "Wavelode Version 1.01", 40, 10, 119, 8, CHILD | SS_LEFT | SS_NOPREFIX | WS_GROUP),
    (-1, "Static", None, 40, 25, 119, 8, CHILD | SS_LEFT | WS_GROUP),  # text: any owner line
    (1, "Button", "OK", 178, 7, 50, 16, CHILD | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP),
]

# (x, y, cx, cy, style, ex style, caption, point size, weight, italic, charset, face)
MAIN_DIALOG = (0, 0, 340, 353,
               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
               | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT,
               WS_EX_APPWINDOW, "Wavelode", 8, 0, 0, 1, "MS UI Gothic")
ABOUT_DIALOG = (0, 0, 235, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                0, "バージョン情報 Wavelode", 9, 0, 0, 1, "MS UI Gothic")

ATOM_CLASSES = {0x80: "Button", 0x81: "Edit", 0x82: "Static", 0x83: "ListBox"}

passed = failed = 0


def check(ok, name, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok {name}")
    else:
        failed += 1
        print(f"FAIL {name}" + (f": {detail}" if detail else ""))
    return ok


def check_equal(name, actual, expected):
    return check(actual == expected, name, f"got {actual!r}, want {expected!r}")


class Reader:
    """Little-endian reads over resource bytes, with the template's
    sz_Or_Ord fields (0xFFFF + ordinal, or a NUL-terminated UTF-16 string)."""

    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def unpack(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def text(self):
        end = self.at
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        value = self.data[self.at:end].decode("utf-16-le")
        self.at = end + 2
        return value

    def name_or_ordinal(self):
        if self.unpack("H") == 0xFFFF:
            return self.unpack("H")
        self.at -= 2
        return self.text()

    def align(self, n=4):
        self.at = (self.at + n - 1) // n * n


def read_res(path):
    """{(type, name): (language, bytes)} of a .res file. Converted from an
    executable by windres, the language field reads 0: see check_languages."""
    data = Path(path).read_bytes()
    resources, at = {}, 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        r = Reader(data, at + 8)
        kind, name = r.name_or_ordinal(), r.name_or_ordinal()
        r.align()
        _, _, language, _, _ = r.unpack("IHHII")
        if size or kind != 0:
            resources[(kind, name)] = (language, data[at + header:at + header + size])
        at = (at + header + size + 3) // 4 * 4
    return resources


def parse_dialog(data):
    r = Reader(data)
    version, signature, _, ex_style, style, count, x, y, cx, cy = r.unpack("HHIIIHhhhh")
    assert (version, signature) == (1, 0xFFFF), "not an extended template"
    r.name_or_ordinal()  # menu
    r.name_or_ordinal()  # class
    caption = r.text()
    size, weight, italic, charset = r.unpack("HHBB")
    face = r.text()
    header = (x, y, cx, cy, style, ex_style, caption, size, weight, italic, charset, face)
    controls = []
    for _ in range(count):
        r.align()
        _, item_ex, item_style, ix, iy, icx, icy, item_id = r.unpack("IIIhhhhi")
        cls = r.name_or_ordinal()
        cls = ATOM_CLASSES.get(cls, cls) if isinstance(cls, int) else cls
        title = r.name_or_ordinal()
        extra = r.unpack("H")
        r.at += extra
        controls.append((item_id, cls, title, ix, iy, icx, icy, item_style, item_ex))
    return header, controls


def check_dialog(name, data, want_header, want_controls):
    header, controls = parse_dialog(data)
    check_equal(f"{name}: frame, styles, caption, font", header, want_header)
    check_equal(f"{name}: control count", len(controls), len(want_controls))
    for n, (got, want) in enumerate(zip(controls, want_controls), 1):
        item_id, cls, title, x, y, cx, cy, style, ex_style = got
        w_id, w_cls, w_title, wx, wy, wcx, wcy, w_style = want
        if w_title is None:
            check(isinstance(title, str) and title.strip() != "", f"{name}: control {n} has a text")
            title = w_title
        check_equal(f"{name}: control {n}",
                    (item_id, cls.lower(), title, x, y, cx, cy, hex(style), ex_style),
                    (w_id, w_cls.lower(), w_title, wx, wy, wcx, wcy, hex(w_style), 0))


def parse_version_node(data, at):
    """One VS_VERSIONINFO node: (key, value bytes, children), end offset."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    r = Reader(data, at + 6)
    key = r.text()
    r.align()
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[r.at:r.at + value_size]
    r.at += value_size
    r.align()
    children, end = [], at + length
    while r.at < end:
        child, r.at = parse_version_node(data, r.at)
        children.append(child)
        r.align()
    return (key, value, children), end


def check_version(data):
    (key, fixed, blocks), _ = parse_version_node(data, 0)
    check_equal("version: root key", key, "VS_VERSION_INFO")
    sig, _, file_ms, file_ls, prod_ms, prod_ls, _, flags, os_, ftype, _, _, _ = struct.unpack(
        "<13I", fixed)
    check_equal("version: fixed info", (hex(sig), file_ms, file_ls, prod_ms, prod_ls, flags, os_, ftype),
                (hex(0xFEEF04BD), 0x00010000, 0x00000001, 0x00010000, 0x00000001, 0, 0x4, 0x1))
    named = {k: children for k, _, children in blocks}
    tables = named.get("StringFileInfo", [])
    check_equal("version: one string block 041103a4", [t[0] for t in tables], ["041103a4"])
    strings = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _ in (tables[0][2] if tables else [])}
    for entry in ("CompanyName", "FileDescription", "InternalName", "LegalCopyright",
                  "OriginalFilename", "ProductName"):
        check(strings.get(entry, "") != "", f"version: {entry} present")
    check_equal("version: FileVersion", strings.get("FileVersion"), "1.0.0.1")
    check_equal("version: ProductVersion", strings.get("ProductVersion"), "1.0.0.1")
    translation = [v for k, v, _ in named.get("VarFileInfo", []) if k == "Translation"]
    check_equal("version: translation 0x0411/932", translation, [struct.pack("<HH", 0x0411, 932)])


def manifest_architecture(exe):
    """The processor architecture the manifest must name: the one the PE
    header's machine field says the program is built for."""
    data = Path(exe).read_bytes()
    machine = struct.unpack_from("<H", data, struct.unpack_from("<I", data, 0x3C)[0] + 4)[0]
    return {0x14C: "X86", 0x8664: "amd64"}.get(machine, hex(machine))


def check_manifest(data, architecture):
    ns = "{urn:schemas-microsoft-com:asm.v1}"
    check(data.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'),
          "manifest: UTF-8, standalone")
    root = ET.fromstring(data)
    check_equal("manifest: root", root.tag, ns + "assembly")
    check_equal("manifest: elements", [child.tag for child in root],
                [ns + "assemblyIdentity", ns + "description", ns + "dependency"])
    check_equal("manifest: identity", root.find(ns + "assemblyIdentity").attrib,
                {"name": "Microsoft.Windows.Wavelode", "version": "1.0.0.0",
                 "processorArchitecture": architecture, "type": "win32"})
    check(bool((root.findtext(ns + "description") or "").strip()), "manifest: description has text")
    dependencies = root.findall(f"{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
    check_equal("manifest: the one dependency", [d.attrib for d in dependencies],
                [{"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                  "processorArchitecture": architecture, "publicKeyToken": "6595b64144ccf1df",
                  "language": "*"}])


def check_strings(resources):
    blocks = {name: data for (kind, name), (_, data) in resources.items() if kind == RT_STRING}
    check_equal("strings: one block, the one of id 101", sorted(blocks), [101 // 16 + 1])
    r, texts = Reader(blocks.get(7, b"\0\0" * 16)), {}
    for index in range(16):
        length = r.unpack("H")
        if length:
            texts[96 + index] = r.data[r.at:r.at + 2 * length].decode("utf-16-le")
        r.at += 2 * length
    check_equal("strings: only 101", texts, {101: "バージョン情報 Wavelode(&A)..."})


def check_icon(resources):
    _, data = resources.get((RT_GROUP_ICON, 128), (0, b""))
    r = Reader(data)
    _, _, count = r.unpack("HHH")
    images = []
    for _ in range(count):
        width, height, colours, _, _, bits, _, _ = r.unpack("BBBBHHIH")
        images.append((width, height, colours, bits))
    check_equal("icon 128: 32x32 24-bit and 16x16 16-colour", images,
                [(32, 32, 0, 24), (16, 16, 16, 4)])


def check_languages(exe, objdump, count):
    """The language IDs of the executable's resource directory: the entries
    listed right below each language table."""
    lines = subprocess.run([objdump, "-p", exe], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    languages = [line.split("ID:")[1].split(",")[0].strip()
                 for previous, line in zip(lines, lines[1:]) if "Language Table" in previous]
    check(len(languages) == count and set(languages) == {"0x000411"},
          "every resource is Japanese (0x411)", ", ".join(languages))


def check_pe_header(exe, objdump):
    dump = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    fields = dict(line.split(None, 1) for line in dump.splitlines()
                  if line.startswith(("SizeOfStackReserve", "Subsystem")))
    # 8 hex digits in a 32-bit header, 16 in a 64-bit one.
    check_equal("stack reserve 1 MiB", int(fields.get("SizeOfStackReserve", "0"), 16), 0x100000)
    check(fields.get("Subsystem", "").startswith("00000002"), "windowed subsystem",
          fields.get("Subsystem", ""))
    dlls = sorted(line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                  if "DLL Name:" in line)
    check(not any(d.startswith(("libgcc", "libstdc++", "libwinpthread")) for d in dlls),
          "statically linked runtime", ", ".join(dlls))


def main():
    exe, windres, objdump = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        res = Path(work) / "Wavelode.res"
        subprocess.run([windres, "-i", exe, "-O", "res", "-o", str(res)], check=True)
        resources = read_res(res)

    kinds = sorted((k, n) for k, n in resources if k != RT_ICON)
    check_equal("resources present", kinds,
                [(RT_DIALOG, 100), (RT_DIALOG, 102), (RT_STRING, 7), (RT_GROUP_ICON, 128),
                 (RT_VERSION, 1), (RT_MANIFEST, 1)])
    check_languages(exe, objdump, len(resources))

    check_dialog("IDD_MAIN", resources[(RT_DIALOG, 102)][1], MAIN_DIALOG,
                 [c for c in MAIN_CONTROLS])
    check_dialog("IDD_ABOUTBOX", resources[(RT_DIALOG, 100)][1], ABOUT_DIALOG, ABOUT_CONTROLS)
    check_strings(resources)
    check_icon(resources)
    check_version(resources[(RT_VERSION, 1)][1])
    check_manifest(resources[(RT_MANIFEST, 1)][1], manifest_architecture(exe))
    check_pe_header(exe, objdump)

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
