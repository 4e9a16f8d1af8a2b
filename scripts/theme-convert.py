#!/usr/bin/env python3
"""Moves code onto the theme's text styles and palette.

    scripts/theme-convert.py [--check] [--count] [PATH...]

Rewrites, in the C++ files under PATH (default: src tools tests bench):

- `theme::font(<size>[, <weight>])` with literal numbers (a `c ? a : b` of
  literals included) into `theme::font(theme::TextStyle::<style>)`;
- calls of the former label helpers that took a size and a weight (or a font
  made from them) into `theme::textLabel(...)`, or, for the few helpers that
  do more than style a label, into the same helper with a text style;
- colours of the former section palettes (`theme::planning::green`, or
  through a namespace alias) into the palette's names, with their includes;
- opaque `QColor(r, g, b)` literals that have a name in the palette, in files
  that include the theme, into that name;
- in the style sheet (resources/style/app.qss), a rule's font size and weight
  into those of the nearest text style (a size alone into the nearest
  style's size).

The style for a size and weight is the one src/widgets/theme.cpp's table
holds nearest to it (the smaller size on a tie, then the nearest weight, the
lighter on a tie), as theme::closestTextStyle() picks it. Running the script
again changes nothing. --check changes nothing and exits 1 when a file would
change, a literal font size is left outside the theme, or the style sheet
names a colour the palette lacks; --count prints the
literal font sizes left, by kind and file (after the rewrite, or as they
stand with --check).
"""

from __future__ import annotations

import argparse
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
THEME_FILES = {"src/widgets/theme.h", "src/widgets/theme.cpp"}
DEFAULT_PATHS = ["src", "tools", "tests", "bench"]
STYLE = "theme::TextStyle::"

# --- text styles --------------------------------------------------------------


def read_text_looks() -> list[tuple[str, int, int]]:
    text = (ROOT / "src/widgets/theme.cpp").read_text()
    looks = [(m.group(1), int(m.group(2)), int(m.group(3)))
             for m in re.finditer(r"\{TextStyle::(\w+),\s*(\d+),\s*(\d+)\}", text)]
    if not looks:
        sys.exit("theme-convert: no text styles found in src/widgets/theme.cpp")
    return looks


LOOKS = read_text_looks()


def closest_style(size: int, weight: int = 400) -> str:
    best_size = None
    for _, px, _ in LOOKS:
        if best_size is None or abs(px - size) < abs(best_size - size) or (
                abs(px - size) == abs(best_size - size) and px < best_size):
            best_size = px
    chosen = None
    for name, px, w in LOOKS:
        if px == best_size and (chosen is None or abs(w - weight) < abs(chosen[1] - weight)):
            chosen = (name, w)
    return chosen[0]


INT = r"\d{1,3}"
TERNARY = re.compile(r"^(?P<cond>[^?:]+?)\s*\?\s*(?P<a>\d{1,3})\s*:\s*(?P<b>\d{1,3})$", re.S)


def literal(arg: str):
    """An int, a (cond, int, int) for `cond ? a : b`, or None."""
    arg = arg.strip()
    if re.fullmatch(INT, arg):
        return int(arg)
    m = TERNARY.match(arg)
    if m:
        return (m.group("cond").strip(), int(m.group("a")), int(m.group("b")))
    return None


def style_expr(size_arg: str, weight_arg: str | None, default_weight: int = 400):
    """The style for a size and a weight given as source text, or None when
    either is not a literal (or a choice between literals)."""
    size = literal(size_arg)
    weight = literal(weight_arg) if weight_arg is not None else default_weight
    if size is None or weight is None:
        return None
    if isinstance(size, tuple) and isinstance(weight, tuple):
        return None
    if isinstance(size, tuple):
        cond, a, b = size
        if not all(8 <= x <= 72 for x in (a, b)):
            return None
        sa, sb = closest_style(a, weight), closest_style(b, weight)
    elif isinstance(weight, tuple):
        cond, a, b = weight
        if not all(100 <= x <= 900 for x in (a, b)):
            return None
        sa, sb = closest_style(size, a), closest_style(size, b)
    else:
        if not (8 <= size <= 72 and 100 <= weight <= 900):
            return None
        return STYLE + closest_style(size, weight)
    if sa == sb:
        return STYLE + sa
    return f"{cond} ? {STYLE}{sa} : {STYLE}{sb}"


