/*
 * Checks the pallet selection panel from the outside: the date heading given to a group key, the
 * chips and labels on show, and the list handed to the callback after a change. Panel builds the
 * widget from a map of groups and appends each callback's list to reports. A test then acts
 * through togglePallet, toggleSelectAll or a mouse click, and compares the newest report with the
 * chips and labels. Labels and buttons are looked up by object name, so renaming one in the widget
 * breaks these tests.
 */
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using temporary_storage::Pallet;

namespace {

// Both parts stay optional so that a test can build a pallet without a number or without an id.
Pallet pallet(std::optional<qint64> number, std::optional<QString> id)
{
    return Pallet{number, id};
}

// The id follows from the number, so numbered(12) has the id "tt-12" and two calls with 12 give
// equal pallets. The tests rely on this when they toggle a freshly built pallet instead of the one
// stored in the row.
Pallet numbered(qint64 number)
{
    return pallet(number, QStringLiteral("tt-%1").arg(number));
}

temporary_storage::Datum rowWith(temporary_storage::PalletGroups groups)
{
    temporary_storage::Datum row;
    row.transloadOrderId = QStringLiteral("to-1");
    row.pallets = std::move(groups);
    return row;
}

// The locale is fixed to US English, so the expected month name does not change with the settings
// of the machine.
QString todayLabel()
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), QStringLiteral("MMM dd, yyyy"));
}

// A missing number becomes -1, which keeps the list as long as its input and tells a missing
// number from a real 0.
QList<qint64> numbersOf(const QList<Pallet> &pallets)
{
    QList<qint64> out;
    for (const Pallet &p : pallets)
        out << p.palletNumber.value_or(-1);
    return out;
}

// isHidden() is false for a child that merely waits for its parent to be shown, so this works on a
// panel that was never shown. It looks at the label alone: a label inside a hidden container still
// counts.
QStringList textsOf(const QWidget &root, const QString &name)
{
    QStringList out;
    for (const QLabel *label : root.findChildren<QLabel *>(name))
        if (!label->isHidden())
            out << label->text();
    return out;
}

// The panel with a record of every report it made.
struct Panel
{
    // The callback captures this, so the panel has to stay at one address; its QWidget member
    // already rules out copying and moving.
    explicit Panel(temporary_storage::PalletGroups groups)
        : widget(rowWith(std::move(groups)), [this](const QList<Pallet> &selection) { reports.append(selection); })
    {
        widget.resize(900, 700);
    }

    // Returns the chip with this number at the given occurrence, counted from 0 in the order of
    // chips(), or null when there are too few. A chip without a number is found under 0.
    PalletChip *chip(qint64 number, int occurrence = 0) const
    {
        int seen = 0;
        // The && stops at a number that differs, so seen grows just for matching chips. With three
        // chips numbered 4, occurrence 2 passes over two of them and returns the third.
        for (PalletChip *c : widget.chips())
            if (c->pallet().palletNumber.value_or(0) == number && seen++ == occurrence)
                return c;
        return nullptr;
    }
    // isVisibleTo() answers as if the panel itself were on screen, so no show() is needed. A name
    // that is not found also gives false.
    bool shows(const QString &name) const
    {
        QWidget *part = widget.findChild<QWidget *>(name);
        return part && part->isVisibleTo(&widget);
    }

    PalletListWidget widget;
    // Holds one entry per callback in the order they came; last() needs at least one.
    QList<QList<Pallet>> reports;
};

} // namespace

class TestPalletList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        theme::initResources();
        // With no animation time the tests can compare chips and size hints right after a toggle,
        // without waiting.
        Timings::forTests().palletChipAnimationMs = 0;
    }

    void dateLabel_data();
    void dateLabel();
    void keysOfOneDayShareAGroup();
    void emptyStates_data();
    void emptyStates();
    void pickingPalletsReportsThemSorted();
    void selectAllAndDeselectAll();
    void palletWithoutNumberShowsZeroAndSortsFirst();
    void samePalletMeansSameNumberAndSameId();
    void tapOnAChipTogglesIt();
    void dateBadgeCountsSelectedPalletsOfItsDay();
    void choosingAPalletMovesNothingBelow();
};

