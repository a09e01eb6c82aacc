#!/usr/bin/env python3
"""Lays PNG files out on a checkered sheet and renders it with rsvg-convert, for looking at art.

    contact_sheet.py OUT.png [--cols N] [--cell PX] [--bg RRGGBB] FILE.png...
"""
import argparse
import base64
import os
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("files", nargs="+")
    ap.add_argument("--cols", type=int, default=6)
    ap.add_argument("--cell", type=int, default=300)
    ap.add_argument("--bg", default="")
    args = ap.parse_args()

    cell, label = args.cell, 22
    rows = (len(args.files) + args.cols - 1) // args.cols
    width, height = args.cols * cell, rows * (cell + label)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}">',
             '<defs><pattern id="ck" width="20" height="20" patternUnits="userSpaceOnUse">'
             '<rect width="20" height="20" fill="#ddd"/><rect width="10" height="10" fill="#fff"/>'
             '<rect x="10" y="10" width="10" height="10" fill="#fff"/></pattern></defs>',
             f'<rect width="{width}" height="{height}" fill="{"#" + args.bg if args.bg else "url(#ck)"}"/>']
    for i, path in enumerate(args.files):
        size = png_size(path)
        if size is None:
            continue
        w, h = size
        k = min(1.0, (cell - 10) / max(w, h))
        x0 = (i % args.cols) * cell
        y0 = (i // args.cols) * (cell + label)
        dw, dh = w * k, h * k
        with open(path, "rb") as f:
            href = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
        parts.append(f'<rect x="{x0+2}" y="{y0+2}" width="{cell-4}" height="{cell-4}" fill="none" '
                     f'stroke="#99a" stroke-dasharray="4 4"/>')
        parts.append(f'<image x="{x0 + (cell - dw) / 2:.1f}" y="{y0 + (cell - dh) / 2:.1f}" '
                     f'width="{dw:.1f}" height="{dh:.1f}" xlink:href="{escape(href)}"/>')
        name = escape(f"{os.path.basename(path)} {w}x{h}")
        parts.append(f'<text x="{x0 + cell / 2}" y="{y0 + cell + 16}" font-family="DejaVu Sans" '
                     f'font-size="13" text-anchor="middle">{name}</text>')
    parts.append("</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as tmp:
        tmp.write("\n".join(parts))
    try:
        subprocess.run(["rsvg-convert", "--unlimited", tmp.name, "-o", args.out], check=True)
    finally:
        os.unlink(tmp.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
