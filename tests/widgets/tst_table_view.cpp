// The table form of the list kit: a table model over a paged list in a
// list panel (placeholders, rows, paging at the end, empty, failed and
// searched-empty), columns as wide as their content, the identifying column
// never cut, the whole text of a cut cell on hover, the first column kept
// while a narrow table scrolls sideways, and taps on parts of a cell.
#include "widgets_support.h"

#include "controller/load.h"
#include "controller/paged_list.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace yard;
using namespace yard::test;

class TestTableView;

namespace {

struct Unit
{
    QString number;
    QString remark;
};

struct Units
{
    std::vector<Unit> data;
};

// `count` units from `first`; every third one with a long remark.
Units units(int count, int first = 0)
{
    Units out;
    for (int i = first; i < first + count; ++i)
        out.data.push_back({QStringLiteral("MSCU%1").arg(4100000 + i),
                            i % 3 ? QStringLiteral("ok")
                                  : QStringLiteral("Damaged door seal reported at the gate, photos taken")});
    return out;
}

// The columns: the row's number, the unit (it tells the rows apart), its
// remark (at most 120 px), a status badge, and a link.
QList<TableColumn> columns()
{
    TableColumn number{.title = QStringLiteral("#"), .kind = TableColumn::Kind::Pill};
    TableColumn unit{.title = QStringLiteral("Equipment #"), .identifies = true};
    TableColumn remark{.title = QStringLiteral("Remark"), .flex = 3, .maxWidth = 120};
    TableColumn status{.title = QStringLiteral("Status"), .kind = TableColumn::Kind::Badge};
    TableColumn link{.title = QStringLiteral("Copy"), .kind = TableColumn::Kind::Link};
    return {number, unit, remark, status, link};
}

TableCell cellOf(const Units &units, int row, int column)
{
    const Unit &unit = units.data[std::size_t(row)];
    switch (column) {
    case 0:
        return {QString::number(row + 1), Qt::darkCyan};
    case 1:
        return {unit.number};
    case 2:
        return {unit.remark};
    case 3:
        return {QStringLiteral("LOADED"), Qt::darkGreen};
    default:
        return {unit.number};
    }
}

// A paged list of units whose pages of 21 wait on a gate, in a panel.
struct PagedFixture
{
    PagedFixture()
        : list(
              {.name = QStringLiteral("units"), .firstFailureLog = QStringLiteral("units: ")},
              [this](int page) -> QCoro::Task<Units> {
                  co_await gate.wait();
                  co_return units(pageSizes.value(page - 1, 0), (page - 1) * 21);
              })
    {
        table = new TableView(new TableModel(&list, columns(), [this](int row, int column) {
            return cellOf(list.model(), row, column);
        }));
        panel = new ListPanel(&list, table);
    }

    TableModel *model() const { return table->tableModel(); }

    Gate gate;
    QList<int> pageSizes{21, 21, 5};
    PagedList<Units, TestTableView> list;
    TableView *table = nullptr;
    ListPanel *panel = nullptr;
};

// A table of `count` units held by the test, `width` wide.
struct ShownTable
{
    ShownTable(int count, int width)
        : rows(units(count))
    {
        table = new TableView(new TableModel(
            nullptr, [this] { return int(rows.data.size()); }, columns(),
            [this](int row, int column) { return cellOf(rows, row, column); }));
        auto *box = new QWidget;
        box->setFixedWidth(width);
        (new QVBoxLayout(box))->addWidget(table);
        host.setBody(box);
    }

    WidgetHost host;
    Units rows;
    TableView *table = nullptr;
};

} // namespace

