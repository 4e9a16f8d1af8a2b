// The window over loaded rows: the local filter narrows on every key, the
// window grows by steps to the end, an edit shows the first step again and a
// change of the rows keeps the window's size.

#include "controller/load.h"
#include "controller/row_window.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace yard;

// Checks a window over in-memory rows by building a row list, handing the window a function that
// reads it, and comparing match count, rows shown and whether more remain after each operation.
// Every test owns its rows and window, so no state passes between tests. The expected numbers
// follow from the generated row pattern, in which one row in three has a different prefix;
// changing that pattern invalidates them.
class TestRowWindow;

namespace {

using Numbers = std::vector<QString>;

// `count` container numbers, MSCU0000 upwards, every third of them TGHU.
Numbers windowRows(int count)
{
    Numbers rows;
    // The remainder 2 picks the TGHU rows, so 30 rows hold 10 of them (0002, 0005 up to 0029) and
    // 200 rows hold 66, leaving 134 MSCU.
    for (int i = 0; i < count; ++i)
        rows.push_back(QStringLiteral("%1%2").arg(i % 3 == 2 ? "TGHU" : "MSCU").arg(i, 4, 10, QLatin1Char('0')));
    return rows;
}

RowWindow<QString>::Filter containing(const QString &text)
{
    // The text is captured by copy because the filter is called after this function has returned.
    // An empty text is contained in every string, so it lets all rows through.
    return [text](const QString &row) { return row.contains(text, Qt::CaseInsensitive); };
}

} // namespace

class TestRowWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a `_data` slot with its test by name and runs the test once per row added
    // there.
    void growsByStepsToTheEnd_data();
    void growsByStepsToTheEnd();
    void anEditShowsTheFirstStepAgain();
    void filtersLoadedRowsOnEveryKey_data();
    void filtersLoadedRowsOnEveryKey();
    void newRowsKeepTheWindowSize();
    void ordersItsMatches();
};

void TestRowWindow::growsByStepsToTheEnd_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("shownAfterEachMore"); // from the start, until the end
    QTest::addRow("120 rows: 50, 100, 120") << 120 << 50 << QList<int>{50, 100, 120};
    // The second step lands exactly on the last row, so nothing more may be offered at 100.
    QTest::addRow("exactly two steps") << 100 << 50 << QList<int>{50, 100};
    QTest::addRow("fewer than a step") << 7 << 50 << QList<int>{7};
    QTest::addRow("no rows") << 0 << 50 << QList<int>{0};
    QTest::addRow("step 0 shows all") << 120 << 0 << QList<int>{120};
}

void TestRowWindow::growsByStepsToTheEnd()
{
    QFETCH(int, rows);
    QFETCH(int, step);
    QFETCH(QList<int>, shownAfterEachMore);
    Load<Numbers, TestRowWindow> loaded(windowRows(rows));
    // The explicit return type keeps this a reference; a deduced one would return the whole vector
    // by value.
    RowWindow<QString> window([&loaded]() -> const Numbers & { return loaded.value(); }, &loaded, step);
    QCOMPARE(window.matchCount(), rows);
    for (int i = 0; i < shownAfterEachMore.size(); ++i) {
        QCOMPARE(window.shown(), shownAfterEachMore[i]);
        QCOMPARE(window.hasMore(), i + 1 < shownAfterEachMore.size());
        window.showMore();
    }
    // At the end "more" changes nothing.
    QCOMPARE(window.shown(), shownAfterEachMore.last());
    QCOMPARE(window.shownRows().size(), std::size_t(shownAfterEachMore.last()));
}

