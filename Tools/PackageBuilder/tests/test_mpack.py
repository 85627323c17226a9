import math
import unittest

from packagebuilder import mpack


class PackerBytes(unittest.TestCase):
    def test_encodings_against_hand_computed_bytes(self):
        cases = [
            (0, "00"), (127, "7f"), (128, "cc80"), (255, "ccff"), (256, "cd0100"),
            (65535, "cdffff"), (65536, "ce00010000"), (2**32 - 1, "ceffffffff"),
            (-1, "ff"), (-32, "e0"), (-33, "d0df"), (-129, "d1ff7f"), (-2**31, "d280000000"),
            (1.5, "ca3fc00000"), (True, "c3"), (False, "c2"), (None, "c0"),
            ("", "a0"), ("a" * 31, "bf" + "61" * 31), ("a" * 32, "d920" + "61" * 32),
            ("a" * 255, "d9ff" + "61" * 255), ("a" * 256, "da0100" + "61" * 256),
            (mpack.Ext(b"\x01\x02\x03\x04"), "d60001020304"),
            (mpack.Ext(b"\x01\x02\x03"), "c7030001" + "0203"),
            ([1, 2], "920102"), ({1: "x"}, "8101a178"),
        ]
        for value, expected in cases:
            with self.subTest(value=value if not isinstance(value, str) else len(value)):
                self.assertEqual(mpack.packb(value).hex(), expected)

    def test_refuses_what_the_readers_cannot_read(self):
        for value in (2**32, -2**31 - 1, math.nan, math.inf, 1e300):
            with self.subTest(value=value):
                with self.assertRaises(mpack.PackError):
                    mpack.packb(value)

    def test_round_trip_through_the_minimal_decoder(self):
        value = {"Version": ["1", "x", "y"], "Data": [{4: "screen_home", 39: -5, 67: 0.5}, [], {}]}
        self.assertEqual(mpack.unpackb(mpack.packb(value)), value)
        self.assertIsInstance(mpack.unpackb(bytes.fromhex("cb3ff8000000000000")), mpack.Float64)


if __name__ == "__main__":
    unittest.main()
