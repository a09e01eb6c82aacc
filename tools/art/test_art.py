"""The pictures of the test screens: the test home's tiles, the answer clock, the countdown
digits, the tick and cross counters, the listening options and the result panel.

Called by gen_art.py with itself as `g`, whose templates (tile, button, icon, pic) these use.
"""
import math

from svgkit import GREEN, OUTLINE, RED, Doc, candy_circle, candy_rect, caption, circle, path, rrect, \
    star, text, window

# The result panel and its list rows: the phone gets a wider panel of its own (the list's
# rows are 110 design units high on both classes, and sentences need the width).
PANEL = {False: (1880, 1220), True: (1860, 900)}
LIST_WIDTH_SHARE = 0.94


def clock_face(cx, cy, r):
    parts = [circle(cx, cy, r, "#FFFFFF", OUTLINE, 6),
             circle(cx, cy, r * 0.78, "none", "#8ED8FF", 4)]
    for k in range(12):
        a = math.radians(k * 30)
        x1, y1 = cx + math.sin(a) * r * 0.64, cy - math.cos(a) * r * 0.64
        x2, y2 = cx + math.sin(a) * r * 0.76, cy - math.cos(a) * r * 0.76
        parts.append(path(f"M{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f}", "none", OUTLINE, 4))
    parts.append(path(f"M{cx} {cy} L{cx} {cy - r * 0.5:.1f}", "none", OUTLINE, 7))
    parts.append(path(f"M{cx} {cy} L{cx + r * 0.38:.1f} {cy + r * 0.12:.1f}", "none", RED, 6))
    parts.append(circle(cx, cy, 6, OUTLINE))
    return parts


def test_pictures(g):
    # Test home: three tiles and the title ribbon.
    for name, label, colour, ik in [("testhome_unit_button", "单元测试", "blue", "test"),
                                    ("testhome_newword_button", "生词本测试", "green", "notebook"),
                                    ("testhome_hearing_button", "听力测试", "purple", "headphones")]:
        g.tile(name, 420, 440, colour, ik, label)
    d = Doc(900, 180)
    rb, (fy, fh) = g.ribbon(d, 110, 16, 680, 140, "blue")
    d.add(rb, caption(450, fy + fh / 2, "单词测试", 70, face="blue"))
    d.add(star(70, 70, 32, "#FFD23F"), star(830, 70, 32, "#FFD23F"))
    g.pic("testhome_title", d)

    # The answer clock: a clock on the left of a pill, the seconds are written on the right.
    d = Doc(360, 120)
    d.add(rrect(40, 22, 312, 84, 42, "#000", extra='opacity="0.15"'))
    d.add(rrect(40, 14, 312, 84, 42, "#FFFFFF", RED, 5))
    d.add(*clock_face(62, 58, 52))
    g.pic("answer_time_image", d)
    # Countdown digits: big red numbers in a white disc.
    for n in range(10):
        d = Doc(200, 200)
        d.add(circle(100, 106, 90, "#000", extra='opacity="0.15"'))
        d.add(circle(100, 100, 90, "#FFFFFF", OUTLINE, 7))
        d.add(circle(100, 100, 76, "none", "#FF9A8F", 5, extra='stroke-dasharray="14 10"'))
        d.add(text(100, 152, str(n), 146, RED, OUTLINE, 7, font="DejaVu Sans"))
        g.pic(str(n), d)
    # The right and wrong counters.
    for name, colour, ik in [("gou_image", "green", "check"), ("cha_image", "red", "close")]:
        d = Doc(110, 110)
        body, cy = candy_circle(d, 55, 55, 50, colour)
        d.add(body, g.icon(ik, 55, cy, 60))
        g.pic(name, d)

    # Listening options: a wide card for a sentence, with a speaker mark on the left.
    for name, fill, border, mark in [("hearing_select_button", "#FFFFFF", "#F0C98A", None),
                                     ("hearing_select_true_button", "#D7F5BE", GREEN, "check"),
                                     ("hearing_select_false_button", "#FFD3CE", RED, "close")]:
        w, h = 940, 170
        d = Doc(w, h)
        d.add(rrect(8, 20, w - 16, h - 28, 46, "#000", extra='opacity="0.14"'))
        d.add(rrect(8, 8, w - 16, h - 28, 46, fill, OUTLINE, 6))
        d.add(rrect(20, 20, w - 40, h - 52, 36, "none", border, 4))
        if mark:
            d.add(circle(w - 60, 62, 34, GREEN if mark == "check" else RED, OUTLINE, 4))
            d.add(g.icon(mark, w - 60, 62, 44))
        g.pic(name, d)
    g.round_button("hearing_sound_button", 220, "orange", "headphones", down=True)

    # The result panel.
    for phone in (False, True):
        w, h = PANEL[phone]
        d = Doc(w, h)
        d.add(window(d, 10, 10, w - 20, h - 20))
        lw = w * LIST_WIDTH_SHARE
        d.add(rrect((w - lw) / 2 - 8, h * 0.415 - 8, lw + 16, h * 0.385 + 16, 30, "#F4FBFD", "#BFE3EE", 4))
        g.pic("TestResult_panel", d, phone)
        rw = int(lw) - 24
        # The phone's rows are 150 units tall (its add button is a fingertip large), the
        # tablet's 110.
        rh = 150 if phone else 110
        d = Doc(rw, rh)
        d.add(rrect(4, 6, rw - 8, rh - 12, 32, "#FFFFFF", "#F0C98A", 3))
        g.pic("TestResult_ListViewImage", d, phone)
    # Shown at 0.7 in the middle of a row: 95 px on the tablet, 129 on the phone.
    for phone, k in ((False, 1.0), (True, 1.36)):
        d = Doc(190 * k, 136 * k)
        body, (fy, fh) = candy_rect(d, 6 * k, 6 * k, 178 * k, 124 * k, "yellow", r=36 * k)
        d.add(body, g.icon("notebook", 78 * k, fy + fh / 2, 80 * k),
              g.icon("plus", 136 * k, fy + fh * 0.32, 48 * k))
        g.pic("addword_button", d, phone)
    for name, label, colour, ik in [("res_test_button", "再测一次", "orange", "test"),
                                    ("test_error_button", "错题重测", "red", "pencil"),
                                    ("test_new_unit_button", "下一单元", "green", "next")]:
        g.button(name, 400, 130, colour, label, icon_kind=ik)