class TestTableView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagedListStates_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("state");
        QTest::addRow("a full page") << 21 << false << false << "cards";
        QTest::addRow("nothing") << 0 << false << false << "empty";
        QTest::addRow("a failed first page") << 0 << true << false << "failed";
        QTest::addRow("a search that found nothing") << 0 << false << true << "searchedEmpty";
    }
    // While the first page loads the table holds placeholder rows, which no
    // tap reaches; then the state of the answer.
    void pagedListStates()
    {
        QFETCH(int, firstPage);
        QFETCH(bool, fails);
        QFETCH(bool, searched);
        QFETCH(QString, state);
        WidgetHost host;
        PagedFixture f;
        f.pageSizes[0] = firstPage;
        host.setBody(f.panel);
        QSignalSpy taps(f.table, &TableView::tapped);
        launch(f.list.loadFirst(), QStringLiteral("units"));
        QCOMPARE(f.panel->state(), QStringLiteral("placeholders"));
        QVERIFY(f.model()->showsPlaceholders());
        QCOMPARE(f.model()->rowCount(), 6);
        QVERIFY(f.model()->index(0, 0).data(card_roles::Placeholder).toBool());
        QTRY_VERIFY(f.table->isVisible());
        QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, f.table->cellCentre(0, 1));
        QCOMPARE(taps.size(), 0);

        if (fails)
            f.gate.fail();
        else
            f.gate.open();
        QTRY_VERIFY(!f.list.isBusy());
        f.list.setSearched(searched);
        QCOMPARE(f.panel->state(), state);
        QCOMPARE(f.model()->rowCount(), firstPage);
        QCOMPARE(f.table->isVisible(), state == QLatin1String("cards"));
        if (state == QLatin1String("cards"))
            QCOMPARE(f.model()->cell(20, 1).text, QStringLiteral("MSCU4100020"));
    }

    // The next page adds its rows under the rows there (no reset: the
    // operator's place stays); the panel pages at the end.
    void nextPagesAppendRows()
    {
        WidgetHost host;
        PagedFixture f;
        host.setBody(f.panel);
        launch(f.list.loadFirst(), QStringLiteral("units"));
        f.gate.open();
        QTRY_COMPARE(f.model()->rowCount(), 21);
        QSignalSpy resets(f.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(f.model(), &QAbstractItemModel::rowsInserted);
        const int heightBefore = f.table->height();
        f.panel->list()->loadMore();
        QTRY_COMPARE(f.gate.waiting, 1);
        f.gate.open();
        QTRY_COMPARE(f.model()->rowCount(), 42);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(f.model()->cell(41, 0).text, QStringLiteral("42"));
        // The table grows with its rows; the panel's list scrolls.
        QCOMPARE(f.table->height(), heightBefore + 21 * f.table->rowHeight());
        QVERIFY(f.panel->list()->hasMore());
        f.panel->list()->loadMore();
        QTRY_COMPARE(f.gate.waiting, 1);
        f.gate.open();
        QTRY_COMPARE(f.model()->rowCount(), 47);
        // A short page is the last one.
        QTRY_VERIFY(!f.panel->list()->hasMore());
    }

    // A table of thousands of rows is measured a part at a time, over the
    // turns after it opens: a unit far down the list that needs more room
    // than the first ones still widens its column, and is never cut.
    void laterRowsWidenTheirColumn()
    {
        ShownTable t(3000, 1100);
        t.rows.data[2900].number = QStringLiteral("MSCU4102900-SPARE-UNIT-FAR-DOWN-THE-LIST");
        TableView *table = t.table;
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTRY_COMPARE(turnsQueued(), 0);
        QVERIFY(table->columnWidth(1) >= table->contentWidth(2900, 1));
        QVERIFY(!table->isCut(2900, 1));
    }

    void columnsTakeWhatTheirContentNeeds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addRow("wide: the room is shared") << 1100 << false;
        QTest::addRow("narrow: sideways, the first column kept") << 360 << true;
    }
    // No column is narrower than its content (but for the capped remark,
    // whose cut cells tell their whole text on hover); the unit is never
    // cut. A window too narrow scrolls the table sideways and keeps its
    // first column in place.
    void columnsTakeWhatTheirContentNeeds()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        ShownTable t(12, width);
        TableView *table = t.table;
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTRY_COMPARE(table->isFirstColumnFrozen(), narrow);

        int sum = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            sum += table->columnWidth(column);
        for (int row = 0; row < 12; ++row) {
            QVERIFY2(!table->isCut(row, 1), qPrintable(QStringLiteral("row %1").arg(row)));
            QVERIFY(table->columnWidth(1) >= table->contentWidth(row, 1));
            for (int column : {0, 3, 4})
                QVERIFY(!table->isCut(row, column));
            const bool longRemark = row % 3 == 0;
            // The remark claims no more than 120 px; wide, it gets its share.
            QCOMPARE(table->isCut(row, 2), longRemark && table->columnWidth(2) < table->contentWidth(row, 2));
            QCOMPARE(table->hoverText(row, 2), table->isCut(row, 2) ? t.rows.data[std::size_t(row)].remark : QString());
            QVERIFY(table->hoverText(row, 1).isEmpty());
        }
        QVERIFY(table->isCut(0, 2) == narrow);

        QTableView *frozen = table->frozenColumn();
        if (!narrow) {
            QCOMPARE(sum, table->viewport()->width());
            QVERIFY(!frozen || !frozen->isVisible());
            QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
            return;
        }
        QCOMPARE(sum, table->neededWidth());
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        frozen = table->frozenColumn();
        QVERIFY(frozen && frozen->isVisible());
        QCOMPARE(frozen->geometry().left(), 0);
        QCOMPARE(frozen->width(), table->columnWidth(0));
        // The rows and the sideways bar stay in the table's height.
        QCOMPARE(table->height(), table->horizontalHeader()->height() + 12 * table->rowHeight()
                                      + table->horizontalScrollBar()->sizeHint().height());
        // Scrolled to its right end, the first column still shows the row
        // numbers where they were, over the others.
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        QTRY_VERIFY(table->columnViewportPosition(0) < 0);
        QCOMPARE(frozen->geometry().left(), 0);
        QCOMPARE(frozen->visualRect(frozen->model()->index(3, 0)).left(), 0);
        QCOMPARE(table->cellCentre(3, 0), frozen->visualRect(frozen->model()->index(3, 0)).center());
    }

    // Hover over a cut cell shows its whole text; over a whole one, nothing.
    void hoverShowsTheWholeTextOfACutCell()
    {
        ShownTable t(3, 360);
        TableView *table = t.table;
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTRY_VERIFY(table->isCut(0, 2));
        table->horizontalScrollBar()->setValue(table->columnViewportPosition(2) + table->horizontalScrollBar()->value()
                                               - table->columnWidth(0));
        const QRect cut = table->visualRect(table->model()->index(0, 2));
        QVERIFY(table->viewport()->rect().contains(cut.center()));
        QHelpEvent over(QEvent::ToolTip, cut.center(), table->viewport()->mapToGlobal(cut.center()));
        QApplication::sendEvent(table->viewport(), &over);
        QTRY_COMPARE(QToolTip::text(), t.rows.data[0].remark);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QRect whole = table->visualRect(table->model()->index(1, 2));
        QHelpEvent overWhole(QEvent::ToolTip, whole.center(), table->viewport()->mapToGlobal(whole.center()));
        QApplication::sendEvent(table->viewport(), &overWhole);
        QVERIFY(!QToolTip::isVisible());
    }

    // A tap tells its row and the part it hit: the link, a custom part, or
    // none; in the kept first column as well.
    void tapsTellTheirPart()
    {
        ShownTable t(4, 360);
        TableView *table = t.table;
        QList<TableColumn> layout = table->tableModel()->columns();
        layout[3].kind = TableColumn::Kind::Custom;
        layout[3].measure = [](int) { return 60; };
        layout[3].parts = [](int, const QRect &cell) {
            return QList<TablePart>{{QStringLiteral("remove"), cell.adjusted(4, 4, -30, -4)}};
        };
        table->tableModel()->setColumns(layout);
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTRY_VERIFY(table->isFirstColumnFrozen());
        QSignalSpy taps(table, &TableView::tapped);
        QSignalSpy links(table, &TableView::linkTapped);
        const auto tapAt = [table](int row, int column) {
            table->scrollTo(table->model()->index(row, column));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, column)).topLeft() + QPoint(8, 8));
        };
        tapAt(2, 4);
        tapAt(1, 3);
        tapAt(3, 1);
        QTest::mouseClick(table->frozenColumn()->viewport(), Qt::LeftButton, {}, table->cellCentre(0, 0));
        QCOMPARE(taps.size(), 4);
        QCOMPARE(taps[0], (QVariantList{2, QStringLiteral("link")}));
        QCOMPARE(taps[1], (QVariantList{1, QStringLiteral("remove")}));
        QCOMPARE(taps[2], (QVariantList{3, QString()}));
        QCOMPARE(taps[3], (QVariantList{0, QString()}));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0], (QVariantList{2, 4}));
    }

    // A tapped row of a table that selects is tinted and framed green 2
    // wide; the rows around it are not; a second tap takes the frame away.
    void aSelectedRowIsFramedGreen()
    {
        ShownTable t(4, 900);
        TableView *table = t.table;
        table->setRowSelection(QAbstractItemView::MultiSelection);
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QTRY_VERIFY(table->viewport()->width() > 0);
        QVERIFY(!table->isFirstColumnFrozen());
        const int last = table->model()->columnCount() - 1;
        const auto edgesOf = [table, last](int row) {
            const QImage image = table->viewport()->grab().toImage();
            const QRect first = table->visualRect(table->model()->index(row, 0));
            const QRect end = table->visualRect(table->model()->index(row, last));
            const QRect middle = table->visualRect(table->model()->index(row, 2));
            return QList<QColor>{image.pixelColor(first.left(), first.center().y()),
                                 image.pixelColor(end.right(), end.center().y()),
                                 image.pixelColor(middle.center().x(), middle.top()),
                                 image.pixelColor(middle.center().x(), middle.bottom())};
        };
        const QColor green = theme::selectedRowBorder;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCentre(1, 1));
        QTRY_VERIFY(table->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(edgesOf(1), (QList<QColor>{green, green, green, green}));
        for (const QColor &edge : edgesOf(3))
            QVERIFY(edge != green);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCentre(1, 1));
        QTRY_VERIFY(!table->selectionModel()->isRowSelected(1, {}));
        for (const QColor &edge : edgesOf(1))
            QVERIFY(edge != green);
    }
};

QTEST_MAIN(TestTableView)
#include "tst_table_view.moc"
