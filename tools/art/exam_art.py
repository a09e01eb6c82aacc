"""The pictures of the exam papers: the paper list, the paper scene and its question pages.

Called by gen_art.py with its module, whose templates (pic, button, icon, ...) it uses.
"""
from svgkit import (CANDY, GREEN, OUTLINE, RED, Doc, candy_circle, candy_rect, caption, circle, ellipse,
                    path, rrect, ribbon, star, text, window)

PHONE_K = 1080 / 1536


def draw(g):
    pic, button = g.pic, g.button

    # --- paper list -------------------------------------------------------------------
    d = Doc(760, 160)
    rb, _ = ribbon(d, 120, 10, 520, 130, "purple", "试卷练习")
    d.add(rb)
    pic("testpaper_title", d)
    colours = {1: "blue", 2: "green", 3: "orange", 4: "pink"}
    for n, colour in colours.items():
        for pressed in (False, True):
            for phone in (False, True):
                # The phone's rows stand 130 units apart: its buttons are drawn at 128 high.
                w, h = (1640, 128) if phone else (1840, 140)
                star_x = (1709 - 140) if phone else (1864 - 104)
                d = Doc(w, h)
                body, (fy, fh) = candy_rect(d, 4, 4, w - 8, h - 8, "cream", pressed=pressed, r=h * 0.36)
                d.add(body)
                band = rrect(14, fy + 8, 70, fh - 16, (fh - 16) * 0.4, CANDY[colour][1], OUTLINE, 3)
                d.add(band, g.icon("paper", 49, fy + fh / 2, fh * 0.6))
                d.add(circle(star_x, fy + fh / 2, fh * 0.4, "#FFF6DE", "#F0C98A", 3))
                pic("TestPaper_select_%d%s" % (n, "_1" if pressed else ""), d, phone)
    for name, on in [("star_true", True), ("star_false", False)]:
        d = Doc(96, 96)
        d.add(star(48, 50, 42, "#FFD23F" if on else "#FFFFFF", OUTLINE if on else "#D8B27A", 5))
        pic(name, d)

    # --- question pages -----------------------------------------------------------------
    def card(name, w, h, fill="#FFFFFF", border="#8ED8FF"):
        d = Doc(w, h)
        d.add(rrect(8, 18, w - 16, h - 26, 44, "#000", extra='opacity="0.1"'))
        d.add(rrect(8, 8, w - 16, h - 26, 44, fill, OUTLINE, 5))
        d.add(rrect(22, 22, w - 44, h - 54, 32, "none", border, 3, extra='stroke-dasharray="14 10"'))
        pic(name, d)

    card("newtest_title", 1400, 340)
    card("newtest_title_1", 520, 420, "#FFFDF0", "#FFCF6B")
    card("newtest_title_2", 1760, 470, "#FFFDF0", "#F0C98A")
    card("newtest_image_title_background", 330, 500, "#FFFFFF", "#A8E66A")
    for name, fill, border in [("newtest_image_background", "#FFFFFF", "#F0C98A"),
                               ("newtest_image_background_s", "#E4FBD0", GREEN),
                               ("newtest_image_background_s_h", "#ECECEC", "#C4C4C4")]:
        d = Doc(360, 360)
        d.add(rrect(6, 6, 348, 348, 40, fill, OUTLINE if border != "#C4C4C4" else "#8F8F8F", 6))
        d.add(rrect(16, 16, 328, 328, 32, "none", border, 6))
        pic(name, d)
    for name, fill, border, dark in [("newtest_Select_leng", "#FFFFFF", "#F0C98A", OUTLINE),
                                     ("newtest_Select_leng_s", "#D7F5BE", GREEN, OUTLINE),
                                     ("newtest_Select_leng_h", "#EDEDED", "#C4C4C4", "#8F8F8F")]:
        w, h = 820, 182
        d = Doc(w, h)
        d.add(rrect(8, 20, w - 16, h - 28, 56, "#000", extra='opacity="0.12"'))
        d.add(rrect(8, 8, w - 16, h - 28, 56, fill, dark, 6))
        d.add(rrect(20, 20, w - 40, h - 52, 46, "none", border, 4))
        pic(name, d)
    # Draggable words: 128 units high on a phone.
    for name, (pw, ph), (qw, qh), colour in [("newtest_Select", (330, 140), (260, 128), "yellow"),
                                              ("newtest_connect", (820, 150), (640, 128), "yellow")]:
        for phone, (w, h) in [(False, (pw, ph)), (True, (qw, qh))]:
            d = Doc(w, h)
            body, _ = candy_rect(d, 4, 4, w - 8, h - 8, colour, r=h * 0.34)
            d.add(body)
            pic(name, d, phone)
    d = Doc(300, 28)
    d.add(rrect(4, 4, 292, 20, 10, "#8ED8FF", OUTLINE, 3))
    pic("newtest_line_1", d)
    d = Doc(820, 150)
    d.add(rrect(6, 6, 808, 138, 48, "#FFFFFF", extra='opacity="0.75"'))
    d.add(rrect(6, 6, 808, 138, 48, "none", "#2F9CEB", 5, extra='stroke-dasharray="22 14"'))
    pic("newtest_line_2", d)
    for name, ok in [("newtest_true", True), ("newtest_false", False)]:
        d = Doc(130, 130)
        d.add(circle(65, 65, 58, GREEN if ok else RED, OUTLINE, 5))
        d.add(g.icon("check" if ok else "close", 65, 65, 80))
        pic(name, d)
    for name, ok in [("newtest_ok", True), ("newtest_error", False)]:
        d = Doc(56, 56)
        d.add(circle(28, 28, 24, GREEN if ok else RED, "#FFFFFF", 4))
        d.add(g.icon("check" if ok else "close", 28, 28, 34, sw=4))
        pic(name, d)
    for name, size in [("450", 320), ("300", 260)]:
        d = Doc(size, size)
        d.add(rrect(6, 6, size - 12, size - 12, 36, "#F3F3F3", "#C4C4C4", 5, extra='stroke-dasharray="18 12"'))
        d.add(g.icon("open", size / 2, size * 0.42, size * 0.32, "#DADADA", sw=3))
        # Dark enough to read on the grey card (about 5.9:1), large enough for a child.
        d.add(text(size / 2, size * 0.78, "图片加载中", size * 0.12, "#5E5E5E"))
        pic(name, d)

    # --- the paper scene ----------------------------------------------------------------
    for phone, (w, h) in [(False, (2048, 190)), (True, (1920, 134))]:
        d = Doc(w, h)
        d.add(rrect(-20, -40, w + 40, h + 30, 40, d.linear([(0, "#FFFFFF"), (1, "#FFF3D0")]), "#F0C98A", 4))
        pic("newtest_header", d, phone)
    d = Doc(70, 70)
    d.add(circle(35, 35, 30, "#FFFFFF", OUTLINE, 5), path("M35 16 L35 35 L48 44", "none", OUTLINE, 5))
    pic("newtest_clock", d)
    # The header's buttons fit its bar; on a phone they are drawn 130 units high.
    for name, label, colour, ik in [("newtest_submit", "交卷", "orange", "check"),
                                    ("newtest_look", "看成绩", "green", "star")]:
        button(name, 280, 140, colour, label, icon_kind=ik)
        phone_button(g, name, 230, 130, colour, label, ik)
    for name, label, colour, ik in [("newtest_lookerror", "查看答案", "blue", "eye"),
                                    ("newtest_rettest", "重新考试", "orange", "redo")]:
        button(name, 420, 184, colour, label, icon_kind=ik)
    for phone, size in [(False, 140), (True, 128)]:
        for pressed in (False, True):
            d = Doc(size, size)
            body, _ = candy_rect(d, 4, 4, size - 8, size - 8, "cream", pressed=pressed, r=size * 0.3)
            d.add(body)
            pic("newtest_cell" + ("_down" if pressed else ""), d, phone)
    # The result panel holds a grid of ten question numbers across, each a finger wide: on the
    # phone it is drawn at the phone's scale but wider for the screen, so the grid stays on it.
    for phone, w in [(False, 1800), (True, 1760)]:
        k = 1080 / 1536 if phone else 1.0
        d = Doc(w, 1250 * k)
        d.add(window(d, 10, 110 * k, w - 20, 1130 * k))
        rb, _ = ribbon(d, 130 * k, 20 * k, 560 * k, 150 * k, "orange", "考试结果")
        d.add(rb)
        pic("newtest_results_bg", d, phone)
    # The score digits are the test's countdown digits ("0" ... "9"), shown smaller.
    d = Doc(100, 120)
    d.add(text(50, 92, "分", 84, "#FF9A1F", OUTLINE, 6))
    pic("points", d)
    d = Doc(560, 26)
    d.add(path("M10 13 Q 140 2 280 13 T 550 13", "none", "#FFCF6B", 10))
    pic("points_line", d)
    # The progress figure: a caterpillar that inches along the bottom of the screen.
    for frame in range(6):
        d = Doc(130, 80)
        phase = frame / 6.0
        import math
        for i in range(4):
            y = 50 - 8 * max(0.0, math.sin((phase + i / 4.0) * 2 * math.pi))
            d.add(circle(22 + i * 22, y, 15, "#A8E66A" if i % 2 else "#5DB82A", OUTLINE, 3))
        d.add(circle(108, 40, 18, "#5DB82A", OUTLINE, 3))
        d.add(circle(114, 35, 4, "#2B160A"), circle(115, 33.5, 1.5, "#FFFFFF"))
        d.add(path("M104 24 L100 10 M112 24 L116 10", "none", OUTLINE, 3))
        d.add(circle(100, 9, 4, "#FF6FA8"), circle(116, 9, 4, "#FF6FA8"))
        pic("newtest_worm_%d" % frame, d)
    # Reading zoom panel (phones only): the passage at a size a child can read.
    d = Doc(2275, 880)
    d.add(window(d, 10, 10, 2255, 860))
    pic("zoom_reading", d)
    d = Doc(1000, 300)
    d.add(window(d, 10, 10, 980, 280))
    d.add(g.icon("eye", 130, 150, 120))
    d.add(text(560, 140, "点一点短文，放大阅读", 58, OUTLINE))
    d.add(text(560, 220, "（点这里关闭）", 38, "#A8753A", weight="normal"))
    pic("zoom_readingjc", d)


def phone_button(g, name, w, h, colour, label, icon_kind):
    """The candy button drawn at the phone scale itself, as NAME and NAME_down."""
    from svgkit import fit_size, text_units
    for pressed in (False, True):
        d = Doc(w, h)
        body, (fy, fh) = candy_rect(d, 5, 5, w - 10, h - 10, colour, pressed=pressed)
        d.add(body)
        cy = fy + fh / 2
        isz = fh * 0.55
        size = fit_size(label, (w - 10) * 0.9 - isz * 1.2, fh * 0.5)
        total = isz * 1.05 + size * text_units(label)
        x0 = w / 2 - total / 2
        d.add(g.icon(icon_kind, x0 + isz / 2, cy, isz))
        d.add(caption(x0 + isz * 1.05, cy, label, size, anchor="start", face=colour))
        g.pic(name + ("_down" if pressed else ""), d, True)
