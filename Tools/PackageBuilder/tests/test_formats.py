import struct
import unittest

from PIL import Image

from packagebuilder import dta, mpack, records, sif, translation
from packagebuilder.sources import file_name_problem


class TranslationFile(unittest.TestCase):
    def test_every_offset_lands_on_the_str_of_its_text(self):
        texts = [None, "Hilfe", None, "x" * 40, "Förderhöhe \\arg0", "y" * 300]
        data = translation.encode(["1", "t-1", "PB"], "Deutsch", [["f1n.sif", 1, ""]], texts)
        top = mpack.unpackb(data)
        self.assertEqual(top["KeyMap"], {})
        self.assertEqual(len(top["Data"]["offsets"].data), 4 * len(texts))
        self.assertEqual(struct.unpack_from(">I", top["Data"]["offsets"].data, 0)[0], 0)
        for text_id, text in enumerate(texts):
            with self.subTest(text_id=text_id):
                self.assertEqual(translation.text_at(data, text_id), text)
        self.assertIsNone(translation.text_at(data, len(texts)))


def glyph(width, height, grey=255):
    return sif.Glyph(width, height, 0, 1, width + 1, [[grey] * width for _ in range(height)])


class SifLayout(unittest.TestCase):
    def test_two_ranges_split_around_a_missing_code(self):
        glyphs = {c: glyph(7, 2) for c in (0x41, 0x42, 0x44, 0x7F)}
        glyphs[0x42] = glyph(8, 3, 0x88)
        data = sif.encode(sif.Font(15, 12, 7, 9, glyphs))
        ysize, ydist, baseline, _, _, ranges = sif.decode_header(data)
        self.assertEqual((ysize, ydist, baseline), (15, 15, 12))
        self.assertEqual(ranges, [(0x41, 0x42), (0x44, 0x44), (0x7F, 0x7F)])
        self.assertIsNone(sif.record_of(data, 0x43))
        records_end = 16 + 4 * 3 + 16 * 4
        a, b, d = (sif.record_of(data, c) for c in (0x41, 0x42, 0x44))
        self.assertEqual(a[5], records_end)
        self.assertEqual(b[5], a[5] + 2 * ((7 + 1) // 2))   # width 7: 4 bytes a row
        self.assertEqual(d[5], b[5] + 3 * (8 // 2))           # width 8: 4 bytes a row
        self.assertEqual(data[b[5]], 0x88)                    # grey 0x88 -> nibble 8, both pixels
        self.assertEqual(data[a[5] + 3], 0xF0)                # odd width leaves the low nibble unused

    def test_rendered_font_has_code_127_and_the_german_letters(self):
        font = sif.render("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, False, sif.BASE_CODES)
        data = sif.encode(font)
        self.assertEqual(sif.decode_header(data)[0], 15)
        for code in (0x7F, ord("ä"), ord("ß"), 0xB0, 0x3A9):
            self.assertIsNotNone(sif.record_of(data, code), hex(code))
        self.assertEqual(sif.record_of(data, 0x20)[:2], (0, 0))


class StreamedBitmaps(unittest.TestCase):
    def check(self, img, fmt, bpp, colours, trans):
        data = dta.encode(img)
        _, f, w, h, bpl, b, n, t = dta.header_fields(data)
        self.assertEqual((f, w, h, b, n, t), (fmt, img.width, img.height, bpp, colours, trans))
        self.assertEqual(bpl, (w * bpp + 7) // 8)
        self.assertEqual(len(data), 16 + 4 * n + bpl * h)
        return data

    def test_formats_and_row_sizes(self):
        two = Image.new("RGBA", (9, 2), (255, 0, 0, 255))
        two.putpixel((0, 0), (0, 0, 255, 255))
        data = self.check(two, 100, 1, 2, 0)
        self.assertEqual(data[16 + 8], 0x7F)  # pixel 0 is the blue entry (index 0) in the top bit
        self.assertEqual(struct.unpack_from("<I", data, 16)[0], 0xFF0000)  # blue in bits 16-23
        sixteen = Image.new("RGBA", (5, 3), (0, 0, 0, 0))
        for i in range(12):
            sixteen.putpixel((i % 5, i // 5), (i * 20, 0, 0, 255))
        self.check(sixteen, 100, 4, 13, 1)
        grey = Image.new("RGBA", (3, 100))
        grey.putdata([(i, i, i, 255) for i in range(200)] + [(0, 0, 0, 255)] * 100)
        self.check(grey, 100, 8, 200, 0)
        soft = Image.new("RGBA", (4, 2), (10, 20, 30, 128))
        data = self.check(soft, 16, 32, 0, 0)
        self.assertEqual(struct.unpack_from("<I", data, 16)[0], 10 | 20 << 8 | 30 << 16 | 127 << 24)
        many = Image.new("RGBA", (300, 1))
        many.putdata([(i % 256, i // 256, 7, 255) for i in range(300)])
        data = self.check(many, 17, 24, 0, 0)
        self.assertEqual(data[16:19], bytes([0, 0, 7]))


class Names(unittest.TestCase):
    def test_naming_rule(self):
        cases = [("boot.dta", False, True), ("de.tr", False, True), ("a-b_C9.sif", False, True),
                 ("x.DTA", False, False), ("a.b.dta", False, False), ("../x.dta", False, False),
                 ("a\\b.dta", False, False), ("a b.dta", False, False), ("noext", False, False),
                 ("a" * 46 + ".dta", False, True), ("a" * 40 + ".dta", True, False),
                 ("a" * 39 + ".dta", True, True), ("a" * 47 + ".dta", False, False)]
        for name, image, ok in cases:
            with self.subTest(name=name, image=image):
                self.assertEqual(file_name_problem(name, image) is None, ok)

    def test_logo_settings_record(self):
        data = records.logo_settings("boot.dta", "pkg.dta")
        self.assertEqual(data[:16], bytes.fromhex("0000000001000000000200000000 0000".replace(" ", "")))
        self.assertEqual(len(data), 16 + 4 + 512)
        self.assertEqual(data[20:29], b"boot.dta\0")
        self.assertEqual(data[276:284], b"pkg.dta\0")


if __name__ == "__main__":
    unittest.main()
