/*
 * Drives DataGrid with simulated mouse input and checks its selection, reloading, row fills,
 * actions column and long press. Each test puts a grid built by makeGrid into a WidgetHost; the
 * grid's callbacks write into a Recorder held by reference, which the test reads back afterwards.
 * Selection is checked from both sides, as the reports sent out and as selectedRows(), because the
 * two must agree. The data slots give the taps or counts, and the slot of the same name runs once
 * for each of their rows.
 */
#include "widgets_support.h"

#include "widgets/lists/data_grid.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Cell texts carry their place, so row 2, column 1 reads "r2c1". The labels are made without a
// parent and go to the grid with their row.
QList<DataGrid::Row> makeRows(int count, int cells = 3)
{
    QList<DataGrid::Row> rows;
    for (int r = 0; r < count; ++r) {
        DataGrid::Row row;
        for (int c = 0; c < cells; ++c)
            row.append(new QLabel(QStringLiteral("r%1c%2").arg(r).arg(c)));
        rows.append(row);
    }
    return rows;
}

// Keeps one list for each report, in order, so a report of an empty selection (one empty list) can
// be told from no report at all.
struct Recorder
{
    QList<QList<int>> reports;
    int longPresses = 0;
};

DataGrid *makeGrid(WidgetHost &host, Recorder &recorder, int rows, bool multiSelect,
                   QList<DataGrid::ActionBuilder> actions = {})
{
    DataGrid::Options options;
    options.headers = {QStringLiteral("Equipment"), QStringLiteral("Size"), QStringLiteral("Status")};
    // One share for each of the three headers, in the same order; makeRows gives three cells a row
    // by default to match.
    options.columnFlexes = {2, 1, 1};
    options.headerColor = QColor(0x60, 0x7D, 0x8B);
    options.rowColor = Qt::white;
    options.alternateRowColor = QColor(0xEF, 0xEF, 0xEF);
    options.multiSelect = multiSelect;
    options.actionBuilders = std::move(actions);
    // The whole selection arrives each time, not the row that changed, and is stored as a separate
    // entry.
    options.onSelectionChanged = [&recorder](const QList<int> &rows) { recorder.reports.append(rows); };
    options.onLongPress = [&recorder] { ++recorder.longPresses; };
    auto *grid = new DataGrid(options, makeRows(rows));
    host.setBody(grid);
    return grid;
}

