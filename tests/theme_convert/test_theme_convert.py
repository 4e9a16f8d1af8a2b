#!/usr/bin/env python3
"""scripts/theme-convert.py on small pieces of code: what each rewrite makes
of the forms the tree holds, that a second run changes nothing, and that the
check finds what is left."""

import importlib.util
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
module_plan = importlib.util.spec_from_file_location("theme_convert", ROOT / "scripts" / "theme-convert.py")
tc = importlib.util.module_from_spec(module_plan)
module_plan.loader.exec_module(tc)

THEME = '#include "widgets/theme.h"\n'

# (name, file the code lives in, code, what it becomes)
CASES = [
    ("a size alone", "src/widgets/a.cpp",
     "f->setFont(theme::font(14));",
     "f->setFont(theme::font(theme::TextStyle::body));"),
    ("a size and a weight", "src/widgets/a.cpp",
     "f->setFont(theme::font(15, 700));",
     "f->setFont(theme::font(theme::TextStyle::leadStrong));"),
    ("qualified from outside the namespace", "tests/a/tst_a.cpp",
     "QCOMPARE(f, yard::theme::font(12, 600));",
     "QCOMPARE(f, yard::theme::font(yard::theme::TextStyle::smallStrong));"),
    ("a choice of sizes", "src/widgets/a.cpp",
     "p->setFont(theme::font(compact ? 13 : 14, 700));",
     "p->setFont(theme::font(compact ? theme::TextStyle::detailStrong : theme::TextStyle::bodyStrong));"),
    ("a choice of weights", "src/widgets/a.cpp",
     "p->setFont(theme::font(14, selected ? 700 : 400));",
     "p->setFont(theme::font(selected ? theme::TextStyle::bodyStrong : theme::TextStyle::body));"),
    ("a computed size stays", "src/widgets/a.cpp",
     "p->setFont(theme::font(size, weight)); p->setFont(theme::font(small - 1, 600));",
     "p->setFont(theme::font(size, weight)); p->setFont(theme::font(small - 1, 600));"),
    ("a comma inside a string", "src/view/a.cpp",
     'l->addWidget(dashboard_parts::label(QStringLiteral("Size, type"), 14, 600, theme::navy));',
     'l->addWidget(theme::textLabel(QStringLiteral("Size, type"), theme::TextStyle::bodyStrong, theme::navy));'),
    ("a label helper's parent", "src/widgets/dashboard/x.cpp",
     "auto *l = dashboard_parts::label(text(a, b), 13, 700, Qt::white, box);",
     "auto *l = theme::textLabel(text(a, b), theme::TextStyle::detailStrong, Qt::white, box);"),
    ("arguments over lines keep their breaks", "src/widgets/ocean_booking/x.cpp",
     "auto *n = parts::label(QStringLiteral(\"No plans\"), 16, 500,\n                       colours::labelGrey, name);",
     "auto *n = theme::textLabel(QStringLiteral(\"No plans\"), theme::TextStyle::subtitle,\n"
     "                       colours::labelGrey, name);"),
    ("a helper whose name comes before its size", "src/widgets/transaction/release_offer_dialog.cpp",
     'c->addWidget(label(QStringLiteral("Date"), "releaseDateLabel", 14, 600, theme::textNearBlack, this));',
     'c->addWidget(theme::textLabel(QStringLiteral("Date"), theme::TextStyle::bodyStrong, theme::textNearBlack, '
     '"releaseDateLabel", this));'),
    ("a helper whose parent comes before its name", "src/widgets/fields/employee_selection.cpp",
     'h->addWidget(plainText(QStringLiteral("Employee"), 15, 700, theme::textNearBlack, this, "employeeTitle"));',
     'h->addWidget(theme::textLabel(QStringLiteral("Employee"), theme::TextStyle::leadStrong, theme::textNearBlack, '
     '"employeeTitle", this));'),
    ("a helper that wraps keeps its work", "src/widgets/update/simple_update_dialog.cpp",
     "m_title = text(QStringLiteral(\"New\"), 20, 700, theme::navy, this); label->setText(a);",
     "m_title = text(QStringLiteral(\"New\"), theme::TextStyle::title, theme::navy, this); label->setText(a);"),
    ("a helper given a font", "src/widgets/scale/scale_dialogs.cpp",
     "t->addWidget(scalePlainLabel(name, theme::font(12), theme::scaleTextDim));",
     "t->addWidget(theme::textLabel(name, theme::TextStyle::small, theme::scaleTextDim));"),
    ("a helper of another file is left alone", "src/widgets/other.cpp",
     "t->addWidget(plainText(name, 15, 700, c, this, \"n\"));",
     "t->addWidget(plainText(name, 15, 700, c, this, \"n\"));"),
    ("a definition is left alone", "src/widgets/print/print_bulkhead.cpp",
     "QLabel *label(const QString &text, int size, int weight, const QColor &color, const char *name = nullptr)",
     "QLabel *label(const QString &text, int size, int weight, const QColor &color, const char *name = nullptr)"),
    ("a section palette through an alias", "src/widgets/ocean_booking/x.cpp",
     '#include "widgets/ocean_booking/planning_theme.h"\n\nnamespace yard {\n\nnamespace colours = theme::planning;\n\n'
     "QColor c = colours::green; QColor d = colours::valueInk;\n",
     '#include "widgets/theme.h"\n\nnamespace yard {\n\n'
     "QColor c = theme::green600; QColor d = theme::grey900;\n"),
    ("a section palette by its full name", "src/widgets/yard_map/x.cpp",
     THEME + '#include "widgets/yard_map/yard_map_theme.h"\nsetColor(theme::yard_map::notLive);',
     THEME + "setColor(theme::orange600);"),
    ("an alias from outside the namespace", "tests/a/tst_a.cpp",
     "namespace colors = yard::theme::dashboard;\nQCOMPARE(c, colors::onHand);",
     "QCOMPARE(c, yard::theme::green500);"),
    ("a colour literal the palette names", "src/widgets/a.cpp",
     THEME + "p.setBrush(QColor(0xEE, 0xEE, 0xEE)); p.setPen(QColor{67, 160, 71});",
     THEME + "p.setBrush(theme::grey200); p.setPen(theme::green600);"),
    ("a translucent or unnamed colour stays", "src/widgets/a.cpp",
     THEME + "p.setBrush(QColor(0, 0, 0, 30)); p.setPen(QColor(0x12, 0x34, 0x56));",
     THEME + "p.setBrush(QColor(0, 0, 0, 30)); p.setPen(QColor(0x12, 0x34, 0x56));"),
    ("no colour names where the theme is not included", "src/controller/a.cpp",
     "p.setBrush(QColor(0xEE, 0xEE, 0xEE));",
     "p.setBrush(QColor(0xEE, 0xEE, 0xEE));"),
]


