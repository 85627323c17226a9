"""The UIDL file: checking the source entries and packing them with key numbers."""
import re

from . import mpack
from .keytables import UIDL_NUMBERS, SCREEN_TYPES, SERVICE_KEYS
from .problems import join

TABLE_NAMES = ("services", "default_strings", "screen_ids", "default_parameter", "default_values",
               "failure_content_table", "array_setpoint_source_id", "array_source_id_sensor_1",
               "array_source_id_sensor_2")
KINDS = {"local": 1, "canopen": 2, "cfp": 3, "cfunct": 4, "canopenhmi": 5, "testhandler": 6}
PTYPES = {"float": 2, "int32": 3, "int16": 4, "int8": 5, "uint32": 6, "uint16": 7, "uint8": 8,
          "bool": 9, "string": 10}
PTYPE_RANGES = {"int32": (-2**31, 2**31 - 1), "int16": (-2**15, 2**15 - 1), "int8": (-128, 127),
                "uint32": (0, 2**32 - 1), "uint16": (0, 0xFFFF), "uint8": (0, 0xFF)}
UNITS = ("none", "degrees_celsius", "kelvin", "millisecond", "second", "hour", "meter",
         "cubic_meter_per_hour", "volt", "ampere", "milliampere", "watt", "kilowatt", "watt_hour",
         "kilowatt_hour", "megawatt_hour", "turns_per_minute", "percent", "ohm")
UNIT_CLASSES = ("neutral", "temperature_absolute", "temperature_difference", "duration_s", "duration_h",
                "timestamp", "pressure_head", "volume_flow", "voltage", "electrical_current_a",
                "electrical_current_ma", "electrical_power", "heating_power", "electrical_energy",
                "heating_energy", "rotation_speed", "percentage", "electrical_resistance")
ELEMENT_TYPES = ("numeric", "numeric_slider", "numeric_brightness", "numeric_home_bargraph",
                 "numeric_home_digit", "numeric_home_image", "numeric_analog_pump_limit_off",
                 "numeric_analog_pump_limit_on", "numeric_analog_input_x1", "numeric_analog_input_x2",
                 "numeric_analog_input_y", "list", "analoglist", "language_for_country", "language_all",
                 "country_list", "unit_list", "decision", "text", "progress", "spacer", "bacnet", "image")
NUMERIC_ELEMENTS = ELEMENT_TYPES[:11]
LIST_ELEMENTS = ("list", "analoglist", "unit_list")
LOCALISATION_ELEMENTS = ("language_for_country", "language_all", "country_list", "unit_list")
ARG_TYPES = ("value", "valueunit", "enum", "doubleenum", "valuemin", "valueminunit", "valuemax",
             "valuemaxunit", "func_timestamp")
# name -> kinds of its arguments: "screen", "param", "value"
ACTIONS = {"navigate": ("screen",), "navigate_back_menu": (), "navigate_home": (),
           "set_param": ("param", "value"), "set_param_i": ("param", "value"), "lock_keys": (),
           "show_help": ("screen",), "show_default_help": (), "assign_param": ("param", "param"),
           "assign_param_i": ("param", "param")}
NAVIGATIONS = ("navigate", "navigate_back_menu", "navigate_home", "show_help", "show_default_help")
CONDITION_OPS = (">", ">=", "<", "<=", "==", "!=")
POLLING = (1, 2, 4, 8, 16, 32, 64, 128, 256, 512)
TEXT_PAIRS = {"t_title": "t_title_active", "t_subtitle": "t_subtitle_active", "t_info": "t_info_active",
              "t_text": "t_text_active", "t_extctrhint": "t_extctrhint_active",
              "t_cause": "t_cause_active", "t_corrective": "t_corrective_active",
              "t_doublepump_info": "t_doublepump_info_active", "t_name": "t_name_active"}
TEXT_KEYS = set(TEXT_PAIRS) | {"t_info_disabled", "t_additional_text"}
ACTIVE_KEYS = set(TEXT_PAIRS.values())
# Screen types whose model needs no title.
NO_TITLE_TYPES = {"screen_home", "screen_error", "screen_warning", "screen_help", "screen_default_help",
                  "screen_help_dynamic", "screen_test_pictures", "screen_show_picture", "mainmenu"}
