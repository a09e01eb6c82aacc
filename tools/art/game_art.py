"""The pictures of the mini-games: the game home's two tiles, the balloon game ("Game/...") and
the mole game ("DadsGame/..."). Same style as the rest (STYLE.md): candy shapes, brown outline,
bright colours; the backgrounds are sunny and busy at the edges, calm where words are read.

game_pictures(pic, icon) writes every picture through gen_art's pic(); names with a folder
("Game/bg1") land in that folder of the device-class resources.
"""
import math

from mascot import owl, sparkles
from svgkit import (CANDY, OUTLINE, Doc, candy_circle, candy_rect, caption, circle, ellipse, f,
                    fit_size, group, path, rrect, ribbon, star, text, window)

PAD = (2048, 1536)
PHONE = (1920, 1080)
ZOOM = 1080 / 1536

# Balloon faces: light enough for black words (contrast well above 4.5:1).
BALLOONS = [("#FFB3C7", "#FF7FA3"), ("#A9DBFF", "#6DBDF5"), ("#FFF08A", "#FFD23F"),
            ("#BDF09A", "#86D45B"), ("#DCC8FF", "#B693F5")]


def _cloud(cx, cy, s, opacity=1.0):
    parts = [ellipse(cx, cy, 90 * s, 40 * s, "#FFFFFF"), circle(cx - 40 * s, cy - 20 * s, 42 * s, "#FFFFFF"),
             circle(cx + 20 * s, cy - 36 * s, 52 * s, "#FFFFFF"), circle(cx + 62 * s, cy - 6 * s, 34 * s, "#FFFFFF")]
    return group(parts, extra=f'opacity="{opacity}"')


def _pause_icon(cx, cy, size):
    w, h = size * 0.16, size * 0.56
    return (rrect(cx - size * 0.22, cy - h / 2, w * 1.3, h, w * 0.4, "#FFFFFF", OUTLINE, size * 0.05) +
            rrect(cx + size * 0.22 - w * 1.3, cy - h / 2, w * 1.3, h, w * 0.4, "#FFFFFF", OUTLINE, size * 0.05))


def _play_icon(cx, cy, size):
    s = size * 0.3
    return path(f"M{f(cx - s * 0.8)} {f(cy - s)} L{f(cx + s * 1.1)} {f(cy)} L{f(cx - s * 0.8)} {f(cy + s)} Z",
                "#FFFFFF", OUTLINE, size * 0.05)


def _round(pic, icon, name, diameter, colour, glyph):
    d = Doc(diameter, diameter)
    body, cy = candy_circle(d, diameter / 2, diameter / 2, diameter / 2 - 6, colour)
    d.add(body)
    if callable(glyph):
        d.add(glyph(diameter / 2, cy, diameter * 0.8))
    else:
        d.add(icon(glyph, diameter / 2, cy, diameter * 0.55))
    pic(name, d)


def _sky(d, w, h, top, mid, bottom, sun=True, night=False):
    d.add(rrect(0, 0, w, h, 0, d.linear([(0, top), (0.6, mid), (1, bottom)])))
    k = h / 1536
    if sun and not night:
        d.add(circle(w * 0.86, h * 0.12, 200 * k, d.radial([(0, "#FFF6B0"), (0.6, "#FFE36B", 0.8), (1, "#FFE36B", 0)])))
        d.add(circle(w * 0.86, h * 0.12, 90 * k, "#FFE36B", "#FFB000", 6))
    if night:
        d.add(circle(w * 0.84, h * 0.13, 90 * k, "#FFF6C8", "#E8C766", 6))
        d.add(circle(w * 0.86 + 40 * k, h * 0.13 - 24 * k, 76 * k, mid))
        for i, (x, y) in enumerate([(0.1, 0.1), (0.3, 0.2), (0.55, 0.08), (0.7, 0.3), (0.2, 0.42), (0.92, 0.4)]):
            d.add(star(w * x, h * y, (16 + 6 * (i % 3)) * k, "#FFF59A", "#FFFFFF", 2))
    for cx, cy, s, o in [(0.14, 0.16, 1.1, 0.95), (0.45, 0.09, 0.8, 0.8), (0.62, 0.26, 1.0, 0.7),
                         (0.08, 0.48, 0.7, 0.6), (0.9, 0.55, 0.9, 0.6)]:
        d.add(_cloud(w * cx, h * cy, s * k, o * (0.5 if night else 1)))