// The first year-month-day date in the key gives the label. A key without one, with another field
// order or with an impossible date falls back to today.
void TestPalletList::dateLabel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label"); // empty: today's date

    QTest::newRow("iso date-time") << "2024-05-12T00:00:00" << "May 12, 2024";
    QTest::newRow("slashes") << "2024/05/12" << "May 12, 2024";
    QTest::newRow("text before the date") << "Lot 7 2024-05-12" << "May 12, 2024";
    QTest::newRow("no separators") << "20240512" << "May 12, 2024";
    QTest::newRow("mixed separators") << "2024-05/12" << "May 12, 2024";
    QTest::newRow("day below ten keeps its zero") << "2024-05-05" << "May 05, 2024";
    QTest::newRow("first of two dates") << "2023-12-31 to 2024-01-02" << "Dec 31, 2023";
    QTest::newRow("no date") << "Group A" << "";
    QTest::newRow("day first") << "12/05/2024" << "";
    QTest::newRow("empty key") << "" << "";
    // This has the shape of a date but no such month exists; it falls back to today and does not
    // roll over into January 2025.
    QTest::newRow("month 13") << "2024-13-01" << "";
    QTest::newRow("february 30") << "2024-02-30" << "";
    QTest::newRow("leap day") << "2024-02-29" << "Feb 29, 2024";
}

void TestPalletList::dateLabel()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    // Handed in as the date to use when the key holds no usable one.
    const QDate today = QDate::currentDate();
    QCOMPARE(palletGroupDateLabel(key, today), label.isEmpty() ? todayLabel() : label);
}

// Keys with the same label are merged even when another key stands between them, and the groups
// keep the order in which their day first appeared. Here AM and PM of May 12 both land in group 0,
// around "Group A".
void TestPalletList::keysOfOneDayShareAGroup()
{
    Panel panel({{QStringLiteral("2024-05-12 AM"), {numbered(1), numbered(2)}},
                 {QStringLiteral("Group A"), {numbered(3)}},
                 {QStringLiteral("2024-05-12 PM"), {numbered(4)}},
                 {QStringLiteral("2024-05-13"), {numbered(5)}}});

    const QList<PalletDateGroup> groups = panel.widget.dateGroups();
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0].label, QStringLiteral("May 12, 2024"));
    QCOMPARE(groups[0].entries.size(), 2);
    QCOMPARE(groups[0].entries[0].key, QStringLiteral("2024-05-12 AM"));
    QCOMPARE(groups[0].entries[1].key, QStringLiteral("2024-05-12 PM"));
    QCOMPARE(groups[1].label, todayLabel());
    QCOMPARE(groups[2].label, QStringLiteral("May 13, 2024"));

    // What the operator reads: one strip per day, one box per key.
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletDateLabel")),
             QStringList({QStringLiteral("May 12, 2024"), todayLabel(), QStringLiteral("May 13, 2024")}));
    // The count is of keys, not of pallets: May 12 holds three pallets under two keys and reads "2
    // pallet groups".
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletGroupCount")),
             QStringList({QStringLiteral("2 pallet groups"), QStringLiteral("1 pallet group"),
                          QStringLiteral("1 pallet group")}));
    QCOMPARE(panel.widget.findChildren<QWidget *>(QStringLiteral("palletGroupBox")).size(), 4);
    QCOMPARE(panel.widget.chips().size(), 5);
    QVERIFY(panel.reports.isEmpty()); // nothing is reported before a change
}

void TestPalletList::emptyStates_data()
{
    QTest::addColumn<int>("groups");      // group keys in the row
    QTest::addColumn<bool>("noPallets");  // "No pallets available"
    QTest::addColumn<bool>("selectAll");  // the "Select All" pill
    QTest::addColumn<int>("boxes");

    QTest::newRow("no group keys") << 0 << true << false << 0;
    // Keys without pallets still get their boxes and suppress the "No pallets available" text, but
    // with nothing to select there is no pill.
    QTest::newRow("keys with empty lists") << 2 << false << false << 2;
}

