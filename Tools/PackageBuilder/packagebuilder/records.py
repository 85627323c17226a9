"""Settings record files: a 16-byte header, then key + fixed-size records."""
import struct

LOGO_RECORD_SIZE = 512
LOGO_NAME_SIZE = 256


def header(record_size):
    return struct.pack("<B3xIIHH", 0, 1, record_size, 0, 0)


def logo_settings(boot_logo, package_logo):
    def field(name):
        data = name.encode("ascii")
        if len(data) >= LOGO_NAME_SIZE:
            raise ValueError("logo name too long: %r" % name)
        return data.ljust(LOGO_NAME_SIZE, b"\0")
    return header(LOGO_RECORD_SIZE) + struct.pack("<I", 0) + field(boot_logo) + field(package_logo)


def is_valid_logo_name(name):
    """The HMI accepts bytes 0x41-0x7A, digits, '.', '_' and '-' in a logo name."""
    return bool(name) and all(0x41 <= ord(ch) <= 0x7A or ch.isdigit() or ch in "._-" for ch in name)