def _hills(d, w, h, back, front):
    k = h / 1536
    d.add(path(f"M0 {f(h * 0.78)} Q{f(w * 0.2)} {f(h * 0.62)} {f(w * 0.45)} {f(h * 0.76)} "
               f"T{f(w)} {f(h * 0.72)} L{f(w)} {f(h)} L0 {f(h)} Z", back))
    d.add(path(f"M0 {f(h * 0.86)} Q{f(w * 0.3)} {f(h * 0.76)} {f(w * 0.6)} {f(h * 0.86)} "
               f"T{f(w)} {f(h * 0.84)} L{f(w)} {f(h)} L0 {f(h)} Z", front))
    for x in (0.08, 0.3, 0.74, 0.93):
        tx, ty = w * x, h * 0.8
        d.add(rrect(tx - 12 * k, ty, 24 * k, 80 * k, 8 * k, "#9A5B2E", OUTLINE, 3))
        d.add(circle(tx, ty - 10 * k, 60 * k, "#5DB82A", OUTLINE, 4))
        d.add(circle(tx - 30 * k, ty + 10 * k, 40 * k, "#6FCB38", OUTLINE, 4))


def _balloon_bg(n, w, h):
    d = Doc(w, h)
    if n == 1:
        _sky(d, w, h, "#6EC8FF", "#BDE7FF", "#E9F8FF")
        _hills(d, w, h, "#A8E66A", "#7BCB3E")
    elif n == 2:
        _sky(d, w, h, "#FF9F7A", "#FFD3A1", "#FFF0D6")
        _hills(d, w, h, "#F2B35E", "#D98F3A")
    else:
        _sky(d, w, h, "#3D4FA8", "#7A86D8", "#C7CCF2", night=True)
        _hills(d, w, h, "#5E9F6A", "#3F7F4E")
    return d


def _balloon_shape(d, x, y, i, scale=1.0):
    """Balloon i with its picture's top left at (x, y): a 300 x 420 box at scale 1."""
    light, base = BALLOONS[i]
    cx, cy, rx, ry = 150, 168, 132, 158
    parts = [path(f"M{cx} {cy + ry} q-18 40 6 80 t-4 90", "none", OUTLINE, 4),
             path(f"M{cx - 16} {cy + ry + 14} L{cx + 16} {cy + ry + 14} L{cx} {cy + ry - 4} Z", base, OUTLINE, 4),
             ellipse(cx, cy, rx, ry, d.radial([(0, "#FFFFFF"), (0.35, light), (1, base)], cx=0.4, cy=0.35, r=0.7),
                     OUTLINE, 6),
             ellipse(cx - 62, cy - 80, 26, 44, "#FFFFFF", extra='opacity="0.7" transform="rotate(-25 88 88)"')]
    return group(parts, f"translate({f(x)} {f(y)}) scale({f(scale)})")


def _balloon(i):
    d = Doc(300, 420)
    d.add(_balloon_shape(d, 0, 0, i))
    return d


def _digits(pic, name, cw, ch, fill, stroke, specials=None, phone_cells=None):
    """A character map of '0'..'9' (and ':' drawn as specials[':'] when given), one cell each."""
    chars = "0123456789" + (":" if specials else "")

    def sheet(cell_w, cell_h):
        d = Doc(cell_w * len(chars), cell_h)
        for k, c in enumerate(chars):
            shown = specials.get(c, c) if specials else c
            size = cell_h * (0.62 if shown != c and ord(shown[0]) > 0x2E80 else 0.9)
            latin = ord(shown[0]) < 0x2E80
            d.add(text(cell_w * (k + 0.5), cell_h * 0.5 + size * 0.36, shown, size, fill, stroke,
                       max(3, cell_h * 0.09), font="DejaVu Sans" if latin else None))
        return d

    pic(name, sheet(cw, ch))
    if phone_cells:
        pic(name, sheet(*phone_cells), True)


