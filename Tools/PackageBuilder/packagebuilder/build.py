"""One package variant from its sources to the output folder."""
import json
import os
import re
import shutil
from io import BytesIO

from . import TOOL_VERSION, container, dta, pumptable, records, sif, skin, translation
from .artwork import Artwork
from .keytables import CFP_KEYS, GENERIC_KEYS, GENERIC_NUMBERS, STYLE_KEYS, STYLE_IMAGE_SLOTS, UIDL_KEYS
from .problems import Problems, join
from .sources import Texts, file_name_problem, load_json
from .uidl import Uidl
from .variants import Variants, rel_path

PACKAGE_MAX = 4_000_000
CACHE_MAX_BYTES = 3_500_000
CACHE_MAX_FILES = 900
CACHED_EXTENSIONS = ("dta", "gif", "jpeg", "png")
VOLUME_BYTES = 6_291_456
FONT_MARKUP = re.compile(r"\\f(\d+)")
REQUIRED_FONTS = [(n, s) for n in range(1, 6) for s in ("", "b")] + [(1, "i"), (2, "i")]
DEFAULT_FONT_DIR = "/usr/share/fonts/truetype/dejavu"


PACKAGE_MEMBERS = {"name": str, "description": str, "uidl": str, "style": str, "cfp": str,
                   "translation": list, "languages": dict}
FONT_MEMBERS = {"file": str, "number": int, "style": str, "ttf": str, "size": int}



def _generic(entry):
    """The entry with its names turned into the generic key table's numbers, in order."""
    return {GENERIC_NUMBERS[name]: value for name, value in entry.items()}

