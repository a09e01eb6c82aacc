"""The pictures of the parental gate and the parents' area.

Called by gen_art.py with its module, whose templates (pic, button, icon, ...) it uses. What a
finger presses on a phone is drawn at the phone scale itself (svg-phone), at least 128 units
high: the phone's screen is small for its design size.
"""
from svgkit import CANDY, CAPTION_INK, OUTLINE, Doc, candy_circle, candy_rect, caption, circle, path, rrect, ribbon, \
    star, text, window

# Content panel of the parents' area per class (tablet, phone), in its own design units.
PANEL = {False: (1960, 1140), True: (1860, 770)}
TAB = {False: (270, 130), True: (258, 130)}
WORD = {False: (330, 160), True: (340, 130)}
SWITCH = (240, 130)


def _both(pic, name, draw):
    """NAME at the tablet size and its phone override, each drawn by draw(phone)."""
    for phone in (False, True):
        pic(name, draw(phone), phone)


def draw(g):
    pic, icon = g.pic, g.icon

    # --- the gate -------------------------------------------------------------------------
    # The phone's window is drawn at its own scale, nearly as large as the tablet's: its pad
    # keeps keys a finger can hit and the sum stays easy to read.
    for phone, (w, h) in [(False, (1640, 1040)), (True, (1600, 990))]:
        d = Doc(w, h)
        d.add(window(d, 10, 90, w - 20, h - 100, header="家长验证", header_colour="blue"))
        # The pad's well on the right half.
        d.add(rrect(w * 0.535, 150, w * 0.43, h - 190, 60, "#FFE9B8", extra='opacity="0.55"'))
        pic("gate_window", d, phone)
    for pressed in (False, True):
        suffix = "_down" if pressed else ""
        d = Doc(190, 190)
        body, _ = candy_rect(d, 6, 6, 178, 178, "cream", pressed=pressed, r=48)
        d.add(body)
        pic("gate_key" + suffix, d)
        for name, colour, kind in [("gate_key_erase", "orange", "back"), ("gate_key_ok", "green", "check")]:
            d = Doc(190, 190)
            body, (fy, fh) = candy_rect(d, 6, 6, 178, 178, colour, pressed=pressed, r=48)
            d.add(body, icon(kind, 95, fy + fh / 2, 100))
            pic(name + suffix, d)
    d = Doc(460, 150)
    d.add(rrect(8, 16, 444, 126, 40, "#000", extra='opacity="0.12"'))
    d.add(rrect(8, 8, 444, 126, 40, "#FFFFFF", "#2F9CEB", 7))
    pic("gate_answer", d)

    # --- the settings panel's way in --------------------------------------------------------
    d = Doc(96, 96)
    body, cy = candy_circle(d, 48, 48, 44, "teal")
    d.add(body, icon("lock", 48, cy, 54))
    pic("parents_button", d)

    # --- the parents' area ------------------------------------------------------------------
    d = Doc(900, 180)
    rb, (fy, fh) = ribbon(d, 110, 16, 680, 140, "teal")
    d.add(rb, caption(450, fy + fh / 2, "家长中心", 70, face="teal"))
    d.add(star(70, 70, 32, "#FFD23F"), star(830, 70, 32, "#FFD23F"))
    pic("parents_title", d)

    def panel(phone):
        w, h = PANEL[phone]
        d = Doc(w, h)
        d.add(window(d, 6, 6, w - 12, h - 12, r=46 if phone else 60))
        return d

    _both(pic, "parents_panel", panel)

    for name, colour in [("parents_tab", "cream"), ("parents_tab_selected", "orange")]:
        def tab(phone, colour=colour):
            w, h = TAB[phone]
            d = Doc(w, h)
            body, _ = candy_rect(d, 5, 5, w - 10, h - 10, colour, r=h * 0.3)
            d.add(body)
            return d
        _both(pic, name, tab)

    for pressed in (False, True):
        def word(phone, pressed=pressed):
            w, h = WORD[phone]
            d = Doc(w, h)
            body, (fy, fh) = candy_rect(d, 5, 5, w - 10, h - 10, "cream", pressed=pressed, r=min(36, h * 0.3))
            d.add(body)
            r = min(fh * 0.3, 44)
            c, cy = candy_circle(d, 16 + r, fy + fh / 2, r, "blue")
            d.add(c, icon("speaker", 16 + r, cy, r * 1.2))
            return d
        _both(pic, "parents_word_button" + ("_down" if pressed else ""), word)

    for name, label, colour in [("parents_export_button", "导出记录和图片", "green"),
                                ("parents_folder_button", "默认文件夹", "blue")]:
        for pressed in (False, True):
            def wide(phone, label=label, colour=colour, pressed=pressed):
                w, h = (560, 140) if not phone else (520, 130)
                d = Doc(w, h)
                body, (fy, fh) = candy_rect(d, 6, 6, w - 12, h - 12, colour, pressed=pressed)
                d.add(body, caption(w / 2, fy + fh / 2, label, min(52, (w - 60) / len(label)),
                                    face=colour))
                return d
            _both(pic, name + ("_down" if pressed else ""), wide)

    for name, on in [("parents_switch_on", True), ("parents_switch_off", False)]:
        def switch(phone, on=on):
            w, h = SWITCH
            d = Doc(w, h)
            top, base, lip = CANDY["green" if on else "grey"]
            d.add(rrect(8, 18, w - 16, h - 26, (h - 26) / 2, lip, OUTLINE, 5))
            d.add(rrect(8, 10, w - 16, h - 26, (h - 26) / 2, d.linear([(0, top), (1, base)]), OUTLINE, 5))
            knob_x = w - 10 - (h - 26) / 2 if on else 10 + (h - 26) / 2
            d.add(circle(knob_x, 10 + (h - 26) / 2, (h - 26) / 2 - 6, "#FFFFFF", OUTLINE, 5))
            label_x = 10 + (h - 26) * 0.9 if on else w - 10 - (h - 26) * 0.9
            d.add(text(label_x, 10 + (h - 26) / 2 + 17, "开" if on else "关", 48, "#FFFFFF", CAPTION_INK, 6))
            return d
        _both(pic, name, switch)