class ThemeConvert(unittest.TestCase):
    def test_rewrites(self):
        for name, rel, code, expected in CASES:
            with self.subTest(name):
                self.assertEqual(tc.convert(rel, code), expected)

    def test_second_run_changes_nothing(self):
        for name, rel, code, _ in CASES:
            with self.subTest(name):
                once = tc.convert(rel, code)
                self.assertEqual(tc.convert(rel, once), once)

    def test_style_sheet(self):
        rows = [
            ("a size and a weight", "QLabel#a { font-size: 17px; font-weight: 700; }",
             "QLabel#a { font-size: 16px; font-weight: 700; }"),
            ("a size alone", "QLabel#b {\n    font-size: 24px;\n    color: #191D31;\n}",
             "QLabel#b {\n    font-size: 22px;\n    color: #191D31;\n}"),
            ("a style already", "QLabel#c { font-size: 14px; font-weight: 600; }",
             "QLabel#c { font-size: 14px; font-weight: 600; }"),
            ("bold by name", "QLabel#d { font-size: 20px; font-weight: bold; }",
             "QLabel#d { font-size: 20px; font-weight: 700; }"),
        ]
        for name, sheet, expected in rows:
            with self.subTest(name):
                self.assertEqual(tc.convert_qss(sheet), expected)
                self.assertEqual(tc.convert_qss(expected), expected)

    def test_style_sheet_colours_outside_the_palette(self):
        left = tc.qss_left("/* #123456 in a comment */\nQLabel { color: #191d31; background: #123457; }")
        self.assertEqual([(kind, line, what) for kind, line, what, _ in left],
                         [("colour not in the palette", 2, "#123457")])

    def test_check_finds_what_is_left(self):
        rows = [
            ("a theme font of a literal size", "l->setFont(theme::font(14, 700));", 1, True),
            ("a choice between literal sizes", "l->setFont(theme::font(a ? 13 : 14));", 1, True),
            ("a size and a weight", "x = helper(text, 14, 600, colour);", 1, True),
            ("a size set on a font by hand", "f.setPixelSize(20);", 1, False),
            ("a style", "l->setFont(theme::font(theme::TextStyle::body));", 0, False),
            ("a computed size", "l->setFont(theme::font(style.fontSize, 600));", 0, False),
            ("in a comment", "// theme::font(14)", 0, False),
        ]
        for name, code, count, fails in rows:
            with self.subTest(name):
                found = tc.literal_sizes("src/widgets/a.cpp", code)
                self.assertEqual(len(found), count, found)
                if found:
                    self.assertEqual(found[0][3], fails)

    def test_styles_match_the_theme(self):
        # The script reads the styles from theme.cpp; the nearest one is
        # picked as theme::closestTextStyle() does (tests/config/tst_theme).
        rows = [(9, 400, "caption"), (12, 500, "small"), (14, 700, "bodyStrong"), (17, 700, "subtitleStrong"),
                (24, 700, "titleLarge"), (26, 700, "display"), (64, 700, "hero")]
        for size, weight, style in rows:
            with self.subTest(f"{size}/{weight}"):
                self.assertEqual(tc.closest_style(size, weight), style)


if __name__ == "__main__":
    sys.exit(unittest.main())
