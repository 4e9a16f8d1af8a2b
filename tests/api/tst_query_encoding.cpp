// The one query encoder of the call path: the form encoding of the gate
// moves (blank as "+", every delimiter percent-encoded) and the default one
// every other call keeps, as the bytes that go on the wire.

#include "net/query_encoding.h"

#include <QTest>

using namespace yard;

// Checks the query encoder at two levels, comparing exact bytes each time. Qt Test runs each test
// slot once per row of the table that its `_data` slot fills. One table sends single texts through
// `formComponent`; the other builds a `QUrlQuery` with `addQueryText` and reads it back through
// `encodedQuery`, in either encoding.
class TestQueryEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formComponents_data();
    void formComponents();
    void wholeQueries_data();
    void wholeQueries();
};

void TestQueryEncoding::formComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");

    QTest::addRow("a date with a blank and colons") << "2025-03-07 14:05:09" << QByteArray("2025-03-07+14%3A05%3A09");
    QTest::addRow("unreserved characters stay") << "A-z_0.9~" << QByteArray("A-z_0.9~");
    QTest::addRow("a plus sign is not a blank") << "1+1" << QByteArray("1%2B1");
    QTest::addRow("delimiters") << "a&b=c?d/e#f%" << QByteArray("a%26b%3Dc%3Fd%2Fe%23f%25");
    // "é" is two bytes in UTF-8, C3 and A9, so one character becomes two escapes.
    QTest::addRow("UTF-8 bytes in upper-case hex") << "Café ü" << QByteArray("Caf%C3%A9+%C3%BC");
    // Qt compares a null QByteArray equal to an empty one, so either result passes.
    QTest::addRow("empty") << "" << QByteArray();
}

void TestQueryEncoding::formComponents()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(formComponent(text), encoded);
}

void TestQueryEncoding::wholeQueries_data()
{
    // Keys and values alternate in one flat list: six items make three pairs.
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("form");
    QTest::addColumn<QByteArray>("encoded");

    QTest::addRow("form: an empty value keeps its equals sign")
        << QStringList{"movementDate", "2025-03-07 14:05:09", "fromLocation", "", "truckNumber", "T 12"} << true
        << QByteArray("movementDate=2025-03-07+14%3A05%3A09&fromLocation=&truckNumber=T+12");
    QTest::addRow("form: an ampersand inside a value")
        << QStringList{"truckingCompanyName", "Smith & Sons"} << true
        << QByteArray("truckingCompanyName=Smith+%26+Sons");
    QTest::addRow("default: a plus sign is encoded, a blank is percent-encoded")
        << QStringList{"search", "a+b c"} << false << QByteArray("search=a%2Bb%20c");
    // A "%" is a percent sign, never the start of an escape that would be
    // decoded on the way.
    for (const bool form : {true, false}) {
        const char *mode = form ? "form" : "default";
        // The mode goes into the row name to tell the two passes of the loop apart. Were "%41"
        // taken as an escape, the value would turn into "TA12"; instead the "%" becomes "%25" and
        // "4112" follows unchanged.
        QTest::addRow("%s: a percent sign before two hex digits", mode)
            << QStringList{"truckNumber", "T%4112"} << form << QByteArray("truckNumber=T%254112");
        // The "25" already there stays as text after the new "%25", which gives "%2525".
        QTest::addRow("%s: an escaped percent sign", mode)
            << QStringList{"ref", "x%25y"} << form << QByteArray("ref=x%2525y");
        QTest::addRow("%s: an escaped UTF-8 sequence", mode)
            << QStringList{"name", "%C3%A9"} << form << QByteArray("name=%25C3%25A9");
        QTest::addRow("%s: a percent sign in a key and at the end", mode)
            << QStringList{"a%41", "100%"} << form << QByteArray("a%2541=100%25");
    }
}

void TestQueryEncoding::wholeQueries()
{
    QFETCH(QStringList, items);
    QFETCH(bool, form);
    QFETCH(QByteArray, encoded);
    QUrlQuery query;
    // Pairs are added in list order, which the expected bytes rely on. The bound `i + 1` keeps
    // `items[i + 1]` in range, so a last key without a value would be skipped.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        addQueryText(query, items[i], items[i + 1]);
    QCOMPARE(encodedQuery(query, form ? QueryEncoding::Form : QueryEncoding::Url), encoded);
}

QTEST_MAIN(TestQueryEncoding)
#include "tst_query_encoding.moc"