def _title_pic(d, w, h, label, colour, stars=True):
    rb, (fy, fh) = ribbon(d, w * 0.12, h * 0.12, w * 0.76, h * 0.76, colour)
    d.add(rb, caption(w / 2, fy + fh / 2, label, fit_size(label, w * 0.62, fh * 0.62), face=colour))
    if stars:
        d.add(star(w * 0.06, h * 0.3, h * 0.14, "#FFD23F"), star(w * 0.94, h * 0.3, h * 0.14, "#FFD23F"),
              star(w * 0.1, h * 0.75, h * 0.09, "#FF6FA8"), star(w * 0.9, h * 0.75, h * 0.09, "#8ED8FF"))


def _panel(d, w, h, header, colour):
    d.add(window(d, 10, 40, w - 20, h - 50, header=header, header_colour=colour))


def _shared_windows(pic, icon, folder, accent):
    """Pause and result windows, their buttons and captions: alike in both games, in the game's
    accent colour."""
    _round(pic, icon, folder + "GamePause", 140, accent, _pause_icon)
    _round(pic, icon, folder + "GameOn", 140, "green", _play_icon)
    _round(pic, icon, folder + "Gameback", 140, "blue", "back")
    # Past the edges, so that a rendering at a size that is not a whole number of pixels
    # still has no half-clear border to stretch over the screen.
    d = Doc(32, 32)
    d.add(rrect(-4, -4, 40, 40, 0, "#1D2B3A", extra='opacity="0.55"'))
    pic(folder + "MenuBan", d)
    d = Doc(900, 560)
    _panel(d, 900, 560, "暂停一下", accent)
    pic(folder + "MenuBg", d)
    _round(pic, icon, folder + "MenuBtn_Re", 200, "orange", "redo")
    _round(pic, icon, folder + "MenuBtn_Back", 200, "blue", "home")
    _round(pic, icon, folder + "MenuBtn_NextOn", 200, "green", "next")
    _round(pic, icon, folder + "MenuBtn_NextOff", 200, "grey", "next")
    _round(pic, icon, folder + "MenuBtn_Share", 200, "pink", "share")
    _round(pic, icon, folder + "MenuClSound", 200, "teal", "note")

    def muted(cx, cy, size):
        return (icon("note", cx, cy, size * 0.7) +
                path(f"M{f(cx - size * 0.3)} {f(cy + size * 0.3)} L{f(cx + size * 0.3)} {f(cy - size * 0.3)}",
                     "none", "#FFFFFF", size * 0.14) +
                path(f"M{f(cx - size * 0.3)} {f(cy + size * 0.3)} L{f(cx + size * 0.3)} {f(cy - size * 0.3)}",
                     "none", "#CC0000", size * 0.08))
    _round(pic, icon, folder + "MenuOpSound", 200, "grey", muted)
    d = Doc(1100, 1000)
    _panel(d, 1100, 1000, None, accent)
    d.add(sparkles(120, 150, 60, n=4), sparkles(980, 150, 60, n=4, phase=0.5))
    pic(folder + "GameEndBg", d)
    for name, lit in (("starOn", True), ("starOff", False)):
        d = Doc(160, 160)
        if lit:
            d.add(star(80, 84, 74, d.radial([(0, "#FFFDE0"), (0.5, "#FFE14D"), (1, "#FFB000")]), OUTLINE, 7))
            d.add(ellipse(58, 58, 14, 8, "#FFFFFF", extra='opacity="0.8" transform="rotate(-35 58 58)"'))
        else:
            d.add(star(80, 84, 74, "#D9D2C3", "#A8957A", 7))
        pic(folder + name, d)
    for name, label in (("GameEndScore", "本局得分"), ("GameEndAllScore", "本册总分")):
        d = Doc(360, 80)
        d.add(caption(180, 40, label, 56, fill="#FF9A1F"))
        pic(folder + name, d)


