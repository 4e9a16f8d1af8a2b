// The transaction screens' choices served by the stand-in, loaded through
// the application's own controller: the material inventory of an
// instruction's bag and pallet items at the current yard, and the packaging
// issues.

#include "standin_fixture.h"

#include "controller/inbound/inbound_transload_controller.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestTransactionSourcesStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void materialInventoryOfAnItem_data();
    void materialInventoryOfAnItem();
    void packagingIssues();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestTransactionSourcesStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("sources-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("sources-pw")).isEmpty());
}

void TestTransactionSourcesStandin::cleanup()
{
    // The application is taken down before the server, so it does not outlive the address it was
    // signed in to.
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
}

void TestTransactionSourcesStandin::materialInventoryOfAnItem_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("types");
    QTest::addRow("bags") << "k0000005-7b31-4f0e-8c55-3c000007fd9d" << "bag" << QStringList{"BAG", "BAG"};
    QTest::addRow("pallets") << "p0000005-7b31-4f0e-8c55-3c000007fd9d" << "pallet" << QStringList{"PALLET", "PALLET"};
    // An item the server does not know yields an empty inventory and no error.
    QTest::addRow("an unknown item") << "x-1" << "bag" << QStringList{};
}

void TestTransactionSourcesStandin::materialInventoryOfAnItem()
{
    QFETCH(QString, itemId);
    QFETCH(QString, kind);
    QFETCH(QStringList, types);
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getMaterialInventory(itemId, kind));
    // Bag and pallet inventories are held in separate values of the controller, so the kind that
    // was requested also decides which one to read.
    const MaterialInventory inventory =
        kind == QLatin1String("bag") ? transload.bagInventory.value() : transload.palletInventory.value();
    QStringList got;
    for (const material_inventory::Datum &row : inventory.data) {
        // A row without a type adds an empty string, which makes the comparison below fail instead
        // of passing unnoticed.
        got << row.type.value_or(QString());
        QCOMPARE(row.yardLocation, std::optional<QString>(QStringLiteral("EASTPIER")));
        QCOMPARE(row.itemId, std::optional<QString>(itemId));
        QVERIFY(row.id && !row.id->isEmpty());
    }
    // Compares number and order of the rows. For the unknown item the loop checks nothing, and
    // this line alone proves that no row came back.
    QCOMPARE(got, types);
    QCOMPARE(errorPopupMessages(), QStringList());
}

void TestTransactionSourcesStandin::packagingIssues()
{
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getPackagingIssues());
    QStringList names;
    for (const ConfigCache &issue : transload.packagingIssues.value())
        names << issue.name.value_or(QString());
    // The issues must arrive in exactly this order, since lists are compared position by position.
    QCOMPARE(names, (QStringList{"Torn bag", "Wet bag", "Broken pallet", "Loose strapping", "Contaminated bag"}));
    QCOMPARE(errorPopupMessages(), QStringList());
}

QTEST_MAIN(TestTransactionSourcesStandin)
#include "tst_transaction_sources_standin.moc"
