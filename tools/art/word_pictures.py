"""A picture for every word of the textbook: a sticker card with the thing itself, or for a
word without a thing (hello, How many, in, here) a small scene.

The things are the outline glyphs of the Noto Color Emoji font (Debian's
fonts-noto-color-emoji; the renderer draws their shapes, not their colour bitmaps), filled
with a candy colour of the style and outlined in its brown, so they look drawn for the book.
A few things the font lacks (a desk, a blackboard, a fridge) and the counting stars are
drawn here. Named as textbook.picture_name says (word_ice_cream.svg).
"""

import math
import os
import sys

from svgkit import OUTLINE, Doc, f, rrect, star

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
from textbook import picture_name  # noqa: E402

SIZE = 360
EMOJI_FONT = "Noto Color Emoji"

C = {
    "red": "#EE4235", "orange": "#FF9A1F", "yellow": "#FFD23F", "green": "#5DB82A",
    "blue": "#2F9CEB", "navy": "#3F5FBF", "purple": "#9166EC", "pink": "#FF6FA8",
    "teal": "#22B8A7", "grey": "#B8B8B8", "brown": "#B86B2E", "black": "#3A3A3A",
    "white": "#FFFFFF", "sky": "#8ED8FF", "cream": "#FFF3D0", "skin": "#FFC48C",
}


