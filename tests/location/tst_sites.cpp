// The sites in one place: each list of yards in its own order, what counts
// as no yard, and the rail tracks of each yard.

#include "config/settings.h"
#include "model/sites.h"

#include <QTest>

using namespace yard;

// Checks the fixed tables and rules behind the yard lists. Rows from the `_data` slots hand a yard
// or location text to the test of the same name, which compares one answer from `sites` with the
// expected one. The list comparisons cover order as well as content, so swapping two yards or two
// tracks fails them.
class TestSites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordersOfTheYards();
    void noYard_data();
    void noYard();
    void tracksOfEachYard_data();
    void tracksOfEachYard();
    void railcarArrivalTakesATrack_data();
    void railcarArrivalTakesATrack();
};

void TestSites::ordersOfTheYards()
{
    QCOMPARE(sites::locationOrder(), (QStringList{"EASTPIER", "BAYSIDE", "QUAV"}));
    QCOMPARE(sites::yardMapOrder(), (QStringList{"BAYSIDE", "EASTPIER", "QUAV"}));
    QCOMPARE(sites::editorYards(), (QStringList{"EASTPIER", "BAYSIDE"}));
    // Without a setting the known sites are the yards in the location order.
    qunsetenv("YARD_SITES");
    // The settings are read again only after the variable is gone, so a value set in the
    // environment of the test run has no part in the comparison.
    Settings::reload();
    QStringList configured;
    for (const YardSite &site : Settings::instance().sites)
        configured << site.code;
    QCOMPARE(configured, sites::locationOrder());
}

void TestSites::noYard_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("away");
    QTest::addRow("Away") << "Away" << true;
    QTest::addRow("away in capitals") << "AWAY" << true;
    QTest::addRow("empty") << "" << true;
    QTest::addRow("null") << "null" << true;
    QTest::addRow("a yard") << "QUAV" << false;
    QTest::addRow("any other text") << "Location services are disabled." << false;
}

void TestSites::noYard()
{
    QFETCH(QString, location);
    QFETCH(bool, away);
    QCOMPARE(sites::isAway(location), away);
}

void TestSites::tracksOfEachYard_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QStringList>("tracks"); // "code|slots"
    const QStringList eastPier{"A (F0101)|15", "B (F0102)|15", "C (F0103)|15", "F0104|13", "STORAGE|15"};
    QTest::addRow("EASTPIER") << "EASTPIER" << eastPier;
    QTest::addRow("BAYSIDE") << "BAYSIDE" << QStringList{"T1|13", "T2|13", "T3|13", "STORAGE|8"};
    // A yard without tracks of its own, and a location that is no yard at all, both get EASTPIER's
    // five tracks, not an empty list.
    QTest::addRow("QUAV: EASTPIER's") << "QUAV" << eastPier;
    QTest::addRow("Away: EASTPIER's") << "Away" << eastPier;
}

void TestSites::tracksOfEachYard()
{
    QFETCH(QString, yard);
    QFETCH(QStringList, tracks);
    QStringList got;
    // Code and slot count are joined into one text per track, such as "F0104|13", so a single list
    // comparison covers codes, counts and order.
    for (const sites::TrackConfig &track : sites::trackConfigFor(yard).tracks)
        got << track.trackCode + QLatin1Char('|') + QString::number(track.slotCount);
    QCOMPARE(got, tracks);
    // The label is separate from the code: code "A (F0101)" shows a second line. This check does
    // not depend on the row.
    QCOMPARE(sites::trackConfigFor(QStringLiteral("EASTPIER")).tracks.front().displayLabel,
             QStringLiteral("A (F0101)\nINSIDE WHSE"));
}

void TestSites::railcarArrivalTakesATrack_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("takesTrack");
    QTest::addRow("QUAV") << "QUAV" << false;
    // The yard code is matched without regard to case.
    QTest::addRow("quav in any case") << "Quav" << false;
    QTest::addRow("EASTPIER") << "EASTPIER" << true;
    QTest::addRow("BAYSIDE") << "BAYSIDE" << true;
}

void TestSites::railcarArrivalTakesATrack()
{
    QFETCH(QString, location);
    QFETCH(bool, takesTrack);
    QCOMPARE(sites::arrivalTakesTrack(location), takesTrack);
}

QTEST_MAIN(TestSites)
#include "tst_sites.moc"