HELP_TYPES = ("screen_help", "screen_default_help", "screen_help_dynamic")
MAINMENU_SINGLE_TARGETS = ("screen_home", "screen_error", "screen_warning", "screen_welcome")
INFO_MAX, HELP_MAX = 1023, 11263
CONTEXT_MENU_MAX = 7
UINT_KEYS = {"screen_id", "icon_offset", "target", "id", "id2", "num_of_rows", "floatprecision",
             "intprecision", "hexwidth", "user_trouble_code", "setpoint_source_id", "param_ext_id",
             "cfunct_id", "app_type", "sys_type"} | TEXT_KEYS
BOOL_KEYS = {"immediate", "refresh", "limit", "adaptive_stepping", "focus", "long_term_process"}
NUMBER_KEYS = {"default", "min_value", "max_value", "step", "large_step"}
STRING_LIMITS = {"type": 127, "kind": 49, "ptype": 49, "unit": 49, "unit_class": 49, "cachable": 49,
                 "icon": 255, "target_icon": 255, "image": 255, "trigger": 14, "mode": 49,
                 "sizepolicy": 49, "control_mode": 14, "operator": 9, "hexpresentation": 49}
IMAGE_KEYS = ("icon", "target_icon", "image")
SIM_KEYS = ("value", "still", "behaviour", "readOnly", "storeOnRead", "argValues")
IMG_MARKUP = re.compile(r"\\s?img([A-Za-z0-9_.\-]+)")


def is_uint(v):
    return isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 0xFFFFFFFF


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool) and -2**31 <= v < 2**31


def is_number(v):
    return (is_int(v) or is_uint(v)) or (isinstance(v, float) and mpack.float32_fits(v))


def resolve_texts(value, texts, report, path):
    """Replaces every "@NAME" by the text id of NAME."""
    if isinstance(value, str) and value.startswith("@"):
        name = value[1:]
        if name not in texts.ids:
            report(path, "unknown text %r" % value)
            return 0
        return texts.ids[name]
    if isinstance(value, list):
        return [resolve_texts(v, texts, report, join(path, i)) for i, v in enumerate(value)]
    if isinstance(value, dict):
        return {k: resolve_texts(v, texts, report, join(path, k)) for k, v in value.items()}
    return value


def strip_comments(value):
    if isinstance(value, list):
        return [strip_comments(v) for v in value]
    if isinstance(value, dict):
        return {k: strip_comments(v) for k, v in value.items() if not k.startswith("_")}
    return value


def to_key_numbers(value):
    if isinstance(value, list):
        return [to_key_numbers(v) for v in value]
    if isinstance(value, dict):
        # A name without a number can only reach here under --no-validate; it has no place in the file.
        return {UIDL_NUMBERS[k]: to_key_numbers(v) for k, v in value.items() if k in UIDL_NUMBERS}
    return value


