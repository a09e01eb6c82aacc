#!/usr/bin/env python3
"""Writes the SVG sources of Veltaro's pictures into resources/art/.

    gen_art.py [ART_DIR]

svg/NAME.svg is drawn at the tablet scale (2048 x 1536) and rendered for phones at the phone
factor; svg-phone/NAME.svg, where present, is drawn at the phone scale itself (full-screen
pictures and pictures whose size the program fixes) and rendered as it stands. Run it after
changing a template; the SVG files are the reviewed sources the build renders.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import exam_art  # noqa: E402
import profile_art  # noqa: E402
import parents_art  # noqa: E402
import word_pictures  # noqa: E402
from game_art import game_pictures  # noqa: E402
from mascot import owl, sparkles  # noqa: E402
import test_art  # noqa: E402
from svgkit import (CANDY, CAPTION_INK, GREEN, LOADING, OUTLINE, RED, SCENE, UNIT_BROWN, Doc,  # noqa: E402
                    candy_circle, candy_rect, caption, circle, ellipse, f, fit_size, group, path,
                    rrect, ribbon, star, text, text_units, window)

PAD = (2048, 1536)
PHONE = (1920, 1080)

pictures = {}        # name -> svg text (tablet scale)
phone_pictures = {}  # name -> svg text drawn at phone scale


# Pictures that the program places in boxes of fixed design units on both device classes (the
# notice's 450 x 100 label, the 100-unit rows of the lists and what sits in them): the phone
# gets them at the tablet size.
SAME_SIZE = {"Prompt", "go_Signin_button", "go_xue_button", "go_test_button"}
# The letter cards and their slots are dragged by a finger on either class: the phone's keep
# the tablet's size (128 px and up), the screen's rows make room for them.
SAME_SIZE |= {f"select{kind}_{n}" for kind in ("", "_true", "_false", "_box") for n in (1, 2)}
# The sticker card under a textbook's picture is scaled with that picture.
SAME_SIZE |= {"textbook_card"}


def pic(name, doc, phone=False):
    (phone_pictures if phone else pictures)[name] = doc.svg()
    if not phone and name in SAME_SIZE:
        phone_pictures[name] = pictures[name]


# ================================================================ icons (drawn in a 100 x 100 box)

def icon(kind, cx, cy, size, colour="#FFFFFF", sw=None):
    """White glyph icons with a brown outline, centred at (cx, cy), size = box side."""
    k = size / 100.0
    sw = sw if sw is not None else 5
    o = OUTLINE
    t = f"translate({f(cx - 50 * k)} {f(cy - 50 * k)}) scale({f(k)})"
    c = colour
    shapes = {
        "home": [path("M50 14 L88 48 L78 48 L78 86 L58 86 L58 62 L42 62 L42 86 L22 86 L22 48 "
                      "L12 48 Z", c, o, sw)],
        "back": [path("M58 16 L22 50 L58 84 L58 64 L84 64 L84 36 L58 36 Z", c, o, sw)],
        "left": [path("M64 14 L28 50 L64 86 L74 76 L48 50 L74 24 Z", c, o, sw)],
        "right": [path("M36 14 L72 50 L36 86 L26 76 L52 50 L26 24 Z", c, o, sw)],
        "close": [path("M26 18 L50 42 L74 18 L82 26 L58 50 L82 74 L74 82 L50 58 L26 82 L18 74 "
                       "L42 50 L18 26 Z", c, o, sw)],
        "gear": [path(_gear_path(50, 50, 40, 28, 8), c, o, sw), circle(50, 50, 12, "#FFB547", o, sw)],
        "note": [path("M40 22 L80 12 L80 66", "none", o, 16), path("M40 22 L80 12 L80 66", "none", c, 8),
                 path("M40 22 L40 76", "none", o, 16), path("M40 22 L40 76", "none", c, 8),
                 ellipse(30, 78, 15, 11, c, o, sw), ellipse(70, 68, 15, 11, c, o, sw)],
        "speaker": [path("M14 38 L32 38 L56 16 L56 84 L32 62 L14 62 Z", c, o, sw),
                    path("M68 34 Q 78 50 68 66", "none", o, 12), path("M68 34 Q 78 50 68 66", "none", c, 6),
                    path("M78 22 Q 96 50 78 78", "none", o, 12), path("M78 22 Q 96 50 78 78", "none", c, 6)],
        "team": [circle(34, 36, 13, c, o, sw), circle(66, 36, 13, c, o, sw),
                 path("M12 80 Q 14 54 34 54 Q 54 54 56 80 Z", c, o, sw),
                 path("M44 80 Q 46 54 66 54 Q 86 54 88 80 Z", c, o, sw)],
        "books": [rrect(10, 26, 22, 62, 5, "#FF6F5E", o, sw), rrect(34, 16, 24, 72, 5, c, o, sw),
                  path("M62 32 L80 26 L94 82 L76 88 Z", "#8ED8FF", o, sw),
                  path("M14 40 L28 40 M14 74 L28 74 M38 30 L54 30 M38 74 L54 74", "none", o, 4),
                  rrect(4, 86, 92, 8, 4, o)],
        "share": [path("M30 50 L70 26 M30 50 L70 74", "none", o, 14), path("M30 50 L70 26 M30 50 L70 74", "none", c, 6),
                  circle(28, 50, 15, c, o, sw), circle(72, 26, 15, c, o, sw), circle(72, 74, 15, c, o, sw)],
        "check": [path("M16 52 L40 76 L86 26 L76 18 L40 58 L26 42 Z", c, o, sw)],
        "plus": [path("M40 14 L60 14 L60 40 L86 40 L86 60 L60 60 L60 86 L40 86 L40 60 L14 60 "
                      "L14 40 L40 40 Z", c, o, sw)],
        "minus": [rrect(14, 38, 72, 24, 6, c, o, sw)],
        "bulb": [path("M50 12 C 28 12 18 30 20 44 C 22 58 34 62 36 74 L64 74 C 66 62 78 58 80 44 "
                      "C 82 30 72 12 50 12 Z", c, o, sw), rrect(36, 78, 28, 12, 5, c, o, sw),
                 path("M44 50 L50 60 L56 50", "none", "#FFB547", 4)],
        "trash": [rrect(24, 30, 52, 58, 8, c, o, sw), rrect(16, 18, 68, 12, 5, c, o, sw),
                  rrect(40, 10, 20, 10, 4, c, o, sw),
                  path("M38 42 L38 76 M50 42 L50 76 M62 42 L62 76", "none", o, 5)],
        "download": [path("M40 12 L60 12 L60 44 L76 44 L50 72 L24 44 L40 44 Z", c, o, sw),
                     rrect(14, 78, 72, 12, 5, c, o, sw)],
        "open": [rrect(14, 24, 72, 60, 10, c, o, sw), path("M40 38 L64 54 L40 70 Z", "#FF9A1F", o, sw * 0.8)],
        "calendar": [rrect(14, 22, 72, 66, 10, c, o, sw), rrect(14, 22, 72, 18, 8, "#FF6F5E", o, sw),
                     path("M32 14 L32 30 M68 14 L68 30", "none", o, 7),
                     path("M34 62 L46 74 L68 50", "none", "#5DB82A", 8)],
        "star": [path("M50 10 L61 36 L89 38 L68 56 L75 84 L50 69 L25 84 L32 56 L11 38 L39 36 Z",
                      c, o, sw)],
        "pencil": [path("M20 80 L26 60 L68 18 L82 32 L40 74 Z", c, o, sw),
                   path("M20 80 L26 60 L40 74 Z", "#FFB547", o, sw * 0.8)],
        "phone": [rrect(28, 10, 44, 80, 10, c, o, sw), rrect(34, 20, 32, 52, 4, "#8ED8FF", o, 3),
                  circle(50, 81, 4, o)],
        "lock": [path("M32 44 L32 32 C 32 8 68 8 68 32 L68 44", "none", o, 16),
                 path("M32 44 L32 32 C 32 8 68 8 68 32 L68 44", "none", c, 8),
                 rrect(20, 42, 60, 46, 10, c, o, sw), circle(50, 62, 6, o)],
        "logout": [path("M44 18 L18 18 L18 82 L44 82", "none", o, 14), path("M44 18 L18 18 L18 82 L44 82", "none", c, 6),
                   path("M40 40 L62 40 L62 26 L88 50 L62 74 L62 60 L40 60 Z", c, o, sw)],
        "user": [circle(50, 34, 20, c, o, sw), path("M14 90 Q 16 58 50 58 Q 84 58 86 90 Z", c, o, sw)],
        "gift": [rrect(14, 40, 72, 48, 6, c, o, sw), rrect(10, 28, 80, 16, 5, c, o, sw),
                 path("M50 28 L50 88", "none", "#FF6F5E", 10),
                 path("M50 28 C 30 4 14 20 30 28 Z M50 28 C 70 4 86 20 70 28 Z", c, o, sw)],
        "eye": [path("M8 50 Q 50 8 92 50 Q 50 92 8 50 Z", c, o, sw), circle(50, 50, 16, "#4A2410"),
                circle(56, 44, 5, "#FFFFFF")],
        "headphones": [path("M18 62 L18 50 C 18 10 82 10 82 50 L82 62", "none", o, 16),
                       path("M18 62 L18 50 C 18 10 82 10 82 50 L82 62", "none", c, 8),
                       rrect(10, 52, 22, 36, 8, c, o, sw), rrect(68, 52, 22, 36, 8, c, o, sw)],
        "test": [rrect(18, 10, 64, 80, 8, c, o, sw), path("M30 32 L38 40 L52 24", "none", "#5DB82A", 6),
                 path("M58 32 L72 32 M30 56 L72 56 M30 72 L60 72", "none", o, 5)],
        "paper": [path("M20 10 L64 10 L82 28 L82 90 L20 90 Z", c, o, sw), path("M64 10 L64 28 L82 28", "none", o, sw),
                  path("M32 44 L70 44 M32 58 L70 58 M32 72 L56 72", "none", o, 5),
                  text(36, 36, "A+", 20, "#EE4235", font="DejaVu Sans")],
        "game": [rrect(8, 30, 84, 46, 22, c, o, sw), path("M28 44 L28 62 M19 53 L37 53", "none", o, 7),
                 circle(66, 46, 6, "#EE4235", o, 3), circle(76, 58, 6, "#2F9CEB", o, 3)],
        "notebook": [rrect(20, 10, 62, 80, 8, c, o, sw), rrect(20, 10, 14, 80, 6, "#FF9A8F", o, sw),
                     path("M44 34 L70 34 M44 50 L70 50", "none", o, 5),
                     path(_star_d(60, 70, 10), "#FFD23F", o, 3)],
        "abc": [text(50, 66, "ABC", 40, c, o, 6, font="DejaVu Sans")],
        "balloon": [path("M50 74 Q 44 88 54 96", "none", o, 3),
                    ellipse(50, 40, 28, 34, "#FF6FA8", o, sw), path("M44 74 L56 74 L50 66 Z", "#FF6FA8", o, 3),
                    ellipse(40, 28, 7, 11, "#FFFFFF", extra='opacity="0.6"')],
        "mole": [path("M14 90 Q 14 30 50 30 Q 86 30 86 90 Z", "#A9744F", o, sw),
                 circle(38, 52, 5, "#2B160A"), circle(62, 52, 5, "#2B160A"),
                 ellipse(50, 64, 10, 7, "#FF8FA3", o, 3), rrect(6, 84, 88, 12, 6, "#5DB82A", o, sw)],
        "coin": [circle(50, 50, 40, "#FFD23F", o, sw), circle(50, 50, 30, "none", "#D89A00", 4),
                 text(50, 64, "分", 38, "#D06400")],
        "trophy": [path("M30 14 L70 14 L68 46 C 66 60 56 66 50 66 C 44 66 34 60 32 46 Z", c, o, sw),
                   path("M30 22 C 12 22 14 44 32 44 M70 22 C 88 22 86 44 68 44", "none", o, 5),
                   rrect(42, 64, 16, 14, 3, c, o, sw), rrect(28, 78, 44, 12, 4, c, o, sw)],
        "redo": [path("M50 18 A 32 32 0 1 0 82 50", "none", o, 16), path("M50 18 A 32 32 0 1 0 82 50", "none", c, 8),
                 path("M44 4 L66 18 L44 32 Z", c, o, sw)],
        "next": [path("M18 38 L54 38 L54 16 L88 50 L54 84 L54 62 L18 62 Z", c, o, sw)],
        "qq": [ellipse(50, 52, 26, 32, "#222", o, sw), ellipse(50, 60, 18, 22, "#FFFFFF"),
               circle(42, 38, 4, "#FFFFFF"), circle(58, 38, 4, "#FFFFFF"),
               path("M40 48 L60 48 L50 54 Z", "#FFB300"), path("M26 70 Q 50 80 74 70 L72 78 Q 50 88 28 78 Z", "#EE4235"),
               ellipse(38, 86, 10, 5, "#FFB300"), ellipse(62, 86, 10, 5, "#FFB300")],
        "wechat": [ellipse(40, 42, 30, 24, c, o, sw), ellipse(64, 62, 26, 21, c, o, sw),
                   circle(30, 38, 4, "#5DB82A"), circle(48, 38, 4, "#5DB82A"),
                   circle(56, 60, 3.5, "#5DB82A"), circle(72, 60, 3.5, "#5DB82A")],
    }
    return group(shapes[kind], t)


def _star_d(cx, cy, r):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.48
        a = math.radians(-90 + i * 36)
        pts.append(f"{f(cx + rr * math.cos(a))},{f(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def _gear_path(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in + 6
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


# ================================================================ templates

def button(name, w, h, colour, label=None, icon_kind=None, down=True, label_size=None,
           icon_scale=0.62, r=None, phone=False, shift=0):
    """A candy button, optionally with an icon left of its caption; writes NAME and NAME_down
    (phone: the phone's own picture, drawn at the phone scale). shift moves the icon and
    caption sideways (room for something the program lays over it)."""
    # A white caption on yellow falls far below a readable contrast: yellow buttons have a
    # brown caption outlined in cream.
    ink = {"fill": OUTLINE, "stroke": "#FFFEF6"} if colour == "yellow" else {}
    for pressed in ([False, True] if down else [False]):
        d = Doc(w, h)
        pad = 6
        body, (fy, fh) = candy_rect(d, pad, pad, w - 2 * pad, h - 2 * pad, colour, pressed=pressed,
                                    r=r)
        d.add(body)
        cy = fy + fh / 2
        if icon_kind and label:
            isz = fh * icon_scale
            size = label_size or fit_size(label, (w - 2 * pad) * 0.9 - isz * 1.2, fh * 0.5)
            total = isz * 1.05 + size * text_units(label)
            x0 = w / 2 - total / 2 + shift
            d.add(icon(icon_kind, x0 + isz / 2, cy, isz))
            d.add(caption(x0 + isz * 1.05, cy, label, size, anchor="start", face=colour, **ink))
        elif icon_kind:
            d.add(icon(icon_kind, w / 2, cy, fh * icon_scale))
        elif label:
            size = label_size or fit_size(label, (w - 2 * pad) * 0.82, fh * 0.52)
            d.add(caption(w / 2, cy, label, size, face=colour, **ink))
        pic(name + ("_down" if pressed else ""), d, phone)


def round_button(name, diameter, colour, icon_kind, down=False, label=None, phone=False):
    for pressed in ([False, True] if down else [False]):
        d = Doc(diameter, diameter + (diameter * 0.28 if label else 0))
        rad = diameter / 2 - 5
        body, cy = candy_circle(d, diameter / 2, diameter / 2, rad, colour, pressed=pressed)
        d.add(body)
        d.add(icon(icon_kind, diameter / 2, cy, rad * 1.15))
        if label:
            d.add(caption(diameter / 2, diameter + diameter * 0.1, label, diameter * 0.2))
        pic(name + ("_down" if pressed else ""), d, phone)


def pill(name, w, h, label, fill="#FFFEF6", stroke="#FF9A1F", fg=OUTLINE, size=None):
    d = Doc(w, h)
    sw = max(4, h * 0.06)
    d.add(rrect(sw, sw * 2, w - 2 * sw, h - 3 * sw, (h - 3 * sw) / 2, "#000", extra='opacity="0.15"'))
    d.add(rrect(sw, sw, w - 2 * sw, h - 3 * sw, (h - 3 * sw) / 2, fill, stroke, sw))
    if label:
        size = size or fit_size(label, w * 0.82, h * 0.42)
        d.add(text(w / 2, (h - sw) / 2 + size * 0.36, label, size, fg, weight="bold"))
    pic(name, d)


# ================================================================ backgrounds

def cloud(cx, cy, s, opacity=1.0):
    parts = [ellipse(cx, cy, 90 * s, 40 * s, "#FFFFFF"), circle(cx - 40 * s, cy - 20 * s, 42 * s, "#FFFFFF"),
             circle(cx + 20 * s, cy - 36 * s, 52 * s, "#FFFFFF"), circle(cx + 62 * s, cy - 6 * s, 34 * s, "#FFFFFF")]
    return group(parts, extra=f'opacity="{opacity}"')


def home_background(w, h, phone):
    d = Doc(w, h)
    d.add(rrect(0, 0, w, h, 0, d.linear([(0, "#7ED0FF"), (0.55, "#CDEEFF"), (1, "#E4F2F5")])))
    # Sun.
    d.add(circle(w * 0.08, h * 0.1, h * 0.16, d.radial([(0, "#FFF6B0"), (0.6, "#FFE36B", 0.9), (1, "#FFE36B", 0)])))
    d.add(circle(w * 0.08, h * 0.1, h * 0.07, "#FFE36B", "#FFB000", 5))
    for cx, cy, s, o in [(0.28, 0.14, 1.1, 0.95), (0.62, 0.08, 0.8, 0.85), (0.86, 0.22, 1.2, 0.9),
                         (0.45, 0.3, 0.6, 0.7)]:
        d.add(cloud(w * cx, h * cy, s * h / 1536, o))
    # Hills.
    d.add(path(f"M0 {f(h * 0.78)} C {f(w * 0.2)} {f(h * 0.66)} {f(w * 0.4)} {f(h * 0.72)} {f(w * 0.55)} {f(h * 0.8)} "
               f"C {f(w * 0.7)} {f(h * 0.7)} {f(w * 0.88)} {f(h * 0.66)} {f(w)} {f(h * 0.74)} L{w} {h} L0 {h} Z",
               d.linear([(0, "#B6EB7A"), (1, "#7CCB45")])))
    d.add(path(f"M0 {f(h * 0.88)} C {f(w * 0.25)} {f(h * 0.8)} {f(w * 0.55)} {f(h * 0.92)} {f(w * 0.75)} {f(h * 0.86)} "
               f"C {f(w * 0.88)} {f(h * 0.82)} {f(w * 0.95)} {f(h * 0.84)} {f(w)} {f(h * 0.86)} L{w} {h} L0 {h} Z",
               d.linear([(0, "#8FD654"), (1, "#5DB82A")])))
    # Flowers and trees along the hills.
    k = h / 1536
    for i, x in enumerate([0.05, 0.16, 0.33, 0.5, 0.67, 0.83, 0.95]):
        fx, fy = w * x, h * (0.93 + 0.02 * (i % 2))
        col = ["#FF6FA8", "#FFD23F", "#FFFFFF", "#9166EC"][i % 4]
        for j in range(5):
            a = j * 72 * math.pi / 180
            d.add(circle(fx + 14 * k * math.cos(a), fy + 14 * k * math.sin(a), 10 * k, col, OUTLINE, 2))
        d.add(circle(fx, fy, 8 * k, "#FF9A1F", OUTLINE, 2))
    for x, s in [(0.03, 1.0), (0.97, 1.15)]:
        tx, ty = w * x, h * 0.8
        d.add(rrect(tx - 14 * k * s, ty, 28 * k * s, 120 * k * s, 8 * k, "#A9744F", OUTLINE, 4))
        d.add(circle(tx, ty - 20 * k * s, 80 * k * s, "#6CC24A", OUTLINE, 5))
        d.add(circle(tx - 30 * k * s, ty - 50 * k * s, 20 * k * s, "#9BE15D"))
    pic("home_background", d, phone)


def scene_background(w, h, phone):
    d = Doc(w, h)
    d.add(rrect(0, 0, w, h, 0, d.linear([(0, "#EAF6F8"), (1, SCENE)])))
    k = h / 1536
    # Soft confetti of stars, dots and little clouds; no letters, which would distract from the
    # spelling exercise.
    import random
    rnd = random.Random(7)
    cols = ["#8ED8FF", "#FFCF6B", "#A8E66A", "#FFB8D5", "#D3B6FF"]
    for i in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.92)
        c = cols[i % 5]
        kind = i % 3
        if kind == 0:
            d.add(circle(x, y, rnd.uniform(8, 18) * k, c, extra='opacity="0.45"'))
        elif kind == 1:
            d.add(path(_star_d(x, y, rnd.uniform(14, 26) * k), c, extra='opacity="0.4"'))
        else:
            d.add(cloud(x, y, rnd.uniform(0.25, 0.45) * k, 0.8))
    # Grass strip at the bottom.
    d.add(path(f"M0 {f(h - 60 * k)} Q {f(w * 0.25)} {f(h - 100 * k)} {f(w * 0.5)} {f(h - 60 * k)} "
               f"T {f(w)} {f(h - 60 * k)} L{w} {h} L0 {h} Z", "#A8E66A", extra='opacity="0.8"'))
    pic("scene_background", d, phone)


def veil(name, colour, opacity, size=32):
    d = Doc(size, size)
    d.add(rrect(0, 0, size, size, 0, colour, extra=f'opacity="{opacity}"'))
    pic(name, d)


def advert_veil(w, h, phone):
    d = Doc(w, h)
    d.add(rrect(0, 0, w, h, 0, "#1D2B3A", extra='opacity="0.72"'))
    k = h / 1536
    for i in range(3):
        d.add(circle(w / 2 + (i - 1) * 50 * k, h / 2, 14 * k, ["#FFCF6B", "#FF6FA8", "#8ED8FF"][i]))
    d.add(text(w / 2, h / 2 + 90 * k, "精彩内容加载中…", 44 * k, "#FFFFFF", weight="normal"))
    pic("gglaoding", d, phone)


# ================================================================ message box and common widgets

def message_box_pictures():
    # Busy indicator: twelve dots, a bright head running round. The program sets its text
    # just below the middle of the screen (at 1/1.1 of the centre height), so the drawing
    # stays within 38 units of the picture's centre to clear it on both device classes.
    cols = ["#FF6F5E", "#FF9A1F", "#FFD23F", "#A8E66A", "#22B8A7", "#2F9CEB", "#9166EC", "#FF6FA8"]
    for frame in range(12):
        d = Doc(96, 96)
        d.add(circle(48, 48, 36, "#FFFFFF", "#F0C98A", 2.5, extra='opacity="0.9"'))
        for i in range(12):
            age = (frame - i) % 12
            a = math.radians(-90 + i * 30)
            r = 6.5 - age * 0.3
            d.add(circle(48 + 25 * math.cos(a), 48 + 25 * math.sin(a), max(r, 3),
                         cols[i % len(cols)], OUTLINE, 1.5, extra=f'opacity="{f(max(1 - age * 0.07, 0.25))}"'))
        pic(f"loading_{frame + 1}", d)

    # Timed notice: label area 450 x 100 in the middle.
    d = Doc(600, 170)
    d.add(rrect(8, 16, 584, 146, 70, "#000", extra='opacity="0.18"'))
    d.add(rrect(8, 8, 584, 146, 70, d.linear([(0, "#FFFFFF"), (1, "#FFF3D0")]), "#FF9A1F", 6))
    d.add(rrect(22, 22, 556, 118, 58, "none", "#FFD9A0", 3, extra='stroke-dasharray="10 8"'))
    d.add(star(40, 28, 20, "#FFD23F"))
    d.add(star(566, 132, 14, "#FF6FA8"))
    pic("Prompt", d)

    # Exit notice.
    pill("exit", 760, 120, "再按一次返回键退出程序", fill="#4A3428", stroke="#FFCF6B", fg="#FFFFFF", size=44)

    veil("transparent", "#FFFFFF", 0)
    veil("background_transparent", SCENE, 0.82)
    # Stretched over whole screens: 64 units become exactly 45 pixels at the phone factor
    # (45/64), so the phone picture has no half-covered edge column and row that the stretch
    # would widen into a lighter strip along the right and bottom edges.
    veil("screen_veil", "#1D2B3A", 0.5, size=64)

    # Teaching overlay: a hand drags the right answer into the box.
    for frame in range(12):
        # The header pill stands 0.42 of its height above the window's edge: the window starts
        # low enough for the pill to be whole.
        d = Doc(1100, 720)
        d.add(window(d, 10, 60, 1080, 650, header="拖一拖"))
        # The word the answer is for, with its picture, then what to do.
        d.add(word_pictures.glyph_at("🍎", "red", 380, 152, 70))
        d.add(text(560, 178, "apple", 64, "#1A68AD", font="DejaVu Sans"))
        d.add(text(550, 234, "把它的意思拖到方框里", 38, OUTLINE, weight="normal"))
        # Drop box.
        bx, by, bw, bh = 330, 256, 440, 120
        d.add(rrect(bx, by, bw, bh, 30, "#FFFFFF", "#2F9CEB", 6, extra='stroke-dasharray="22 14"'))
        # Frames 1-8 drag the card from its place into the box, 9-12 celebrate.
        t = min(frame / 7.0, 1.0)
        ease = t * t * (3 - 2 * t)
        done = frame >= 8
        # Other options stay put.
        for i, (ox, word) in enumerate([(560, "香蕉"), (820, "橙子")]):
            body, (fy, fh) = candy_rect(d, ox, 500, 220, 110, "cream", r=30)
            d.add(body, text(ox + 110, fy + fh / 2 + 16, word, 44, "#333333", weight="normal"))
        colour = "green" if done else "cream"
        px = 150 + (440 - 150) * ease
        py = 500 + (255 - 500) * ease
        body, (fy, fh) = candy_rect(d, px, py, 220, 110, colour, r=30)
        d.add(body, text(px + 110, fy + fh / 2 + 16, "苹果", 44, "#333333", weight="normal"))
        if done:
            d.add(circle(px + 205, py + 12, 30, GREEN, OUTLINE, 4), icon("check", px + 205, py + 12, 40))
            wob = (frame - 8) * 6
            for sx_, sy_, r_, c_ in [(bx - 40, by + 30 - wob, 20, "#FFD23F"), (bx + bw + 40, by + 40 + wob, 22, "#FF6FA8"),
                                     (bx - 70, by + 95 + wob, 14, "#2F9CEB"), (bx + bw + 75, by + 100 - wob, 15, "#FFD23F")]:
                d.add(star(sx_, sy_, r_, c_))
        else:
            # The hand.
            hx, hy = px + 150, py + 80
            d.add(group([
                path("M20 0 C 30 0 32 8 32 16 L32 46 L40 46 C 46 40 58 42 58 50 C 64 46 74 48 74 56 "
                     "C 80 52 90 56 90 64 L90 96 C 90 120 74 134 52 134 L40 134 C 24 134 14 124 8 110 "
                     "L-6 78 C -10 70 0 62 8 68 L8 16 C 8 8 10 0 20 0 Z", "#FFE0C2", OUTLINE, 5),
                path("M40 50 L40 74 M58 54 L58 76 M74 60 L74 80", "none", "#E0A885", 4)],
                f"translate({f(hx)} {f(hy)}) rotate(-12)"))
        # Clear of the dashed stitch, in the outline brown that reads on the cream.
        d.add(text(550, 660, "点击任意处继续", 32, OUTLINE, weight="normal"))
        pic(f"teach_{frame + 1}", d)

    # Windows for layouts.
    d = Doc(1000, 640)
    d.add(window(d, 10, 60, 980, 570, header="温馨提示"))
    pic("messagebox_bg", d)
    for name, w, h, hdr in [("window_large", 1300, 900, ""), ("window_medium", 1060, 700, ""),
                            ("window_small", 860, 520, "")]:
        d = Doc(w, h)
        d.add(window(d, 10, 70, w - 20, h - 80, header=hdr))
        pic(name, d)
    d = Doc(1000, 640)
    d.add(window(d, 10, 60, 980, 570, header=""))
    pic("messagebox_ok_bg", d)

    # Result panel of a learned unit (XueResults.json places its widgets by fractions of this
    # picture): the ribbon on top; the owl at the upper left beside a speech bubble that holds
    # the score or the notice; below them two rows of buttons, three to go on learning and
    # four tests and games. Wider than the word card (1600) so none of it shows at the sides.
    w, h = 1660, 1120
    d = Doc(w, h)
    d.add(window(d, 10, 110, w - 20, h - 120))
    rb, _ = ribbon(d, 480, 30, 700, 150, "orange", "本单元学完啦！")
    d.add(rb)
    for x, y, r, c in [(360, 90, 40, "#FFD23F"), (1300, 90, 40, "#FFD23F"), (280, 170, 24, "#FF6FA8"),
                       (1380, 170, 24, "#8ED8FF")]:
        d.add(star(x, y, r, c))
    # Bubble (x 440 … 1590, y 215 … 575) with its tail pointing at the owl.
    bx, by, bw, bh = 440, 215, 1150, 360
    d.add(rrect(bx, by + 10, bw, bh, 56, "#000", extra='opacity="0.08"'))
    d.add(path(f"M{bx + 6} {by + 130} L{bx - 62} {by + 180} L{bx + 6} {by + 210} Z", "#FFFFFF",
               "#F0C98A", 5))
    d.add(rrect(bx, by, bw, bh, 56, "#FFFFFF", "#F0C98A", 5))
    d.add(path(f"M{bx + 9} {by + 134} L{bx + 9} {by + 206}", "none", "#FFFFFF", 8))
    for x, y, r, c in [(bx + 50, by + 48, 16, "#FFD23F"), (bx + bw - 48, by + bh - 46, 18, "#FF6FA8")]:
        d.add(star(x, y, r, c))
    d.add(owl(d, 245, 405, 1.05, wings=(150, 150), eyes="happy", beak="open"))
    d.add(sparkles(245, 390, 175, n=5, size=16))
    # A soft band behind each row of buttons.
    for y0, y1 in [(625, 785), (835, 995)]:
        d.add(rrect(70, y0, w - 140, y1 - y0, 50, "#FFE7B8", extra='opacity="0.45"'))
    pic("result_panel", d)

    buttons = [
        ("btn_ok", "确定", "green"), ("btn_cancel", "取消", "orange"), ("btn_submit", "提交", "green"),
        ("btn_login", "登录", "green"), ("btn_register", "注册", "orange"), ("btn_bind", "绑定", "green"),
        ("btn_register_new", "注册新帐号", "orange"), ("btn_get_code", "获取验证码", "blue"),
        ("btn_restart", "重新学习", "orange"), ("btn_continue", "继续学习", "green"),
    ]
    for name, label, colour in buttons:
        button(name, 340, 120, colour, label)
    # The message boxes' own OK and cancel: the same buttons, but a finger high on the phone,
    # where the box is drawn larger for them. The windows that share btn_ok have no room for
    # that beside their cancel button.
    button("box_ok", 340, 120, "green", "确定")
    button("box_cancel", 340, 120, "orange", "取消")
    # Unit result panel buttons: a row of three to go on learning, a row of four tests and games.
    for name, label, colour, ik in [
            ("result_review_button", "复习错词", "orange", "redo"),
            ("result_relearn_button", "重学本单元", "blue", "books"),
            ("result_next_button", "下一单元", "green", "next")]:
        button(name, 440, 150, colour, label, icon_kind=ik, label_size=56)
    for name, label, colour, ik in [
            ("result_test_button", "单元测试", "purple", "test"),
            ("result_hearing_button", "听力测试", "pink", "headphones"),
            ("result_dqq_button", "打气球", "teal", "balloon"),
            ("result_dds_button", "打地鼠", "yellow", "mole")]:
        button(name, 340, 150, colour, label, icon_kind=ik, label_size=48)
    round_button("close_button", 110, "red", "close", down=True)
    round_button("result_close_button", 110, "red", "close", down=True)
    d = Doc(440, 120)
    body, (fy, fh) = candy_rect(d, 6, 6, 428, 108, "cream", r=50)
    d.add(body, icon("coin", 70, fy + fh / 2, 80), text(240, fy + fh / 2 + 15, "获得积分", 42, OUTLINE))
    pic("result_score_badge", d)


def tile(name, w, h, colour, icon_kind, label, down=True, art=None):
    """A big square-ish menu tile: icon or art on top, caption below."""
    for pressed in ([False, True] if down else [False]):
        d = Doc(w, h)
        body, (fy, fh) = candy_rect(d, 6, 6, w - 12, h - 12, colour, pressed=pressed, r=min(w, h) * 0.16)
        d.add(body)
        # Inner light disc behind the icon.
        ic = fy + fh * 0.42
        d.add(circle(w / 2, ic, min(w, fh) * 0.3, "#FFFFFF", extra='opacity="0.35"'))
        if art:
            d.add(art(d, w / 2, ic, min(w, fh) * 0.55))
        else:
            d.add(icon(icon_kind, w / 2, ic, min(w, fh) * 0.5))
        size = fit_size(label, w * 0.8, fh * 0.17)
        d.add(caption(w / 2, fy + fh * 0.82, label, size, face=colour))
        pic(name + ("_down" if pressed else ""), d)


# ================================================================ loading screen

def loading_pictures():
    d = Doc(700, 170)
    d.add(owl(d, 90, 88, 0.55, eyes="happy", cap=True))
    letters = [("V", "#FF6F5E"), ("e", "#FF9A1F"), ("l", "#FFC400"), ("t", "#5DB82A"), ("a", "#22B8A7"),
               ("r", "#2F9CEB"), ("o", "#9166EC")]
    x = 200
    for ch, c in letters:
        d.add(text(x, 125, ch, 104, c, OUTLINE, 10, anchor="start", font="DejaVu Sans"))
        x += {"l": 34, "t": 46, "r": 52}.get(ch, 66)
    pic("veltaro", d)

    # Tall enough for the glyphs' descent, their outline and the drop shadow below the baseline.
    d = Doc(1400, 360)
    d.add(text(700, 92, "Veltaro", 64, "#FF9A1F", OUTLINE, 9, font="DejaVu Sans"))
    cols = ["#FF6F5E", "#FFC400", "#5DB82A", "#2F9CEB"]
    for i, ch in enumerate("少儿英语"):
        cx = 700 + (i - 1.5) * 235
        d.add(text(cx, 298, ch, 200, OUTLINE, OUTLINE, 28, extra='opacity="0.35" transform="translate(0 8)"'))
        d.add(text(cx, 298, ch, 200, cols[i], OUTLINE, 24))
        d.add(text(cx, 298, ch, 200, cols[i]))
    d.add(star(150, 170, 38, "#FFD23F"))
    d.add(star(1250, 130, 28, "#FF6FA8"))
    d.add(star(1290, 250, 20, "#8ED8FF"))
    pic("load_name", d)

    d = Doc(560, 96)
    d.add(rrect(6, 12, 548, 78, 39, "#000", extra='opacity="0.12"'))
    d.add(rrect(6, 6, 548, 78, 39, "#FFFFFF", "#8ED8FF", 5))
    d.add(text(280, 60, "努力加载中，请稍候…", 38, "#2F7DB8", weight="normal"))
    pic("loading", d)

    # The owl hops; the letters A B C bob along. The frames are centred on the screen with
    # the "loading" pill just below the centre, so the drawing is scaled into the upper part
    # of its picture and ends above the pill.
    n = 34
    for i in range(n):
        t = i / n
        d = Doc(560, 380)
        hop = abs(math.sin(math.pi * 2 * t))
        squash = 1.0 - 0.1 * max(0.0, 1 - hop * 4) if hop < 0.25 else 1.0
        flap = 20 + 110 * hop
        parts = [ellipse(320, 352, 120 - 40 * hop, 16 - 6 * hop, "#000", extra='opacity="0.1"'),
                 owl(d, 320, 225 - 90 * hop, 0.95, wings=(flap, flap), eyes="happy" if hop > 0.6 else "open",
                     beak="open" if hop > 0.6 else "smile", squash=squash, shadow=False)]
        for j, (ch, c) in enumerate([("A", "#FF6F5E"), ("B", "#2F9CEB"), ("C", "#5DB82A"), ("D", "#9166EC")]):
            ph = 2 * math.pi * (t + j * 0.25)
            x = [80, 150, 490, 560][j]
            y = 170 + 36 * math.sin(ph)
            rot = 14 * math.sin(ph + 1)
            parts.append(group([circle(0, 0, 40, "#FFFFFF", OUTLINE, 4),
                                text(0, 20, ch, 56, c, OUTLINE, 4, font="DejaVu Sans")],
                               f"translate({f(x)} {f(y)}) rotate({f(rot)})"))
        d.add(group(parts, "translate(280 4) scale(0.78) translate(-320 -14)"))
        pic(f"loadingScene_{i + 1}", d)


# ================================================================ home scene

def home_pictures():
    for name, label, colour, ik in [("home_start_button", "学单词", "orange", "abc"),
                                    ("home_test_button", "单词测试", "blue", "test"),
                                    ("home_testpaper_button", "试卷练习", "purple", "paper"),
                                    ("home_notebook_button", "生词本", "green", "notebook"),
                                    ("home_game_button", "趣味游戏", "pink", "game")]:
        tile(name, 360, 380, colour, ik, label)
    round_button("home_user_button", 150, "teal", "user", down=True)
    button("home_login_button", 260, 110, "green", "登录", icon_kind="user")
    button("home_look_button", 260, 110, "yellow", "看一看", icon_kind="eye")
    round_button("home_ls_button", 130, "red", "gift", down=True)

    for name, sub in [("appname", "Veltaro少儿英语"), ("name10", "Veltaro少儿英语 · 同步版")]:
        d = Doc(1100, 200)
        rb, (fy, fh) = ribbon(d, 140, 20, 820, 150, "blue")
        d.add(rb, caption(550, fy + fh / 2, sub, fit_size(sub, 740, 76), face="blue"))
        d.add(star(110, 60, 30, "#FFD23F"), star(990, 60, 30, "#FFD23F"))
        pic(name, d)

    # Settings. Each button of the panel says what it is under its icon; the phone gets
    # them (and the gear) at its own scale, as large as a finger there.
    for phone, side in [(False, 110), (True, 132)]:
        d = Doc(side, side)
        body, cy = candy_circle(d, side / 2, side / 2, side / 2 - 5, "orange")
        d.add(body, icon("gear", side / 2, cy, side * 0.6))
        pic("Settings_button", d, phone)
    for phone, side in [(False, 108), (True, 136)]:
        rad = side * 0.33
        cx, ccy = side / 2, rad + 4
        for name, colour, ik, label in [("background_sound_button", "green", "note", "音乐"),
                                        ("effect_sound_button", "blue", "speaker", "音效"),
                                        ("team_button", "purple", "team", "关于我们"),
                                        ("bookmanage_button", "yellow", "books", "选择教材")]:
            d = Doc(side, side)
            body, cy = candy_circle(d, cx, ccy, rad, colour)
            d.add(body, icon(ik, cx, cy, rad * 1.2))
            size = fit_size(label, side * 0.96, side * 0.22)
            d.add(text(cx, side - 6, label, size, OUTLINE))
            pic(name, d, phone)
        # The slash lies over the icon only, so the label still reads.
        d = Doc(side, side)
        r = rad * 0.82
        d.add(circle(cx, ccy, r, "none", "#FFFFFF", rad * 0.3), circle(cx, ccy, r, "none", RED, rad * 0.18))
        k = r * 0.7
        line = f"M{f(cx - k)} {f(ccy + k)} L{f(cx + k)} {f(ccy - k)}"
        d.add(path(line, "none", "#FFFFFF", rad * 0.3), path(line, "none", RED, rad * 0.18))
        pic("ban_button", d, phone)
    for phone, (w, h, top) in [(False, (130, 1200, 552)), (True, (160, 1400, 648))]:
        # The pill in the lower half is as wide as the buttons' names; the phone's panel is
        # larger, to hold buttons of a finger's size.
        d = Doc(w, h)
        d.add(rrect(12, top + 8, w - 24, h - top - 12, (w - 24) / 2, "#000", extra='opacity="0.15"'))
        d.add(rrect(8, top, w - 16, h - top - 12, (w - 16) / 2, d.linear([(0, "#FFFEF6"), (1, "#FFE9B8")]),
                    OUTLINE, 5))
        d.add(rrect(18, top + 10, w - 36, h - top - 32, (w - 36) / 2, "none", "#F0C98A", 3,
                    extra='stroke-dasharray="9 7"'))
        pic("Settings_background", d, phone)

    # Advert arrows: three chevrons lighting up from the bottom.
    for k in range(3):
        d = Doc(120, 160)
        for j in range(3):
            y = 120 - j * 40
            lit = j == k
            op = 1.0 if lit else 0.4
            d.add(path(f"M18 {y + 20} L60 {y - 14} L102 {y + 20}", "none", OUTLINE, 22,
                       extra=f'opacity="{op}"'))
            d.add(path(f"M18 {y + 20} L60 {y - 14} L102 {y + 20}", "none", "#FFD23F" if lit else "#FFFFFF", 12,
                       extra=f'opacity="{op}"'))
        pic(f"jtup{k}", d)

    # The advert's "不再显示" check box: a box and its words on a dark pill, so it reads on
    # any advert picture; on the phone at its own scale, a finger high.
    for phone, (w, h) in [(False, (340, 100)), (True, (380, 128))]:
        box = h - 24
        d = Doc(w, h)
        d.add(rrect(2, 2, w - 4, h - 4, (h - 4) / 2, "#3A2410", extra='opacity="0.72"'))
        d.add(rrect(14, 12, box, box, box * 0.22, "#FFFFFF", OUTLINE, 5))
        d.add(text(box + 30, h / 2 + h * 0.15, "不再显示", h * 0.4, "#FFFFFF", anchor="start"))
        pic("notsee2", d, phone)
        d = Doc(w, h)
        d.add(icon("check", 14 + box / 2, 12 + box / 2 - 2, box * 1.05, "#5DB82A"))
        pic("notsee1", d, phone)

    for k, (s, rot) in enumerate([(1.0, 0), (1.06, -8), (1.1, 0), (1.04, 8)]):
        d = Doc(150, 150)
        body, cy = candy_circle(d, 75, 75, 62, "orange")
        d.add(group([body, icon("share", 75, cy, 70)], f"translate(75 75) rotate({rot}) scale({s}) translate(-75 -75)"))
        if k in (1, 2):
            d.add(star(128, 22, 12 + 4 * (k - 1), "#FFD23F"))
        if k == 2:
            d.add(star(20, 118, 9, "#FF6FA8"))
        pic(f"share_{k}", d)


# ================================================================ account scenes

def account_pictures():
    # Text field for the edit boxes, which write white text.
    for name, w in [("textfield_bg", 600), ("textfield_short_bg", 280)]:
        d = Doc(w, 84)
        d.add(rrect(4, 4, w - 8, 76, 24, d.linear([(0, "#14525F"), (1, "#1B6474")]), OUTLINE, 4))
        d.add(rrect(10, 8, w - 20, 12, 6, "#000", extra='opacity="0.18"'))
        pic(name, d)
    d = Doc(960, 340)
    d.add(rrect(4, 4, 952, 332, 30, "#FFFFFF", OUTLINE, 5))
    for y in range(70, 320, 56):
        d.add(path(f"M40 {y} L920 {y}", "none", "#CDE7F0", 3))
    pic("opinion_textarea", d)

    round_button("qq_login_button", 120, "blue", "qq")
    round_button("wx_login_button", 120, "green", "wechat")
    d = Doc(720, 50)
    d.add(path("M10 25 L200 25 M520 25 L710 25", "none", "#D8B27A", 4))
    d.add(text(360, 38, "其他方式登录", 34, "#A8753A", weight="normal"))
    pic("qtdl_image", d)
    # A link as large as a finger: the words and their line in the middle of a clear box.
    d = Doc(260, 100)
    d.add(text(130, 62, "忘记密码？", 38, "#1F5F96", weight="bold"))
    d.add(path("M36 74 L224 74", "none", "#1F5F96", 4))
    pic("btn_forgot_password", d)
    d = Doc(76, 76)
    d.add(rrect(5, 5, 66, 66, 15, "#FFFFFF", OUTLINE, 6))
    pic("checkbox_bg", d)
    d = Doc(76, 76)
    d.add(icon("check", 38, 36, 70, "#5DB82A"))
    pic("checkbox_mark", d)

    # User centre.
    # List rows are 100 units high on both classes; the phone's lists are narrower. The row's
    # title starts 5 % of the half width in, so the coin sits just left of the points, which
    # start at the middle of the row.
    for phone, w in [(False, 1500), (True, 1406)]:
        d = Doc(w, 100)
        d.add(rrect(4, 6, w - 8, 88, 30, d.linear([(0, "#FFFFFF"), (1, "#FFF6DE")], 0, 0, 1, 0), "#F0C98A", 4))
        d.add(icon("coin", w / 2 - 34, 50, 48))
        pic("getScore_ListViewImage", d, phone)
    for name, label, colour in [("go_Signin_button", "去签到", "orange"), ("go_xue_button", "去学习", "green"),
                                ("go_test_button", "去测试", "blue")]:
        button(name, 224, 96, colour, label, down=False)
    button("Signin_button", 300, 120, "orange", "签到", icon_kind="calendar", down=False)
    button("Signin_button_Enabled", 300, 120, "grey", "已签到", icon_kind="check", down=False)
    for name, label, colour, ik in [("user_modify_password_button", "修改密码", "blue", "lock"),
                                    ("user_nullify_button", "注销帐号", "red", "logout"),
                                    ("user_binding_phone_button", "绑定手机", "green", "phone"),
                                    ("user_modify_phone_button", "更换手机", "purple", "phone"),
                                    ("user_info_button", "我的信息", "teal", "user"),
                                    ("user_get_score_button", "赚积分", "orange", "coin")]:
        button(name, 380, 120, colour, label, icon_kind=ik)
    d = Doc(240, 240)
    d.add(circle(120, 120, 112, d.linear([(0, "#BDEBFF"), (1, "#8ED8FF")]), OUTLINE, 6))
    d.add(owl(d, 120, 142, 0.68, eyes="open", cap=True))
    pic("user_avatar", d)
    d = Doc(90, 90)
    d.add(icon("coin", 45, 45, 84))
    pic("score_icon", d)

    # Textbook pages.
    d = Doc(40, 40)
    d.add(circle(20, 20, 15, "#FFFFFF", OUTLINE, 4))
    pic("CheckPointNoSelect", d)
    d = Doc(40, 40)
    d.add(circle(20, 20, 17, d.linear([(0, "#FFCF6B"), (1, "#FF9A1F")]), OUTLINE, 4))
    d.add(circle(15, 14, 5, "#FFFFFF", extra='opacity="0.6"'))
    pic("CheckPointSelect", d)
    d = Doc(200, 76)
    rb, (fy, fh) = ribbon(d, 30, 8, 140, 60, "green", "已拥有")
    d.add(rb)
    pic("existing", d)
    # The sticker card a textbook's picture (400 x 300, from the service) is laid on, so the
    # pages' cards look like every other card of the program; scaled with the picture, so the
    # phone gets it at the tablet size.
    d = Doc(448, 352)
    d.add(rrect(10, 18, 428, 328, 34, "#000", extra='opacity="0.16"'))
    d.add(rrect(4, 4, 440, 336, 34, d.linear([(0, "#FFFEF6"), (1, "#FFE9B8")]), OUTLINE, 6))
    d.add(rrect(14, 14, 420, 316, 26, "none", "#F0C98A", 3, extra='stroke-dasharray="10 8"'))
    pic("textbook_card", d)
    button("bookmanage_open", 240, 100, "green", "打开", icon_kind="open", down=False)
    button("bookmanage_download", 240, 100, "blue", "下载", icon_kind="download", down=False)
    round_button("home_button", 130, "orange", "home", down=True)
    round_button("back_button", 130, "blue", "back", down=True)
    for name, label, colour in [("bookmanage_title", "选择教材", "blue"), ("grademanage_title", "选择年级", "green"),
                                ("unitmap_title", "选择单元", "orange"), ("newword_title", "我的生词本", "green"),
                                ("about_title", "关于我们", "purple"), ("usercentre_title", "个人中心", "teal"),
                                ("gamehome_title", "趣味游戏", "pink")]:
        d = Doc(760, 160)
        rb, _ = ribbon(d, 120, 10, 520, 130, colour, label)
        d.add(rb)
        pic(name, d)

    # About page.
    # The panel of the about page and of the feedback form, which takes its place: the layout
    # writes the title on the header band and puts the owl beside the about text. Drawn at a
    # size whose phone rendering still holds the form's 905-unit input box.
    d = Doc(1500, 1000)
    d.add(window(d, 10, 60, 1480, 930, header=""))
    pic("about_panel", d)
    button("opinion_button", 380, 120, "orange", "意见反馈", icon_kind="pencil")
    button("evaluation_button", 380, 120, "yellow", "给我们评分", icon_kind="star")


# ================================================================ unit map and learning

def unit_card(phone, pressed):
    """The unit button of the unit map. The scene writes "UNIT:01" 8 % of the half screen
    height above the button's middle, centred on it, and the word count 16 % of the half screen
    width right of and 23.3 % (tablet) or 29.5 % (phone) of the half screen height below it, so
    the phone card is drawn at the phone scale with its own badge place."""
    if phone:
        k = 1080 / 1536
        w, h = 390, 410
        cw, ch = 350, 330
        label_dy, badge_dx, badge_dy = 0.08 * 540, 0.16 * 960, 0.295 * 540
    else:
        k = 1.0
        w, h = 420, 480
        cw, ch = 400, 440
        label_dy, badge_dx, badge_dy = 0.08 * 768, 0.16 * 1024, 0.233 * 768
    d = Doc(w, h)
    x0, y0 = (w - cw) / 2, (h - ch) / 2
    body, (fy, fh) = candy_rect(d, x0, y0, cw, ch, "cream", pressed=pressed, r=54 * k, sw=7 * k)
    d.add(body)
    ly = h / 2 - label_dy
    # The plaque under the unit label, both centred on the card.
    pw = cw - 48 * k
    d.add(rrect(w / 2 - pw / 2, ly - 50 * k, pw, 100 * k, 40 * k, "#FFE39A", "#E2B66E", 4 * k))
    # The three stars above the plaque are the scene's (unit_star_on / unit_star_off): the
    # child earns them in the unit's word test.
    # The space between the plaque and the bottom is the scene's: it writes the unit's
    # theme there. A dotted line under it, like a writing line in an exercise book.
    line_y = (ly + 50 * k + fy + fh) / 2 + 58 * k
    d.add(f'<line x1="{f(x0 + 40 * k)}" y1="{f(line_y)}" x2="{f(w / 2 + badge_dx - 56 * k)}" '
          f'y2="{f(line_y)}" stroke="#F0C98A" stroke-width="{f(4 * k)}" stroke-linecap="round" '
          f'stroke-dasharray="{f(2 * k)} {f(12 * k)}" />')
    bx, bby = w / 2 + badge_dx, h / 2 + badge_dy
    d.add(circle(bx, bby, 42 * k, "#FFFFFF", OUTLINE, 5 * k))
    d.add(circle(bx, bby, 35 * k, "none", "#8ED8FF", 4 * k))
    pic("unit_button" + ("_down" if pressed else ""), d, phone)


def unit_pictures():
    for phone in (False, True):
        for pressed in (False, True):
            unit_card(phone, pressed)
    # A unit card's star, earned (gold) and not yet (grey); the scene shows the side stars
    # a little smaller.
    for name, fill, stroke in [("unit_star_on", "#FFD23F", OUTLINE), ("unit_star_off", "#E4E4E4", "#8F8F8F")]:
        d = Doc(64, 64)
        d.add(star(32, 34, 28, fill, stroke, 4))
        pic(name, d)
    # The volume tabs: on the phone a finger high and narrower, so the two keep a gap at their
    # places beside the title.
    for name, label, selected in [("book_up_tab", "上册", False), ("book_up_tab_selected", "上册", True),
                                  ("book_down_tab", "下册", False), ("book_down_tab_selected", "下册", True)]:
        for phone, (w, h, size) in [(False, (280, 120, 54)), (True, (240, 130, 48))]:
            d = Doc(w, h)
            body, (fy, fh) = candy_rect(d, 6, 6, w - 12, h - 12, "orange" if selected else "cream",
                                        r=44 * h / 120)
            d.add(body, caption(w / 2, fy + fh / 2, label, size,
                                fill="#FFFFFF" if selected else UNIT_BROWN,
                                stroke=OUTLINE if selected else "#FFFFFF", face="orange"))
            pic(name, d, phone)

    # Learning scene.
    d = Doc(620, 160)
    rb, _ = ribbon(d, 90, 16, 440, 128, "orange")
    d.add(rb)
    pic("unit_title", d)
    d = Doc(280, 96)
    d.add(rrect(6, 14, 268, 76, 38, "#000", extra='opacity="0.15"'))
    d.add(rrect(6, 6, 268, 76, 38, "#FFFFFF", "#2F9CEB", 5))
    pic("num", d)
    round_button("return_button", 140, "blue", "back")
    for name, label, colour, ik in [("add_word_button", "加生词", "yellow", "plus"),
                                    ("remove_word_button", "删生词", "grey", "minus")]:
        d = Doc(200, 150)
        body, (fy, fh) = candy_rect(d, 6, 6, 188, 138, colour, r=36)
        d.add(body, icon("notebook", 68, fy + fh * 0.42, 70), icon(ik, 128, fy + fh * 0.3, 42))
        # Dark captions: white would not read on these light faces.
        d.add(caption(100, fy + fh * 0.8, label, 34,
                      fill=OUTLINE if colour == "yellow" else "#4A3428", stroke="#FFFEF6"))
        pic(name, d)
    button("memoryword_button", 440, 130, "green", "我记住了", icon_kind="check", down=False)
    button("xue_prompt", 300, 130, "yellow", "提示", icon_kind="bulb", down=False)
    button("next_button", 380, 130, "blue", "下一个", icon_kind="next", down=False)

    # Option cards (text is written on them in black by the layout): large enough for a
    # child's finger and a two-line meaning at the layout's font size.
    for name, fill, border, mark in [("select_background", "#FFFFFF", "#F0C98A", None),
                                     ("select_true", "#D7F5BE", GREEN, "check"),
                                     ("select_false", "#FFD3CE", RED, "close")]:
        w, h = 680, 170
        d = Doc(w, h)
        d.add(rrect(8, 20, w - 16, h - 28, 48, "#000", extra='opacity="0.14"'))
        d.add(rrect(8, 8, w - 16, h - 28, 48, fill, OUTLINE, 6))
        d.add(rrect(20, 20, w - 40, h - 52, 38, "none", border, 4))
        if mark:
            d.add(circle(w - 52, 34, 32, GREEN if mark == "check" else RED, OUTLINE, 4))
            d.add(icon(mark, w - 52, 34, 42))
        pic(name, d)
    # Letter cards and slots: 1-byte and 2-byte pieces.
    for n, w in [(1, 128), (2, 188)]:
        h = 150
        for name, top, base, lip in [(f"select_{n}", "#FFFDF0", "#FFE79A", "#E0B040"),
                                     (f"select_true_{n}", "#E4FBD0", "#A8E66A", GREEN),
                                     (f"select_false_{n}", "#FFE4E0", "#FF9A8F", "#A30000")]:
            d = Doc(w, h)
            d.add(rrect(5, 14, w - 10, h - 19, 22, lip, OUTLINE, 5))
            d.add(rrect(5, 5, w - 10, h - 19, 22, d.linear([(0, top), (1, base)]), OUTLINE, 5))
            d.add(rrect(16, 12, w - 32, 14, 7, "#FFFFFF", extra='opacity="0.6"'))
            pic(name, d)
        d = Doc(w, h)
        d.add(rrect(6, 6, w - 12, h - 12, 22, "#FFFFFF", extra='opacity="0.7"'))
        d.add(rrect(6, 6, w - 12, h - 12, 22, "none", "#2F9CEB", 5, extra='stroke-dasharray="14 9"'))
        d.add(path(f"M{w / 2 - 18} {h - 34} L{w / 2 + 18} {h - 34}", "none", "#8ED8FF", 5))
        pic(f"select_box_{n}", d)
    # The drop box holds a dropped option card (680 x 170) inside its dashed edge.
    d = Doc(740, 200)
    d.add(rrect(8, 8, 724, 184, 54, "#FFFFFF", extra='opacity="0.75"'))
    d.add(rrect(8, 8, 724, 184, 54, "none", "#2F9CEB", 6, extra='stroke-dasharray="24 14"'))
    d.add(text(370, 116, "拖到这里", 50, "#1A68AD", weight="normal"))
    pic("drop_box", d)

    d = Doc(1600, 900)
    d.add(window(d, 10, 10, 1580, 880))
    d.add(rrect(60, 600, 1480, 240, 40, "#EAF6F8", "#8ED8FF", 4))
    pic("word_card_bg", d)
    round_button("sond_button", 150, "blue", "speaker", down=True)
    round_button("gl_sond_button", 100, "orange", "speaker", down=True)
    round_button("left_button", 120, "green", "left", down=True)
    round_button("right_button", 120, "green", "right", down=True)

    d = Doc(380, 380)
    d.add(owl(d, 190, 210, 1.15, wings=(155, 155), eyes="happy", beak="open"))
    d.add(sparkles(190, 200, 165, n=6, size=18))
    pic("pet_win", d)
    d = Doc(320, 340)
    d.add(owl(d, 160, 190, 1.05, wings=(140, 10), eyes="open", beak="smile"))
    pic("pet_wave", d)
    d = Doc(320, 340)
    d.add(owl(d, 160, 190, 1.05, wings=(30, 30), eyes="open", look=(0.8, -0.6), beak="smile"))
    d.add(text(262, 80, "?", 70, "#2F9CEB", OUTLINE, 6, font="DejaVu Sans"))
    pic("pet_think", d)
    # Result pets of the tests.
    for name, pose in [("TestResult_pet_100", "cheer"), ("TestResult_pet_80", "happy"),
                       ("TestResult_pet_50", "cheerup")]:
        d = Doc(400, 400)
        if pose == "cheer":
            # The owl lifts a big trophy beside it; the stars stay in the sky above them,
            # clear of both and inside the picture.
            d.add(owl(d, 150, 248, 0.92, wings=(160, 40), eyes="happy", beak="open"))
            d.add(icon("trophy", 298, 250, 190, "#FFD23F", sw=7))
            for x, y, r, c in [(48, 52, 20, "#FF6FA8"), (170, 34, 16, "#2F9CEB"),
                               (262, 62, 24, "#FFD23F"), (360, 40, 16, "#FF6FA8"),
                               (372, 132, 14, "#2F9CEB")]:
                d.add(star(x, y, r, c, OUTLINE, 2.5))
        elif pose == "happy":
            d.add(owl(d, 200, 230, 1.2, wings=(130, 20), eyes="wink", beak="open"))
            d.add(star(330, 90, 34, "#FFD23F"), star(70, 120, 24, "#FF6FA8"))
        else:
            d.add(owl(d, 190, 240, 1.15, wings=(40, 140), eyes="open", look=(0, 0.4), beak="smile"))
            d.add(group([rrect(-80, -30, 160, 60, 26, "#FFFFFF", OUTLINE, 5),
                         text(0, 16, "加油!", 40, "#FF6F5E")], "translate(316 52) rotate(8)"))
        pic(name, d)

    # New-word book.
    # The phone's rows are 140 units tall, the tablet's 100: the delete button, shown at 0.7
    # in the middle of its row, is 95 px there and 130 on the phone.
    for phone, w, rh in [(False, 1800, 100), (True, 1688, 140)]:
        d = Doc(w, rh)
        d.add(rrect(4, 6, w - 8, rh - 12, 30, "#EAF6F8", "#BFE3EE", 3))
        pic("ListViewImage", d, phone)
    for phone, k in ((False, 1.0), (True, 1.37)):
        d = Doc(172 * k, 136 * k)
        body, (fy, fh) = candy_rect(d, 6 * k, 6 * k, 160 * k, 124 * k, "red", r=34 * k)
        d.add(body, icon("trash", 86 * k, fy + fh / 2, 80 * k))
        pic("remove_newword_button", d, phone)
    d = Doc(1800, 80)
    d.add(rrect(4, 4, 1792, 72, 30, d.linear([(0, "#8ED8FF"), (1, "#2F9CEB")]), OUTLINE, 4))
    for x, label in [(0.1, "单词"), (0.375, "音标"), (0.625, "释义"), (0.9, "删除")]:
        # The caption ink: the brown outline reads at only 2.6:1 on the band's deeper blue.
        d.add(text(1800 * x, 54, label, 38, "#FFFFFF", CAPTION_INK, 6, anchor="start" if x < 0.9 else "middle"))
    pic("newword_header", d)
    button("all_clear_button", 380, 120, "red", "全部清空", icon_kind="trash")
    button("study_button", 380, 120, "green", "开始学习", icon_kind="books")
    # Its right part is left free for the count of words due; with nothing due the book shows
    # the caption in the middle.
    button("review_button", 380, 120, "orange", "复习", icon_kind="redo", shift=-72)
    button("review_button_alone", 380, 120, "orange", "复习", icon_kind="redo")
    # The count of words due today, written over it in code: on the book's tile at home and on
    # the review button. Dark red, so the white figures keep their contrast.
    d = Doc(150, 96)
    d.add(rrect(5, 9, 140, 82, 41, "#000", extra='opacity="0.15"'))
    d.add(rrect(5, 5, 140, 82, 41, "#CC0000", "#FFFFFF", 6))
    pic("due_badge", d)
    # As tall as the book's list panel (0.726 of the screen), which leaves the buttons below
    # it room for a finger on the phone.
    d = Doc(1900, 1115)
    d.add(window(d, 10, 10, 1880, 1095))
    pic("list_panel", d)


# What a child presses on the learning and test screens: at the phone factor these would fall
# below a fingertip (9 mm, about 128 px on a 6-inch 1920 x 1080 phone), so the phone gets them
# just large enough, and never smaller than at the phone factor.
PHONE_FINGER = 128
FINGER_SIZED = ["return_button", "add_word_button", "remove_word_button", "memoryword_button",
                "xue_prompt", "next_button", "sond_button", "sond_button_down", "gl_sond_button",
                "gl_sond_button_down", "select_background", "select_true", "select_false"]
# Pressed on every screen of the program, in the message boxes, on the unit and test result
# panels, at the foot of the new-word book and as the listening test's answers.
FINGER_SIZED += [name + down for down in ("", "_down") for name in [
    "home_button", "box_ok", "box_cancel", "btn_restart", "btn_continue", "result_review_button",
    "result_relearn_button", "result_next_button", "result_test_button", "result_hearing_button",
    "result_dqq_button", "result_dds_button", "result_close_button", "all_clear_button",
    "study_button", "review_button", "review_button_alone", "res_test_button", "test_error_button",
    "test_new_unit_button"]]
FINGER_SIZED += ["hearing_select_button", "hearing_select_true_button", "hearing_select_false_button"]
# The windows that hold finger-sized buttons, larger on the phone than the phone factor so
# the buttons keep their places and gaps in them.
PHONE_SCALE = {"result_panel": 0.9, "messagebox_bg": 1.0}


def finger_sized_on_phone():
    factor = PHONE[1] / PAD[1]
    for name in FINGER_SIZED + sorted(PHONE_SCALE):
        if name in phone_pictures:
            continue
        svg = pictures[name]
        head = svg[:svg.index(">")]
        w = float(head.split('width="')[1].split('"')[0])
        h = float(head.split('height="')[1].split('"')[0])
        scale = max(factor, PHONE_SCALE.get(name, PHONE_FINGER / min(w, h)))
        if scale <= factor:
            continue
        # The same drawing, its view box kept, rendered at the larger size.
        phone_pictures[name] = svg.replace(f'width="{int(w)}" height="{int(h)}"',
                                           f'width="{f(w * scale)}" height="{f(h * scale)}"', 1)


def main():
    art_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "art")
    message_box_pictures()
    loading_pictures()
    home_pictures()
    account_pictures()
    unit_pictures()
    word_pictures.make(pic)
    test_art.test_pictures(sys.modules[__name__])
    game_pictures(pic, icon)
    exam_art.draw(sys.modules[__name__])
    profile_art.draw(pic, icon, button, round_button)
    parents_art.draw(sys.modules[__name__])
    for phone in (False, True):
        w, h = PHONE if phone else PAD
        home_background(w, h, phone)
        scene_background(w, h, phone)
        advert_veil(w, h, phone)
    finger_sized_on_phone()
    for sub, table in [("svg", pictures), ("svg-phone", phone_pictures)]:
        out = os.path.join(art_dir, sub)
        os.makedirs(out, exist_ok=True)
        # Names may hold a folder ("Game/bg1"): the program looks the picture up there.
        for folder, _, files in os.walk(out):
            for old in files:
                name = os.path.relpath(os.path.join(folder, old), out)[:-4].replace(os.sep, "/")
                if old.endswith(".svg") and name not in table:
                    os.remove(os.path.join(folder, old))
        for name, svg in sorted(table.items()):
            target = os.path.join(out, name + ".svg")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                with open(target, encoding="utf-8") as fh:
                    if fh.read() == svg:
                        continue  # keep the time stamp, so the build renders only what changed
            except FileNotFoundError:
                pass
            with open(target, "w", encoding="utf-8") as fh:
                fh.write(svg)
    print(f"{len(pictures)} pictures, {len(phone_pictures)} phone-scale overrides")
    return 0


if __name__ == "__main__":
    sys.exit(main())