# --- calls --------------------------------------------------------------------


def split_args(text: str, start: int):
    """The arguments of the call whose "(" is at `start`, and the index after
    its ")"; None if the parentheses do not close."""
    depth = 0
    args, current = [], []
    i = start + 1
    quote = None
    while i < len(text):
        c = text[i]
        if quote:
            current.append(c)
            if c == "\\" and i + 1 < len(text):
                current.append(text[i + 1])
                i += 2
                continue
            if c == quote:
                quote = None
        elif c in "\"'":
            # A string or a character; a ' after a digit separates digits.
            if not (c == "'" and i > 0 and text[i - 1].isdigit()):
                quote = c
            current.append(c)
        elif c in "([{":
            depth += 1
            current.append(c)
        elif c in ")]}":
            if depth == 0:
                args.append("".join(current))
                if len(args) == 1 and not args[0].strip():
                    args = []
                return args, i + 1
            depth -= 1
            current.append(c)
        elif c == "," and depth == 0:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    return None


def join_args(args: list[str]) -> str:
    out = []
    for i, a in enumerate(args):
        if i == 0 or a.startswith("\n"):
            out.append(a)
        else:
            out.append(" " + a.lstrip())
    return ",".join(out)


def rewrite_calls(text: str, pattern: re.Pattern, convert) -> str:
    """Rewrites each call matched by `pattern` (which ends at the "(") with
    convert(match, args) -> new text, or None to leave it."""
    out, pos = [], 0
    for m in pattern.finditer(text):
        if m.start() < pos:
            continue
        parsed = split_args(text, m.end() - 1)
        if not parsed:
            continue
        args, end = parsed
        new = convert(m, args)
        if new is None:
            continue
        out.append(text[pos:m.start()])
        out.append(new)
        pos = end
    out.append(text[pos:])
    return "".join(out)


FONT_CALL = re.compile(r"(?<![\w:])(?:yard::)?theme::font\(")


def convert_font(m, args):
    if len(args) == 1:
        style = style_expr(args[0], None)
    elif len(args) == 2:
        style = style_expr(args[0], args[1])
    else:
        return None
    if style is None:
        return None
    prefix = "yard::" if m.group(0).startswith("yard::") else ""
    return f"{prefix}theme::font({style.replace(STYLE, prefix + STYLE)})"


STYLED_FONT = re.compile(r"^\s*(?:yard::)?theme::font\((?:yard::)?theme::TextStyle::(\w+)\)\s*$")


def font_style(arg: str):
    m = STYLED_FONT.match(arg)
    return STYLE + m.group(1) if m else None


def label_call(text, style, colour, rest):
    return "theme::textLabel(" + join_args([text, style, colour] + rest) + ")"


# The former label helpers: (the file or folder the helper lives in, None for
# a helper shared under a qualified name; the call's name as a pattern; a
# function of the match and the arguments giving the new call, None to leave
# it). Definitions and declarations never match: their arguments are not
# literals.
def sized(si, wi, build, default_weight=400):
    """A helper taking a size at args[si] and a weight at args[wi] (None: a
    fixed weight): build(match, args, style)."""
    def convert(m, args):
        if len(args) <= max(si, wi if wi is not None else 0):
            return None
        style = style_expr(args[si], args[wi] if wi is not None else None, default_weight)
        return None if style is None else build(m, args, style)
    return convert


def fonted(fi, build):
    """A helper taking a font at args[fi]: build(match, args, style)."""
    def convert(m, args):
        if len(args) <= fi:
            return None
        style = font_style(args[fi])
        return None if style is None else build(m, args, style)
    return convert


