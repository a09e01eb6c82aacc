#!/usr/bin/env python3
"""Writes the SVG sources of the exam papers' pictures into resources/papers/pictures/.

    paper_pictures.py [PICTURES_DIR]

Each picture is one thing of the book's words, drawn in the sticker style of the program's
art (thick outline brown, candy colours, a white gloss) on a 100 x 100 grid; the build
renders it at the sizes the question pages show. Rewrites only pictures whose text changed.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
from svgkit import OUTLINE, circle, ellipse, path, rrect, star  # noqa: E402

SW = 3.2
O = OUTLINE
GLOSS = 'opacity="0.55"'


def group_safe(parts):
    return "".join(parts)


def doc(parts, bg="#FFFFFF"):
    body = "".join(parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">'
            f'<rect x="2" y="2" width="96" height="96" rx="18" fill="{bg}"/>{body}</svg>\n')


def fruit(fill, leaf=True, shape=None):
    parts = [shape or circle(50, 56, 30, fill, O, SW)]
    parts.append(path("M50 28 Q 52 18 56 12", "none", "#6B3A12", 4))
    if leaf:
        parts.append(path("M54 20 Q 70 10 76 22 Q 64 30 54 20 Z", "#5DB82A", O, 2.2))
    parts.append(ellipse(38, 46, 6, 10, "#FFFFFF", extra=GLOSS))
    return parts


def animal_face(fill, ears, extra=(), snout=None, eye="#2B160A"):
    parts = list(ears)
    parts.append(circle(50, 56, 30, fill, O, SW))
    parts += [circle(40, 52, 4.5, eye), circle(60, 52, 4.5, eye),
              circle(41.5, 50.5, 1.5, "#FFFFFF"), circle(61.5, 50.5, 1.5, "#FFFFFF")]
    parts.append(snout or path("M44 66 Q 50 72 56 66", "none", O, 2.5))
    parts += list(extra)
    return parts


PICTURES = {
    "apple": fruit("#EE4235"),
    "pear": fruit("#B6D94C", shape=path("M50 30 C 38 30 40 48 34 58 C 28 70 36 88 50 88 C 64 88 72 70 66 58 "
                                        "C 60 48 62 30 50 30 Z", "#B6D94C", O, SW)),
    "peach": fruit("#FFB08A", shape=path("M50 34 C 30 28 20 50 24 64 C 28 80 42 88 50 86 C 58 88 72 80 76 64 "
                                         "C 80 50 70 28 50 34 Z", "#FFB08A", O, SW)),
    "banana": [path("M20 34 C 24 70 58 86 84 66 C 86 62 84 58 80 60 C 58 72 36 62 30 32 Z", "#FFD23F", O, SW),
               path("M20 34 L 18 26 L 26 28 Z", "#6B3A12", O, 2)],
    "grape": [circle(50 + dx, 40 + dy, 10, "#9166EC", O, 2.4)
              for dx, dy in [(-12, 0), (0, 0), (12, 0), (-6, 16), (6, 16), (0, 32), (-18, 14), (18, 14)]]
    + [path("M50 30 L 50 16", "none", "#6B3A12", 4), path("M52 22 Q 68 10 74 24 Q 62 30 52 22 Z", "#5DB82A", O, 2)],
    "lemon": [ellipse(50, 56, 34, 24, "#FFE34A", O, SW), ellipse(40, 48, 8, 5, "#FFFFFF", extra=GLOSS)],
    "watermelon": [path("M12 42 A 38 38 0 0 0 88 42 Z", "#5DB82A", O, SW),
                   path("M18 44 A 32 32 0 0 0 82 44 Z", "#FF6F5E")]
    + [ellipse(x, y, 2, 3.5, "#2B160A") for x, y in [(34, 52), (50, 58), (66, 52), (42, 64), (58, 64)]],
    "strawberry": [path("M28 40 C 28 66 44 86 50 86 C 56 86 72 66 72 40 C 60 34 40 34 28 40 Z", "#EE4235", O, SW),
                   path("M32 38 L 40 28 L 50 36 L 60 28 L 68 38 Z", "#5DB82A", O, 2.2)]
    + [ellipse(x, y, 1.6, 2.4, "#FFE34A") for x, y in [(40, 50), (50, 48), (60, 50), (45, 62), (55, 62), (50, 74)]],
    "cat": animal_face("#FFB547", [path("M24 44 L 26 16 L 46 32 Z", "#FFB547", O, SW),
                                   path("M76 44 L 74 16 L 54 32 Z", "#FFB547", O, SW)],
                       extra=[path("M18 60 L 34 62 M18 68 L 34 66 M82 60 L 66 62 M82 68 L 66 66", "none", O, 1.8)],
                       snout=path("M46 62 L 54 62 L 50 67 Z", "#FF8FA3", O, 1.8)),
    "dog": animal_face("#C98B5A", [ellipse(22, 50, 10, 20, "#7A4A2A", O, SW), ellipse(78, 50, 10, 20, "#7A4A2A", O, SW)],
                       snout=group_safe([ellipse(50, 68, 12, 9, "#F1D3B3", O, 2), ellipse(50, 64, 5, 3.5, "#2B160A")])),
    "pig": animal_face("#FFB8D5", [path("M26 40 L 24 20 L 42 30 Z", "#FFB8D5", O, SW),
                                   path("M74 40 L 76 20 L 58 30 Z", "#FFB8D5", O, SW)],
                       snout=group_safe([ellipse(50, 67, 11, 8, "#FF8FB8", O, 2.2), circle(46, 67, 2, O), circle(54, 67, 2, O)])),
    "panda": animal_face("#FFFFFF", [circle(26, 32, 10, "#2B160A", O, SW), circle(74, 32, 10, "#2B160A", O, SW)],
                         extra=[ellipse(40, 52, 8, 10, "#2B160A"), ellipse(60, 52, 8, 10, "#2B160A"),
                                circle(41, 51, 2.5, "#FFFFFF"), circle(59, 51, 2.5, "#FFFFFF"),
                                ellipse(50, 64, 4, 3, "#2B160A")]),
    "rabbit": [ellipse(38, 26, 7, 20, "#FFFFFF", O, SW), ellipse(62, 26, 7, 20, "#FFFFFF", O, SW),
               ellipse(38, 26, 3, 13, "#FFB8D5"), ellipse(62, 26, 3, 13, "#FFB8D5")]
    + animal_face("#FFFFFF", [], snout=path("M46 64 L 54 64 L 50 68 Z", "#FF8FA3", O, 1.8))[0:],
    "duck": [ellipse(50, 66, 32, 20, "#FFD23F", O, SW), circle(40, 38, 17, "#FFD23F", O, SW),
             path("M22 38 L 10 42 L 22 46 Z", "#FF9A1F", O, 2.2), circle(36, 34, 3.5, "#2B160A"),
             path("M52 64 Q 64 56 74 66", "none", O, 2.5)],
    "bird": [ellipse(50, 56, 28, 22, "#2F9CEB", O, SW), path("M76 50 L 90 46 L 78 58 Z", "#FF9A1F", O, 2.2),
             circle(62, 48, 3.5, "#2B160A"), path("M36 56 Q 46 42 56 58", "#8ED8FF", O, 2.2),
             path("M42 78 L 40 88 M56 78 L 58 88", "none", O, 3)],
    "fish": [path("M18 50 C 30 26 66 26 76 50 C 66 74 30 74 18 50 Z", "#FF9A1F", O, SW),
             path("M74 50 L 92 34 L 92 66 Z", "#FF9A1F", O, SW), circle(32, 46, 4, "#2B160A"),
             path("M46 40 Q 52 50 46 60", "none", O, 2.2)],
    "pen": [rrect(44, 10, 12, 66, 4, "#2F9CEB", O, SW), path("M44 76 L 56 76 L 50 92 Z", "#FFFEF6", O, 2.4),
            rrect(42, 10, 16, 14, 4, "#1A68AD", O, 2.2), rrect(56, 14, 4, 24, 2, "#1A68AD", O, 1.6)],
    "pencil": [rrect(42, 12, 16, 60, 2, "#FFD23F", O, SW), path("M42 72 L 58 72 L 50 92 Z", "#F1D3B3", O, 2.4),
               path("M47 86 L 53 86 L 50 92 Z", "#2B160A"), rrect(42, 8, 16, 8, 3, "#FF8FA3", O, 2.2)],
    "ruler": [rrect(10, 38, 80, 24, 4, "#A8E66A", O, SW)]
    + [path(f"M{x} 38 L{x} {48 if i % 2 else 52}", "none", O, 2) for i, x in enumerate(range(18, 88, 8))],
    "book": [path("M50 26 Q 30 18 12 24 L 12 80 Q 30 74 50 82 Z", "#FF6F5E", O, SW),
             path("M50 26 Q 70 18 88 24 L 88 80 Q 70 74 50 82 Z", "#2F9CEB", O, SW),
             path("M20 38 L 42 40 M20 50 L 42 52 M58 40 L 80 38 M58 52 L 80 50", "none", "#FFFFFF", 2.5)],
    "bag": [path("M34 30 Q 34 14 50 14 Q 66 14 66 30", "none", O, 5), rrect(18, 30, 64, 56, 12, "#FF6FA8", O, SW),
            rrect(30, 52, 40, 22, 6, "#FFB8D5", O, 2.4), circle(50, 40, 3, O)],
    "ball": [circle(50, 52, 34, "#FFFFFF", O, SW), path("M18 44 Q 50 62 82 44", "none", "#EE4235", 6),
             path("M22 66 Q 50 80 78 66", "none", "#2F9CEB", 6), ellipse(38, 34, 7, 5, "#FFFFFF", extra=GLOSS)],
    "kite": [path("M50 10 L 78 42 L 50 78 L 22 42 Z", "#FF6F5E", O, SW), path("M50 10 L 50 78 M22 42 L 78 42", "none", O, 2),
             path("M50 78 Q 40 86 50 92 Q 60 96 54 98", "none", O, 2.5),
             path("M46 86 L 54 84 L 50 90 Z", "#FFD23F", O, 1.5)],
    "car": [path("M12 62 L 14 48 L 30 46 L 40 32 L 66 32 L 76 46 L 88 50 L 88 62 Z", "#EE4235", O, SW),
            path("M42 36 L 50 36 L 50 46 L 34 46 Z M54 36 L 64 36 L 72 46 L 54 46 Z", "#BDEBFF", O, 2),
            circle(30, 66, 10, "#4A3428", O, SW), circle(70, 66, 10, "#4A3428", O, SW),
            circle(30, 66, 4, "#C4C4C4"), circle(70, 66, 4, "#C4C4C4")],
    "boat": [path("M12 62 L 88 62 L 76 80 L 24 80 Z", "#A9744F", O, SW), path("M50 14 L 50 62", "none", O, 3),
             path("M52 16 L 80 56 L 52 56 Z", "#FFFFFF", O, SW), path("M48 24 L 26 56 L 48 56 Z", "#FFD23F", O, SW),
             path("M6 86 Q 18 80 30 86 T 54 86 T 78 86 T 98 86", "none", "#2F9CEB", 3)],
    "balloon": [path("M50 70 Q 44 82 54 96", "none", O, 2), ellipse(50, 40, 26, 30, "#FF6FA8", O, SW),
                path("M45 70 L 55 70 L 50 64 Z", "#FF6FA8", O, 2), ellipse(40, 28, 6, 10, "#FFFFFF", extra=GLOSS)],
    "gift": [rrect(18, 44, 64, 44, 4, "#2F9CEB", O, SW), rrect(14, 32, 72, 14, 4, "#8ED8FF", O, SW),
             path("M50 32 L 50 88", "none", "#FFD23F", 8),
             path("M50 32 C 32 10 18 26 34 32 Z M50 32 C 68 10 82 26 66 32 Z", "#FFD23F", O, 2.4)],
    "cake": [rrect(18, 52, 64, 34, 6, "#FFCF6B", O, SW), path("M18 58 Q 28 66 38 58 T 58 58 T 82 58 L 82 52 L 18 52 Z", "#FFB8D5", O, 2.2),
             rrect(46, 30, 8, 22, 3, "#8ED8FF", O, 2), path("M50 18 Q 56 26 50 30 Q 44 26 50 18 Z", "#FF9A1F", O, 1.8)],
    "egg": [ellipse(50, 54, 26, 34, "#FFFEF6", O, SW), ellipse(40, 40, 6, 10, "#FFFFFF", extra=GLOSS)],
    "milk": [path("M32 30 L 68 30 L 68 88 L 32 88 Z", "#FFFFFF", O, SW), path("M32 30 L 40 14 L 60 14 L 68 30 Z", "#8ED8FF", O, SW),
             rrect(38, 52, 24, 16, 4, "#8ED8FF", O, 2)],
    "hat": [ellipse(50, 70, 40, 12, "#9166EC", O, SW), path("M26 70 Q 26 28 50 28 Q 74 28 74 70 Z", "#9166EC", O, SW),
            path("M27 60 Q 50 68 73 60", "none", "#FFD23F", 6)],
    "umbrella": [path("M12 50 Q 50 6 88 50 Q 78 44 69 50 Q 60 44 50 50 Q 40 44 31 50 Q 22 44 12 50 Z", "#2F9CEB", O, SW),
                 path("M50 50 L 50 84 Q 50 92 42 90", "none", O, 4)],
    "sun": [circle(50, 50, 20, "#FFD23F", O, SW)]
    + [path(f"M{50 + 28 * c:.1f} {50 + 28 * s:.1f} L{50 + 40 * c:.1f} {50 + 40 * s:.1f}", "none", "#FF9A1F", 5)
       for c, s in [(1, 0), (0.71, 0.71), (0, 1), (-0.71, 0.71), (-1, 0), (-0.71, -0.71), (0, -1), (0.71, -0.71)]],
    "rain": [path("M22 56 Q 10 56 12 44 Q 14 32 28 34 Q 32 18 50 20 Q 66 20 70 34 Q 88 32 88 46 Q 88 58 74 56 Z",
                  "#C4C4C4", O, SW)]
    + [path(f"M{x} 64 L{x - 4} 76", "none", "#2F9CEB", 4) for x in (30, 46, 62, 78)],
    "snow": [path("M22 56 Q 10 56 12 44 Q 14 32 28 34 Q 32 18 50 20 Q 66 20 70 34 Q 88 32 88 46 Q 88 58 74 56 Z",
                  "#FFFFFF", O, SW)]
    + [star(x, y, 5, "#FFFFFF", "#8ED8FF", 1.5, 0) for x, y in [(30, 72), (50, 80), (70, 72)]],
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "papers", "pictures")
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith(".svg") and old[:-4] not in PICTURES:
            os.remove(os.path.join(out, old))
    for name, parts in sorted(PICTURES.items()):
        svg = doc(parts)
        target = os.path.join(out, name + ".svg")
        if os.path.exists(target) and open(target, encoding="utf-8").read() == svg:
            continue
        with open(target, "w", encoding="utf-8") as fh:
            fh.write(svg)
    print(f"{len(PICTURES)} paper pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
