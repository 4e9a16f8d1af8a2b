// How placements read on screen: state and action colours, dates (a text
// without a zone is UTC) and weights.

#include "widgets/theme.h"
#include "widgets/yard_map/placement_common.h"

#include <QTest>
#include <QTimeZone>

using namespace yard;

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// that the slot of the same name then runs through, once per row. The rows hold the exact strings
// and colours the display helpers must return, so a change of format or palette has to be made
// here as well.
class TestPlacementDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colours_data();
    void colours();
    void dates_data();
    void dates();
    void datesWithoutZoneAreUtc();
    void weights_data();
    void weights();
};

void TestPlacementDisplay::colours_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("stateColour");
    QTest::addColumn<QColor>("actionColour");

    const QColor loaded(0x1E, 0x88, 0xE5);
    const QColor empty(0x78, 0x90, 0x9C);
    // With the action IDLE the action colour is the state colour, so both columns hold the same
    // value.
    QTest::newRow("loaded") << "IDLE" << "LOADED" << loaded << loaded;
    // The state is compared with its letter case: "loaded" is not "LOADED" and gets the colour of
    // an empty container.
    QTest::newRow("lower-case loaded is empty") << "IDLE" << "loaded" << empty << empty;
    QTest::newRow("empty") << "IDLE" << "EMPTY" << empty << empty;
    // An action with a colour of its own replaces the state colour in placementActionColor() only;
    // placementStateColor() still gives the loaded blue.
    QTest::newRow("in operation") << "IN_OPERATION" << "LOADED" << loaded << theme::amber800;
    QTest::newRow("on a truck") << "ON_TRUCK" << "EMPTY" << empty << theme::deepOrange500;
}

void TestPlacementDisplay::colours()
{
    QFETCH(QString, action);
    QFETCH(QString, state);
    QFETCH(QColor, stateColour);
    QFETCH(QColor, actionColour);
    Placement placement;
    placement.action = action;
    placement.stateDuringPlacement = state;
    QCOMPARE(placementStateColor(state), stateColour);
    QCOMPARE(placementActionColor(placement), actionColour);
}

void TestPlacementDisplay::dates_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");

    QTest::newRow("absent") << std::optional<QString>() << "—" << "—" << "—";
    QTest::newRow("empty") << std::optional<QString>(QString()) << "—" << "—" << "—";
    QTest::newRow("no date") << std::optional<QString>(QStringLiteral("soon")) << "—" << "—" << "—";
    // The text has the right shape but names no real month, so it must end as a dash and not roll
    // over into January 2026.
    QTest::newRow("no month 13") << std::optional<QString>(QStringLiteral("2025-13-01T10:00:00Z")) << "—" << "—" << "—";
}

void TestPlacementDisplay::dates()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(QString, dateTime);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(yardDateTime(text), dateTime);
    QCOMPARE(yardDate(text), date);
    QCOMPARE(yardTime(text), time);
}

void TestPlacementDisplay::datesWithoutZoneAreUtc()
{
    const QString bare = QStringLiteral("2025-03-05T14:07:00");
    const QString utc = QStringLiteral("2025-03-05T14:07:00Z");
    // Both name the same instant, whatever this machine's zone.
    QCOMPARE(yardDateTime(bare), yardDateTime(utc));
    QCOMPARE(yardDate(bare), yardDate(utc));
    QCOMPARE(yardTime(bare), yardTime(utc));
    // At eight hours behind UTC (the run under America/Los_Angeles) the
    // text reads as the morning of the same day.
    const QDateTime instant(QDate(2025, 3, 5), QTime(14, 7), QTimeZone::utc());
    // The offset is taken at the tested instant, not today, so daylight saving at the time of the
    // run does not matter. 14:07 less eight hours is 06:07. In other zones the block is skipped
    // and the comparisons around it still run.
    if (instant.toLocalTime().offsetFromUtc() == -8 * 3600) {
        QCOMPARE(yardDateTime(bare), QStringLiteral("05 Mar, 2025 - 06:07 AM"));
        QCOMPARE(yardDate(bare), QStringLiteral("05 Mar, 2025"));
        QCOMPARE(yardTime(bare), QStringLiteral("06:07 AM"));
    }
    // With an offset of its own the text is read at that offset.
    QCOMPARE(yardDateTime(QStringLiteral("2025-03-05T16:07:00+02:00")), yardDateTime(utc));
}

void TestPlacementDisplay::weights_data()
{
    QTest::addColumn<std::optional<double>>("weight");
    QTest::addColumn<QString>("text");

    // A missing weight is a dash, while a weight of zero is a value and reads "0".
    QTest::newRow("none") << std::optional<double>() << "—";
    QTest::newRow("zero") << std::optional<double>(0) << "0";
    // The fourth decimal is rounded away: 12345.6789 becomes 12,345.679.
    QTest::newRow("grouped, three decimals") << std::optional<double>(12345.6789) << "12,345.679";
    QTest::newRow("whole") << std::optional<double>(30480) << "30,480";
    // Three decimals are the most shown, not a fixed width: no zeros are added after the 5.
    QTest::newRow("one decimal") << std::optional<double>(2200.5) << "2,200.5";
    QTest::newRow("millions") << std::optional<double>(1234567.25) << "1,234,567.25";
    QTest::newRow("negative") << std::optional<double>(-1500.1) << "-1,500.1";
    // Rounding to three decimals leaves a negative zero, whose minus sign must not show.
    QTest::newRow("rounds to zero") << std::optional<double>(-0.0001) << "0";
}

void TestPlacementDisplay::weights()
{
    QFETCH(std::optional<double>, weight);
    QFETCH(QString, text);
    QCOMPARE(yardWeight(weight), text);
}

QTEST_MAIN(TestPlacementDisplay)
#include "tst_placement_display.moc"