def _hole_parts(pic):
    """A hole on a little green hill. The program puts the back piece at (x, y + its h / 4),
    the hole at (x, y) and the front piece at (x, y - 0.75 x the back piece's h), with a
    risen mole centred on y: the opening is drawn 90 px under y so that the mole stands in
    it with its belly (and letters) in sight, and the front piece reaches far enough down to
    hide a sunk mole."""
    a = 380
    # Back: the far rim of the opening, an earth arch over it (picture spans y-50..y+150).
    d = Doc(a, 200)
    d.add(ellipse(a / 2, 200, a * 0.46, 30, "#9C6534", OUTLINE, 5))
    pic("DadsGame/HoldUp", d)
    # The opening (picture spans y-130..y+130; its centre line at y-90).
    d = Doc(a, 260)
    d.add(ellipse(a / 2, 220, a * 0.43, 40, "#5A3A1E", OUTLINE, 5))
    d.add(ellipse(a / 2, 226, a * 0.36, 28, "#2E1B0E"))
    pic("DadsGame/Hold", d)
    # Front: the near lip of the opening and the hill under it (picture spans y-350..y+50;
    # the lip at y-90, 140 px from its top; clear above it).
    for n, top, bottom in ((1, "#A5E070", "#7CCB45"), (2, "#A5E070", "#86D150")):
        d = Doc(a, 400)
        hill = (f"M{f(a * 0.07)} 140 Q{f(a / 2)} 196 {f(a * 0.93)} 140 "
                f"Q{f(a * 0.99)} 150 {f(a)} 210 L{f(a)} 400 L0 400 L0 210 Q{f(a * 0.01)} 150 {f(a * 0.07)} 140 Z")
        d.add(path(hill, d.linear([(0, top), (0.8, bottom), (1, bottom, 0)])))
        d.add(path(f"M{f(a * 0.07)} 140 Q{f(a / 2)} 196 {f(a * 0.93)} 140", "none", "#5A3A1E", 10))
        d.add(path(f"M{f(a * 0.07)} 140 Q{f(a / 2)} 196 {f(a * 0.93)} 140", "none", OUTLINE, 3,
                   extra='transform="translate(0 6)"'))
        for k in range(6):
            x = a * (0.14 + 0.145 * k)
            y = 170 + 24 * math.sin(math.pi * (0.14 + 0.145 * k))
            d.add(path(f"M{f(x - 10)} {f(y + 12)} L{f(x - 2)} {f(y - 14)} L{f(x + 4)} {f(y + 4)} L{f(x + 12)} {f(y - 10)} "
                       f"L{f(x + 12)} {f(y + 12)} Z", "#5DB82A"))
        pic(f"DadsGame/HoldDown{n}", d)


def _mole(d, w, h, n, hit):
    body = ["#A8744A", "#8F6B9E", "#C98A4E"][n - 1]
    cx = w / 2
    parts = [ellipse(cx, h * 0.62, w * 0.3, h * 0.42, body, OUTLINE, 6),
             ellipse(cx, h * 0.7, w * 0.22, h * 0.26, "#FFF3D8", OUTLINE, 3),
             circle(cx - w * 0.2, h * 0.26, w * 0.07, body, OUTLINE, 5),
             circle(cx + w * 0.2, h * 0.26, w * 0.07, body, OUTLINE, 5),
             ellipse(cx, h * 0.46, w * 0.07, h * 0.05, "#FF7FA3", OUTLINE, 3)]
    if hit:
        for ex in (-1, 1):
            x, y = cx + ex * w * 0.1, h * 0.34
            parts.append(path(f"M{f(x - 14)} {f(y - 14)} L{f(x + 14)} {f(y + 14)} M{f(x + 14)} {f(y - 14)} "
                              f"L{f(x - 14)} {f(y + 14)}", "none", OUTLINE, 6))
        parts.append(sparkles(cx, h * 0.1, w * 0.22, n=4, size=16))
    else:
        for ex in (-1, 1):
            x, y = cx + ex * w * 0.1, h * 0.34
            parts.append(circle(x, y, 16, "#FFFFFF", OUTLINE, 3))
            parts.append(circle(x + 3, y + 2, 8, "#2A1A10"))
        parts.append(ellipse(cx - w * 0.16, h * 0.44, 14, 8, "#FF9AB5", extra='opacity="0.7"'))
        parts.append(ellipse(cx + w * 0.16, h * 0.44, 14, 8, "#FF9AB5", extra='opacity="0.7"'))
    # Paws on the belly, where the letters go, kept low so the letters stay readable.
    for ex in (-1, 1):
        parts.append(ellipse(cx + ex * w * 0.24, h * 0.62, 16, 12, body, OUTLINE, 3))
    return group(parts)