class Uidl:
    """The entries of one variant, checked, with what the other files need of them."""

    def __init__(self, entries, texts, problems):
        self.texts = texts
        self.problems = problems
        self.entries = []        # (source, index, clean entry with key names)
        self.screens = {}        # id -> [types of its variants]
        self.screen_names = {}
        self.parameters = {}     # id -> clean definition
        self.parameter_names = {}
        self.sims = {}           # id -> "sim" object of the source
        self.tables = {}
        self.cfuncts = {}        # control-function id -> (source, index, entry)
        self.images = set()      # image names the UIDL and its texts use
        self.used_texts = set()
        self._load(entries)

    # --- loading ------------------------------------------------------------------

    def _load(self, entries):
        for source, index, raw in entries:
            path = "[%d]" % index
            report = self._reporter(source)
            if not isinstance(raw, dict):
                report(path, "an entry is a map")
                continue
            sim = raw.get("sim") if "id" in raw and "screen_id" not in raw else None
            name = raw.get("_name")
            entry = strip_comments({k: v for k, v in raw.items() if k != "sim" or sim is None})
            entry = resolve_texts(entry, self.texts, report, path)
            self._check_key_names(entry, report, path)
            self.entries.append((source, index, entry))
            if is_uint(entry.get("screen_id")):
                self.screens.setdefault(entry["screen_id"], []).append(entry.get("type"))
                if name:
                    self.screen_names.setdefault(name, entry["screen_id"])
            elif is_uint(entry.get("id")):
                pid = entry["id"]
                if pid in self.parameters:
                    report(join(path, "id"), "parameter id %d defined twice" % pid)
                self.parameters[pid] = entry
                self.sims[pid] = sim or {}
                if name:
                    if name in self.parameter_names:
                        report(join(path, "_name"), "parameter name %r used twice" % name)
                    self.parameter_names[name] = pid
            elif is_uint(entry.get("cfunct_id")):
                if entry["cfunct_id"] in self.cfuncts:
                    report(join(path, "cfunct_id"), "control function %d defined twice" % entry["cfunct_id"])
                self.cfuncts[entry["cfunct_id"]] = (source, index, entry)
            elif entry.get("type") in TABLE_NAMES:
                self.tables[entry["type"]] = entry
            else:
                report(path, "entry is no screen, parameter, control function or named table")

    def _reporter(self, source):
        def report(path, message):
            self.problems.add(source, path, message)
        report.source = source
        return report

    def _check_key_names(self, value, report, path):
        if isinstance(value, dict):
            for k, v in value.items():
                if k not in UIDL_NUMBERS:
                    report(join(path, k), "unknown key name %r" % k)
                self._check_key_names(v, report, join(path, k))
        elif isinstance(value, list):
            for i, v in enumerate(value):
                self._check_key_names(v, report, join(path, i))
        elif isinstance(value, float) and not mpack.float32_fits(value):
            report(path, "value %r is no finite float32 (float64 is refused by the readers)" % value)

    # --- checking -----------------------------------------------------------------

    def check(self):
        if not self.screens or not self.parameters:
            self.problems.add("uidl", "/", "a UIDL needs at least one screen and one parameter definition")
        if 0 not in self.screens:
            self.problems.add("uidl", "/", "screen 0 (the main menu) is missing")
        if "services" not in self.tables:
            self.problems.add("uidl", "services", "the \"services\" table is missing")
        for source, index, entry in self.entries:
            report = self._reporter(source)
            path = "[%d]" % index
            self._check_kinds(entry, report, path)
            if is_uint(entry.get("screen_id")):
                self._check_screen(entry, report, path)
            elif is_uint(entry.get("id")):
                self._check_definition(entry, report, path)
            elif is_uint(entry.get("cfunct_id")):
                self._check_cfunct(entry, report, path)
            elif entry.get("type") in TABLE_NAMES:
                self._check_table(entry, report, path)
        defaults = self.tables.get("default_parameter", {})
        if "initial_configuration_done" not in defaults:
            self.problems.add("uidl", "default_parameter",
                              "\"initial_configuration_done\" is required in every package")

    def _check_kinds(self, value, report, path):
        """The MessagePack kind of every key whose reader demands one."""
        if isinstance(value, list):
            for i, v in enumerate(value):
                self._check_kinds(v, report, join(path, i))
            return
        if not isinstance(value, dict):
            return
        for k, v in value.items():
            p = join(path, k)
            if k in UINT_KEYS and not is_uint(v):
                report(p, "%r must be an unsigned integer" % k)
            elif k in BOOL_KEYS and not isinstance(v, bool):
                report(p, "%r must be a boolean" % k)
            elif k in NUMBER_KEYS and not (is_number(v) or (k == "default" and isinstance(v, bool))):
                report(p, "%r must be a number" % k)
            elif k in STRING_LIMITS and not (k == "type" and isinstance(v, (list, dict))):
                if not isinstance(v, str):
                    report(p, "%r must be a string" % k)
                elif len(v.encode("utf-8")) > STRING_LIMITS[k]:
                    report(p, "%r longer than %d bytes" % (k, STRING_LIMITS[k]))
            elif k in ACTIVE_KEYS and not isinstance(v, list):
                report(p, "%r must be an array of arguments" % k)
            if k in TEXT_KEYS and is_uint(v):
                self._check_text_id(v, report, p)
            if k in IMAGE_KEYS and isinstance(v, str):
                self.images.add(v)
            self._check_kinds(v, report, p)

    def _check_text_id(self, text_id, report, path, limit=None):
        if text_id == 0:
            return
        if text_id > len(self.texts.names):
            report(path, "text id %d does not exist" % text_id)
            return
        self.used_texts.add(text_id)
        for lang, texts in self.texts.by_language.items():
            text = texts[text_id]
            for img in IMG_MARKUP.findall(text):
                self.images.add(img.split(",")[0])
            if limit is not None and len(text.encode("utf-8")) > limit:
                report(path, "text %r in %r longer than %d bytes" % (self.texts.names[text_id - 1], lang, limit))

    def _text(self, obj, key, report, path, limit):
        if is_uint(obj.get(key)):
            self._check_text_id(obj[key], report, join(path, key), limit)

    def _param_ref(self, ref, report, path, required_id=True):
        if is_uint(ref):
            if ref not in self.parameters:
                report(path, "parameter %d has no definition" % ref)
            return ref
        if not isinstance(ref, dict):
            report(path, "a parameter reference is an id or a map")
            return None
        if "id" not in ref:
            report(path, "parameter reference without \"id\"")
            return None
        self._param_ref(ref["id"], report, join(path, "id"))
        if "id2" in ref:
            self._param_ref(ref["id2"], report, join(path, "id2"))
        if "polling" in ref and ref["polling"] not in POLLING:
            report(join(path, "polling"), "polling must be one of %s" % (POLLING,))
        for key in ("dyn_min", "dyn_max"):
            if key in ref:
                self._param_ref(ref[key], report, join(path, key))
        for key in ("read", "write"):
            if key in ref:
                self._request_args(ref[key], report, join(path, key))
        for key in ("unit", "unit_class"):
            table = UNITS if key == "unit" else UNIT_CLASSES
            if key in ref and ref[key] not in table:
                report(join(path, key), "unknown %s %r" % (key, ref[key]))
        return ref.get("id")

    def _request_args(self, args, report, path):
        if not isinstance(args, list) or len(args) > 3:
            report(path, "request arguments are an array of at most 3")
            return
        for i, arg in enumerate(args):
            p = join(path, i)
            if not (isinstance(arg, list) and len(arg) == 3 and arg[0] in ("fix", "dyn")):
                report(p, "a request argument is [\"fix\", parameter, value] or [\"dyn\", parameter, parameter]")
                continue
            self._param_ref(arg[1], report, join(p, 1))
            if arg[0] == "fix" and not is_number(arg[2]):
                report(join(p, 2), "\"fix\" value must be a number")
            if arg[0] == "dyn":
                self._param_ref(arg[2], report, join(p, 2))

    def _action(self, action, report, path):
        if not isinstance(action, list) or not action:
            report(path, "an action is a non-empty array")
            return
        i, count, navigations = 0, 0, 0
        while i < len(action):
            name = action[i]
            if name not in ACTIONS:
                report(join(path, i), "unknown action %r" % (name,))
                return
            kinds = ACTIONS[name]
            if len(action) - i - 1 < len(kinds):
                report(join(path, i), "action %r needs %d arguments" % (name, len(kinds)))
                return
            for n, kind in enumerate(kinds):
                arg, p = action[i + 1 + n], join(path, i + 1 + n)
                if kind == "screen":
                    if not is_uint(arg) or arg not in self.screens:
                        report(p, "action %r: screen %r does not exist" % (name, arg))
                elif kind == "param":
                    self._param_ref(arg, report, p)
                elif not is_number(arg) and not isinstance(arg, bool):
                    report(p, "action %r: value must be a number" % name)
            if name == "show_default_help" and not self._has_screen_type("screen_default_help"):
                report(join(path, i), "\"show_default_help\" needs a \"screen_default_help\" screen")
            count += 1
            navigations += name in NAVIGATIONS
            i += 1 + len(kinds)
        if count > 5:
            report(path, "at most 5 actions")
        if navigations > 1:
            report(path, "at most one navigation action")

    def _has_screen_type(self, type_name):
        return any(type_name in types for types in self.screens.values())

    def _activation_part(self, part, report, path):
        if not isinstance(part, dict) or "condition" not in part:
            report(path, "an activation part is a map with \"condition\"")
            return
        if "operator" in part and part["operator"] not in ("&", "|"):
            report(join(path, "operator"), "operator must be \"&\" or \"|\"")
        conds = part["condition"]
        if not isinstance(conds, list) or len(conds) > 2:
            report(join(path, "condition"), "at most 2 conditions in an array")
            return
        for i, c in enumerate(conds):
            p = join(join(path, "condition"), i)
            if isinstance(c, list) and len(c) == 2 and c[0] == "fixed" and isinstance(c[1], bool):
                continue
            if isinstance(c, list) and len(c) == 4 and c[0] == "parameter" and is_number(c[2]) \
                    and c[3] in CONDITION_OPS:
                self._param_ref(c[1], report, join(p, 1))
                continue
            report(p, "a condition is [\"fixed\", bool] or [\"parameter\", parameter, number, operator]")

    def _activation(self, act, report, path):
        if not isinstance(act, dict) or not act:
            report(path, "an activation is a map with \"enable\" and/or \"visible\"")
            return
        for key, part in act.items():
            if key not in ("enable", "visible"):
                report(join(path, key), "an activation holds only \"enable\" and \"visible\"")
            else:
                self._activation_part(part, report, join(path, key))

    def _dynamic_args(self, args, report, path):
        for i, arg in enumerate(args):
            p = join(path, i)
            if not isinstance(arg, dict) or "param" not in arg or "type" not in arg:
                report(p, "a text argument is a map with \"param\" and \"type\"")
                continue
            self._param_ref(arg["param"], report, join(p, "param"))
            kind = arg["type"]
            if kind not in ARG_TYPES:
                report(join(p, "type"), "unknown argument type %r" % (kind,))
            if kind in ("doubleenum", "func_timestamp") and not (isinstance(arg["param"], dict)
                                                                  and "id2" in arg["param"]):
                report(join(p, "param"), "%r needs \"id2\"" % kind)
            if kind == "func_timestamp" and "scu_timestamp" not in self.tables.get("default_parameter", {}):
                report(join(p, "type"), "\"func_timestamp\" needs default parameter \"scu_timestamp\"")
            fmt = arg.get("format")
            if kind in ("enum", "doubleenum"):
                width = 2 if kind == "enum" else 3
                if not isinstance(fmt, list):
                    report(join(p, "format"), "%r needs a \"format\" array" % kind)
                    continue
                for j, row in enumerate(fmt):
                    q = join(join(p, "format"), j)
                    if not (isinstance(row, list) and len(row) == width and is_uint(row[-1])):
                        report(q, "an %s row is [%s text]" % (kind, "value, " * (width - 1)))
                    else:
                        self._check_text_id(row[-1], report, join(q, width - 1))
            elif fmt is not None and not isinstance(fmt, dict):
                report(join(p, "format"), "a value format is a map")

    def _common(self, obj, report, path, info_limit=INFO_MAX):
        """Keys every screen, element and entry may carry."""
        for key, active in TEXT_PAIRS.items():
            if active in obj and isinstance(obj[active], list):
                self._dynamic_args(obj[active], report, join(path, active))
        for key in ("t_info", "t_info_disabled"):
            self._text(obj, key, report, path, info_limit)
        if "param" in obj:
            self._param_ref(obj["param"], report, join(path, "param"))
        if "action" in obj:
            self._action(obj["action"], report, join(path, "action"))
        if "activation" in obj:
            self._activation(obj["activation"], report, join(path, "activation"))
        if "context" in obj:
            self._context(obj["context"], report, join(path, "context"))

    def _context(self, ctx, report, path):
        if not isinstance(ctx, dict):
            report(path, "a context is a map")
            return
        self._text(ctx, "t_name", report, path, 79)
        menu = ctx.get("menu", [])
        if not isinstance(menu, list):
            report(join(path, "menu"), "a context menu is an array")
            return
        own_help = False
        for i, item in enumerate(menu):
            p = join(join(path, "menu"), i)
            if not isinstance(item, dict) or "t_name" not in item:
                report(p, "a context-menu entry is a map with \"t_name\"")
                continue
            self._text(item, "t_name", report, p, 99)
            action = item.get("action")
            if isinstance(action, list) and action and action[0] in ("show_help", "show_default_help"):
                own_help = True
            self._common(item, report, p)
        if len(menu) + (0 if own_help else 1) > CONTEXT_MENU_MAX:
            report(join(path, "menu"), "at most %d context-menu entries with the default help entry"
                   % CONTEXT_MENU_MAX)

    def _screen_type(self, screen_id):
        types = self.screens.get(screen_id)
        return types[0] if types else None

    def _check_screen(self, s, report, path):
        stype = s.get("type")
        if stype not in SCREEN_TYPES or stype == "UNDEFINED":
            report(join(path, "type"), "unknown screen type %r" % (stype,))
            return
        if "control_ids" in s and not (isinstance(s["control_ids"], list)
                                       and all(is_int(c) for c in s["control_ids"])):
            report(join(path, "control_ids"), "control ids are an array of signed integers")
        if "control_mode" in s and s["control_mode"] != "active":
            report(join(path, "control_mode"), "control mode is \"active\" or absent")
        if s["screen_id"] == 0 and stype != "mainmenu":
            report(join(path, "type"), "screen 0 must be the \"mainmenu\"")
        if stype == "mainmenu" and s["screen_id"] != 0:
            report(join(path, "type"), "only screen 0 is the \"mainmenu\"")
        needs_title = stype not in NO_TITLE_TYPES and not (stype == "screen_test" and "image" in s)
        if needs_title and "t_title" not in s:
            report(path, "screen type %r needs \"t_title\"" % stype)
        if stype in HELP_TYPES and "t_info" not in s:
            report(path, "screen type %r needs \"t_info\"" % stype)
        if stype in ("screen_homelock", "screen_doublepumplock") and "icon" not in s:
            report(path, "screen type %r needs \"icon\"" % stype)
        if stype == "screen_status" and "visible" in s:
            self._activation_part(s["visible"], report, join(path, "visible"))
        elif stype == "screen_status":
            report(path, "a status screen needs \"visible\"")
        if stype == "notification":
            if not (isinstance(s.get("param"), dict) and "id" in s["param"]) or "value" not in s:
                report(path, "a notification needs \"param\" with \"id\" and \"value\"")
            if s.get("trigger", "none") not in ("none", "short_back", "long_back", "any"):
                report(join(path, "trigger"), "unknown trigger %r" % s.get("trigger"))
        info_limit = HELP_MAX if stype in HELP_TYPES else INFO_MAX
        self._common(s, report, path, info_limit)
        items = s.get("items", [])
        if not isinstance(items, list):
            report(join(path, "items"), "\"items\" is an array")
            return
        for i, item in enumerate(items):
            p = join(join(path, "items"), i)
            if stype == "mainmenu":
                self._check_mainmenu_item(item, report, p)
            elif stype in ("screen_submenu", "screen_welcome"):
                self._check_entry(item, report, p)
            elif stype == "screen_show_picture":
                if not isinstance(item, str) or len(item.encode()) > 256:
                    report(p, "a picture is an image file name")
                else:
                    self.images.add(item)
            else:
                self._check_element(item, report, p)
        if stype == "mainmenu":
            self._check_mainmenu(items, report, join(path, "items"))

    def _check_mainmenu_item(self, item, report, path):
        if not isinstance(item, dict):
            report(path, "a main-menu item is a map")
            return
        for key in ("icon", "icon_offset", "target", "target_icon"):
            if key not in item:
                report(path, "main-menu item needs %r" % key)
        if "visible" in item and not isinstance(item["visible"], bool):
            report(join(path, "visible"), "\"visible\" of a main-menu item is a boolean")
        if is_uint(item.get("target")) and item["target"] not in self.screens:
            report(join(path, "target"), "screen %d does not exist" % item["target"])

    def _check_mainmenu(self, items, report, path):
        seen = {}
        for item in items:
            if isinstance(item, dict):
                t = self._screen_type(item.get("target"))
                seen[t] = seen.get(t, 0) + 1
                if t in ("screen_error", "screen_warning", "screen_status", "screen_welcome") \
                        and item.get("visible", True):
                    report(path, "the %r entry starts with \"visible\" false" % t)
        for t in MAINMENU_SINGLE_TARGETS:
            if seen.get(t, 0) > 1:
                report(path, "at most one entry whose target is a %r" % t)
        for t in ("screen_error", "screen_warning"):
            if not seen.get(t):
                report(path, "the main menu needs an entry whose target is a %r" % t)

    def _check_entry(self, item, report, path):
        if not isinstance(item, dict):
            report(path, "a sub-menu entry is a map")
            return
        if "type" in item:
            report(join(path, "type"), "a sub-menu entry has no \"type\"")
        self._common(item, report, path)

    def _check_element(self, el, report, path):
        if not isinstance(el, dict):
            report(path, "an element is a map")
            return
        if "type" not in el:
            report(path, "element without \"type\"")
            return
        etype = el["type"]
        if not isinstance(etype, str) or len(etype.encode()) > 49 or etype not in ELEMENT_TYPES:
            report(join(path, "type"), "unknown element type %r" % (etype,))
            return
        self._common(el, report, path)
        if (etype in NUMERIC_ELEMENTS or etype in ("progress", "bacnet")) and "param" not in el:
            report(path, "element %r needs \"param\"" % etype)
        if etype in LIST_ELEMENTS + LOCALISATION_ELEMENTS and not is_uint(el.get("num_of_rows")):
            report(path, "element %r needs \"num_of_rows\"" % etype)
        if etype in LIST_ELEMENTS:
            entries = el.get("entries", [])
            for i, entry in enumerate(entries if isinstance(entries, list) else []):
                p = join(join(path, "entries"), i)
                if not isinstance(entry, dict) or "t_name" not in entry or "value" not in entry:
                    report(p, "a list entry needs \"t_name\" and \"value\"")
                    continue
                self._text(entry, "t_name", report, p, 100)
                if not (is_int(entry["value"]) or isinstance(entry["value"], bool)):
                    report(join(p, "value"), "a list value is an integer or a boolean")
                self._common(entry, report, p)
            if "tick_fallback" in el and not is_int(el["tick_fallback"]):
                report(join(path, "tick_fallback"), "\"tick_fallback\" is a signed integer")
        if etype == "language_for_country" and "language_selection_all" not in self.tables.get("screen_ids", {}):
            report(path, "\"language_for_country\" needs the screen id \"language_selection_all\"")
        if etype == "decision":
            buttons = el.get("buttons", [])
            for i, b in enumerate(buttons if isinstance(buttons, list) else []):
                p = join(join(path, "buttons"), i)
                if not isinstance(b, dict) or "t_title" not in b or "action" not in b:
                    report(p, "a decision button needs \"t_title\" and \"action\"")
                    continue
                self._text(b, "t_title", report, p, 75)
                self._common(b, report, p)
        if etype == "spacer" and not is_uint(el.get("value")):
            report(path, "element \"spacer\" needs an unsigned \"value\"")
        if etype == "bacnet" and el.get("format") not in ("decimal", "hexadecimal", "separated"):
            report(path, "element \"bacnet\" needs \"format\" decimal, hexadecimal or separated")
        if etype == "progress" and el.get("mode", "inverted") != "inverted":
            report(join(path, "mode"), "progress mode is \"inverted\" or absent")

    def _check_definition(self, d, report, path):
        before = len(self.problems.lines)
        if d.get("kind") not in KINDS:
            report(join(path, "kind"), "unknown parameter kind %r" % (d.get("kind"),))
        if d.get("ptype") not in PTYPES:
            report(join(path, "ptype"), "unknown ptype %r" % (d.get("ptype"),))
        if d.get("kind") != "local" and "param_ext_id" not in d:
            report(path, "parameter needs \"param_ext_id\" unless \"local\"")
        if d.get("cachable", "n") not in ("n", "s", "g"):
            report(join(path, "cachable"), "cachable is \"n\", \"s\" or \"g\"")
        if "unit" in d and d["unit"] not in UNITS:
            report(join(path, "unit"), "unknown unit %r" % d["unit"])
        if "unit_class" in d and d["unit_class"] not in UNIT_CLASSES:
            report(join(path, "unit_class"), "unknown unit class %r" % d["unit_class"])
        rng = PTYPE_RANGES.get(d.get("ptype"))
        for key in ("default", "min_value", "max_value"):
            if rng and key in d and is_number(d[key]) and not rng[0] <= d[key] <= rng[1]:
                report(join(path, key), "%r outside the range of %r" % (key, d["ptype"]))
        if is_number(d.get("min_value")) and is_number(d.get("max_value")) \
                and d["min_value"] > d["max_value"]:
            report(path, "\"min_value\" above \"max_value\"")
        self._check_sim(self.sims.get(d.get("id")), d.get("ptype"), report, join(path, "sim"))
        if len(self.problems.lines) == before:
            self._check_pump_entry(d, report, join(path, "sim"))

    def _check_cfunct(self, c, report, path):
        if "app_type" not in c:
            # The control-function handler reports 2740 for it; the demo shows that on purpose.
            self.problems.warn(report.source, path, "control function %d has no \"app_type\"" % c["cfunct_id"])
        params = c.get("cfunct_parameter", [])
        if not isinstance(params, list):
            report(join(path, "cfunct_parameter"), "\"cfunct_parameter\" is an array of parameter ids")
            return
        for i, pid in enumerate(params):
            p = join(join(path, "cfunct_parameter"), i)
            if not is_uint(pid):
                report(p, "a control-function parameter is an unsigned parameter id")
            elif pid not in self.parameters:
                report(p, "parameter %d has no definition" % pid)

    def _check_sim(self, sim, ptype, report, path):
        """What the parameter table takes from "sim": the pump simulation refuses the whole table otherwise."""
        if not isinstance(sim, dict):
            report(path, "\"sim\" is a map")
            return
        for key in sim:
            if key not in SIM_KEYS:
                report(join(path, key), "unknown \"sim\" member %r" % key)
        for key in ("readOnly", "storeOnRead"):
            if key in sim and not isinstance(sim[key], bool):
                report(join(path, key), "%r is true or false" % key)
        for key in ("value", "still"):
            if key not in sim:
                continue
            value, rng = sim[key], PTYPE_RANGES.get(ptype)
            if rng:
                ok = is_number(value) and rng[0] <= int(value) <= rng[1]
            elif ptype == "float":
                ok = is_number(value)
            elif ptype == "string":
                ok = isinstance(value, str) and len(value.encode("utf-8")) <= 255
            else:
                ok = True
            if not ok:
                report(join(path, key), "value %r does not fit ptype %r" % (value, ptype))

    def _check_pump_entry(self, d, report, path):
        """The pump simulation's own rules, on the entry its table will hold for the parameter."""
        from . import pumptable  # imported here: it builds on this module's tables
        problem = pumptable.refusal(d.get("id"), d, self.sims.get(d.get("id")) or {})
        if problem:
            report(path, "the pump simulation refuses the entry: %s" % problem)

    def _check_table(self, t, report, path):
        name = t["type"]
        body = {k: v for k, v in t.items() if k != "type"}
        if name == "services":
            for key in SERVICE_KEYS:
                if not isinstance(body.get(key), bool):
                    report(join(path, key), "every service key needs a boolean")
        elif name == "default_parameter":
            for key, pid in body.items():
                self._param_ref(pid, report, join(path, key))
        elif name.startswith("array_"):
            ids = body.get("parameter_ids")
            if not isinstance(ids, list):
                report(join(path, "parameter_ids"), "\"parameter_ids\" is an array of parameter ids")
                return
            for i, pid in enumerate(ids):
                p = join(join(path, "parameter_ids"), i)
                if not is_uint(pid):
                    report(p, "a source-id entry is an unsigned parameter id")
                elif pid not in self.parameters:
                    report(p, "parameter %d has no definition" % pid)
        elif name == "default_strings":
            limits = {"t_failure_since_label": 49, "t_failure_cause_label": 49,
                      "t_failure_corrective_label": 49, "t_more_languages": 100}
            for key, tid in body.items():
                if not is_uint(tid):
                    report(join(path, key), "a default string is a text id")
                else:
                    self._check_text_id(tid, report, join(path, key), limits.get(key))
        elif name == "screen_ids":
            for key, sid in body.items():
                if sid not in self.screens:
                    report(join(path, key), "screen %r does not exist" % (sid,))
        elif name == "failure_content_table":
            failures = body.get("failures")
            if not isinstance(failures, list):
                report(join(path, "failures"), "\"failures\" is an array of maps")
                return
            codes = set()
            for i, f in enumerate(failures):
                p = join(join(path, "failures"), i)
                if not isinstance(f, dict) or not is_uint(f.get("user_trouble_code")):
                    report(p, "a failure content is a map with \"user_trouble_code\"")
                    continue
                if f["user_trouble_code"] in codes:
                    report(join(p, "user_trouble_code"), "failure %d listed twice" % f["user_trouble_code"])
                codes.add(f["user_trouble_code"])
                for key in ("t_name", "t_cause", "t_corrective", "t_info", "context"):
                    if key not in f:
                        report(p, "failure content needs %r" % key)
                if isinstance(f.get("context"), dict) and "t_name" not in f["context"]:
                    report(join(p, "context"), "failure context needs \"t_name\"")
                self._text(f, "t_name", report, p, 75)
                self._common(f, report, p)

    # --- output -------------------------------------------------------------------

    def data(self):
        """The "Data" array, keyed by numbers."""
        return [to_key_numbers(entry) for _, _, entry in self.entries]

    def failure_ids(self):
        table = self.tables.get("failure_content_table", {})
        return [f["user_trouble_code"] for f in table.get("failures", []) if isinstance(f, dict)]