class Package:
    def __init__(self, sources, variant, font_dir=DEFAULT_FONT_DIR):
        self.source_dirs = [sources] if isinstance(sources, str) else list(sources)
        self.source_dir = self.source_dirs[0]
        self.variant = variant
        self.font_dir = font_dir
        self.problems = Problems()
        self.loaded = False
        self.files = {}       # file name -> bytes, in description order
        self.file_ids = {}

    def _rel(self, *parts):
        return rel_path(self.source_dir, *parts)

    # --- reading and checking ---------------------------------------------------------

    def load(self):
        """Reads the sources; on a fault that leaves nothing to check, stops with loaded False."""
        common = os.path.join(self.source_dir, "common")
        variants = Variants(self.source_dirs, self.problems)
        self.pkg, entries, self.pkg_rel = variants.load(self.variant)
        self.fonts = load_json(os.path.join(common, "fonts.json"))
        if not self._members_present():
            return
        self.languages = [iso for iso, _ in self.pkg["translation"]]
        self.texts = Texts(os.path.join(common, "texts.json"), self.languages)
        for name, message in self.texts.problems:
            self.problems.add(self._rel("common", "texts.json"), name, message)
        self.style = load_json(os.path.join(common, "style.json"))
        image_dir = os.path.join(common, "images")
        self.art = Artwork(load_json(os.path.join(common, "artwork.json")), self.font_dir,
                           image_dir if os.path.isdir(image_dir) else None)
        self.uidl = Uidl(entries, self.texts, self.problems)
        self.loaded = True

    def _members_present(self):
        """Every member the rest of the build reads, each missing one as one problem line."""
        ok = True
        for key, kind in PACKAGE_MEMBERS.items():
            if not isinstance(self.pkg.get(key), kind):
                self.problems.add(self.pkg_rel, key, "required member %r missing or not a %s"
                                  % (key, kind.__name__))
                ok = False
        if isinstance(self.pkg.get("translation"), list) and isinstance(self.pkg.get("languages"), dict):
            for i, pair in enumerate(self.pkg["translation"]):
                if not (isinstance(pair, list) and len(pair) == 2 and all(isinstance(x, str) for x in pair)):
                    self.problems.add(self.pkg_rel, join("translation", i),
                                      "a translation is [ISO code, file name]")
                    ok = False
                elif not isinstance(self.pkg["languages"].get(pair[0]), str):
                    self.problems.add(self.pkg_rel, join("languages", pair[0]),
                                      "required member %r missing: the language's display name" % pair[0])
                    ok = False
        src = self._rel("common", "fonts.json")
        if not isinstance(self.fonts, list):
            self.problems.add(src, "/", "fonts.json is an array of fonts")
            return False
        for i, font in enumerate(self.fonts):
            if not isinstance(font, dict):
                self.problems.add(src, join("", i), "a font is a map")
                ok = False
                continue
            for key, kind in FONT_MEMBERS.items():
                if not isinstance(font.get(key), kind) or isinstance(font.get(key), bool):
                    self.problems.add(src, join(join("", i), key), "required member %r missing or not a %s"
                                      % (key, kind.__name__))
                    ok = False
        return ok

    def check(self):
        if not self.loaded:
            return
        self.uidl.check()
        self._check_package()
        self._check_style()
        self._check_fonts()
        self._collect_images()

    def _check_package(self):
        src = self.pkg_rel
        for key in ("description", "uidl", "style", "cfp"):
            problem = file_name_problem(self.pkg.get(key))
            if problem:
                self.problems.add(src, key, problem)
        if len(self.pkg["description"].encode()) > 255:
            self.problems.add(src, "description", "longer than 255 bytes")
        if "en" not in self.languages:
            self.problems.add(src, "translation", "an \"en\" translation is required")
        for i, (iso, name) in enumerate(self.pkg["translation"]):
            problem = file_name_problem(name)
            if problem or len(iso.encode()) > 15:
                self.problems.add(src, join(join("translation", i), 1), problem or "ISO code too long")
        for key in ("bootup_image", "package_download_image"):
            name = self.pkg.get(key)
            if name and not records.is_valid_logo_name(name):
                self.problems.add(src, key, "%r is no valid logo name" % name)

    def _check_style(self):
        src = self._rel("common", "style.json")
        colours = self.style.get("colors", [])
        if len(colours) != 57:
            self.problems.add(src, "colors", "exactly 57 colours are needed, found %d" % len(colours))
        self.colour_values = []
        for i, text in enumerate(colours):
            try:
                value = int(text, 16)
                if not text.lower().startswith("0x") or not 0 <= value <= 0xFFFFFFFF:
                    raise ValueError
                self.colour_values.append(value)
            except (TypeError, ValueError):
                self.problems.add(src, join("colors", i), "colour %r is not \"0xAARRGGBB\"" % (text,))
        images = self.style.get("images", {})
        for name in images:
            if name not in STYLE_IMAGE_SLOTS:
                self.problems.add(src, join("images", name), "unknown image slot %r" % name)
        for slot in STYLE_IMAGE_SLOTS:
            if slot not in images:
                self.problems.add(src, join("images", slot), "every image slot needs an image")

    def _check_fonts(self):
        src = self._rel("common", "fonts.json")
        given = [(f["number"], f["style"]) for f in self.fonts]
        for pair in REQUIRED_FONTS:
            if pair not in given:
                self.problems.add(src, "/", "font number %d style %r is missing" % pair)
        if len(self.fonts) > 20:
            self.problems.add(src, "/", "at most 20 fonts per language")
        for i, f in enumerate(self.fonts):
            problem = file_name_problem(f["file"])
            if problem:
                self.problems.add(src, join(i, "file"), problem)
            if not os.path.isfile(os.path.join(self.font_dir, f["ttf"])):
                self.problems.add(src, join(i, "ttf"), "TrueType file %r not in %s" % (f["ttf"], self.font_dir))
        used = set()
        numbers = {f["number"] for f in self.fonts}
        for lang in self.languages:
            for tid in sorted(self.uidl.used_texts):
                text = self.texts.text(lang, tid)
                used |= {ord(ch) for ch in text if ch != "\n"}
                for n in FONT_MARKUP.findall(text):
                    if int(n) not in numbers:
                        self.problems.add(self._rel("common", "texts.json"), self.texts.names[tid - 1],
                                          "font number %s in %r is not in the header" % (n, lang))
        self.font_codes = sorted(set(sif.BASE_CODES) | used)

    def _collect_images(self):
        wanted = {}  # file name -> where it is used
        for slot, name in self.style.get("images", {}).items():
            wanted.setdefault(name, (self._rel("common", "style.json"), join("images", slot), True))
        for name in sorted(self.uidl.images):
            wanted.setdefault(name, ("uidl", "images", True))
        pkg_src = self.pkg_rel
        for key in ("bootup_image", "package_download_image"):
            name = self.pkg.get(key)
            if name:
                wanted.setdefault(name, (pkg_src, key, False))
        download = self.pkg.get("package_download_image")
        if download:
            base, _, ext = download.partition(".")
            for iso in self.languages:
                wanted.setdefault("%s_%s.%s" % (base, iso, ext), (pkg_src, "package_download_image", False))
        if any(e.get("type") == "country_list" for e in self._all_elements()):
            for iso in sorted(self.art.flags.get("countries", {})):
                wanted.setdefault("IMG_Flag_%s_3.dta" % iso, ("artwork", "flags", False))
        self.image_names = []
        for name, (src, path, variants) in wanted.items():
            problem = file_name_problem(name, image=True)
            if problem:
                self.problems.add(src, path, problem)
            elif not self.art.exists(name):
                self.problems.add(src, path, "image %r has no source" % name)
            else:
                names = self.art.with_variants(name) if variants else [name]
                self.image_names += [n for n in names if n not in self.image_names]
        self.image_names.sort()

    def _all_elements(self):
        for _, _, entry in self.uidl.entries:
            if "screen_id" in entry:
                for item in entry.get("items", []):
                    if isinstance(item, dict):
                        yield item

    # --- making the files -------------------------------------------------------------

    def make(self):
        revision = str(self.pkg.get("revision", "1"))
        self.version = container.version_triple(self.variant, revision, TOOL_VERSION)
        v = self.version
        self.files[self.pkg["uidl"]] = container.pack_container(v, UIDL_KEYS, self.uidl.data())
        self.files[self.pkg["style"]] = container.pack_container(v, STYLE_KEYS, self._style_data())
        self.files[self.pkg["cfp"]] = container.pack_container(v, CFP_KEYS, [])
        font_defs = [[f["file"], f["number"], f["style"]] for f in self.fonts]
        texts_by_id = {lang: self.texts.by_language[lang] for lang in self.languages}
        for iso, name in self.pkg["translation"]:
            self.files[name] = translation.encode(v, self.pkg["languages"][iso], font_defs, texts_by_id[iso])
        for f in self.fonts:
            font = sif.render(os.path.join(self.font_dir, f["ttf"]), f["size"], f["style"] == "i",
                              self.font_codes)
            self._check_coverage(f, font)
            self.files[f["file"]] = sif.encode(font)
        for name in self.image_names:
            img = self.art.image(name)
            if name.endswith(".bmp"):
                out = BytesIO()
                img.convert("RGB").save(out, format="BMP")
                self.files[name] = out.getvalue()
            else:
                self.files[name] = dta.encode(img)
        next_id = self.pkg.get("first_file_id", 101)
        for name in self.files:
            self.file_ids[name] = next_id
            next_id += 1
        self.description = container.pack_container(v, GENERIC_KEYS, [
            _generic({"filename": name, "size": len(data), "id": self.file_ids[name]})
            for name, data in self.files.items()])
        self.package_size = len(self.description) + sum(len(d) for d in self.files.values())
        self.package_list = container.pack_container(v, GENERIC_KEYS, [self._list_entry()])
        self._check_sizes()

    def _check_coverage(self, f, font):
        missing = sorted(c for c in self.font_codes if c not in font.glyphs and c >= 0x20
                         and any(chr(c) in self.texts.text(lang, tid) for lang in self.languages
                                 for tid in self.uidl.used_texts))
        if missing:
            self.problems.add(self._rel("common", "fonts.json"), f["file"],
                              "texts use codes the font lacks: %s" % ", ".join("U+%04X" % c for c in missing))

    def _style_data(self):
        numbers = {name: i for i, name in enumerate(STYLE_KEYS)}
        images = {numbers[slot]: self.style["images"][slot] for slot in STYLE_IMAGE_SLOTS
                  if slot in self.style.get("images", {})}
        return {numbers["colors"]: self.colour_values, numbers["images"]: images}

    def _list_entry(self):
        p = self.pkg
        entry = {"interpreter_version": p.get("interpreter_version", 1), "description": p["description"],
                 "size": self.package_size, "id": p.get("list_id", 100), "uidl": p["uidl"], "style": p["style"],
                 "cfp": p["cfp"], "translation": [list(pair) for pair in p["translation"]]}
        if p.get("bootup_image"):
            entry["bootup_image"] = p["bootup_image"]
        if p.get("package_download_image"):
            entry["package_download_image"] = p["package_download_image"]
        entry["brand_id"] = p.get("brand_id", 1)
        return _generic(entry)

    def _check_sizes(self):
        src = self.pkg_rel
        if self.package_size > PACKAGE_MAX:
            self.problems.add(src, "/", "package of %d bytes exceeds %d" % (self.package_size, PACKAGE_MAX))
        font_bytes = sum(len(self.files[f["file"]]) for f in self.fonts)
        cached = [n for n in self.files if n.partition(".")[2] in CACHED_EXTENSIONS]
        cached_bytes = sum(len(self.files[n]) for n in cached) + font_bytes
        if cached_bytes > CACHE_MAX_BYTES or len(cached) + len(self.fonts) > CACHE_MAX_FILES:
            self.problems.add(src, "/", "cached files (%d, %d bytes) exceed the resource cache"
                              % (len(cached) + len(self.fonts), cached_bytes))
        ids = list(self.file_ids.values()) + [self.pkg.get("list_id", 100)]
        if 0 in ids or len(set(ids)) != len(ids):
            self.problems.add(src, "first_file_id", "file ids must be non-zero and unique")

    # --- writing ----------------------------------------------------------------------

    def write(self, out, install=False, logo_settings=False):
        for sub in ("target", "simbra_update_source", "images"):
            shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        target = os.path.join(out, "target")
        for sub in ("package", "resources", "settings"):
            os.makedirs(os.path.join(target, sub))
        source = os.path.join(out, "simbra_update_source")
        os.makedirs(os.path.join(source, "Packages"))
        os.makedirs(os.path.join(source, "Files"))
        _write(os.path.join(target, "UiPackageList.uipl"), self.package_list)
        _write(os.path.join(source, "UiPackageList.uipl"), self.package_list)
        _write(os.path.join(source, "Packages", self.pkg["description"]), self.description)
        for name, data in self.files.items():
            _write(os.path.join(source, "Files", name), data)
        if install:
            desc = os.path.join(target, "package", self.pkg["description"])
            _write(desc, self.description)
            # The package history keeps its recency counters in these times.
            os.utime(desc, (1, 1))
            for name, data in self.files.items():
                _write(os.path.join(target, "resources", name), data)
            if logo_settings:
                _write(os.path.join(target, "settings", "LogoSettings.dat"),
                       records.logo_settings(self.pkg.get("bootup_image", ""),
                                             self.pkg.get("package_download_image", "")))
        skin.write(os.path.join(out, "images"), self.font_dir)
        _write_json(os.path.join(out, "pump_parameters.json"), self.pump_table())
        _write_json(os.path.join(out, "pump_parameters_still.json"), self.pump_table(still=True))
        _write_json(os.path.join(out, "package_index.json"), self.index())
        used = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(target) for f in fs)
        return VOLUME_BYTES - used

    def pump_table(self, still=False):
        """The pump simulation's table; the still one has no behaviours and the sources' "still" values."""
        params = []
        for pid, d in sorted(self.uidl.parameters.items()):
            if not pumptable.on_the_link(d):
                continue
            sim = dict(self.uidl.sims.get(pid, {}))
            if still:
                if "still" in sim:
                    sim["value"] = sim["still"]
                if "behaviour" in sim:
                    sim["behaviour"] = None
            params.append(pumptable.entry(pid, d, sim, self._param_name(pid)))
        return {"format": 1, "package": self.pkg["name"], "parameters": params,
                "failures": self.pkg.get("failures", [])}

    def _param_name(self, pid):
        for name, i in self.uidl.parameter_names.items():
            if i == pid:
                return name
        return "param_%d" % pid

    def index(self):
        return {"package": self.pkg["name"], "variant": self.variant,
                "screens": self.uidl.screen_names, "parameters": self.uidl.parameter_names,
                "texts": self.texts.ids,
                "files": {name: {"id": self.file_ids[name], "size": len(data)}
                          for name, data in self.files.items()},
                "description": {"name": self.pkg["description"], "id": self.pkg.get("list_id", 100),
                                "size": len(self.description)},
                "services": {k: v for k, v in self.uidl.tables.get("services", {}).items() if k != "type"},
                "languages": self.languages, "fonts": [f["file"] for f in self.fonts]}


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def _write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")
