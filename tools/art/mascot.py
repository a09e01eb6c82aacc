"""Velo, the Veltaro owl: a round orange owl with a cream belly, big eyes and a blue scholar cap.

owl(doc, cx, cy, scale, ...) draws it with its body centre at (cx, cy); at scale 1 it is about
220 x 260 pixels (cap and feet included).
"""
import math

from svgkit import OUTLINE, circle, ellipse, f, group, path, star

BODY = ("#FFC45E", "#FF9C2A")
WING = "#F28A1C"
BELLY = "#FFF4D9"
FACE = "#FFE7B8"
BEAK = "#FF7A1A"
CHEEK = "#FF8FA3"
CAP = "#2F5DA8"
CAP_DARK = "#21427A"
TASSEL = "#FFD23F"


def _wing(side, angle, sw, colour=WING):
    """A teardrop wing hanging from the shoulder; angle 0 hangs down, 160 points up."""
    # Drawn for the right side hanging down, then mirrored and rotated about the shoulder.
    d = "M0 0 C 34 10 44 58 26 96 C 18 110 4 108 -2 96 C -12 66 -14 26 0 0 Z"
    rot = -angle if side > 0 else angle
    sx = 1 if side > 0 else -1
    return (f'<g transform="translate({f(side * 70)} {f(-18)}) scale({sx} 1) rotate({f(rot * sx)})">'
            + path(d, colour, OUTLINE, sw)
            + path("M8 40 C 14 56 14 70 10 82", "none", "#C96A0A", sw * 0.7)
            + "</g>")


def _eye(cx, cy, kind, look, sw):
    if kind == "happy":
        return path(f"M{f(cx - 20)} {f(cy + 6)} Q {f(cx)} {f(cy - 22)} {f(cx + 20)} {f(cy + 6)}",
                    "none", OUTLINE, sw * 1.5)
    if kind == "closed":
        return path(f"M{f(cx - 20)} {f(cy - 2)} Q {f(cx)} {f(cy + 16)} {f(cx + 20)} {f(cy - 2)}",
                    "none", OUTLINE, sw * 1.5)
    lx, ly = look
    parts = [circle(cx, cy, 29, "#FFFFFF", OUTLINE, sw)]
    pr = 17 if kind != "wide" else 14
    parts.append(circle(cx + lx * 7, cy + ly * 6, pr, "#4A2410"))
    parts.append(circle(cx + lx * 7 + 6, cy + ly * 6 - 7, 6, "#FFFFFF"))
    parts.append(circle(cx + lx * 7 - 6, cy + ly * 6 + 6, 2.6, "#FFFFFF"))
    if kind == "sad":
        parts.append(path(f"M{f(cx - 26)} {f(cy - 30)} L{f(cx + 22)} {f(cy - 40)}"
                          if cx < 0 else f"M{f(cx - 22)} {f(cy - 40)} L{f(cx + 26)} {f(cy - 30)}",
                          "none", OUTLINE, sw * 1.2))
    return "".join(parts)