void TestPalletList::emptyStates()
{
    QFETCH(int, groups);
    QFETCH(bool, noPallets);
    QFETCH(bool, selectAll);
    QFETCH(int, boxes);

    temporary_storage::PalletGroups map;
    // Gives "2024-05-10", "2024-05-11" and so on, which are different days, for up to ten groups.
    for (int i = 0; i < groups; ++i)
        map.push_back({QStringLiteral("2024-05-1%1").arg(i), {}});
    Panel panel(map);
    QCOMPARE(panel.shows(QStringLiteral("palletListEmpty")), noPallets);
    QCOMPARE(panel.shows(QStringLiteral("palletSelectAllButton")), selectAll);
    QCOMPARE(panel.widget.findChildren<QWidget *>(QStringLiteral("palletGroupBox")).size(), boxes);
    QCOMPARE(panel.widget.chips().size(), 0);
    // With no pallets at all, "all selected" must be false and not true by default.
    QVERIFY(!panel.widget.allSelected());
    QVERIFY(!panel.shows(QStringLiteral("palletSelectedCount")));
}

// A report carries the whole selection sorted by number, not the one pallet that changed: picking
// 12 and then 3 reports 3, 12.
void TestPalletList::pickingPalletsReportsThemSorted()
{
    Panel panel({{QStringLiteral("2024-05-12"), {numbered(12), numbered(3)}}, {QStringLiteral("2024-05-14"), {numbered(7)}}});

    panel.widget.togglePallet(numbered(12));
    panel.widget.togglePallet(numbered(3));
    QCOMPARE(panel.reports.size(), 2);
    QCOMPARE(numbersOf(panel.reports.last()), QList<qint64>({3, 12}));
    QVERIFY(panel.shows(QStringLiteral("palletSelectedCount")));
    QCOMPARE(panel.widget.findChild<QLabel *>(QStringLiteral("palletSelectedCount"))->text(), QStringLiteral("2 selected"));
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletSummaryChip")), QStringList({"3", "12"}));
    QVERIFY(panel.chip(12)->isSelected());
    QVERIFY(!panel.chip(7)->isSelected());

    panel.widget.togglePallet(numbered(12));
    QCOMPARE(numbersOf(panel.reports.last()), QList<qint64>({3}));
    QVERIFY(!panel.chip(12)->isSelected());

    panel.widget.togglePallet(numbered(3));
    // Clearing the last pallet is reported too, as an empty list.
    QCOMPARE(panel.reports.last(), QList<Pallet>());
    QVERIFY(!panel.shows(QStringLiteral("palletSelectedCount")));
    QVERIFY(!panel.shows(QStringLiteral("palletSelectionSummary")));
}

void TestPalletList::selectAllAndDeselectAll()
{
    Panel panel({{QStringLiteral("A"), {numbered(5), numbered(2)}}, {QStringLiteral("B"), {numbered(9)}}});
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Select All"));

    panel.widget.toggleSelectAll();
    QCOMPARE(numbersOf(panel.reports.last()), QList<qint64>({2, 5, 9}));
    QVERIFY(panel.widget.allSelected());
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Deselect All"));

    // Picking every pallet one by one also offers "Deselect All".
    panel.widget.togglePallet(numbered(5));
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Select All"));
    panel.widget.togglePallet(numbered(5));
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Deselect All"));

    panel.widget.togglePallet(numbered(9));
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Select All"));
    // From a partial selection of 2 and 5 the button completes the set and does not clear it, and
    // the pallets already chosen are not doubled.
    panel.widget.toggleSelectAll();
    QCOMPARE(numbersOf(panel.reports.last()), QList<qint64>({2, 5, 9}));

    panel.widget.toggleSelectAll();
    QCOMPARE(panel.reports.last(), QList<Pallet>());
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Select All"));
    for (PalletChip *chip : panel.widget.chips())
        QVERIFY(!chip->isSelected());
}

void TestPalletList::palletWithoutNumberShowsZeroAndSortsFirst()
{
    const Pallet unnumbered = pallet(std::nullopt, QStringLiteral("tt-x"));
    Panel panel({{QStringLiteral("A"), {numbered(1), unnumbered}}});
    // The chips keep the order of the row, so the unnumbered pallet is second here; sorting
    // applies to the reports.
    QCOMPARE(panel.widget.chips().at(1)->numberText(), QStringLiteral("0"));

    panel.widget.togglePallet(numbered(1));
    panel.widget.togglePallet(unnumbered);
    QCOMPARE(panel.reports.last().size(), 2);
    // A missing number sorts as 0 and so comes before 1, although this pallet was picked second.
    QCOMPARE(panel.reports.last().at(0), unnumbered);
    QCOMPARE(panel.reports.last().at(1), numbered(1));
}