def same(m, args):
    """The same helper with these arguments."""
    return m.group(0) + join_args(args) + ")"


HELPERS = [
    # label(text, size, weight, colour[, parent])
    (None, r"dashboard_parts::label", sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/dashboard/dashboard_parts.cpp", r"label",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    # label(text, size, weight, colour[, objectName])
    (None, r"(?:planning_)?parts::label", sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/ocean_booking/planning_parts.cpp", r"label",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/print/print_bulkhead.cpp", r"label",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/transload/cleaning_log_dialog.cpp", r"label",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    # label(text, name, size, weight, colour, parent)
    ("src/widgets/transaction/release_offer_dialog.cpp", r"label",
     sized(2, 3, lambda m, a, s: label_call(a[0], s, a[4], [a[1]] + a[5:]))),
    # plainText(text, size, weight, colour, parent, name)
    ("src/widgets/fields/employee_selection.cpp", r"plainText",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[5:6] + a[4:5]))),
    # plainLabel(text, size, weight, colour, name, parent)
    ("src/widgets/transload/transactions_view.cpp", r"plainLabel",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    # boldLabel(text, size, parent): bold, near-black
    ("src/widgets/transaction/bag/pallet_instructions.cpp", r"boldLabel",
     sized(1, None, lambda m, a, s: label_call(a[0], s, "theme::textNearBlack", a[2:]), 700)),
    # Helpers that do more than style a label keep their work and take a style.
    # text(text, size, weight, colour, parent): wraps
    ("src/widgets/update/", r"(?:update_parts::)?text",
     sized(1, 2, lambda m, a, s: same(m, [a[0], s] + a[3:]))),
    # text(value, size, weight, colour, name, parent): centred, wraps
    ("src/widgets/yard_map/panel_placeholder.cpp", r"text",
     sized(1, 2, lambda m, a, s: same(m, [a[0], s] + a[3:]))),
    # checkBoldLabel(text, name, parent, size)
    ("src/widgets/", r"checkBoldLabel", sized(3, None, lambda m, a, s: same(m, a[:3] + [s]), 700)),
    # sectionTitle(text, parent, size) / greyNote(text, parent, size)
    ("src/widgets/transaction/", r"sectionTitle", sized(2, None, lambda m, a, s: same(m, a[:2] + [s]), 700)),
    ("src/widgets/transaction/", r"greyNote", sized(2, None, lambda m, a, s: same(m, a[:2] + [s]), 400)),
    # The sections' own label helpers: (text, size, weight, colour[, parent or objectName])
    ("src/view/yard/yard_details.cpp", r"detailsLabel",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/yard/complete_yard_move_dialog.cpp", r"moveDialogLabel",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/terminal/gate_form_view.cpp", r"plainLabel",
     sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    # rail_parts::label(text, size, weight, colour[, objectName[, parent]])
    (None, r"rail_parts::label", sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    ("src/widgets/rail_spotting/", r"label", sized(1, 2, lambda m, a, s: label_call(a[0], s, a[3], a[4:]))),
    # label(text, objectName, size, weight, colour, parent)
    ("src/widgets/street_turn/confirm_street_turn_dialog.cpp", r"label",
     sized(2, 3, lambda m, a, s: label_call(a[0], s, a[4], [a[1]] + a[5:]))),
    # Helpers that do more than style a label take the style in place of size and weight.
    ("src/view/yard/in_transit_view.cpp", r"inTransitLabel", sized(1, 2, lambda m, a, s: same(m, [a[0], s] + a[3:]))),
    ("src/widgets/yard/check_card_details.cpp", r"inspectionLine",
     sized(1, 2, lambda m, a, s: same(m, [a[0], s] + a[3:]))),
    # Helpers taking a font made from a size and a weight.
    # plainLabel(text, font, colour, name)
    ("src/widgets/overlays/success_dialog.cpp", r"plainLabel",
     fonted(1, lambda m, a, s: label_call(a[0], s, a[2], a[3:]))),
    # scalePlainLabel(text, font, colour[, name])
    ("src/widgets/scale/scale_dialogs.cpp", r"scalePlainLabel",
     fonted(1, lambda m, a, s: label_call(a[0], s, a[2], a[3:]))),
    # label(text, font, colour[, name])
    ("src/widgets/scale/scale_picker_dialog.cpp", r"label",
     fonted(1, lambda m, a, s: label_call(a[0], s, a[2], a[3:]))),
    # plainLabel(text, font, colour, parent)
    ("src/widgets/task_list/temporary_storage/pallet_list_widget.cpp", r"plainLabel",
     fonted(1, lambda m, a, s: label_call(a[0], s, a[2], a[3:]))),
    # whiteText(text, font, parent): white, lets taps through to the button
    ("src/widgets/buttons/action_buttons.cpp", r"whiteText", fonted(1, lambda m, a, s: same(m, [a[0], s] + a[2:]))),
]


def helper_pattern(name: str) -> re.Pattern:
    return re.compile(r"(?<![\w:.>])" + name + r"\(")


def convert_helpers(rel: str, text: str) -> str:
    for where, name, convert in HELPERS:
        if where is not None and not rel.startswith(where):
            continue
        text = rewrite_calls(text, helper_pattern(name), convert)
    return text


# --- colours ------------------------------------------------------------------

# The former section palettes, by namespace: each colour's name in the palette.
SECTION_COLOURS = {
    "planning": {
        "green": "green600", "orange": "orange600", "blue": "blue600", "red": "red600", "grey": "grey500",
        "blueGrey": "blueGrey500", "teal": "teal600", "cyan": "cyan600", "purple": "purple600",
        "lightBlue": "blue50", "lightGreen": "green50", "panelGrey": "grey100", "rule": "grey300",
        "labelGrey": "grey600", "valueInk": "grey900", "plansHeader": "blue800",
    },
    "yard_map": {"live": "green600", "notLive": "orange600"},
    "dashboard": {
        "green": "green600", "amber": "amber600", "orange": "orange600", "red": "red600", "blue": "blue600",
        "purple": "purple600", "darkGrey": "grey700", "lightGrey": "grey200", "border": "slate200",
        "panelFill": "slate50", "headingFill": "blue50", "headingText": "blue800", "hoverRow": "grey100",
        "amberPale": "amber50", "greenPale": "green50", "lightBlue": "lightBlue300", "lightBlueChip": "lightBlue50",
        "slate": "slate500", "pendingRedFrom": "rose", "pendingRedTo": "roseDark", "indigo": "violet",
        "onHand": "green500", "inTransit": "blue500", "released": "purple500", "otherStatus": "grey500",
        "teal": "teal600", "indigoDeep": "indigo600",
    },
    "bulkhead": {
        "front": "blue600", "back": "green600", "previewGround": "grey100", "placeholder": "grey300",
        "cardBorder": "grey300", "muted": "grey600", "failure": "red600", "from": "orange600", "eodTint": "red50",
        "toTint": "blue50", "chosen": "red",
    },
}
SECTION_HEADERS = {
    "planning": "widgets/ocean_booking/planning_theme.h",
    "yard_map": "widgets/yard_map/yard_map_theme.h",
    "dashboard": "widgets/dashboard/dashboard_theme.h",
    "bulkhead": "widgets/print/print_bulkhead_theme.h",
}
THEME_INCLUDE = re.compile(r'^#include "widgets/theme\.h"', re.M)


def convert_sections(text: str) -> str:
    for section, colours in SECTION_COLOURS.items():
        def named(qual, name, whole):
            return qual + "theme::" + colours[name] if name in colours else whole

        # namespace colours = theme::planning;
        alias_re = re.compile(r"^[ \t]*namespace\s+(\w+)\s*=\s*((?:::)?(?:yard::)?)theme::" + section
                              + r"\s*;[ \t]*\n", re.M)
        for m in list(alias_re.finditer(text)):
            alias, qual = m.group(1), m.group(2)
            at = text.index(m.group(0))
            after = at + len(m.group(0))
            if text[:at].endswith("\n\n") and text[after:after + 1] == "\n":
                after += 1
            text = text[:at] + text[after:]
            text = re.sub(r"(?<![\w:])" + alias + r"::(\w+)",
                          lambda c, q=qual: named(q, c.group(1), c.group(0)), text)
        text = re.sub(r"(?<![\w:])((?:::)?(?:yard::)?)theme::" + section + r"::(\w+)",
                      lambda c: named(c.group(1), c.group(2), c.group(0)), text)
        inc = re.compile(r'^#include "' + re.escape(SECTION_HEADERS[section]) + r'"[ \t]*\n', re.M)
        if inc.search(text):
            if THEME_INCLUDE.search(text):
                text = inc.sub("", text)
            else:
                text = inc.sub('#include "widgets/theme.h"\n', text, count=1)
    return text


def read_palette() -> dict[tuple[int, int, int], str]:
    text = (ROOT / "src/widgets/theme.h").read_text()
    block = text[text.find("--- The palette"):text.find("--- end of the palette")]
    palette = {}
    for m in re.finditer(r"inline constexpr QColor (\w+)\{0x(\w\w), 0x(\w\w), 0x(\w\w)\};", block):
        palette.setdefault((int(m.group(2), 16), int(m.group(3), 16), int(m.group(4), 16)), m.group(1))
    return palette


PALETTE = read_palette()
NUM = r"(0x[0-9A-Fa-f]{1,2}|\d{1,3})"
COLOUR_LITERAL = re.compile(r"(?<![\w:])QColor\s*[({]\s*" + NUM + r"\s*,\s*" + NUM + r"\s*,\s*" + NUM
                            + r"\s*(?:,\s*(?:255|0xFF|0xff)\s*)?[)}]")


def convert_colours(text: str) -> str:
    if not THEME_INCLUDE.search(text):
        return text

    def named(m):
        name = PALETTE.get(tuple(int(g, 0) for g in m.groups()))
        return "theme::" + name if name else m.group(0)

    return COLOUR_LITERAL.sub(named, text)


# --- the style sheet ----------------------------------------------------------

STYLE_SHEET = "resources/style/app.qss"
QSS_SIZE = re.compile(r"font-size\s*:\s*(\d+)px")
QSS_WEIGHT = re.compile(r"font-weight\s*:\s*(\d+|bold|normal)")


def qss_weight(value: str) -> int:
    return {"bold": 700, "normal": 400}.get(value, int(value) if value.isdigit() else 400)


def convert_qss(text: str) -> str:
    def block(m):
        body = m.group(0)
        size = QSS_SIZE.search(body)
        if not size:
            return body
        weight = QSS_WEIGHT.search(body)
        px = int(size.group(1))
        if weight:
            name = closest_style(px, qss_weight(weight.group(1)))
            look = next(l for l in LOOKS if l[0] == name)
            body = QSS_WEIGHT.sub(f"font-weight: {look[2]}", body)
        else:
            look = next(l for l in LOOKS if l[0] == closest_style(px))
        return QSS_SIZE.sub(f"font-size: {look[1]}px", body)

    return re.sub(r"\{[^{}]*\}", block, text)


def qss_left(text: str):
    """Colours of the style sheet the palette lacks."""
    colours = {"%02X%02X%02X" % rgb for rgb in PALETTE}
    found = []
    code = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    for m in re.finditer(r"#([0-9A-Fa-f]{6})\b", code):
        if m.group(1).upper() not in colours:
            found.append(("colour not in the palette", code.count("\n", 0, m.start()) + 1, m.group(0), True))
    return found


# --- the files ----------------------------------------------------------------


def convert(rel: str, text: str) -> str:
    # Again until nothing changes: a call inside the arguments of one just
    # rewritten waits for the next round.
    for _ in range(5):
        before = text
        text = rewrite_calls(text, FONT_CALL, convert_font)
        text = convert_helpers(rel, text)
        text = convert_sections(text)
        text = convert_colours(text)
        if text == before:
            break
    return text


# What is still a literal font size: a theme font of a literal size (or a
# choice between literals), a size and a weight side by side (what the former
# label helpers took), a size in an inline style sheet. Fonts given a literal
# size by hand are counted too, but fail no check: the printed tags and
# reports size their text for the paper, in points.
LEFT = [
    ("theme::font(<number>)", re.compile(r"theme::font\(\s*(?:\d|[^,()?]*\?\s*\d)"), True),
    ("<size>, <weight>", re.compile(r"[(,]\s*(\d{1,2}),\s*[1-9]00\b"), True),
    ("font-size in code", re.compile(r"font-size\s*:\s*\d"), True),
    ("setPixelSize / setPointSize(<number>)", re.compile(r"set(?:Pixel|Point)Size(?:F)?\(\s*[\d.]+\s*\)"), False),
]


def literal_sizes(rel: str, text: str):
    if rel in THEME_FILES:
        return []
    found = []
    code = re.sub(r"//[^\n]*", "", text)
    for kind, pattern, fails in LEFT:
        for m in pattern.finditer(code):
            if kind == "<size>, <weight>" and (not 8 <= int(m.group(1)) <= 72
                                               or code[:m.start() + 1].endswith("theme::font(")):
                continue
            line = code.count("\n", 0, m.start()) + 1
            end = code.find("\n", m.start())
            found.append((kind, line, code[m.start():end].strip()[:90], fails))
    return found


def files(paths):
    for p in paths:
        base = (ROOT / p) if not Path(p).is_absolute() else Path(p)
        if base.is_file():
            yield base
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = [d for d in dirnames if d not in ("node_modules", "build") and not d.startswith(".")]
            for f in filenames:
                if f.endswith((".cpp", ".h", ".hpp", ".cc")):
                    yield Path(dirpath) / f


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="change nothing; exit 1 if anything is left to convert")
    ap.add_argument("--count", action="store_true", help="print the literal font sizes left outside the theme")
    ap.add_argument("paths", nargs="*", default=DEFAULT_PATHS,
                    help="files or folders (default: src tools tests bench); src includes the style sheet")
    args = ap.parse_args()

    changed, left = [], []
    for path in sorted(set(files(args.paths))):
        rel = path.resolve().relative_to(ROOT).as_posix()
        if rel in THEME_FILES:
            continue
        text = path.read_text()
        new = convert(rel, text)
        if new != text:
            changed.append(rel)
            if not args.check:
                path.write_text(new)
        for item in literal_sizes(rel, text if args.check else new):
            left.append((rel,) + item)

    if any(Path(p).resolve() == ROOT or ROOT / p == ROOT / "resources" or p in ("src", STYLE_SHEET)
           for p in args.paths) or args.paths == DEFAULT_PATHS:
        sheet = ROOT / STYLE_SHEET
        text = sheet.read_text()
        new = convert_qss(text)
        if new != text:
            changed.append(STYLE_SHEET)
            if not args.check:
                sheet.write_text(new)
        for item in qss_left(new):
            left.append((STYLE_SHEET,) + item)

    verb = "would change" if args.check else "changed"
    for rel in changed:
        print(f"{verb}: {rel}")
    if args.count or args.check:
        kinds = {}
        for rel, kind, line, what, _ in left:
            kinds[kind] = kinds.get(kind, 0) + 1
            if args.count:
                print(f"{rel}:{line}: {kind}: {what}")
        print(f"literal font sizes outside the theme: {len(left)}"
              + "".join(f"\n  {k}: {n}" for k, n in kinds.items()))
    if args.check and (changed or any(fails for *_, fails in left)):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
