// The stand-in's crew list, inspection and picture endpoints, called by the
// application's own controller and service after a real sign-in.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/settings.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "equipment_check_data.h"
#include "services/equipment_check/equipment_check_service.h"
#include "standin_fixture.h"
#include "standin_server.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

using namespace yard;
using namespace yard::test;

namespace {

QCoro::Task<int> unsignedStatus(QUrl url)
{
    // Deleted later: the coroutine resumes inside the reply's finished().
    auto *nam = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // The body is well formed, so that the answer turns on the missing sign-in and not on a bad
    // request.
    QNetworkReply *reply = nam->post(request, QByteArray(R"({"location":"EASTPIER","workType":"crew"})"));
    co_await reply;
    // Read before the reply is given up for deletion. Without any HTTP answer the attribute is
    // empty and toInt gives 0, which cannot pass for a 401.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    nam->deleteLater();
    co_return status;
}

} // namespace

class TestEquipmentCheckStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void crewOfTheYard_data();
    void crewOfTheYard();
    void inspectionIsKeptWithItsPicture();
    void singlePhotoIsKept();
    void incompleteInspectionIsRefused();
    void transloadOrderPictures();
    void routesNeedASignedInUser();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestEquipmentCheckStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = startQuietStandin(QStringLiteral("inspection-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("inspection-pw")).isEmpty());
}

void TestEquipmentCheckStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    // Destroying the QTemporaryDir removes the folder, so it goes after the application and the
    // server that may still use its pictures.
    m_dir.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestEquipmentCheckStandin::crewOfTheYard_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<bool>("pw");
    QTest::addColumn<QStringList>("names");
    QTest::addRow("EASTPIER") << "EASTPIER" << false
                              << QStringList{"Dana Reyes", "Marcus Oyelaran - Mo", "Priya Natarajan", "Tomasz Wielgosz - Tom",
                                             "Lucía Ferreira", "Big Jim", "Hannah Kowalczyk", "Samuel Adeyemi - Sam"};
    // The same yard with the flag set keeps four of the eight names, in their original order.
    QTest::addRow("EASTPIER, PW only") << "EASTPIER" << true
                                       << QStringList{"Dana Reyes", "Marcus Oyelaran - Mo", "Lucía Ferreira",
                                                      "Samuel Adeyemi - Sam"};
    // A yard without crew is a normal answer: an empty list, with noEmployeeFound set.
    QTest::addRow("another yard") << "BAYSIDE" << false << QStringList{};
}

void TestEquipmentCheckStandin::crewOfTheYard()
{
    QFETCH(QString, yard);
    QFETCH(bool, pw);
    QFETCH(QStringList, names);
    // Has to come before getCrews, which takes only the flag; the yard reaches the request through
    // the selected location.
    LocationController::to().changeSelectedLocation(yard);
    InspectionController &c = InspectionController::to();
    runTask(c.getCrews(pw));
    QCOMPARE(c.availableEmployees.value(), names);
    QCOMPARE(c.noEmployeeFound.value(), names.isEmpty());
}

void TestEquipmentCheckStandin::inspectionIsKeptWithItsPicture()
{
    InspectionController &c = InspectionController::to();
    runTask(c.getCrews());
    // Picked in another order than the crew list shows. The record keeps the picking order and
    // drops the " - Mo" ending, giving "Marcus Oyelaran,Dana Reyes".
    c.selectedEmployees = QStringList{"Marcus Oyelaran - Mo", "Dana Reyes"};
    // One text with a comma in the field, but the record holds an array of two seals.
    c.sealNumbersField.setText(QStringLiteral("AB12345,CD67890"));
    // Larger than what is kept: 2560 by 1440 is stored as 1920 by 1080, three quarters of each
    // side, so the proportions stay the same.
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("IMG_0001.jpg"), QSize(2560, 1440))};
    QVERIFY(runTask(c.saveInspection(QStringLiteral("eq-100"), QStringLiteral("TGHU1234567"),
                                     QStringLiteral("LOADED INBOUND EQUIPMENT"), true)));

    auto *store = standin::equipmentCheckStore(*m_server);
    QVERIFY(store);
    const auto kept = store->inspectionsOf(QStringLiteral("eq-100"));
    // Guards the first() calls below, which must not be made on an empty list.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(textOf(kept.first().record, "inspectedBy"), QStringLiteral("Marcus Oyelaran,Dana Reyes"));
    QCOMPARE(kept.first().record.at("sealNumber").as_array().size(), std::size_t(2));
    QVERIFY(kept.first().picture);
    // The stored name is made from the equipment number and the inspection type; of IMG_0001.jpg
    // only the extension remains.
    QCOMPARE(kept.first().picture->pictureName, QStringLiteral("TGHU1234567 LOADED INBOUND EQUIPMENT.jpg"));
    QCOMPARE(QImage::fromData(kept.first().picture->bytes, "JPEG").size(), QSize(1920, 1080));
}

