"""The demo's images, drawn from small recipes so that no binary image is kept in the sources."""
import os

from PIL import Image, ImageDraw, ImageFont

VARIANT_PREFIXES = ("dis_", "sel_", "seldis_")
SELECTION_COLOUR = (0x00, 0x9A, 0x80)


def colour(text):
    text = text.lstrip("#")
    if len(text) == 6:
        text += "FF"
    if len(text) != 8:
        raise ValueError("colour %r is not #RRGGBB or #RRGGBBAA" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4, 6))


class Artwork:
    def __init__(self, recipes, font_dir, image_dir=None):
        self.templates = recipes.get("templates", {})
        self.recipes = {k: v for k, v in recipes.get("images", {}).items()}
        self.flags = recipes.get("flags", {})
        self.font_dir = font_dir
        self.image_dir = image_dir
        self._fonts = {}

    # --- which names exist ------------------------------------------------------

    def _source_of(self, base):
        """(kind, data) for a base name (file name without extension), or None."""
        if base in self.recipes:
            return "recipe", self.recipes[base]
        if self.image_dir and os.path.isfile(os.path.join(self.image_dir, base + ".png")):
            return "png", os.path.join(self.image_dir, base + ".png")
        if base.startswith("IMG_Flag_") and base.endswith("_3") and base[9:-2] in self.flags.get("countries", {}):
            return "flag", base[9:-2]
        return None

    def split(self, file_name):
        """(state prefix, base name, extension) of an image file name."""
        base, _, ext = file_name.partition(".")
        for prefix in VARIANT_PREFIXES:
            if base.startswith(prefix) and self._source_of(base[len(prefix):]):
                return prefix, base[len(prefix):], ext
        return "", base, ext

    def exists(self, file_name):
        prefix, base, ext = self.split(file_name)
        source = self._source_of(base)
        if source is None:
            return False
        if ext != self.extension(base):
            return False
        return not prefix or not self.is_plain(base)

    def extension(self, base):
        source = self._source_of(base)
        if source and source[0] == "recipe":
            return source[1].get("format", "dta")
        return "dta"

    def is_plain(self, base):
        source = self._source_of(base)
        return source[0] == "flag" or (source[0] == "recipe" and source[1].get("plain", False))

    def with_variants(self, file_name):
        """The file names an image brings: itself and, unless plain, its state variants."""
        prefix, base, ext = self.split(file_name)
        if self.is_plain(base):
            return [file_name]
        return [base + "." + ext] + [p + base + "." + ext for p in VARIANT_PREFIXES]

    # --- drawing ----------------------------------------------------------------

    def image(self, file_name):
        prefix, base, _ = self.split(file_name)
        kind, data = self._source_of(base)
        if kind == "recipe":
            img = self._draw(data)
        elif kind == "png":
            img = Image.open(data).convert("RGBA")
        else:
            img = self._flag(data)
        selected = data.get("selected_colour") if kind == "recipe" else None
        return derive(img, prefix, colour(selected) if selected else None)

    def _font(self, size, bold):
        key = (size, bold)
        if key not in self._fonts:
            name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
            self._fonts[key] = ImageFont.truetype(os.path.join(self.font_dir, name), size)
        return self._fonts[key]

    def _draw(self, recipe):
        if "template" in recipe:
            merged = dict(self.templates[recipe["template"]])
            merged.update({k: v for k, v in recipe.items() if k != "template"})
            recipe = merged
        vars_ = recipe.get("vars", {})

        def subst(v):
            if isinstance(v, str) and v.startswith("$"):
                return vars_[v[1:]]
            if isinstance(v, list):
                return [subst(x) for x in v]
            return v

        def c(v):
            return None if v is None else colour(v)

        def points(v):
            return [tuple(p) for p in v]

        w, h = recipe["size"]
        img = Image.new("RGBA", (w, h), c(subst(recipe.get("bg", "#00000000"))))
        d = ImageDraw.Draw(img)
        for op in recipe.get("ops", []):
            kind, args = op[0], subst(op[1:])
            if kind == "rect":
                d.rectangle(args[0:4], fill=c(args[4]), outline=c(args[5]) if len(args) > 5 else None)
            elif kind == "ellipse":
                d.ellipse(args[0:4], fill=c(args[4]), outline=c(args[5]) if len(args) > 5 else None)
            elif kind == "poly":
                d.polygon(points(args[0]), fill=c(args[1]))
            elif kind == "line":
                d.line(points(args[0]), fill=c(args[1]), width=args[2])
            elif kind == "text":
                x, y, text, col, size = args[0:5]
                bold = len(args) > 5 and args[5] == "bold"
                # Text is drawn without smoothing so that icons stay within one palette.
                d.fontmode = "1"
                d.text((x, y), text, fill=c(col), font=self._font(size, bold))
            else:
                raise ValueError("unknown drawing step %r" % kind)
        return img

    def _flag(self, iso):
        w, h = self.flags.get("size", [40, 27])
        stripes = [colour(s) for s in self.flags["countries"][iso]]
        img = Image.new("RGBA", (w, h))
        d = ImageDraw.Draw(img)
        for i, col in enumerate(stripes):
            d.rectangle([0, i * h // len(stripes), w - 1, (i + 1) * h // len(stripes) - 1], fill=col)
        d.rectangle([0, 0, w - 1, h - 1], outline=(0x40, 0x40, 0x40, 255))
        return img


def derive(img, prefix, selected=None):
    """The state variants: disabled greyed and lightened, selected tinted with the selection colour or,
    for a picture drawn on the selection colour itself, painted in the recipe's own selected colour."""
    if prefix in ("sel_", "seldis_"):
        if selected:
            img = _map(img, lambda r, g, b: selected[:3])
        else:
            img = _map(img, lambda r, g, b: tuple((v + s) // 2 for v, s in zip((r, g, b), SELECTION_COLOUR)))
    if prefix in ("dis_", "seldis_"):
        img = _map(img, lambda r, g, b: ((r * 3 + g * 6 + b + 10 * 255 * 2) // 30,) * 3)
    return img


def _map(img, fn):
    out = img.copy()
    px = [(fn(r, g, b) + (a,)) if a else (r, g, b, a) for r, g, b, a in img.getdata()]
    out.putdata(px)
    return out