// Press and release follow each other at once in the middle of the row, so this counts as a tap
// and not as a long press.
void tap(DataGrid *grid, int row)
{
    QTest::mouseClick(grid->rowWidget(row), Qt::LeftButton);
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Taps in order, and what each report and the final selection are.
    void selection_data()
    {
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<QList<int>>>("reports");
        QTest::newRow("single tap") << true << QList<int>{2} << QList<QList<int>>{{2}};
        // Turning the last row off is a change like any other: the second tap must report an empty
        // list, not stay silent.
        QTest::newRow("tap again deselects, empty report")
            << true << QList<int>{2, 2} << QList<QList<int>>{{2}, {}};
        // Reports follow the order of tapping, not of row number: 3 then 1 gives {3, 1}, and
        // taking 3 out leaves {1}.
        QTest::newRow("3, 1, then 3 off leaves 1 first")
            << true << QList<int>{3, 1, 3} << QList<QList<int>>{{3}, {3, 1}, {1}};
        QTest::newRow("order of selection kept") << true << QList<int>{4, 0, 2}
                                                 << QList<QList<int>>{{4}, {4, 0}, {4, 0, 2}};
        QTest::newRow("no multi-select: nothing, no report") << false << QList<int>{1, 2} << QList<QList<int>>{};
    }

    void selection()
    {
        QFETCH(bool, multiSelect);
        QFETCH(QList<int>, taps);
        QFETCH(QList<QList<int>>, reports);
        WidgetHost host;
        Recorder recorder;
        DataGrid *grid = makeGrid(host, recorder, 5, multiSelect);
        for (int row : taps)
            tap(grid, row);
        QCOMPARE(recorder.reports, reports);
        // The last report must equal the grid's own state; where no report is expected, nothing
        // may be selected either.
        QCOMPARE(grid->selectedRows(), reports.isEmpty() ? QList<int>{} : reports.last());
    }

    // New rows clear the selection, so no index outlives its rows.
    void newRowsClearSelection_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("newCount");
        QTest::addColumn<int>("extraReports");
        // Row 4 does not exist once two rows are left. Two selected rows still make one extra
        // report, not one for each row.
        QTest::newRow("fewer rows") << QList<int>{1, 4} << 2 << 1;
        QTest::newRow("same count reloaded") << QList<int>{0} << 5 << 1;
        QTest::newRow("nothing selected: no report") << QList<int>{} << 3 << 0;
    }

    void newRowsClearSelection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, newCount);
        QFETCH(int, extraReports);
        WidgetHost host;
        Recorder recorder;
        DataGrid *grid = makeGrid(host, recorder, 5, true);
        for (int row : selected)
            tap(grid, row);
        // Taps report too, so only what setRows adds is counted: rows 1 and 4 make two reports
        // before it and a third after.
        const qsizetype before = recorder.reports.size();
        grid->setRows(makeRows(newCount));
        QVERIFY(grid->selectedRows().isEmpty());
        QCOMPARE(recorder.reports.size() - before, extraReports);
        if (extraReports)
            QVERIFY(recorder.reports.last().isEmpty());
        QCOMPARE(grid->rowCount(), newCount);
        for (int r = 0; r < newCount; ++r)
            QVERIFY(!grid->rowWidget(r)->isSelected());
        // The new rows select afresh.
        tap(grid, newCount - 1);
        // Only the newly tapped row may appear; an index left over from the old rows would show up
        // here beside it.
        QCOMPARE(grid->selectedRows(), QList<int>{newCount - 1});
    }

    void rowFills()
    {
        WidgetHost host;
        Recorder recorder;
        DataGrid *grid = makeGrid(host, recorder, 4, true);
        // Row 2 would have the plain fill by its even index. It is selected, so only its state is
        // checked, while its neighbours must keep their alternating fills.
        tap(grid, 2);
        QCOMPARE(grid->rowWidget(0)->fill(), QColor(Qt::white));
        QCOMPARE(grid->rowWidget(1)->fill(), QColor(0xEF, 0xEF, 0xEF));
        QVERIFY(grid->rowWidget(2)->isSelected());
        QCOMPARE(grid->rowWidget(3)->fill(), QColor(0xEF, 0xEF, 0xEF));
    }

    void emptyRowsShowHeaderAlone()
    {
        WidgetHost host;
        Recorder recorder;
        DataGrid *grid = makeGrid(host, recorder, 0, true);
        QVERIFY(grid->headerRow()->isVisible());
        QCOMPARE(grid->rowCount(), 0);
        // The body must exist under this name even without rows, hidden rather than left out,
        // since the result is dereferenced.
        QVERIFY(!grid->findChild<QWidget *>(QStringLiteral("dataGridBody"))->isVisible());
    }

    void actionsColumn_data()
    {
        QTest::addColumn<int>("builders");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }

    void actionsColumn()
    {
        QFETCH(int, builders);
        WidgetHost host;
        Recorder recorder;
        QList<int> builtFor;
        QList<DataGrid::ActionBuilder> actions;
        for (int b = 0; b < builders; ++b) {
            // The builder's number is captured by value because the loop goes on changing it,
            // while builtFor is shared by reference to collect the calls of all builders.
            actions.append([&builtFor, b](int row) {
                builtFor.append(row);
                auto *button = new QPushButton(QStringLiteral("A%1").arg(b));
                button->setObjectName(QStringLiteral("action%1row%2").arg(b).arg(row));
                return button;
            });
        }
        DataGrid *grid = makeGrid(host, recorder, 3, false, actions);
        QCOMPARE(grid->findChild<QLabel *>(QStringLiteral("dataGridActionsTitle")) != nullptr, builders > 0);
        QCOMPARE(grid->findChildren<QWidget *>(QStringLiteral("dataGridActions")).size(), builders > 0 ? 3 : 0);
        // Each builder runs once for each row: two builders and three rows make six calls.
        QCOMPARE(builtFor.size(), 3 * builders);
        // The second builder's button for row 1 has to sit inside row 1, which shows that the row
        // number passed in matches the place.
        if (builders)
            QVERIFY(grid->rowWidget(1)->findChild<QPushButton *>(QStringLiteral("action1row1")));
    }

    void longPressCallsBackWithoutSelecting()
    {
        // A static setting shared by the grids of this process, lowered before the press so that
        // the wait is short.
        DataGrid::longPressMs = 10;
        WidgetHost host;
        Recorder recorder;
        DataGrid *grid = makeGrid(host, recorder, 3, true);
        QWidget *row = grid->rowWidget(1);
        // Press and release are sent apart because the callback has to come while the button is
        // still down.
        QTest::mousePress(row, Qt::LeftButton);
        QTRY_COMPARE(recorder.longPresses, 1);
        QTest::mouseRelease(row, Qt::LeftButton);
        // The release that ends a long press must not be taken for a tap, so nothing is selected
        // and nothing reported.
        QVERIFY(grid->selectedRows().isEmpty());
        QVERIFY(recorder.reports.isEmpty());
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