def _mole_pictures(pic):
    w, h = 380, 240
    for n in (1, 2, 3):
        for hit in (False, True):
            d = Doc(w, h)
            d.add(_mole(d, w, h, n, hit))
            pic(f"DadsGame/mole{n}{'m' if hit else ''}", d)
    for name, angle in (("HammerOn", -20), ("HammerOff", 25)):
        d = Doc(260, 260)
        d.add(group([rrect(118, 90, 26, 150, 10, "#C98A4E", OUTLINE, 5),
                     rrect(48, 40, 164, 80, 30, d.linear([(0, "#FF9A8F"), (1, "#EE4235")]), OUTLINE, 6),
                     rrect(36, 48, 24, 64, 10, "#FFD23F", OUTLINE, 5),
                     rrect(200, 48, 24, 64, 10, "#FFD23F", OUTLINE, 5)],
                    f"rotate({angle} 130 130)"))
        pic("DadsGame/" + name, d)


def _mole_bg(w, h):
    d = Doc(w, h)
    d.add(rrect(0, 0, w, h, 0, d.linear([(0, "#7ED0FF"), (0.3, "#CDEEFF"), (0.31, "#9BE06A"), (1, "#6FCB38")])))
    k = h / 1536
    for cx, cy, s in [(0.12, 0.08, 0.9), (0.4, 0.05, 0.7), (0.7, 0.1, 1.0)]:
        d.add(_cloud(w * cx, h * cy, s * k))
    d.add(circle(w * 0.9, h * 0.07, 80 * k, "#FFE36B", "#FFB000", 6))
    # Flowers scattered on the meadow, away from the holes' columns.
    for i, (x, y) in enumerate([(0.03, 0.5), (0.97, 0.45), (0.04, 0.8), (0.96, 0.75), (0.5, 0.34), (0.02, 0.36)]):
        c = ["#FF6FA8", "#FFD23F", "#FFFFFF"][i % 3]
        for p in range(5):
            a = 2 * math.pi * p / 5
            d.add(circle(w * x + 16 * k * math.cos(a), h * y + 16 * k * math.sin(a), 12 * k, c, OUTLINE, 2))
        d.add(circle(w * x, h * y, 9 * k, "#FF9A1F", OUTLINE, 2))
    return d


def _badge(pic, name, label, w, h, colour, slot=True):
    d = Doc(w, h)
    body, (fy, fh) = candy_rect(d, 6, 6, w - 12, h - 12, colour, r=(h - 12) / 2)
    d.add(body)
    if slot:
        # The number is drawn by the program in the right part.
        d.add(rrect(w * 0.62, fy + fh * 0.14, w * 0.34, fh * 0.72, fh * 0.36, "#FFFEF6", OUTLINE, 4))
        d.add(caption(w * 0.32, fy + fh / 2, label, fit_size(label, w * 0.5, fh * 0.6), face=colour))
    else:
        d.add(caption(w / 2, fy + fh / 2, label, fit_size(label, w * 0.8, fh * 0.6), face=colour))
    pic(name, d)


