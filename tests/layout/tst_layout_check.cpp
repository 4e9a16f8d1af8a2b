// The screenshot tool's check of cut controls (every screen is run through
// it at 1280x800 and 1024x700 by the layout/shots_<area> tests): a control
// clipped by its parent or the window is found, one that a scroll area can
// bring into view is not.
#include "screenshots/layout_check.h"

#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace yard;
using namespace yard::screenshots;

// Each finder has a test and a data function that lists its cases. Two of the tests show a bar
// through the one shared OverlayManager, so they must close it and drop the host before their
// window, a local variable, is destroyed; otherwise the next test would start with leftovers.
class TestLayoutCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsCutControls_data();
    void findsCutControls();
    void findsBarsCoveringTheInfoBar_data();
    void findsBarsCoveringTheInfoBar();
    void findsCutTableValues_data();
    void findsCutTableValues();
    void findsBarsOutsideTheWindow_data();
    void findsBarsOutsideTheWindow();
};

namespace {

// Picks the window to build. The four scroll area cases share one branch and differ only in the
// bar policy and in what makes the content larger than the view.
enum class Case {
    AllInside,
    RightOfWindow,
    ClippedByPanel,
    InVerticalScrollArea,
    SidewaysWithoutBar,
    SidewaysWithBar,
    WiderThanTheView,
    Hidden,
};

} // namespace

Q_DECLARE_METATYPE(Case)

void TestLayoutCheck::findsCutControls_data()
{
    QTest::addColumn<Case>("fixture");
    // Object names expected in the result, written in sorted order ("eod" before "notes") to match
    // the sorted findings.
    QTest::addColumn<QStringList>("cut");
    QTest::newRow("everything inside the window") << Case::AllInside << QStringList{};
    QTest::newRow("a button past the window's right edge") << Case::RightOfWindow << QStringList{"save"};
    QTest::newRow("a switch and a field clipped by a fixed panel")
        << Case::ClippedByPanel << QStringList{"eod", "notes"};
    QTest::newRow("below the fold of a vertical scroll area") << Case::InVerticalScrollArea << QStringList{};
    QTest::newRow("sideways in a scroll area without a horizontal bar")
        << Case::SidewaysWithoutBar << QStringList{"save"};
    QTest::newRow("sideways in a scroll area with a horizontal bar") << Case::SidewaysWithBar << QStringList{};
    // The button can never be seen whole at once, but scrolling reaches every part of it, so it
    // does not count as cut.
    QTest::newRow("a full-width button wider than a view that scrolls sideways")
        << Case::WiderThanTheView << QStringList{};
    QTest::newRow("a hidden control") << Case::Hidden << QStringList{};
}