void TestEquipmentCheckStandin::singlePhotoIsKept()
{
    InspectionController &c = InspectionController::to();
    c.selectedEmployees = QStringList{"Dana Reyes"};
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("door.png"))};
    QVERIFY(runTask(c.uploadSinglePhoto(QStringLiteral("eq-101"), QStringLiteral("MSCU7654321"),
                                        QStringLiteral("SEALED DOOR"))));
    const auto kept = standin::equipmentCheckStore(*m_server)->inspectionsOf(QStringLiteral("eq-101"));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().inspectionType, QStringLiteral("SEALED DOOR"));
    // The extension follows the source file, so door.png gives a .png name here where the
    // inspection above gave .jpg.
    QCOMPARE(kept.first().picture->pictureName, QStringLiteral("MSCU7654321 SEALED DOOR.png"));
}

void TestEquipmentCheckStandin::incompleteInspectionIsRefused()
{
    InspectionController &c = InspectionController::to();
    c.selectedEmployees = QStringList{"Dana Reyes"};
    // The empty equipment id is what gets refused. The reason has to reach the user in a single
    // popup, and the store must hold no part of the inspection afterwards.
    QVERIFY(!runTask(c.saveInspection(QString(), QStringLiteral("TGHU1234567"), QStringLiteral("SCALE TICKET"), false)));
    QCOMPARE(errorPopupMessages().size(), 1);
    QVERIFY(errorPopupMessages().first().contains(QStringLiteral("equipmentId is required.")));
    QVERIFY(standin::equipmentCheckStore(*m_server)->inspections.isEmpty());
}

void TestEquipmentCheckStandin::transloadOrderPictures()
{
    QList<InspectionPicture> pictures{
        InspectionPicture::of(QStringLiteral("SEALED DOOR"), QStringLiteral("SEALED DOOR.jpg"), "jpeg bytes")};
    InspectionService service;
    // Captures the pictures by reference, so the second call sends the list as changed in between.
    const auto upload = [&] {
        return service.uploadEquipmentPicturesToTransloadOrder(QStringLiteral("to-7"), QStringLiteral("eq-102"), false,
                                                               pictures);
    };
    QVERIFY(runTask(upload()));
    const auto &uploads = standin::equipmentCheckStore(*m_server)->uploads;
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().transloadOrderId, std::optional<QString>(QStringLiteral("to-7")));
    // The store holds the same bytes that were given to InspectionPicture::of, so encoding and
    // decoding on the way cancel out.
    QCOMPARE(uploads.first().pictures.first().bytes, QByteArray("jpeg bytes"));

    // The percent sign is outside the base64 alphabet, so this text cannot be decoded as a
    // picture.
    pictures.first().file = QStringLiteral("%%% not base64 %%%");
    QVERIFY(!runTask(upload()));
    QVERIFY(errorPopupMessages().first().startsWith(QStringLiteral("Failed to save inspection, ")));
    // Still the one upload from before: the refused call added nothing.
    QCOMPARE(standin::equipmentCheckStore(*m_server)->uploads.size(), 1);
}

void TestEquipmentCheckStandin::routesNeedASignedInUser()
{
    // init has signed the application in, but unsignedStatus uses a network manager of its own and
    // sends no token, so the route must answer 401, the HTTP status for a request without valid
    // credentials.
    QUrl url = m_server->baseUrl();
    url.setPath(QStringLiteral("/TimeSheet/GetCurrentCrewList"));
    QCOMPARE(runTask(unsignedStatus(url)), 401);
}

QTEST_MAIN(TestEquipmentCheckStandin)
#include "tst_equipment_check_standin.moc"
