// The scale ticket's upload without its dialog, against the fake back end:
// what is sent for the ticket drawn, nothing for the warehouse or a ticket
// that could not be drawn, what the operator is told, and the busy flag the
// dialog's buttons follow.

#include "core_fixture.h"
#include "task_runner.h"

#include "controller/scale/scale_ticket_upload.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");

// A drawing of the ticket that counts its calls and gives `png`.
std::function<QCoro::Task<QByteArray>()> drawing(QByteArray png, std::shared_ptr<int> calls)
{
    return [png, calls]() -> QCoro::Task<QByteArray> {
        ++*calls;
        return [](QByteArray bytes) -> QCoro::Task<QByteArray> { co_return bytes; }(png);
    };
}

} // namespace

class TestScaleTicketUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void upload_data();
    void upload();
    void busyWhileSending();

private:
    std::unique_ptr<CoreFixture> m_core;
};

void TestScaleTicketUpload::init()
{
    m_core = std::make_unique<CoreFixture>();
}

void TestScaleTicketUpload::cleanup()
{
    m_core.reset();
}

void TestScaleTicketUpload::upload_data()
{
    QTest::addColumn<QString>("equipmentId");
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QStringList>("told");

    const CannedReply taken = CannedReply::json(200, R"({"success":true})");
    QTest::addRow("uploaded") << "EQ-7" << QByteArray("ticket-png") << taken << true << true << true
                              << QStringList{QStringLiteral("success: Scale ticket uploaded")};
    QTest::addRow("refused") << "EQ-7" << QByteArray("ticket-png")
                             << CannedReply::json(200, R"({"success":false,"errors":["Closed"]})") << false << true
                             << true << QStringList{QStringLiteral("error: Failed to save inspection , Closed")};
    QTest::addRow("not drawn") << "EQ-7" << QByteArray() << taken << false << true << false
                               << QStringList{QStringLiteral("error: Failed to generate ticket image")};
    // Weighed into the warehouse: nothing drawn, sent or told.
    QTest::addRow("no equipment") << "" << QByteArray("ticket-png") << taken << true << false << false
                                  << QStringList();
}

void TestScaleTicketUpload::upload()
{
    QFETCH(QString, equipmentId);
    QFETCH(QByteArray, png);
    QFETCH(CannedReply, reply);
    QFETCH(bool, done);
    QFETCH(bool, drawn);
    QFETCH(bool, sent);
    QFETCH(QStringList, told);
    m_core->backend().on("POST", kInspectionPath, reply);

    ScaleTicketUpload work(equipmentId.isEmpty() ? std::nullopt : std::optional<QString>(equipmentId),
                           QStringLiteral("MSCU1234567"));
    QCOMPARE(work.uploads(), !equipmentId.isEmpty());
    auto calls = std::make_shared<int>(0);
    QCOMPARE(runTask(work.upload(drawing(png, calls))), done);
    QCOMPARE(*calls, drawn ? 1 : 0);
    const QList<RecordedRequest> requests = m_core->backend().requestsTo(kInspectionPath);
    QCOMPARE(requests.size(), sent ? 1 : 0);
    if (sent) {
        QVERIFY(requests.first().body.contains(png.toBase64()));
        QVERIFY(requests.first().body.contains("SCALE TICKET"));
        QVERIFY(requests.first().body.contains(equipmentId.toUtf8()));
    }
    QCOMPARE(m_core->notices(), told);
    QVERIFY(!work.uploading.isBusy());
    QCOMPARE(work.uploading.outcome() == SaveState::Outcome::saved, done && sent);
}

// While the ticket is on its way the flag holds, and a second upload is
// refused without drawing or sending.
void TestScaleTicketUpload::busyWhileSending()
{
    m_core->backend().on("POST", kInspectionPath, CannedReply::neverAnswer());
    ScaleTicketUpload work(QStringLiteral("EQ-7"), std::nullopt);
    auto calls = std::make_shared<int>(0);
    auto first = work.upload(drawing("ticket-png", calls));
    QTRY_COMPARE(m_core->backend().requestsTo(kInspectionPath).size(), 1);
    QVERIFY(work.uploading.isBusy());
    QVERIFY(!runTask(work.upload(drawing("ticket-png", calls))));
    QCOMPARE(*calls, 1);
    QCOMPARE(m_core->backend().requestsTo(kInspectionPath).size(), 1);
}

QTEST_MAIN(TestScaleTicketUpload)
#include "tst_scale_ticket_upload.moc"