def owl(doc, cx, cy, scale=1.0, wings=(10, 10), eyes="open", look=(0, 0), beak="smile",
        cap=True, tilt=0, squash=1.0, cheeks=True, shadow=True, palette=None):
    """palette may replace "body" (light, dark), "wing", "cap" and "cap_dark": the avatars'
    owls in other feathers."""
    palette = palette or {}
    body_colours = palette.get("body", BODY)
    wing = palette.get("wing", WING)
    cap_colour = palette.get("cap", CAP)
    cap_dark = palette.get("cap_dark", CAP_DARK)
    sw = 5.0
    body_fill = doc.linear([(0, body_colours[0]), (1, body_colours[1])])
    parts = []
    # Ground shadow (not tilted, not squashed).
    ground = (ellipse(cx, cy + 116 * scale, 70 * scale, 12 * scale, "#000", extra='opacity="0.12"')
              if shadow else "")
    # Feet.
    for s in (-1, 1):
        parts.append(ellipse(s * 28, 104, 20, 11, BEAK, OUTLINE, sw))
    # Wings behind the body when raised high.
    wl, wr = wings
    if wl > 90:
        parts.append(_wing(-1, wl, sw, wing))
    if wr > 90:
        parts.append(_wing(1, wr, sw, wing))
    # Ear tufts.
    for s in (-1, 1):
        parts.append(path(f"M{s * 40} -78 C {s * 52} -104 {s * 70} -118 {s * 84} -122 "
                          f"C {s * 82} -100 {s * 78} -84 {s * 66} -64 Z", wing, OUTLINE, sw))
    # Body: an egg, wider at the bottom.
    parts.append(path("M0 -100 C 62 -100 92 -52 92 8 C 92 70 56 108 0 108 "
                      "C -56 108 -92 70 -92 8 C -92 -52 -62 -100 0 -100 Z", body_fill, OUTLINE, sw))
    # Belly with feather scallops.
    parts.append(ellipse(0, 46, 54, 52, BELLY))
    for i, (bx, by) in enumerate([(-22, 30), (0, 24), (22, 30), (-12, 56), (12, 56)]):
        parts.append(path(f"M{bx - 9} {by} Q {bx} {by + 10} {bx + 9} {by}", "none", "#E8C48C", 3.2))
    # Face disc.
    parts.append(path("M0 -18 C -20 -66 -86 -72 -80 -24 C -76 12 -30 18 0 6 "
                      "C 30 18 76 12 80 -24 C 86 -72 20 -66 0 -18 Z", FACE))
    # Eyes.
    parts.append(_eye(-36, -32, eyes if eyes != "wink" else "open", look, sw))
    parts.append(_eye(36, -32, eyes if eyes != "wink" else "happy", look, sw))
    # Cheeks.
    if cheeks:
        for s in (-1, 1):
            parts.append(ellipse(s * 60, 2, 13, 8, CHEEK, extra='opacity="0.7"'))
    # Beak.
    if beak == "open":
        parts.append(path("M-13 -10 L13 -10 L0 14 Z", BEAK, OUTLINE, sw * 0.8))
        parts.append(path("M-9 2 Q 0 22 9 2 Z", "#D63C3C", OUTLINE, sw * 0.6))
    elif beak == "sad":
        parts.append(path("M-12 -8 L12 -8 L0 10 Z", BEAK, OUTLINE, sw * 0.8))
        parts.append(path("M-10 22 Q 0 14 10 22", "none", OUTLINE, sw * 0.8))
    else:
        parts.append(path("M-13 -10 L13 -10 L0 12 Z", BEAK, OUTLINE, sw * 0.8))
        parts.append(path("M-14 20 Q 0 30 14 20", "none", OUTLINE, sw * 0.8))
    # Wings in front of the body.
    if wl <= 90:
        parts.append(_wing(-1, wl, sw, wing))
    if wr <= 90:
        parts.append(_wing(1, wr, sw, wing))
    # Scholar cap.
    if cap:
        parts.append(path("M-46 -92 Q 0 -112 46 -92 L44 -78 Q 0 -92 -44 -78 Z", cap_dark, OUTLINE, sw))
        parts.append(path("M0 -132 L74 -106 L0 -84 L-74 -106 Z", cap_colour, OUTLINE, sw))
        parts.append(path("M0 -108 Q 40 -104 52 -92 L54 -70", "none", TASSEL, 4.5))
        parts.append(circle(54, -66, 7, TASSEL, OUTLINE, 3))
        parts.append(circle(0, -108, 5, TASSEL, OUTLINE, 2.5))
    t = f"translate({f(cx)} {f(cy)}) rotate({f(tilt)}) scale({f(scale)} {f(scale * squash)})"
    if squash != 1.0:
        # Squash around the feet so the owl stays on the ground.
        t = (f"translate({f(cx)} {f(cy + 110 * scale)}) rotate({f(tilt)}) "
             f"scale({f(scale)} {f(scale * squash)}) translate(0 -110)")
    return ground + group(parts, t)


def sparkles(cx, cy, r, n=5, phase=0.0, size=14, colours=("#FFD23F", "#FF6FA8", "#2F9CEB")):
    out = []
    for i in range(n):
        a = phase + i * 2 * math.pi / n
        out.append(star(cx + r * math.cos(a), cy + r * math.sin(a), size * (1 + 0.3 * (i % 2)),
                        colours[i % len(colours)], OUTLINE, 2.5, rot=-90 + i * 17))
    return "".join(out)
