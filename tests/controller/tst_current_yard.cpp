// The current yard as its readers see it: followers are handed each new yard
// as it is announced, and a request that needs a real yard refuses "Away",
// empty and "null" with the one message.

#include "app_fixture.h"
#include "core/location_support.h"

#include "controller/current_yard.h"
#include "controller/location/location_controller.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

// Drives LocationController through a series of locations and checks what CurrentYard makes of
// them. Each test starts at EASTPIER with a fixture of its own, so popups and announcements can be
// counted from a known state. One test compares the refusal, the plain check and the error popup
// for the same location; the other records what a follower is handed.
class TestCurrentYard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void realYardOrRefuse_data();
    void realYardOrRefuse();
    void followersAreHandedTheYard();

private:
    std::unique_ptr<AppFixture> m_app;
};

void TestCurrentYard::initTestCase()
{
    installQuietGeolocation();
}

void TestCurrentYard::init()
{
    m_app = std::make_unique<AppFixture>();
    if (!Registry::instance().has<LocationController>())
        Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

void TestCurrentYard::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestCurrentYard::realYardOrRefuse_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<bool>("real");
    QTest::addRow("a site") << "BAYSIDE" << true;
    QTest::addRow("another code") << "NORTHGATE" << true;
    QTest::addRow("Away") << "Away" << false;
    QTest::addRow("away in capitals") << "AWAY" << false;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("null") << "null" << false;
}

void TestCurrentYard::realYardOrRefuse()
{
    QFETCH(QString, yard);
    QFETCH(bool, real);
    LocationController::to().changeSelectedLocation(yard);
    const std::optional<QString> got = CurrentYard::realOrRefuse();
    // A real yard comes back unchanged and without a popup; a refusal gives no value and exactly
    // one popup. isReal() must agree with realOrRefuse() on the same text.
    QCOMPARE(got.has_value(), real);
    if (real)
        QCOMPARE(*got, yard);
    QCOMPARE(CurrentYard::isReal(yard), real);
    QCOMPARE(errorPopupMessages(), real ? QStringList() : QStringList{QStringLiteral("No yard location selected")});
}

void TestCurrentYard::followersAreHandedTheYard()
{
    // The follower is tied to this object, and its callback writes to the lists by reference.
    QObject context;
    QStringList handed;
    QStringList readThen;
    CurrentYard::follow(&context, [&](const QString &yard) {
        handed << yard;
        // Reading the value inside the callback shows that it is already the new yard when
        // followers are told, not the one before.
        readThen << CurrentYard::value();
    });
    auto &location = LocationController::to();
    location.changeSelectedLocation(QStringLiteral("BAYSIDE"));
    location.changeSelectedLocation(QStringLiteral("Away"));
    // The same location again is no change, so four calls hand over three yards.
    location.changeSelectedLocation(QStringLiteral("Away"));
    location.changeSelectedLocation(QStringLiteral("QUAV"));
    // Each change once, in order; the yard handed is the yard of the moment.
    QCOMPARE(handed, (QStringList{"BAYSIDE", "Away", "QUAV"}));
    QCOMPARE(readThen, handed);
}

QTEST_MAIN(TestCurrentYard)
#include "tst_current_yard.moc"