void TestLayoutCheck::findsCutControls()
{
    QFETCH(Case, fixture);
    QFETCH(QStringList, cut);

    QWidget window;
    window.resize(400, 300);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    switch (fixture) {
    case Case::AllInside: {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(named(new QLineEdit, "notes"));
        layout->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
        break;
    }
    case Case::RightOfWindow: {
        auto *button = named(new QPushButton(QStringLiteral("Save"), &window), "save");
        // Spans 360 to 460 in a window 400 wide, so 60 pixels are lost.
        button->setGeometry(360, 10, 100, 30);
        break;
    }
    case Case::ClippedByPanel: {
        auto *panel = new QWidget(&window);
        // The panel, 200 by 100, lies well inside the window, so only the panel can clip. The
        // check box runs from 150 to 250 and loses 50 pixels on the right; the field runs from 80
        // to 110 and loses 10 at the bottom; "close" fits and must not be reported.
        panel->setGeometry(0, 0, 200, 100);
        named(new QCheckBox(QStringLiteral("EOD"), panel), "eod")->setGeometry(150, 10, 100, 30);
        named(new QLineEdit(panel), "notes")->setGeometry(10, 80, 100, 30);
        named(new QPushButton(QStringLiteral("Close"), panel), "close")->setGeometry(10, 10, 100, 30);
        break;
    }
    case Case::InVerticalScrollArea:
    case Case::SidewaysWithoutBar:
    case Case::SidewaysWithBar:
    case Case::WiderThanTheView: {
        auto *layout = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        // The content follows the size of the view but never goes below its minimum, so the 900
        // pixel sizes below are what force it to scroll.
        area->setWidgetResizable(true);
        // With the bar switched off the user has no way to bring the button into view, so this
        // case must report it while its twin with a bar must not.
        if (fixture == Case::SidewaysWithoutBar)
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        if (fixture == Case::InVerticalScrollArea) {
            content->setMinimumHeight(900);
            // The stretch takes the spare height and pushes the button to the bottom of the 900
            // pixels, far below a window 300 high.
            column->addStretch(1);
            column->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
        } else if (fixture == Case::WiderThanTheView) {
            // The column stretches its button to the content's width, so the button itself is
            // wider than the view, not merely placed out of sight.
            content->setMinimumWidth(900);
            column->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
        } else {
            auto *row = new QHBoxLayout;
            // The gap puts the button's left edge beyond 900 and also raises the row's minimum
            // width, which makes the content wider than the view.
            row->addSpacing(900);
            row->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
            column->addLayout(row);
        }
        // The content's layout is in place before it is handed over, as QScrollArea requires; the
        // area then owns the content.
        area->setWidget(content);
        layout->addWidget(area);
        break;
    }
    case Case::Hidden: {
        auto *button = named(new QPushButton(QStringLiteral("Save"), &window), "save");
        // The same place as in RightOfWindow, so being hidden is the only reason that it is not
        // reported.
        button->setGeometry(360, 10, 100, 30);
        button->hide();
        break;
    }
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList found;
    for (const CutWidget &c : findCutWidgets(&window)) {
        QVERIFY2(!describe(c).isEmpty(), "a cut control is described");
        // Takes the object name out of a longer label: in "QPushButton#save shown" the part after
        // '#' is "save shown", and its first word is "save".
        found << c.name.section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0);
    }
    found.sort();
    QCOMPARE(found, cut);
}

void TestLayoutCheck::findsBarsCoveringTheInfoBar_data()
{
    QTest::addColumn<bool>("movedOver"); // the bar is moved back over the info bar
    QTest::newRow("a bar where it places itself") << false;
    QTest::newRow("a bar over the info bar") << true;
}

