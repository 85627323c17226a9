"""Finding a variant in the source folders and merging the variants it includes."""
import os

from .problems import join
from .sources import SourceError, load_json, uidl_entries
from .uidl import TABLE_NAMES, is_uint
DROP_KEYS = ("screens", "tables", "parameters", "failures")
# Members that belong to one package.json and are never inherited.
OWN_ONLY = ("include", "drop")


def classify(entry):
    """(kind, key) of a raw UIDL entry, as the reader indexes it."""
    if not isinstance(entry, dict):
        return "other", None
    if is_uint(entry.get("screen_id")):
        return "screen", entry["screen_id"]
    if is_uint(entry.get("id")):
        return "parameter", entry["id"]
    if is_uint(entry.get("cfunct_id")):
        return "cfunct", entry["cfunct_id"]
    if isinstance(entry.get("type"), str) and entry["type"] in TABLE_NAMES:
        return "table", entry["type"]
    return "other", None


def _has_control_ids(entry):
    return bool(entry.get("control_ids"))


def rel_path(source_dir, *parts):
    return os.path.join(os.path.basename(os.path.normpath(source_dir)), *parts)


class Variants:
    """The source folders: the first holds common/, later ones only variant folders."""

    def __init__(self, source_dirs, problems):
        self.source_dirs = list(source_dirs)
        self.problems = problems
        for d in self.source_dirs[1:]:
            if os.path.isdir(os.path.join(d, "common")):
                problems.add(rel_path(d, "common"), "/", "only the first source folder may hold common/")

    def find(self, name, wanted_by):
        """The source folder holding variant NAME; SourceError when none or several do."""
        if not name or name == "common" or os.sep in name or name in (".", ".."):
            raise SourceError("%s: include: %r is no variant name" % (wanted_by, name))
        found = [d for d in self.source_dirs if os.path.isfile(os.path.join(d, name, "package.json"))]
        if not found:
            raise SourceError("%s: /: variant %r is in none of the sources (%s)"
                              % (wanted_by, name, ", ".join(self.source_dirs)))
        if len(found) > 1:
            raise SourceError("%s: /: variant %r is in more than one source (%s)"
                              % (wanted_by, name, ", ".join(found)))
        return found[0]

    def load(self, name, chain=(), wanted_by="--variant"):
        """(merged package.json, merged UIDL entries, package.json path of NAME)."""
        source = self.find(name, wanted_by)
        pkg_path = os.path.join(source, name, "package.json")
        rel = rel_path(source, name, "package.json")
        if name in chain:
            raise SourceError("%s: include: include cycle %s" % (rel, " -> ".join(list(chain) + [name])))
        own = load_json(pkg_path)
        if not isinstance(own, dict):
            raise SourceError("%s: /: a package.json is a map" % rel)
        entries = uidl_entries(os.path.join(source, name))
        include = own.get("include")
        if include is None:
            if "drop" in own:
                self.problems.add(rel, "drop", "\"drop\" needs an \"include\"")
            return {k: v for k, v in own.items() if k not in OWN_ONLY}, entries, rel
        if not isinstance(include, str):
            raise SourceError("%s: include: the include is a variant name" % rel)
        base_pkg, base_entries, _ = self.load(include, tuple(chain) + (name,), rel)
        base_entries = self._drop(base_entries, own.get("drop", {}), rel)
        pkg = dict(base_pkg)
        pkg.update({k: v for k, v in own.items() if k not in OWN_ONLY})
        return pkg, merge(base_entries, entries), rel

    def _drop(self, entries, drop, rel):
        if not isinstance(drop, dict):
            self.problems.add(rel, "drop", "\"drop\" is a map of %s" % ", ".join(DROP_KEYS))
            return entries
        for key, values in drop.items():
            if key not in DROP_KEYS:
                self.problems.add(rel, join("drop", key), "unknown drop key %r" % key)
            elif not isinstance(values, list):
                self.problems.add(rel, join("drop", key), "a drop list is an array")
        kinds = {"screens": "screen", "tables": "table", "parameters": "parameter"}
        kept = list(entries)
        for key, kind in kinds.items():
            for i, value in enumerate(drop.get(key, []) if isinstance(drop.get(key), list) else []):
                before = len(kept)
                kept = [e for e in kept if classify(e[2]) != (kind, value)]
                if len(kept) == before:
                    self.problems.add(rel, join(join("drop", key), i), "nothing to drop: %r" % (value,))
        codes = drop.get("failures", []) if isinstance(drop.get("failures"), list) else []
        if codes:
            kept, left = _drop_failures(kept, codes)
            for i, code in enumerate(codes):
                if code in left:
                    self.problems.add(rel, join(join("drop", "failures"), i), "nothing to drop: %r" % (code,))
        return kept


def _failures_of(entry):
    failures = entry.get("failures")
    return failures if isinstance(failures, list) else None


def _code(failure):
    return failure.get("user_trouble_code") if isinstance(failure, dict) else None


def _drop_failures(entries, codes):
    left = set(codes)
    out = []
    for src, idx, entry in entries:
        if classify(entry) == ("table", "failure_content_table") and _failures_of(entry) is not None:
            found = {_code(f) for f in entry["failures"]} & left
            left -= found
            entry = dict(entry)
            entry["failures"] = [f for f in entry["failures"] if _code(f) not in codes]
        out.append((src, idx, entry))
    return out, left


def _merge_table(base, own):
    merged = dict(base)
    for key, value in own.items():
        if key == "failures" and _failures_of(base) is not None and isinstance(value, list):
            failures = list(base["failures"])
            for failure in value:
                at = next((i for i, f in enumerate(failures)
                           if _code(failure) is not None and _code(f) == _code(failure)), None)
                if at is None:
                    failures.append(failure)
                else:
                    failures[at] = failure
            merged[key] = failures
        else:
            merged[key] = value
    return merged


def merge(base, own):
    """The included entries with the own entries merged over them (see the builder's notes)."""
    merged = list(base)
    from_base = {id(item) for item in base}
    for item in own:
        src, idx, entry = item
        kind, key = classify(entry)
        same = [i for i, e in enumerate(merged) if classify(e[2]) == (kind, key)]
        if kind == "screen":
            if _has_control_ids(entry):
                at = same[-1] + 1 if same else len(merged)
                merged.insert(at, item)
            else:
                generic = [i for i in same if not _has_control_ids(merged[i][2])]
                if generic:
                    merged[generic[0]] = item
                    for i in reversed(generic[1:]):
                        del merged[i]
                else:
                    merged.insert(same[-1] + 1 if same else len(merged), item)
        elif kind in ("parameter", "cfunct") and any(id(merged[i]) in from_base for i in same):
            # Only included definitions are replaced: a variant's own duplicate stays an error.
            merged[next(i for i in same if id(merged[i]) in from_base)] = item
        elif kind == "table" and same:
            merged[same[0]] = (src, idx, _merge_table(merged[same[0]][2], entry))
        else:
            merged.append(item)
    return merged
