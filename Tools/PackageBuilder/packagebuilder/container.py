"""The resource container every MessagePack file of the package shares."""
from . import mpack

VERSION_MAX = 74


def version_triple(variant, revision, tool_version):
    triple = ["1", "%s-%s" % (variant, revision), "PackageBuilder %s" % tool_version]
    for text in triple:
        if len(text.encode("utf-8")) > VERSION_MAX:
            raise mpack.PackError("version string longer than %d bytes: %r" % (VERSION_MAX, text))
    return triple


def keymap(names):
    """Every name of a table at its row number; a name left out logs at every open."""
    return {name: number for number, name in enumerate(names)}


def pack_container(version, names, data):
    return mpack.packb({"Version": version, "KeyMap": keymap(names) if names else {}, "Data": data})
