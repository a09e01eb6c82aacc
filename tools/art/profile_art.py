"""Pictures of the children's profiles: the avatars (Velo in eight feathers, each on a candy
disc), the add card, the chooser's title and buttons, the add-a-child window and the switch
button of the home's settings panel."""
from mascot import owl
from svgkit import CANDY, OUTLINE, Doc, candy_circle, circle, fit_size, rrect, ribbon, text, window

# (disc colour, body light/dark, wing, cap, cap dark); the first is Velo himself.
AVATARS = [
    ("blue", ("#FFC45E", "#FF9C2A"), "#F28A1C", "#2F5DA8", "#21427A"),
    ("green", ("#D9A878", "#A86B3C"), "#8E5528", "#C8407A", "#8E2A56"),
    ("pink", ("#E4E4EC", "#A9A9B8"), "#8C8C9E", "#5DB82A", "#387500"),
    ("purple", ("#FFFFFF", "#E6E1D6"), "#CFC6B4", "#EE4235", "#A30000"),
    ("yellow", ("#FFC2DC", "#FF7EB3"), "#E8609A", "#2F9CEB", "#1A68AD"),
    ("orange", ("#B7EE84", "#6CC23A"), "#4E9A24", "#9166EC", "#5E3CB0"),
    ("teal", ("#A8D8FF", "#4D9EE8"), "#2F7CC4", "#FF9A1F", "#D06400"),
    ("red", ("#DCC6FF", "#9E78F0"), "#7D56D6", "#22B8A7", "#137E73"),
]

AVATAR = 300


def avatar(doc, cx, cy, size, index):
    disc, body, wing, cap, cap_dark = AVATARS[index]
    top, base, _ = CANDY[disc]
    rad = size / 2 - 6
    parts = [circle(cx, cy, rad, doc.linear([(0, top), (1, base)]), OUTLINE, max(4, size * 0.025))]
    parts.append(owl(doc, cx, cy + size * 0.1, size / 300 * 0.95, eyes="open", cap=True, shadow=False,
                     palette={"body": body, "wing": wing, "cap": cap, "cap_dark": cap_dark}))
    return "".join(parts)


def draw(pic, icon, button, round_button):
    for i in range(len(AVATARS)):
        d = Doc(AVATAR, AVATAR)
        d.add(avatar(d, AVATAR / 2, AVATAR / 2, AVATAR, i))
        pic(f"profile_avatar_{i}", d)
    # The ring around the avatar chosen in the add window, and the add card.
    d = Doc(AVATAR + 40, AVATAR + 40)
    c = (AVATAR + 40) / 2
    d.add(circle(c, c, c - 10, "none", "#FFFFFF", 18), circle(c, c, c - 10, "none", "#FFD23F", 11))
    pic("profile_avatar_ring", d)
    d = Doc(AVATAR, AVATAR)
    d.add(circle(AVATAR / 2, AVATAR / 2, AVATAR / 2 - 8, "#FFFEF6", "#C4C4C4", 8,
                 extra='stroke-dasharray="26 16"'))
    d.add(icon("plus", AVATAR / 2, AVATAR / 2, 150, "#5DB82A"))
    pic("profile_add_card", d)
    # The name plate under each card: the scene writes the name on it.
    d = Doc(340, 96)
    d.add(rrect(6, 6, 328, 84, 42, d.linear([(0, "#FFFFFF"), (1, "#FFF3D0")]), OUTLINE, 5))
    pic("profile_name_plate", d)

    d = Doc(900, 170)
    rb, (fy, fh) = ribbon(d, 130, 10, 640, 140, "orange", "谁在学习？")
    d.add(rb)
    pic("profile_title", d)
    # What a child or a parent presses here is at least 128 units high on the phone too:
    # the phone's own pictures, drawn at its scale.
    for phone in (False, True):
        h = 130 if phone else 120
        button("profile_manage_button", 300, h, "purple", "管理", icon_kind="gear", phone=phone)
        button("profile_done_button", 300, h, "green", "完成", icon_kind="check", phone=phone)
        button("profile_ok_button", 340, h, "green", "确定", phone=phone)
        button("profile_cancel_button", 340, h, "orange", "取消", phone=phone)
        round_button("profile_delete_button", 130 if phone else 110, "red", "close", down=True,
                     phone=phone)

    # The add-a-child window: the scene puts the name field, eight avatars and two buttons on it.
    d = Doc(1500, 1060)
    d.add(window(d, 10, 60, 1480, 990, header="添加小朋友", header_colour="green"))
    pic("profile_add_window", d)

    # The switch button of the home's settings panel, like the others there: its name under
    # its icon, as large as a finger on the phone, at the phone's own scale. The panel's fixed
    # buttons fill its band, so the switch hangs under it on a tail of the same cream, as wide
    # as the panel's pill and reaching up behind it (the program places both in the panel's
    # units on both classes).
    for phone, side, pill in [(False, 108, 114), (True, 136, 144)]:
        rad = side * 0.33
        cx, ccy = side / 2, rad + 4
        d = Doc(side, side)
        body, cy = candy_circle(d, cx, ccy, rad, "pink")
        d.add(body, icon("user", cx, cy, rad * 1.2))
        label = "换小朋友"
        d.add(text(cx, side - 6, label, fit_size(label, side * 0.96, side * 0.22), OUTLINE))
        pic("profile_button", d, phone)
        w, h = pill + 4, side + 44
        d = Doc(w, h)
        d.add(rrect(2, 2, pill, h - 4, pill / 2, d.linear([(0, "#FFE9B8"), (1, "#FFF3D0")]), OUTLINE,
                    5))
        d.add(rrect(12, 12, pill - 20, h - 24, (pill - 20) / 2, "none", "#F0C98A", 3,
                    extra='stroke-dasharray="9 7"'))
        pic("profile_panel_tail", d, phone)
