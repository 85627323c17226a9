"""The window's skin: the unit's front and its keys as Windows BMP files."""
import os

from PIL import Image, ImageDraw, ImageFont

BACKGROUND_SIZE = (1920, 2018)
DISPLAY = (712, 747, 480, 272)
# file stem -> (size, position, caption)
BUTTONS = {
    "button_wheel_ok": ((71, 62), (917, 1202), "OK"),
    "button_back": ((75, 53), (751, 1052), "BACK"),
    "button_context": ((75, 53), (1079, 1052), "MENU"),
    "button_wheel_left": ((62, 62), (887, 1116), "<"),
    "button_wheel_right": ((62, 62), (955, 1116), ">"),
    "button_w559": ((150, 50), (676, 1159), "W559"),
    "button_e404": ((150, 50), (676, 1214), "E404"),
}
PALETTE = [
    (0x1E, 0x22, 0x28), (0x3A, 0x40, 0x48), (0x5A, 0x62, 0x6C), (0xB8, 0xBE, 0xC6),
    (0x00, 0x00, 0x00), (0x00, 0x9A, 0x80), (0xE6, 0xE6, 0xE6), (0x80, 0x88, 0x92),
]


def _font(font_dir, size):
    return ImageFont.truetype(os.path.join(font_dir, "DejaVuSans-Bold.ttf"), size)


def background(font_dir):
    """8-bit with a palette: a 24-bit picture of this size would be about 11.6 MB."""
    img = Image.new("P", BACKGROUND_SIZE, 0)
    img.putpalette([v for rgb in PALETTE for v in rgb] + [0] * (768 - 3 * len(PALETTE)))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([560, 560, 1360, 1460], radius=60, fill=1, outline=2, width=6)
    x, y, w, h = DISPLAY
    d.rectangle([x - 12, y - 12, x + w + 11, y + h + 11], fill=2)
    d.rectangle([x, y, x + w - 1, y + h - 1], fill=4)
    d.ellipse([850, 1090, 1038, 1278], fill=2, outline=3, width=4)
    for _, (size, (bx, by), _) in BUTTONS.items():
        d.rectangle([bx - 3, by - 3, bx + size[0] + 2, by + size[1] + 2], fill=0)
    d.ellipse([1230, 700, 1250, 720], fill=5)
    d.ellipse([1230, 740, 1250, 760], fill=7)
    d.text((x, y - 60), "SIMBRA", fill=6, font=_font(font_dir, 32))
    return img


def button(font_dir, size, caption, pressed):
    face, text = ((0x00, 0x9A, 0x80), (255, 255, 255)) if pressed else ((0xB8, 0xBE, 0xC6), (0x1E, 0x22, 0x28))
    img = Image.new("RGB", size, (0x1E, 0x22, 0x28))
    d = ImageDraw.Draw(img)
    inset = 4 if pressed else 1
    d.rounded_rectangle([inset, inset, size[0] - 1 - inset, size[1] - 1 - inset], radius=8, fill=face,
                        outline=(0x5A, 0x62, 0x6C), width=2)
    font = _font(font_dir, 16)
    box = d.textbbox((0, 0), caption, font=font)
    d.text(((size[0] - (box[2] - box[0])) // 2 - box[0], (size[1] - (box[3] - box[1])) // 2 - box[1]),
           caption, fill=text, font=font)
    return img


def write(folder, font_dir):
    os.makedirs(folder, exist_ok=True)
    background(font_dir).save(os.path.join(folder, "background_large.bmp"))
    for stem, (size, _, caption) in BUTTONS.items():
        for state in ("normal", "pressed"):
            button(font_dir, size, caption, state == "pressed").save(
                os.path.join(folder, "%s_%s.bmp" % (stem, state)))
