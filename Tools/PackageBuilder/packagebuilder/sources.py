"""Reading the human-readable sources of a package variant."""
import json
import os
import re

NAME_RULE = re.compile(r"^[A-Za-z0-9_-]+\.[a-z0-9]+$")
MAX_FILE_NAME = 50
MAX_IMAGE_NAME = 43  # "seldis_" + name stays within the file-name limit


class SourceError(Exception):
    pass


def _no_duplicates(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise SourceError("duplicate key %r" % key)
        result[key] = value
    return result


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=_no_duplicates)
    except (OSError, ValueError, SourceError) as e:
        raise SourceError("%s: /: %s" % (path, e))


def file_name_problem(name, image=False):
    """Why a package file name is refused, or None.

    The HMI joins these names to volume and host paths and takes an image's format
    from everything after the first dot, so only one plain component with one dot
    and a lower-case extension is accepted.
    """
    if not isinstance(name, str):
        return "file name must be a string"
    if not NAME_RULE.match(name):
        return "file name %r must be [A-Za-z0-9_-]+ and one '.' with a lower-case extension" % name
    limit = MAX_IMAGE_NAME if image else MAX_FILE_NAME
    if len(name) > limit:
        return "file name %r longer than %d characters" % (name, limit)
    return None


class Texts:
    """Text names in source order; the id of a name is 1 + its position."""

    def __init__(self, path, languages):
        self.path = path
        raw = load_json(path)
        self.names = [n for n in raw if not n.startswith("_")]
        self.ids = {n: i + 1 for i, n in enumerate(self.names)}
        self.by_language = {}
        self.problems = []
        for lang in languages:
            texts = [None]
            for n in self.names:
                entry = raw[n]
                text = entry.get(lang, entry.get("en")) if isinstance(entry, dict) else None
                if not isinstance(text, str):
                    self.problems.append((n, "no text for %r and no \"en\" text" % lang))
                    text = ""
                texts.append(text)
            self.by_language[lang] = texts

    def text(self, lang, text_id):
        texts = self.by_language[lang]
        return texts[text_id] if 0 < text_id < len(texts) else None


def uidl_entries(variant_dir):
    """The UIDL entries of a variant with the file and index each came from."""
    folder = os.path.join(variant_dir, "uidl")
    entries = []
    if not os.path.isdir(folder):
        # A variant that includes another one may bring no entries of its own.
        return entries
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        data = load_json(path)
        if not isinstance(data, list):
            raise SourceError("%s: /: a UIDL source is an array of entries" % path)
        rel = os.path.relpath(path, os.path.dirname(os.path.dirname(variant_dir)))
        for i, entry in enumerate(data):
            entries.append((rel, i, entry))
    return entries
