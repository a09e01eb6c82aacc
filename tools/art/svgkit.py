"""Drawing primitives of the Veltaro art style: one SVG document per picture, rounded candy-like
shapes with a brown outline, a darker lip under every button, glossy highlights, and captions in
white with a thick outline. Sizes are in pixels of the tablet (2048 x 1536) scale.
"""
import math
from xml.sax.saxutils import escape

# Colours fixed by the program's screens.
CLEAR = "#F9F3D4"      # clear colour (249, 243, 212)
SCENE = "#E4F2F5"      # scene background (228, 242, 245)
LOADING = "#EBF4F5"    # loading screen (235, 244, 245)
UNIT_BROWN = "#8D5413"  # unit labels (141, 84, 19)
RED = "#CC0000"        # points, errors (204, 0, 0)
GREEN = "#387500"      # right answers (56, 117, 0)
OUTLINE = "#8E3716"    # outline of titles and shapes (142, 55, 22)
# The outline of white captions on the candy faces. White reads at only 2.0-4.0:1 on their
# bases and the outline brown at 2.0-3.7:1; a narrow outline counts as part of the letter, so a
# darker brown carries the caption's contrast there: 4.8-6.7:1 on orange, blue, green, pink and
# teal. The red and purple bases are too deep for it (3.7:1, 3.6:1) and too light for white, so
# their captions take a near-black brown (4.8:1, 4.6:1).
CAPTION_INK = "#4A1E0A"  # (74, 30, 10)
CAPTION_INK_DEEP = "#260E04"  # (38, 14, 4)

# Candy colours: (light top, base bottom, lip).
CANDY = {
    "orange": ("#FFCF6B", "#FF9A1F", "#D06400"),
    "green": ("#A8E66A", "#5DB82A", GREEN),
    "blue": ("#8ED8FF", "#2F9CEB", "#1A68AD"),
    "red": ("#FF9A8F", "#EE4235", "#A30000"),
    "pink": ("#FFB8D5", "#FF6FA8", "#C8407A"),
    "purple": ("#D3B6FF", "#9166EC", "#5E3CB0"),
    "yellow": ("#FFF59A", "#FFD23F", "#D89A00"),
    "teal": ("#8FF0E2", "#22B8A7", "#137E73"),
    "grey": ("#F0F0F0", "#C4C4C4", "#8F8F8F"),
    "cream": ("#FFFFFF", "#FFF3D0", "#E2B66E"),
}
# The outline each saturated face gives its white captions.
CAPTION_OUTLINES = {"orange": CAPTION_INK, "blue": CAPTION_INK, "green": CAPTION_INK,
                    "pink": CAPTION_INK, "teal": CAPTION_INK,
                    "red": CAPTION_INK_DEEP, "purple": CAPTION_INK_DEEP}

CJK_FONT = "WenQuanYi Micro Hei"
LATIN_FONT = "DejaVu Sans"


class Doc:
    """One SVG picture under construction."""

    def __init__(self, w, h):
        self.w, self.h = int(round(w)), int(round(h))
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    def add(self, *parts):
        self.body.extend(p for p in parts if p)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
                         f"{s}</linearGradient>")
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join(f'<stop offset="{o}" stop-color="{c}"{_op(a)}/>' for o, c, a in _stops(stops))
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}'
                         f"</radialGradient>")
        return f"url(#{gid})"

    def blur(self, std):
        fid = self.uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{std}"/></filter>')
        return f"url(#{fid})"

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n'
                f'<defs>{"".join(self.defs)}</defs>\n' + "\n".join(self.body) + "\n</svg>\n")


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], None))
        else:
            out.append(s)
    return out


def _op(a):
    return "" if a is None else f' stop-opacity="{a}"'


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


# ---------------------------------------------------------------- basic shapes

def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    r = min(r, w / 2, h / 2)
    st = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"' if stroke else ""
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" '
            f'fill="{fill}"{st} {extra}/>')


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{st} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{st} '
            f"{extra}/>")


def path(d, fill="none", stroke=None, sw=0, extra=""):
    st = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" '
          f'stroke-linecap="round"') if stroke else ""
    return f'<path d="{d}" fill="{fill}"{st} {extra}/>'


def group(parts, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t} {extra}>" + "".join(p for p in parts if p) + "</g>"


def star_path(cx, cy, r_out, r_in=None, points=5, rot=-90):
    r_in = r_in if r_in is not None else r_out * 0.48
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def star(cx, cy, r, fill="#FFD23F", stroke=OUTLINE, sw=None, rot=-90):
    sw = sw if sw is not None else max(2, r * 0.12)
    return path(star_path(cx, cy, r, rot=rot), fill, stroke, sw)


def has_cjk(s):
    return any(ord(c) > 0x2E80 for c in s)


def text_units(s):
    """Rough advance of a text in font sizes (CJK 1.0, Latin 0.62)."""
    return sum(1.0 if ord(c) > 0x2E80 else (0.32 if c == " " else 0.62) for c in s)


def text(x, y, s, size, fill="#FFFFFF", stroke=None, sw=0, anchor="middle", font=None,
         weight="bold", extra=""):
    font = font or (CJK_FONT if has_cjk(s) else LATIN_FONT)
    st = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" '
          f'paint-order="stroke"') if stroke else ""
    return (f'<text x="{f(x)}" y="{f(y)}" font-family="{font}" font-size="{f(size)}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}"{st} {extra}>'
            f"{escape(s)}</text>")