void TestRowWindow::anEditShowsTheFirstStepAgain()
{
    Load<Numbers, TestRowWindow> loaded(windowRows(200));
    RowWindow<QString> window([&loaded]() -> const Numbers & { return loaded.value(); }, &loaded);
    window.showMore();
    window.showMore();
    QCOMPARE(window.shown(), 150);
    window.setFilter(containing(QStringLiteral("MSCU")));
    // Rows 0 to 199 hold 66 TGHU numbers, hence 200 - 66 = 134.
    QCOMPARE(window.matchCount(), 134);
    QCOMPARE(window.shown(), 50);
    QVERIFY(window.hasMore());
    // Clearing the filter is an edit too.
    window.showMore();
    // The window stood at 100 after the extra step, so 50 below shows that it was reset.
    window.setFilter({});
    QCOMPARE(window.shown(), 50);
    QCOMPARE(window.matchCount(), 200);
}

void TestRowWindow::filtersLoadedRowsOnEveryKey_data()
{
    QTest::addColumn<QStringList>("keys"); // the filter text after each key
    QTest::addColumn<QList<int>>("matches");
    // The last key leaves only TGHU0002, TGHU0005 and TGHU0008.
    QTest::addRow("narrowing") << QStringList{"t", "tg", "tgh", "tghu000"} << QList<int>{10, 10, 10, 3};
    QTest::addRow("any case") << QStringList{"MSCU", "mscu"} << QList<int>{20, 20};
    QTest::addRow("nothing matches") << QStringList{"x"} << QList<int>{0};
    QTest::addRow("back to all") << QStringList{"tghu", ""} << QList<int>{10, 30};
}

void TestRowWindow::filtersLoadedRowsOnEveryKey()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, matches);
    Load<Numbers, TestRowWindow> loaded(windowRows(30));
    RowWindow<QString> window([&loaded]() -> const Numbers & { return loaded.value(); }, &loaded, 5);
    QSignalSpy changed(&window, &RowWindowCore::changed);
    for (int i = 0; i < keys.size(); ++i) {
        window.setFilter(containing(keys[i]));
        QCOMPARE(window.matchCount(), matches[i]);
        QCOMPARE(window.shown(), std::min(5, matches[i]));
        for (int row = 0; row < window.shown(); ++row)
            QVERIFY(window.row(row).contains(keys[i], Qt::CaseInsensitive));
    }
    // One signal per edit is expected, even where the count stays the same, as from "t" to "tg".
    QCOMPARE(changed.size(), keys.size());
}

void TestRowWindow::newRowsKeepTheWindowSize()
{
    Load<Numbers, TestRowWindow> loaded(windowRows(120));
    RowWindow<QString> window([&loaded]() -> const Numbers & { return loaded.value(); }, &loaded);
    window.showMore();
    QCOMPARE(window.shown(), 100);
    // A live update adds rows: the operator keeps what is shown.
    loaded.set(windowRows(180));
    // Read straight after the change, with no event loop turn between.
    QCOMPARE(window.matchCount(), 180);
    QCOMPARE(window.shown(), 100);
    // Rows gone: what is left shows.
    loaded.set(windowRows(60));
    QCOMPARE(window.shown(), 60);
    QVERIFY(!window.hasMore());
}

void TestRowWindow::ordersItsMatches()
{
    Load<Numbers, TestRowWindow> loaded(Numbers{"TGHU3", "MSCU9", "mscu1", "MSCU2"});
    RowWindow<QString> window([&loaded]() -> const Numbers & { return loaded.value(); }, &loaded, 2);
    window.setOrder([](const QString &a, const QString &b) { return a < b; });
    window.setFilter(containing(QStringLiteral("mscu")));
    // Ordering covers all three matches before the cut to two; cutting first would have left MSCU9
    // and mscu1. Uppercase sorts before lowercase, so mscu1 comes last.
    QCOMPARE(window.shownRows(), (Numbers{"MSCU2", "MSCU9"}));
    window.showMore();
    QCOMPARE(window.shownRows(), (Numbers{"MSCU2", "MSCU9", "mscu1"}));
    // Maps a position in the window back to the loaded rows: mscu1 is at index 2 there.
    QCOMPARE(window.sourceRow(2), 2);
}

QTEST_MAIN(TestRowWindow)
#include "tst_row_window.moc"