# word -> the parts of its picture: (glyph, colour, x, y, size) with x, y the centre as a
# share of the card (0..1) and size a share of its width; a glyph starting with '@' is one
# drawn here (see _drawn).
E = "\ufe0f"
WORDS = {
    # Hello!
    "hello": [("😀", "yellow", .42, .56, .6), ("💖", "pink", .76, .28, .3)],
    "hi": [("🙋", "pink", .5, .52, .74)],
    "goodbye": [("🚪", "brown", .36, .52, .66), ("🚶", "teal", .74, .6, .42)],
    "name": [("📛", "red", .5, .5, .7)],
    "miss": [("👩‍🏫", "purple", .5, .52, .74)],
    "good morning": [("@sun", "yellow", .34, .34, .44), ("🐓", "red", .64, .64, .5)],
    "good afternoon": [("🌳", "green", .4, .58, .62), ("@sun", "orange", .76, .28, .34)],
    "nice to meet you": [("🤝", "yellow", .5, .52, .72)],
    "how are you": [("🦊", "orange", .42, .56, .6), ("❓", "red", .76, .3, .34)],
    "i'm fine": [("🦊", "orange", .42, .52, .6), ("💖", "pink", .76, .7, .3)],
    # My School Bag
    "pen": [("🖊" + E, "blue", .5, .5, .72)],
    "pencil": [("✏" + E, "yellow", .5, .5, .72)],
    "ruler": [("@ruler", "orange", .5, .5, .8)],
    "eraser": [("@eraser", "pink", .5, .52, .7)],
    "crayon": [("🖍" + E, "red", .5, .5, .72)],
    "bag": [("🎒", "blue", .5, .52, .72)],
    "book": [("📕", "red", .5, .52, .7)],
    "pencil box": [("🧰", "teal", .5, .6, .62), ("✏" + E, "yellow", .5, .26, .36)],
    "desk": [("@desk", "brown", .5, .56, .76)],
    "chair": [("🪑", "brown", .5, .52, .72)],
    # Colours
    "colour": [("🎨", "orange", .5, .5, .72)],
    "red": [("🎈", "red", .5, .5, .7)],
    "yellow": [("🎈", "yellow", .5, .5, .7)],
    "green": [("🎈", "green", .5, .5, .7)],
    "blue": [("🎈", "blue", .5, .5, .7)],
    "black": [("🎈", "black", .5, .5, .7)],
    "white": [("🎈", "white", .5, .5, .7)],
    "brown": [("🎈", "brown", .5, .5, .7)],
    "pink": [("🎈", "pink", .5, .5, .7)],
    "purple": [("🎈", "purple", .5, .5, .7)],
    # Animals
    "cat": [("🐈‍⬛", "orange", .5, .52, .74)],
    "dog": [("🐶", "brown", .5, .52, .72)],
    "duck": [("🦆", "yellow", .5, .52, .72)],
    "pig": [("🐗", "pink", .5, .52, .72)],
    "bird": [("🐦", "blue", .5, .52, .72)],
    "bear": [("🐻", "brown", .5, .52, .72)],
    "monkey": [("🐵", "brown", .5, .52, .72)],
    "panda": [("🐼", "white", .5, .52, .72)],
    "rabbit": [("@rabbit", "white", .5, .54, .7)],
    "tiger": [("🐯", "orange", .5, .52, .72)],
    "elephant": [("🦣", "grey", .5, .52, .76)],
    # My Body
    "head": [("👤", "skin", .5, .52, .72)],
    "face": [("😀", "yellow", .5, .52, .72)],
    "eye": [("👁" + E, "sky", .5, .5, .72)],
    "ear": [("👂", "skin", .5, .52, .72)],
    "nose": [("@nose", "skin", .5, .52, .74)],
    "mouth": [("👄", "red", .5, .5, .72)],
    "arm": [("🦾", "skin", .5, .52, .72)],
    "hand": [("🧤", "skin", .5, .52, .72)],
    "leg": [("🦿", "skin", .5, .52, .74)],
    "foot": [("👣", "skin", .5, .52, .72)],
    "body": [("🧍", "teal", .5, .52, .76)],
    # Let's Eat!
    "bread": [("🍞", "orange", .5, .52, .72)],
    "cake": [("@cake", "pink", .5, .54, .72)],
    "egg": [("🥚", "cream", .5, .52, .66)],
    "fish": [("🐟", "blue", .5, .52, .72)],
    "rice": [("🥣", "white", .5, .56, .72)],
    "milk": [("@milk", "white", .5, .52, .74)],
    "water": [("💧", "sky", .5, .52, .66)],
    "juice": [("@juice", "orange", .5, .54, .74)],
    "noodles": [("🥣", "yellow", .5, .56, .7), ("🥢", "brown", .72, .3, .4)],
    "ice cream": [("@icecream", "pink", .5, .52, .76)],
    "thank you": [("💐", "pink", .42, .56, .62), ("💖", "red", .76, .28, .3)],
    # Happy Birthday! (the numbers count stars)
    "one": [("@stars1", "yellow", .5, .5, .8)],
    "two": [("@stars2", "yellow", .5, .5, .8)],
    "three": [("@stars3", "yellow", .5, .5, .8)],
    "four": [("@stars4", "yellow", .5, .5, .8)],
    "five": [("@stars5", "yellow", .5, .5, .8)],
    "six": [("@stars6", "yellow", .5, .5, .8)],
    "seven": [("@stars7", "yellow", .5, .5, .8)],
    "eight": [("@stars8", "yellow", .5, .5, .8)],
    "nine": [("@stars9", "yellow", .5, .5, .8)],
    "ten": [("@stars10", "yellow", .5, .5, .8)],
    "how many": [("🍎", "red", .24, .7, .28), ("🍎", "red", .5, .7, .28), ("🍎", "red", .76, .7, .28),
                 ("❓", "blue", .5, .3, .38)],
    "happy birthday": [("@cake", "yellow", .42, .6, .6), ("🎁", "pink", .76, .34, .36)],
    # Big and Small: the pair, with the one the word means in colour
    "big": [("🦣", "orange", .42, .5, .7), ("🐭", "grey", .82, .74, .2)],
    "small": [("🦣", "grey", .36, .46, .5), ("🐭", "orange", .76, .68, .38)],
    "long": [("@snake", "green", .5, .5, .84)],
    "short": [("@stub", "yellow", .5, .5, .6)],
    "tall": [("🦒", "yellow", .5, .52, .78)],
    "fat": [("🦛", "purple", .5, .52, .74)],
    "thin": [("🥢", "brown", .5, .5, .7)],
    "new": [("👟", "blue", .46, .6, .62), ("@star", "yellow", .76, .26, .3)],
    # My Family
    "family": [("👪", "orange", .5, .52, .76)],
    "father": [("👨", "navy", .5, .52, .72)],
    "mother": [("🤱", "pink", .5, .52, .74)],
    "dad": [("👨", "teal", .4, .48, .6), ("👦", "orange", .74, .7, .34)],
    "mum": [("👩", "red", .4, .48, .6), ("👧", "yellow", .74, .7, .34)],
    "brother": [("👦", "blue", .38, .5, .56), ("👦", "teal", .72, .62, .4)],
    "sister": [("👧", "pink", .38, .5, .56), ("👧", "purple", .72, .62, .4)],
    "grandfather": [("@oldman", "brown", .5, .52, .76)],
    "grandmother": [("@oldwoman", "purple", .5, .52, .76)],
    "grandpa": [("@oldman", "orange", .42, .56, .64), ("💖", "red", .78, .26, .28)],
    "grandma": [("@oldwoman", "pink", .42, .56, .64), ("💖", "red", .78, .26, .28)],
    # Friends
    "boy": [("👦", "blue", .5, .52, .72)],
    "girl": [("👧", "pink", .5, .52, .72)],
    "man": [("🧔", "navy", .5, .52, .72)],
    "woman": [("👩", "orange", .5, .52, .72)],
    "baby": [("👼", "yellow", .5, .52, .72)],
    "friend": [("👫", "teal", .5, .52, .76)],
    "teacher": [("🧑‍🏫", "green", .5, .52, .74)],
    "student": [("🧑‍🎓", "blue", .5, .52, .74)],
    "little": [("🐹", "orange", .5, .56, .5)],
    # Toys
    "toy": [("🪀", "red", .5, .52, .66)],
    "ball": [("⚽", "white", .5, .52, .66)],
    "doll": [("🪆", "pink", .5, .52, .7)],
    "kite": [("🪁", "purple", .5, .5, .72)],
    "car": [("🚗", "red", .5, .54, .74)],
    "boat": [("⛵", "blue", .5, .52, .72)],
    "plane": [("🚀", "sky", .5, .5, .72)],
    "robot": [("🤖", "grey", .5, .52, .72)],
    "box": [("📦", "brown", .5, .54, .7)],
    "teddy bear": [("🧸", "orange", .5, .52, .72)],
    # Where Is It? (a mouse and a box)
    "in": [("📦", "brown", .5, .62, .62), ("🐭", "orange", .5, .4, .34)],
    "on": [("📦", "brown", .5, .68, .5), ("🐭", "orange", .5, .3, .4)],
    "under": [("@table", "brown", .5, .4, .7), ("🐭", "orange", .5, .76, .28)],
    "near": [("📦", "brown", .36, .6, .5), ("🐭", "orange", .76, .68, .3)],
    "behind": [("🐭", "orange", .62, .36, .36), ("📦", "brown", .46, .64, .58)],
    "where": [("🔍", "blue", .5, .5, .7)],
    "here": [("⬇" + E, "orange", .5, .4, .48), ("@spot", "red", .5, .8, .4)],
    "there": [("➡" + E, "orange", .32, .5, .42), ("@spot", "red", .8, .54, .3)],
    # Fruit
    "fruit": [("🍇", "purple", .32, .4, .4), ("🍊", "orange", .68, .4, .4), ("🍎", "red", .5, .7, .4)],
    "apple": [("🍎", "red", .5, .52, .72)],
    "pear": [("@pear", "green", .5, .54, .7)],
    "peach": [("🍑", "pink", .5, .52, .72)],
    "grape": [("🍇", "purple", .5, .52, .72)],
    "lemon": [("🍋", "yellow", .5, .52, .72)],
    "banana": [("@banana", "yellow", .5, .52, .76)],
    "mango": [("🥭", "orange", .5, .52, .72)],
    "orange": [("🍊", "orange", .5, .52, .72)],
    "strawberry": [("🍓", "red", .5, .52, .72)],
    "watermelon": [("🍉", "green", .5, .52, .72)],
    # Seasons
    "spring": [("🌷", "pink", .4, .6, .54), ("🦋", "purple", .74, .3, .36)],
    "summer": [("⛱" + E, "orange", .5, .52, .74)],
    "autumn": [("🍂", "brown", .5, .5, .72)],
    "winter": [("🧣", "red", .44, .5, .62), ("🧤", "blue", .76, .72, .3)],
    "warm": [("🌡" + E, "red", .3, .52, .56), ("@sun", "yellow", .66, .44, .48)],
    "hot": [("🔥", "orange", .5, .52, .7)],
    "cool": [("🍃", "teal", .5, .5, .72)],
    "cold": [("🌡" + E, "sky", .3, .52, .56), ("@snowflake", "sky", .66, .44, .46)],
    "snow": [("@snowflake", "sky", .5, .5, .76)],
    "happy new year": [("🧧", "red", .44, .56, .58), ("🎆", "purple", .76, .28, .36)],
    # In the Classroom
    "classroom": [("@blackboard", "green", .5, .42, .74), ("🪑", "brown", .5, .8, .3)],
    "school": [("🏫", "orange", .5, .52, .74)],
    "window": [("🪟", "sky", .5, .52, .7)],
    "door": [("🚪", "brown", .5, .52, .72)],
    "blackboard": [("@blackboard", "green", .5, .5, .8)],
    "light": [("@bulb", "yellow", .5, .5, .74)],
    "picture": [("🖼" + E, "orange", .5, .52, .72)],
    "wall": [("🧱", "red", .5, .52, .72)],
    "floor": [("@floor", "brown", .5, .5, .8)],
    "computer": [("💻", "grey", .5, .52, .74)],
    # At Home
    "home": [("🏡", "orange", .5, .52, .74)],
    "room": [("🖼" + E, "orange", .34, .34, .34), ("🛋" + E, "teal", .56, .66, .56)],
    "bedroom": [("🛏" + E, "blue", .5, .62, .66), ("@moon", "yellow", .76, .24, .3)],
    "bathroom": [("@bathtub", "white", .5, .58, .8)],
    "living room": [("🛋" + E, "orange", .4, .64, .56), ("📺", "grey", .72, .3, .38)],
    "kitchen": [("🍳", "grey", .42, .56, .62), ("🥧", "orange", .76, .3, .32)],
    "bed": [("🛏" + E, "purple", .5, .54, .74)],
    "sofa": [("🛋" + E, "red", .5, .54, .74)],
    "table": [("@table", "brown", .5, .56, .76)],
    "fridge": [("@fridge", "white", .5, .52, .7)],
}