void TestPalletList::samePalletMeansSameNumberAndSameId()
{
    // Pallet 4 twice with one id (listed in two groups), and once with another.
    const Pallet first = pallet(4, QStringLiteral("tt-a"));
    const Pallet other = pallet(4, QStringLiteral("tt-b"));
    const Pallet noId = pallet(4, std::nullopt);
    // Counted by chip(4, n), the chips are: 0 first and 1 other in group A, 2 first and 3 noId in
    // group B.
    Panel panel({{QStringLiteral("A"), {first, other}}, {QStringLiteral("B"), {first, noId}}});

    panel.widget.togglePallet(first);
    QVERIFY(panel.chip(4, 0)->isSelected());
    QVERIFY(!panel.chip(4, 1)->isSelected());
    QVERIFY(panel.chip(4, 2)->isSelected()); // the same pallet in the other group
    QVERIFY(!panel.chip(4, 3)->isSelected());
    // Two chips show as selected, yet the pallet is reported once.
    QCOMPARE(panel.reports.last(), QList<Pallet>({first}));

    panel.widget.togglePallet(noId);
    QCOMPARE(panel.reports.last(), QList<Pallet>({first, noId}));
    // Unselecting removes every entry of that pallet, and only it.
    panel.widget.togglePallet(first);
    QCOMPARE(panel.reports.last(), QList<Pallet>({noId}));
    QVERIFY(!panel.widget.allSelected());
}

void TestPalletList::tapOnAChipTogglesIt()
{
    Panel panel({{QStringLiteral("2024-05-12"), {numbered(8)}}});
    panel.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));
    PalletChip *chip = panel.chip(8);
    QVERIFY(chip && chip->isVisible());

    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(numbersOf(panel.reports.last()), QList<qint64>({8}));
    QVERIFY(panel.chip(8)->isSelected());
    // The row has a single pallet, so one tap already selects everything and the next click on the
    // button clears it.
    QCOMPARE(panel.widget.selectAllText(), QStringLiteral("Deselect All"));

    QTest::mouseClick(panel.widget.selectAllButton(), Qt::LeftButton);
    QCOMPARE(panel.reports.last(), QList<Pallet>());
}

// The strip of chosen pallets keeps its line while it is empty: the first
// choice does not push the rest of the screen (its Save) down.
void TestPalletList::choosingAPalletMovesNothingBelow()
{
    Panel panel({{QStringLiteral("2024-05-12"), {numbered(8), numbered(9)}}});
    panel.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));
    const int before = panel.widget.sizeHint().height();
    QTest::mouseClick(panel.chip(8), Qt::LeftButton);
    // Confirms that the strip did appear; otherwise equal heights would prove nothing.
    QVERIFY(panel.shows(QStringLiteral("palletSelectionSummary")));
    QCOMPARE(panel.widget.sizeHint().height(), before);
    QTest::mouseClick(panel.chip(8), Qt::LeftButton);
    QVERIFY(!panel.shows(QStringLiteral("palletSelectionSummary")));
    QCOMPARE(panel.widget.sizeHint().height(), before);
}

void TestPalletList::dateBadgeCountsSelectedPalletsOfItsDay()
{
    Panel panel({{QStringLiteral("2024-05-12 AM"), {numbered(1), numbered(2)}},
                 {QStringLiteral("2024-05-12 PM"), {numbered(3)}},
                 {QStringLiteral("2024-06-01"), {numbered(4)}}});
    // A day without a chosen pallet shows no badge, so the list is empty at the start.
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletDateBadge")), QStringList());

    panel.widget.togglePallet(numbered(1));
    panel.widget.togglePallet(numbered(3));
    // Pallets 1 and 3 lie under the AM and PM keys of the same day, and the badge adds them up to
    // 2.
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletDateBadge")), QStringList({"2"}));
    panel.widget.togglePallet(numbered(4));
    QCOMPARE(textsOf(panel.widget, QStringLiteral("palletDateBadge")), QStringList({"2", "1"}));
}

QTEST_MAIN(TestPalletList)
#include "tst_pallet_list.moc"