def caption(cx, cy, s, size, fill="#FFFFFF", stroke=OUTLINE, anchor="middle", font=None, face=None):
    """A caption whose visual centre is at (cx, cy), outlined, with a soft drop below.

    `face` names the candy colour the caption is drawn on, for the white captions that need
    a darker outline (the saturated faces) or a dark ink (yellow) to read there."""
    if fill == "#FFFFFF" and stroke == OUTLINE:
        if face in CAPTION_OUTLINES:
            stroke = CAPTION_OUTLINES[face]
        elif face == "yellow":
            fill, stroke = OUTLINE, "#FFFEF6"
    base = cy + size * 0.36
    sw = max(3, size * 0.16)
    return (text(cx, base + size * 0.06, s, size, fill=stroke, stroke=stroke, sw=sw, anchor=anchor,
                 font=font, extra='opacity="0.35"') +
            text(cx, base, s, size, fill=fill, stroke=stroke, sw=sw, anchor=anchor, font=font))


def fit_size(s, max_w, max_h):
    return min(max_h, max_w / max(text_units(s), 0.5))


# ---------------------------------------------------------------- composite shapes

def candy_rect(doc, x, y, w, h, colour, r=None, pressed=False, sw=None, gloss=True):
    """A rounded button body: lip, face with a vertical gradient, gloss, brown outline."""
    top, base, lip = CANDY[colour]
    r = h * 0.32 if r is None else r
    sw = sw if sw is not None else max(3, min(w, h) * 0.05)
    lip_h = h * 0.09
    face_h = h - lip_h
    out = []
    if pressed:
        fy = y + lip_h
        grad = doc.linear([(0, base), (1, top)])
        out.append(rrect(x, fy, w, face_h, r, grad, OUTLINE, sw))
        out.append(rrect(x + sw, fy + sw, w - 2 * sw, face_h - 2 * sw, r - sw, "#000",
                         extra='opacity="0.08"'))
    else:
        out.append(rrect(x, y + lip_h, w, face_h, r, lip, OUTLINE, sw))
        grad = doc.linear([(0, top), (1, base)])
        out.append(rrect(x, y, w, face_h, r, grad, OUTLINE, sw))
        if gloss:
            gw, gh = w - 2 * r * 0.6 - sw * 2, face_h * 0.3
            if gw > 0:
                out.append(rrect(x + (w - gw) / 2, y + sw * 1.4, gw, gh, gh / 2, "#FFFFFF",
                                 extra='opacity="0.45"'))
    return "".join(out), (y + (lip_h if pressed else 0), face_h)


def candy_circle(doc, cx, cy, rad, colour, pressed=False, sw=None):
    top, base, lip = CANDY[colour]
    sw = sw if sw is not None else max(3, rad * 0.09)
    lip_h = rad * 0.14
    out = []
    if pressed:
        cy2 = cy + lip_h / 2
        out.append(circle(cx, cy2, rad - lip_h / 2, doc.linear([(0, base), (1, top)]), OUTLINE, sw))
        return "".join(out), cy2
    fy = cy - lip_h / 2
    out.append(circle(cx, fy + lip_h, rad - lip_h / 2, lip, OUTLINE, sw))
    out.append(circle(cx, fy, rad - lip_h / 2, doc.linear([(0, top), (1, base)]), OUTLINE, sw))
    rr = rad - lip_h / 2
    out.append(ellipse(cx, fy - rr * 0.52, rr * 0.55, rr * 0.24, "#FFFFFF", extra='opacity="0.45"'))
    return "".join(out), fy


def window(doc, x, y, w, h, header=None, header_colour="orange", r=None):
    """A cream window with a brown outline, inner stitched border and an optional header band."""
    r = r if r is not None else min(w, h) * 0.07
    sw = max(5, min(w, h) * 0.011)
    out = [rrect(x + sw, y + sw * 2.2, w - 2 * sw, h - 2 * sw, r, "#000", extra='opacity="0.16"')]
    out.append(rrect(x + sw / 2, y + sw / 2, w - sw * 1.2, h - sw * 1.6, r,
                     doc.linear([(0, "#FFFEF6"), (1, "#FFF3D0")]), OUTLINE, sw))
    inset = sw * 3.2
    out.append(rrect(x + inset, y + inset, w - inset * 2 - sw * 0.7, h - inset * 2 - sw * 1.1,
                     r * 0.75, "none", "#F0C98A", sw * 0.55,
                     extra=f'stroke-dasharray="{f(sw * 2.4)} {f(sw * 1.8)}"'))
    if header is not None:
        hh = min(h * 0.16, 130)
        hw = w * 0.56
        body, (fy, fh) = candy_rect(doc, x + (w - hw) / 2, y - hh * 0.42, hw, hh, header_colour,
                                    r=hh / 2)
        out.append(body)
        if header:
            out.append(caption(x + w / 2, fy + fh / 2, header, fit_size(header, hw * 0.8, hh * 0.55),
                               face=header_colour))
    return "".join(out)


def ribbon(doc, x, y, w, h, colour="orange", label=None):
    """A banner with folded tails, for titles."""
    top, base, lip = CANDY[colour]
    sw = max(4, h * 0.05)
    tail = h * 0.55
    out = []
    for side in (-1, 1):
        tx = x if side < 0 else x + w
        d = (f"M{f(tx - side * tail * 0.2)} {f(y + h * 0.25)} L{f(tx + side * tail)} {f(y + h * 0.25)} "
             f"L{f(tx + side * tail * 0.55)} {f(y + h * 0.62)} L{f(tx + side * tail)} {f(y + h)} "
             f"L{f(tx - side * tail * 0.2)} {f(y + h)} Z")
        out.append(path(d, lip, OUTLINE, sw))
    body, (fy, fh) = candy_rect(doc, x, y, w, h * 0.88, colour, r=h * 0.22)
    out.append(body)
    if label:
        out.append(caption(x + w / 2, fy + fh / 2, label, fit_size(label, w * 0.82, fh * 0.6),
                           face=colour))
    return "".join(out), (fy, fh)