def glyph_at(ch, colour, cx, cy, box):
    """One thing of the font, drawn in the style, for pictures other than the word cards."""
    return _glyph(ch, colour, cx, cy, box)


def _glyph(ch, colour, cx, cy, box):
    # The font draws a glyph about 1.15 of its size wide and high, its middle 0.34 of the
    # size above the baseline.
    size = box / 1.15
    return (f'<text x="{f(cx)}" y="{f(cy + 0.34 * size)}" font-family="{EMOJI_FONT}" '
            f'font-size="{f(size)}" text-anchor="middle" fill="{C[colour]}" stroke="{OUTLINE}" '
            f'stroke-width="{f(max(4, box * 0.025))}" stroke-linejoin="round" '
            f'paint-order="stroke">{ch}</text>')


def _box(x, y, w, h, colour, r=10, sw=6):
    return rrect(x, y, w, h, r, colour, OUTLINE, sw)


def _drawn(kind, colour, cx, cy, box):
    fill = C[colour]
    parts = []
    if kind.startswith("@stars"):
        n = int(kind[6:])
        per_row = 5 if n > 6 else 3 if n > 4 else n if n <= 3 else 2
        rows = math.ceil(n / per_row)
        step = box / max(per_row, rows + 1)
        for i in range(n):
            row, col = divmod(i, per_row)
            in_row = min(per_row, n - row * per_row)
            x = cx + (col - (in_row - 1) / 2) * step
            y = cy + (row - (rows - 1) / 2) * step
            parts.append(star(x, y, step * 0.46, fill, sw=5))
    elif kind == "@desk":
        w, h = box, box * 0.7
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w, h * 0.18, fill))
        parts.append(_box(x0 + w * 0.52, y0 + h * 0.16, w * 0.4, h * 0.5, fill))
        parts.append(_box(x0 + w * 0.58, y0 + h * 0.3, w * 0.28, h * 0.1, C["cream"], r=4, sw=4))
        for lx in (x0 + w * 0.06, x0 + w * 0.82):
            parts.append(_box(lx, y0 + h * 0.16, w * 0.1, h * 0.84, fill, r=6))
    elif kind == "@table":
        w, h = box, box * 0.6
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w, h * 0.2, fill))
        for lx in (x0 + w * 0.08, x0 + w * 0.82):
            parts.append(_box(lx, y0 + h * 0.18, w * 0.1, h * 0.82, fill, r=6))
    elif kind == "@blackboard":
        w, h = box, box * 0.66
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w, h, C["brown"], r=14))
        parts.append(_box(x0 + w * 0.07, y0 + h * 0.1, w * 0.86, h * 0.76, "#2F6B45", r=8, sw=4))
        parts.append(f'<text x="{f(cx)}" y="{f(y0 + h * 0.6)}" font-family="DejaVu Sans" '
                     f'font-size="{f(h * 0.34)}" font-weight="bold" text-anchor="middle" '
                     f'fill="#FFFFFF">A B C</text>')
    elif kind == "@floor":
        n = 4
        t = box / n
        for i in range(n):
            for j in range(n):
                shade = fill if (i + j) % 2 == 0 else "#E2B66E"
                parts.append(rrect(cx - box / 2 + i * t, cy - box / 2 + j * t, t, t, 2, shade,
                                   OUTLINE, 3))
    elif kind == "@fridge":
        w, h = box * 0.62, box
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w, h * 0.36, fill, r=16))
        parts.append(_box(x0, y0 + h * 0.36, w, h * 0.64, fill, r=16))
        for hy, hh in ((y0 + h * 0.1, h * 0.16), (y0 + h * 0.44, h * 0.24)):
            parts.append(_box(x0 + w * 0.78, hy, w * 0.08, hh, C["grey"], r=4, sw=4))
    elif kind == "@eraser":
        w, h = box, box * 0.5
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w * 0.42, h, C["sky"], r=12))
        parts.append(_box(x0 + w * 0.4, y0, w * 0.6, h, fill, r=12))
    elif kind == "@stub":
        # A short pencil: a short body and its point.
        w, h = box, box * 0.34
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0 + w * 0.1, y0, w * 0.5, h, fill, r=8))
        parts.append(f'<path d="M{f(x0 + w * 0.6)} {f(y0)} L{f(x0 + w * 0.92)} {f(cy)} '
                     f'L{f(x0 + w * 0.6)} {f(y0 + h)} Z" fill="{C["cream"]}" stroke="{OUTLINE}" '
                     f'stroke-width="6" stroke-linejoin="round"/>')
        parts.append(_box(x0, y0, w * 0.12, h, C["pink"], r=6))
    elif kind == "@ruler":
        w, h = box, box * 0.26
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0, w, h, fill, r=8))
        for i in range(1, 12):
            tick = h * (0.45 if i % 2 else 0.28)
            x = x0 + i * w / 12
            parts.append(f'<line x1="{f(x)}" y1="{f(y0)}" x2="{f(x)}" y2="{f(y0 + tick)}" '
                         f'stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round"/>')
    elif kind == "@milk":
        w, h = box * 0.56, box
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(f'<path d="M{f(x0)} {f(y0 + h * 0.3)} L{f(x0 + w * 0.2)} {f(y0 + h * 0.08)} '
                     f'L{f(x0 + w * 0.8)} {f(y0 + h * 0.08)} L{f(x0 + w)} {f(y0 + h * 0.3)} Z" '
                     f'fill="{C["sky"]}" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>')
        parts.append(_box(x0, y0 + h * 0.3, w, h * 0.7, fill, r=10))
        parts.append(_box(x0, y0 + h * 0.5, w, h * 0.2, C["blue"], r=4, sw=4))
    elif kind == "@banana":
        r = box / 2
        parts.append(f'<path d="M{f(cx - r)} {f(cy - r * 0.3)} Q {f(cx - r * 0.2)} {f(cy + r * 1.1)} '
                     f'{f(cx + r)} {f(cy - r * 0.7)} Q {f(cx)} {f(cy + r * 0.4)} {f(cx - r)} '
                     f'{f(cy - r * 0.3)} Z" fill="{fill}" stroke="{OUTLINE}" stroke-width="7" '
                     f'stroke-linejoin="round"/>')
        parts.append(_box(cx + r * 0.88, cy - r * 0.86, r * 0.16, r * 0.22, C["brown"], r=3, sw=4))
    elif kind == "@pear":
        r = box / 2
        parts.append(f'<path d="M{f(cx)} {f(cy - r * 0.8)} C {f(cx + r * 0.4)} {f(cy - r * 0.8)} '
                     f'{f(cx + r * 0.3)} {f(cy - r * 0.2)} {f(cx + r * 0.6)} {f(cy + r * 0.3)} '
                     f'C {f(cx + r * 0.9)} {f(cy + r)} {f(cx - r * 0.9)} {f(cy + r)} {f(cx - r * 0.6)} '
                     f'{f(cy + r * 0.3)} C {f(cx - r * 0.3)} {f(cy - r * 0.2)} {f(cx - r * 0.4)} '
                     f'{f(cy - r * 0.8)} {f(cx)} {f(cy - r * 0.8)} Z" fill="{fill}" '
                     f'stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>')
        parts.append(_box(cx - r * 0.05, cy - r, r * 0.1, r * 0.26, C["brown"], r=3, sw=4))
    elif kind == "@snake":
        r = box / 2
        d = (f"M{f(cx - r)} {f(cy)} Q {f(cx - r * 0.5)} {f(cy - r * 0.5)} {f(cx)} {f(cy)} "
             f"T {f(cx + r * 0.9)} {f(cy)}")
        parts.append(f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{f(r * 0.3)}" '
                     f'stroke-linecap="round"/>')
        parts.append(f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{f(r * 0.22)}" '
                     f'stroke-linecap="round"/>')
        parts.append(f'<circle cx="{f(cx + r * 0.9)}" cy="{f(cy)}" r="{f(r * 0.05)}" fill="{OUTLINE}"/>')
    elif kind == "@snowflake":
        r = box / 2
        for a in range(0, 180, 60):
            dx, dy = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
            for width, colour in ((r * 0.2, OUTLINE), (r * 0.11, fill)):
                parts.append(f'<line x1="{f(cx - dx)}" y1="{f(cy - dy)}" x2="{f(cx + dx)}" '
                             f'y2="{f(cy + dy)}" stroke="{colour}" stroke-width="{f(width)}" '
                             f'stroke-linecap="round"/>')
    elif kind == "@moon":
        r = box / 2
        parts.append(f'<path d="M{f(cx)} {f(cy - r)} A {f(r)} {f(r)} 0 1 0 {f(cx + r * 0.9)} '
                     f'{f(cy + r * 0.4)} A {f(r * 0.75)} {f(r * 0.75)} 0 0 1 {f(cx)} {f(cy - r)} Z" '
                     f'fill="{fill}" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>')
    elif kind == "@star":
        parts.append(star(cx, cy, box / 2, fill, sw=6))
    elif kind == "@bulb":
        r = box * 0.34
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy - r * 0.3)}" r="{f(r)}" fill="{fill}" '
                     f'stroke="{OUTLINE}" stroke-width="7"/>')
        parts.append(_box(cx - r * 0.45, cy + r * 0.6, r * 0.9, r * 0.6, C["grey"], r=6))
        for a in range(-150, 0, 30):
            x1, y1 = cx + r * 1.2 * math.cos(math.radians(a)), cy - r * 0.3 + r * 1.2 * math.sin(math.radians(a))
            x2, y2 = cx + r * 1.45 * math.cos(math.radians(a)), cy - r * 0.3 + r * 1.45 * math.sin(math.radians(a))
            parts.append(f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{OUTLINE}" '
                         f'stroke-width="5" stroke-linecap="round"/>')
    elif kind == "@rabbit":
        r = box * 0.3
        for side in (-1, 1):
            parts.append(f'<ellipse cx="{f(cx + side * r * 0.45)}" cy="{f(cy - r * 1.2)}" '
                         f'rx="{f(r * 0.28)}" ry="{f(r * 0.8)}" fill="{fill}" stroke="{OUTLINE}" '
                         f'stroke-width="6"/>')
            parts.append(f'<ellipse cx="{f(cx + side * r * 0.45)}" cy="{f(cy - r * 1.2)}" '
                         f'rx="{f(r * 0.12)}" ry="{f(r * 0.55)}" fill="{C["pink"]}"/>')
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy + r * 0.2)}" r="{f(r)}" fill="{fill}" '
                     f'stroke="{OUTLINE}" stroke-width="6"/>')
        for side in (-1, 1):
            parts.append(f'<circle cx="{f(cx + side * r * 0.38)}" cy="{f(cy)}" r="{f(r * 0.11)}" '
                         f'fill="{OUTLINE}"/>')
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy + r * 0.3)}" r="{f(r * 0.1)}" fill="{C["pink"]}"/>')
    elif kind == "@nose":
        r = box * 0.42
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" stroke="{OUTLINE}" '
                     f'stroke-width="6"/>')
        for side in (-1, 1):
            parts.append(f'<circle cx="{f(cx + side * r * 0.4)}" cy="{f(cy - r * 0.3)}" '
                         f'r="{f(r * 0.09)}" fill="{OUTLINE}"/>')
        parts.append(f'<ellipse cx="{f(cx)}" cy="{f(cy + r * 0.12)}" rx="{f(r * 0.26)}" '
                     f'ry="{f(r * 0.22)}" fill="{C["red"]}" stroke="{OUTLINE}" stroke-width="5"/>')
        parts.append(f'<path d="M{f(cx - r * 0.3)} {f(cy + r * 0.55)} Q {f(cx)} {f(cy + r * 0.7)} '
                     f'{f(cx + r * 0.3)} {f(cy + r * 0.55)}" fill="none" stroke="{OUTLINE}" '
                     f'stroke-width="5" stroke-linecap="round"/>')
    elif kind == "@sun":
        r = box * 0.3
        for a in range(0, 360, 45):
            x1, y1 = cx + r * 1.25 * math.cos(math.radians(a)), cy + r * 1.25 * math.sin(math.radians(a))
            x2, y2 = cx + r * 1.6 * math.cos(math.radians(a)), cy + r * 1.6 * math.sin(math.radians(a))
            parts.append(f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{OUTLINE}" '
                         f'stroke-width="{f(r * 0.3)}" stroke-linecap="round"/>')
            parts.append(f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{fill}" '
                         f'stroke-width="{f(r * 0.16)}" stroke-linecap="round"/>')
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" stroke="{OUTLINE}" '
                     f'stroke-width="6"/>')
    elif kind == "@cake":
        w, h = box, box * 0.8
        x0, y0 = cx - w / 2, cy - h / 2
        parts.append(_box(x0, y0 + h * 0.55, w, h * 0.45, fill, r=14))
        parts.append(_box(x0 + w * 0.12, y0 + h * 0.25, w * 0.76, h * 0.34, C["cream"], r=12))
        for i in range(3):
            x = x0 + w * (0.3 + 0.2 * i)
            parts.append(_box(x - w * 0.03, y0 + h * 0.04, w * 0.06, h * 0.22, C["sky"], r=3, sw=4))
            parts.append(f'<ellipse cx="{f(x)}" cy="{f(y0)}" rx="{f(w * 0.035)}" ry="{f(h * 0.06)}" '
                         f'fill="{C["orange"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    elif kind == "@icecream":
        r = box / 2
        parts.append(f'<path d="M{f(cx - r * 0.5)} {f(cy - r * 0.1)} L{f(cx)} {f(cy + r)} '
                     f'L{f(cx + r * 0.5)} {f(cy - r * 0.1)} Z" fill="{C["orange"]}" stroke="{OUTLINE}" '
                     f'stroke-width="6" stroke-linejoin="round"/>')
        parts.append(f'<circle cx="{f(cx)}" cy="{f(cy - r * 0.4)}" r="{f(r * 0.48)}" fill="{fill}" '
                     f'stroke="{OUTLINE}" stroke-width="6"/>')
        parts.append(f'<circle cx="{f(cx + r * 0.08)}" cy="{f(cy - r * 0.92)}" r="{f(r * 0.1)}" '
                     f'fill="{C["red"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    elif kind == "@bathtub":
        w, h = box, box * 0.5
        x0, y0 = cx - w / 2, cy - h / 2
        for side in (0.22, 0.78):
            parts.append(_box(x0 + w * side - w * 0.04, y0 + h * 0.8, w * 0.08, h * 0.3, C["grey"], r=4))
        for i, bx in enumerate((0.3, 0.5, 0.66)):
            parts.append(f'<circle cx="{f(x0 + w * bx)}" cy="{f(y0 - h * (0.1 + 0.08 * i))}" '
                         f'r="{f(h * (0.16 - 0.03 * i))}" fill="{C["sky"]}" stroke="{OUTLINE}" stroke-width="4"/>')
        parts.append(_box(x0, y0, w, h * 0.9, fill, r=30))
        parts.append(_box(x0 - w * 0.04, y0, w * 1.08, h * 0.16, C["sky"], r=8))
    elif kind in ("@oldman", "@oldwoman"):
        r = box * 0.26
        hy = cy - r * 0.35
        # Shoulders in the colour, a head, white hair (a bun for her), glasses and a smile.
        parts.append(f'<path d="M{f(cx - r * 1.7)} {f(cy + box / 2)} Q {f(cx - r * 1.6)} '
                     f'{f(hy + r * 1.3)} {f(cx)} {f(hy + r * 1.25)} Q {f(cx + r * 1.6)} '
                     f'{f(hy + r * 1.3)} {f(cx + r * 1.7)} {f(cy + box / 2)} Z" fill="{fill}" '
                     f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>')
        if kind == "@oldwoman":
            parts.append(f'<circle cx="{f(cx)}" cy="{f(hy - r * 1.05)}" r="{f(r * 0.42)}" '
                         f'fill="#F4F4F4" stroke="{OUTLINE}" stroke-width="5"/>')
        parts.append(f'<circle cx="{f(cx)}" cy="{f(hy)}" r="{f(r)}" fill="{C["skin"]}" '
                     f'stroke="{OUTLINE}" stroke-width="6"/>')
        parts.append(f'<path d="M{f(cx - r * 0.98)} {f(hy - r * 0.05)} Q {f(cx - r)} {f(hy - r * 1.12)} '
                     f'{f(cx)} {f(hy - r * 1.02)} Q {f(cx + r)} {f(hy - r * 1.12)} {f(cx + r * 0.98)} '
                     f'{f(hy - r * 0.05)} Q {f(cx + r * 0.6)} {f(hy - r * 0.6)} {f(cx)} {f(hy - r * 0.62)} '
                     f'Q {f(cx - r * 0.6)} {f(hy - r * 0.6)} {f(cx - r * 0.98)} {f(hy - r * 0.05)} Z" '
                     f'fill="#F4F4F4" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>')
        for side in (-1, 1):
            parts.append(f'<circle cx="{f(cx + side * r * 0.38)}" cy="{f(hy + r * 0.05)}" '
                         f'r="{f(r * 0.26)}" fill="none" stroke="{OUTLINE}" stroke-width="5"/>')
            parts.append(f'<circle cx="{f(cx + side * r * 0.38)}" cy="{f(hy + r * 0.05)}" '
                         f'r="{f(r * 0.07)}" fill="{OUTLINE}"/>')
        parts.append(f'<path d="M{f(cx - r * 0.3)} {f(hy + r * 0.5)} Q {f(cx)} {f(hy + r * 0.72)} '
                     f'{f(cx + r * 0.3)} {f(hy + r * 0.5)}" fill="none" stroke="{OUTLINE}" '
                     f'stroke-width="5" stroke-linecap="round"/>')
    elif kind == "@juice":
        w, h = box * 0.5, box * 0.78
        x0, y0 = cx - w / 2, cy - h / 2 + box * 0.08
        parts.append(f'<line x1="{f(cx + w * 0.1)}" y1="{f(y0 + h * 0.3)}" x2="{f(cx + w * 0.45)}" '
                     f'y2="{f(y0 - h * 0.25)}" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>')
        parts.append(f'<line x1="{f(cx + w * 0.1)}" y1="{f(y0 + h * 0.3)}" x2="{f(cx + w * 0.45)}" '
                     f'y2="{f(y0 - h * 0.25)}" stroke="{C["pink"]}" stroke-width="7" stroke-linecap="round"/>')
        parts.append(f'<path d="M{f(x0)} {f(y0)} L{f(x0 + w)} {f(y0)} L{f(x0 + w * 0.88)} {f(y0 + h)} '
                     f'L{f(x0 + w * 0.12)} {f(y0 + h)} Z" fill="{fill}" stroke="{OUTLINE}" '
                     f'stroke-width="7" stroke-linejoin="round"/>')
        parts.append(f'<circle cx="{f(x0 + w * 0.95)}" cy="{f(y0 + h * 0.02)}" r="{f(w * 0.2)}" '
                     f'fill="{C["orange"]}" stroke="{OUTLINE}" stroke-width="5"/>')
    elif kind == "@spot":
        parts.append(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(box / 2)}" ry="{f(box / 5)}" '
                     f'fill="{fill}" stroke="{OUTLINE}" stroke-width="6"/>')
    else:
        raise ValueError("no drawing %r" % kind)
    return "\n".join(parts)


def card(parts):
    """The sticker card with the parts on it."""
    d = Doc(SIZE, SIZE)
    d.add(rrect(14, 20, SIZE - 28, SIZE - 28, 64, "#E2B66E", OUTLINE, 8))
    d.add(rrect(14, 10, SIZE - 28, SIZE - 30, 64, "#FFFEF6", OUTLINE, 8))
    for glyph, colour, x, y, size in parts:
        cx, cy, box = 14 + x * (SIZE - 28), 10 + y * (SIZE - 30), size * (SIZE - 28)
        if glyph.startswith("@"):
            d.add(_drawn(glyph, colour, cx, cy, box))
        else:
            d.add(_glyph(glyph, colour, cx, cy, box))
    return d


def make(pic):
    """Hands every word picture to pic(name, doc)."""
    for word, parts in WORDS.items():
        pic(picture_name(word), card(parts))