void TestLayoutCheck::findsBarsCoveringTheInfoBar()
{
    QFETCH(bool, movedOver);
    QWidget window;
    window.resize(1024, 700);
    auto *info = new QWidget(&window);
    // Marks the widget as one that bars have to leave free. Both the bar's own placement and the
    // finder are tested against this one widget.
    info->setProperty(yard::kKeepClearOfSnackbars, true);
    info->setGeometry(400, 20, 600, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto &overlays = yard::OverlayManager::instance();
    // The host comes first, so that the bar shown below belongs to this window.
    overlays.setHost(&window);
    // A minute is far longer than the test takes, so the bar does not time out between being shown
    // and being checked.
    overlays.setSnackbarDurationMs(60000);
    // A QPointer turns null if the bar is deleted, so the checks below do not follow a dangling
    // pointer.
    const QPointer<yard::Snackbar> bar = yard::showSuccessSnackbar(QStringLiteral("Successfully saved"));
    QVERIFY(bar);
    // The info bar covers rows 20 to 59, and bottom() is 59, so a bar that places itself properly
    // starts at 60 or lower. Waiting for this also proves the placement before the finder is
    // asked.
    QTRY_VERIFY(bar->isPresented() && bar->y() > info->geometry().bottom());
    // Only the height changes. With its top at 10 the bar starts above the info bar and reaches
    // down over it.
    if (movedOver)
        bar->move(bar->x(), 10);
    const QList<CoveringBar> covering = findCoveringBars(&window);
    QCOMPARE(covering.size(), movedOver ? 1 : 0);
    if (movedOver) {
        // The info bar is a direct child of the window, so its geometry is already in window
        // coordinates.
        QCOMPARE(covering.front().covered, info->geometry());
        QVERIFY(describe(covering.front()).contains(QStringLiteral("Successfully saved")));
    }
    overlays.closeSnackbar(bar);
    // Closing may take a while, so the test waits until the manager has no current bar before it
    // takes the host away and the window goes.
    QTRY_VERIFY(!overlays.currentSnackbar());
    overlays.setHost(nullptr);
}

namespace {

// The Raw cases build a plain QTableView and the Kit ones the application's TableView. For each
// kind there is a cut that must be reported and a cut that must not.
enum class TableCase {
    RawCutWithoutTooltip,
    RawCutWithTooltip,
    KitWide,
    KitCappedColumnCut,
    KitIdentifyingSqueezed,
};

} // namespace

Q_DECLARE_METATYPE(TableCase)

void TestLayoutCheck::findsCutTableValues_data()
{
    QTest::addColumn<TableCase>("fixture");
    // Each entry reads table name, row, column and full text, with rows and columns counted from
    // 0: "raw 0 1 MSCU4101234567" is the second cell of the first row.
    QTest::addColumn<QStringList>("cut");
    QTest::newRow("a table view that cuts a number without a tooltip")
        << TableCase::RawCutWithoutTooltip << QStringList{"raw 0 1 MSCU4101234567"};
    QTest::newRow("a table view whose cut cell has a tooltip") << TableCase::RawCutWithTooltip << QStringList{};
    QTest::newRow("a kit table with room for its values") << TableCase::KitWide << QStringList{};
    QTest::newRow("a kit table's capped column, whole on hover") << TableCase::KitCappedColumnCut << QStringList{};
    QTest::newRow("a kit table whose identifying column was squeezed")
        << TableCase::KitIdentifyingSqueezed << QStringList{"kit 0 0 MSCU4101234567"};
}

void TestLayoutCheck::findsCutTableValues()
{
    QFETCH(TableCase, fixture);
    QFETCH(QStringList, cut);
    const QStringList values{QStringLiteral("MSCU4101234567"),
                             QStringLiteral("A remark long enough to be cut in a narrow column")};

    QWidget window;
    window.resize(700, 300);
    auto *layout = new QVBoxLayout(&window);
    QTableView *raw = nullptr;
    TableView *kit = nullptr;
    if (fixture == TableCase::RawCutWithoutTooltip || fixture == TableCase::RawCutWithTooltip) {
        auto *model = new QStandardItemModel(1, 2, &window);
        auto *item = new QStandardItem(values[0]);
        // The tooltip gives the whole value on hover, and that alone separates this case from the
        // one that is reported.
        if (fixture == TableCase::RawCutWithTooltip)
            item->setToolTip(values[0]);
        model->setItem(0, 0, new QStandardItem(QStringLiteral("1")));
        model->setItem(0, 1, item);
        raw = new QTableView;
        raw->setObjectName(QStringLiteral("raw"));
        raw->setModel(model);
        // Forty pixels cannot show the 14 characters of the number. The other column holds just
        // "1", so it adds no finding of its own.
        raw->setColumnWidth(1, 40);
        layout->addWidget(raw);
    } else {
        TableColumn unit{.title = QStringLiteral("Equipment #"), .identifies = true};
        // The remark gets a limit of 60 only in the capped case and 0 in the others. The equipment
        // number is marked as identifying instead, and a cut there is reported.
        TableColumn remark{.title = QStringLiteral("Remark"),
                           .maxWidth = fixture == TableCase::KitCappedColumnCut ? 60 : 0};
        // A single row, whose cells come from the list by column: 0 is the number, 1 the remark.
        // The list is captured by copy, so the model does not depend on the local variable.
        kit = new TableView(new TableModel(
            nullptr, [] { return 1; }, {unit, remark},
            [values](int, int column) { return TableCell{values[column]}; }));
        kit->setObjectName(QStringLiteral("kit"));
        layout->addWidget(kit);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The narrow width is set once the window is up, after the table's first layout, so that
    // layout cannot undo it. The number in column 0 is then too long for its 40 pixels.
    if (fixture == TableCase::KitIdentifyingSqueezed)
        kit->setColumnWidth(0, 40);
    if (fixture == TableCase::KitCappedColumnCut) {
        // Squeezed by a narrow window, the remark is cut but tells its whole text.
        window.resize(240, 300);
        // Without this wait the expected empty result would prove little, because the remark might
        // simply not be cut yet. Once isCut() holds, an empty list means that the finder accepted
        // the cut.
        QTRY_VERIFY(kit->isCut(0, 1));
    }

    QStringList found;
    for (const CutTableValue &c : findCutTableValues(&window)) {
        QVERIFY(!describe(c).isEmpty());
        // The findings are not sorted here, as no case expects more than one.
        found << QStringLiteral("%1 %2 %3 %4").arg(c.table).arg(c.row).arg(c.column).arg(c.text);
    }
    QCOMPARE(found, cut);
}

void TestLayoutCheck::findsBarsOutsideTheWindow_data()
{
    // QPoint() is (0, 0), and isNull() is true for exactly that point, so a row cannot ask for the
    // top left corner: it would be taken as "do not move".
    QTest::addColumn<QPoint>("movedTo"); // where the bar is moved once in place; none: where it places itself
    QTest::addColumn<bool>("outside");
    QTest::newRow("a bar where it places itself") << QPoint() << false;
    // Starting at 660 in a window 700 high, a bar taller than 40 pixels crosses the bottom edge.
    QTest::newRow("a bar past the bottom edge") << QPoint(312, 660) << true;
    QTest::newRow("a bar past the right edge") << QPoint(900, 10) << true;
    QTest::newRow("a bar above the top edge") << QPoint(312, -20) << true;
    // The near miss: a bar starting at 600 has 100 pixels below it, and the test makes sure that
    // it is lower than 90, so it ends inside.
    QTest::newRow("a bar at the bottom, inside") << QPoint(312, 600) << false;
}

// A notice that reaches past the window's edge is found; one wholly inside
// is not.
void TestLayoutCheck::findsBarsOutsideTheWindow()
{
    QFETCH(QPoint, movedTo);
    QFETCH(bool, outside);
    QWidget window;
    window.resize(1024, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto &overlays = yard::OverlayManager::instance();
    overlays.setHost(&window);
    overlays.setSnackbarDurationMs(60000);
    const QPointer<yard::Snackbar> bar = yard::showWarningSnackBar(QStringLiteral("Please select at least one row"));
    QVERIFY(bar);
    // The bar is moved only when it is fully revealed, so the move does not mix with its
    // appearance and the geometry compared later is a settled one.
    QTRY_VERIFY(bar->isPresented() && bar->reveal() == 1.0);
    // Guards the data rather than the bar: a taller notice, perhaps one wrapped over more lines,
    // could cross the bottom edge from 600 and make the "inside" row wrong.
    QVERIFY(bar->height() < 90);
    if (!movedTo.isNull())
        bar->move(movedTo);
    const QList<BarOutsideWindow> found = findBarsOutsideWindow(&window);
    QCOMPARE(found.size(), outside ? 1 : 0);
    if (outside) {
        // The whole rectangle is reported, including the part beyond the window's edge, not just
        // what is left in view.
        QCOMPARE(found.front().bar, bar->geometry());
        QVERIFY(describe(found.front()).contains(QStringLiteral("Please select at least one row")));
    }
    overlays.closeSnackbar(bar);
    // The bar has to be gone before the host is cleared, since the window it was shown on is
    // destroyed when this function returns.
    QTRY_VERIFY(!overlays.currentSnackbar());
    overlays.setHost(nullptr);
}

QTEST_MAIN(TestLayoutCheck)
#include "tst_layout_check.moc"
