"""The edit tool bar's template (103): its buttons in a row (faces "ET_<face>U/D.png" of
make_resources.py), the step spin, the track, channel, kind and controller combos, the all/track
pair and the editors' position and value text."""
from layout import at, combo, control, radio, with_props, write_fixed

BUTTONS = [1011, 1022, 1012, 1005, 1013, 1014, 1015, 1016, 1017, 1018, 1020, 1019, 1161, 1021,
           1024, 1027, 1026, 1028, 1029, 1030, 1023]
HEIGHT = 30


def layouts():
    placed = []
    x = 2
    for number in BUTTONS:
        placed.append(at(x, 3, 24, 24, control("CZelBtn", number)))
        x += 25
    placed.append(at(x, 3, 18, 24, with_props(
        control("QSpinBox", 1004), buttonSymbols="enum:QAbstractSpinBox::UpDownArrows")))
    x += 24
    # The channel combo's item i is channel i + 1, the kind combo's items the controller
    # pane's kinds in their order.
    items = {1083: [str(c) for c in range(1, 17)],
             1084: ["Control", "Wheel", "Channel After Touch", "Tempo", "Velocity"]}
    for number, width in ((1080, 150), (1083, 48), (1084, 120), (1085, 190)):
        placed.append(at(x, 4, width, 22, combo(number, items.get(number, []))))
        x += width + 4
    placed.append(at(x, 6, 54, 18, radio(1087, "all")))
    placed.append(at(x + 56, 6, 62, 18, radio(1088, "track")))
    x += 122
    placed.append(at(x, 5, 190, 20, with_props(
        control("QLabel", 1025), frameShape="enum:QFrame::Panel",
        frameShadow="enum:QFrame::Sunken")))
    x += 194
    write_fixed(dlg.EditBar, "Edit", (x, HEIGHT), placed)