def game_pictures(pic, icon):
    # --- the game home's tiles --------------------------------------------------------------
    for name, label, colour, art in (("dqq_game", "打气球", "pink", "balloon"), ("dds_game", "打地鼠", "green", "mole")):
        w, h = 720, 820
        d = Doc(w, h)
        body, (fy, fh) = candy_rect(d, 12, 12, w - 24, h - 24, colour, r=110, sw=12)
        d.add(body)
        d.add(circle(w / 2, fy + fh * 0.42, 250, "#FFFFFF", extra='opacity="0.4"'))
        if art == "balloon":
            for k, (dx, dy, s) in enumerate(((-130, 20, 0.75), (130, -10, 0.8), (0, -60, 0.95))):
                d.add(_balloon_shape(d, w / 2 + dx - 150 * s, fy + fh * 0.12 + dy, [1, 2, 0][k], s))
        else:
            d.add(ellipse(w / 2, fy + fh * 0.6, 230, 60, "#3B2414", OUTLINE, 6))
            d.add(group([_mole(d, 380, 240, 1, False)],
                        f"translate({f(w / 2 - 190 * 1.2)} {f(fy + fh * 0.18)}) scale(1.2)"))
            d.add(path(f"M{f(w / 2 - 240)} {f(fy + fh * 0.6)} Q{f(w / 2)} {f(fy + fh * 0.75)} {f(w / 2 + 240)} "
                       f"{f(fy + fh * 0.6)} L{f(w / 2 + 250)} {f(fy + fh * 0.7)} Q{f(w / 2)} {f(fy + fh * 0.84)} "
                       f"{f(w / 2 - 250)} {f(fy + fh * 0.7)} Z", "#5DB82A", OUTLINE, 5))
        d.add(caption(w / 2, fy + fh * 0.86, label, 110, face=colour))
        pic(name, d)

    # --- balloon game -------------------------------------------------------------------------
    for n in (1, 2, 3):
        pic(f"Game/bg{n}", _balloon_bg(n, *PAD))
        pic(f"Game/bg{n}", _balloon_bg(n, *PHONE), True)
    for i in range(5):
        pic(f"Game/ballon{i + 1}", _balloon(i))
    for name, label, colour in (("Game/ready", "准备好了吗？", "orange"), ("Game/go", "开始！", "green"),
                                ("DadsGame/ready", "准备好了吗？", "yellow")):
        d = Doc(1000, 300)
        _title_pic(d, 1000, 300, label, colour)
        pic(name, d)
    d = Doc(300, 300)
    d.add(path(" ".join(f"{'M' if k == 0 else 'L'}{f(150 + (140 if k % 2 == 0 else 80) * math.cos(math.pi * k / 8))} "
                        f"{f(150 + (140 if k % 2 == 0 else 80) * math.sin(math.pi * k / 8))}" for k in range(16)) + " Z",
               d.radial([(0, "#FFFFFF"), (0.4, "#FFF08A"), (1, "#FF9A1F")]), OUTLINE, 6))
    d.add(star(150, 150, 48, "#FFFFFF", "#FFB000", 4))
    pic("Game/boom", d)
    d = Doc(300, 300)
    d.add(circle(150, 150, 120, d.radial([(0, "#FFD0CA"), (1, "#EE4235")]), OUTLINE, 7))
    d.add(icon("close", 150, 150, 170))
    pic("Game/miss", d)
    _badge(pic, "Game/Unit", "UNIT", 400, 110, "orange")
    _badge(pic, "Game/Round", "剩余", 300, 110, "purple", slot=False)
    d = Doc(512, 220)
    d.add(rrect(0, 0, 512, 220, 0, d.linear([(0, "#FFE6A8"), (0.12, "#FFCF6B"), (1, "#FF9A1F")])))
    d.add(rrect(0, 0, 512, 14, 0, OUTLINE))
    pic("Game/TitleBottom", d)
    d = Doc(640, 190)
    d.add(rrect(8, 12, 624, 170, 40, "#000", extra='opacity="0.15"'))
    d.add(rrect(8, 6, 624, 170, 40, "#FFFEF6", OUTLINE, 6))
    d.add(rrect(20, 18, 600, 146, 30, "none", "#F0C98A", 3, extra='stroke-dasharray="10 8"'))
    pic("Game/TitleBottomEdit", d)
    d = Doc(72, 66)
    d.add(path("M36 62 C12 44 4 32 4 20 C4 10 12 4 21 4 C28 4 33 8 36 14 C39 8 44 4 51 4 C60 4 68 10 68 20 "
               "C68 32 60 44 36 62 Z", d.linear([(0, "#FF9A8F"), (1, "#EE4235")]), OUTLINE, 4))
    d.add(ellipse(22, 18, 8, 5, "#FFFFFF", extra='opacity="0.8" transform="rotate(-30 22 18)"'))
    pic("Game/life", d)
    for name, label, colour in (("Game/win", "太棒了！过关啦", "orange"), ("Game/lose", "别灰心，再来一次", "blue")):
        d = Doc(1000, 180)
        _title_pic(d, 1000, 180, label, colour, stars=name.endswith("win"))
        pic(name, d)
    _shared_windows(pic, icon, "Game/", "orange")
    # The program fixes the cells per class; the phone's are not the art's phone factor.
    _digits(pic, "Game/appendscorenumber", 120, 160, "#FFD23F", OUTLINE, phone_cells=(90, 120))
    _digits(pic, "Game/showscorenumber", 60, 80, "#FF9A1F", OUTLINE, phone_cells=(45, 60))

    # --- mole game ----------------------------------------------------------------------------
    pic("DadsGame/bg", _mole_bg(*PAD))
    pic("DadsGame/bg", _mole_bg(*PHONE), True)
    _hole_parts(pic)
    _mole_pictures(pic)
    _badge(pic, "DadsGame/unit", "UNIT", 400, 110, "green")
    for phone in (False, True):
        w = PHONE[0] if phone else PAD[0]
        d = Doc(w, 200 * (ZOOM if phone else 1))
        gh = d.h
        d.add(path(" ".join(f"{'M' if k == 0 else 'L'}{f(k * w / 64)} {f(gh * (0.25 if k % 2 else 0.05))}"
                            for k in range(65)) + f" L{f(w)} {f(gh)} L0 {f(gh)} Z", "#5DB82A", OUTLINE, 4))
        d.add(rrect(0, gh * 0.4, w, gh * 0.6, 0, "#4EA322"))
        pic("DadsGame/grass", d, phone)
    # The band leaves room at its right for the score panel; the program writes the word in
    # its left half and the meaning in its right half.
    d = Doc(840, 170)
    d.add(rrect(8, 14, 824, 150, 60, "#000", extra='opacity="0.15"'))
    d.add(rrect(8, 6, 824, 150, 60, "#FFFEF6", OUTLINE, 6))
    d.add(path("M420 24 L420 138", "none", "#F0C98A", 5, extra='stroke-dasharray="10 8"'))
    pic("DadsGame/TitleBan", d)
    # The score is written from a quarter of the panel's width right of its centre: three
    # digits fit in the slot there.
    d = Doc(560, 110)
    body, (fy, fh) = candy_rect(d, 6, 6, 548, 98, "yellow", r=44)
    d.add(body, caption(170, fy + fh / 2, "得分", 50, face="yellow"))
    d.add(rrect(380, fy + fh * 0.12, 174, fh * 0.76, fh * 0.38, "#FFFEF6", OUTLINE, 4))
    pic("DadsGame/GameSocreBg", d)
    _shared_windows(pic, icon, "DadsGame/", "green")
    _digits(pic, "DadsGame/ScoreNum", 45, 52, "#FFD23F", OUTLINE, specials={":": "+"}, phone_cells=(40, 46))
    _digits(pic, "DadsGame/UnitNum", 60, 80, "#FF9A1F", OUTLINE, phone_cells=(45, 60))
    _digits(pic, "DadsGame/TimeNum", 52, 60, "#FFFFFF", OUTLINE, specials={":": "秒"}, phone_cells=(35, 40))
    _digits(pic, "DadsGame/scorenumber", 41, 55, "#CC0000", "#FFFFFF", phone_cells=(38, 51))
