#!/usr/bin/env python3
"""Builds the one-file page: the module, the scripts and the style inlined
into page.html, so the page needs nothing beside it.
Usage: assemble_page.py PAGE_DIR MODULE_JS OUT_HTML"""
import sys
from pathlib import Path


def main():
    page_dir, module, out = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    read = lambda name: (page_dir / name).read_text(encoding="utf-8")
    parts = {
        "/*@STYLE@*/": read("page.css"),
        "/*@CORE@*/": module.read_text(encoding="utf-8"),
        "/*@SHARED@*/": read("texts.js") + read("core.js") + read("zip.js"),
        "/*@WORKER@*/": read("worker.js"),
        "/*@PAGE@*/": read("page.js"),
    }
    html = read("page.html")
    for marker, text in parts.items():
        if "</script" in text.lower() or "</style" in text.lower():
            sys.exit(f"assemble_page: {marker} would close its element early")
        if html.count(marker) != 1:
            sys.exit(f"assemble_page: {marker} must appear once in page.html")
        html = html.replace(marker, text)
    out.write_text(html, encoding="utf-8")


main()
