// The shared inspection state: crew names and payloads, the crew fetch and
// search, and the inspection and single-picture saves against the fake back
// end.

#include "controller/load_stage.h"
#include "widgets/buttons/closing_save.h"
#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/http_types.h"
#include "net/service_error.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "model/equipment_check/crew_model.h"
#include "services/equipment_check/equipment_check_service.h"
#include "utils/date_time_utils.h"
#include "widgets/overlays/overlay_manager.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <boost/json/serialize.hpp>

using namespace yard;
using namespace yard::test;

namespace {

// Both the canned replies and the later lookups (request counts, last request) go by this exact
// string, so a path changed here changes both sides of a test together. The rows of
// crewFetchFailureKeepsTheLists spell the crew path out again inside the expected error text and
// have to be kept in step by hand.
const QString kControllerCrewPath = QStringLiteral("/TimeSheet/GetCurrentCrewList");
// The full inspection and the single picture are both posted here, so a count of zero on this path
// proves that neither kind of save went out.
const QString kControllerInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");

// Builds a member directly, without going through JSON. An absent value stays absent instead of
// turning into an empty text, which lets a test tell "no alias" from "blank alias".
CrewModel crew(std::optional<qint64> profileId, std::optional<QString> userId, std::optional<QString> fullName,
               std::optional<QString> alias)
{
    CrewModel member;
    // Without a number the field keeps its default state. The "No Ids" row relies on that to see
    // the payload fall back to 0.
    if (profileId)
        member.profileId = JsonNumber::whole(*profileId);
    member.userId = std::move(userId);
    member.fullName = std::move(fullName);
    member.aliasName = std::move(alias);
    member.workType = QStringLiteral("crew");
    return member;
}

// The crew of these tests: Ann Lee (alias AL), Marcus Oyelaran, a member with
// only an alias and one with nothing to show.
QList<QByteArray> sampleCrew()
{
    // These four records give only three display names: "Ann Lee - AL", "Marcus Oyelaran" and "Big
    // Jim". The last member has a blank name and no alias, so it counts in the crew list but not
    // in the lists of names.
    return {crewMember(11, QStringLiteral("u-11"), QStringLiteral("  Ann Lee "), QStringLiteral("AL")),
            crewMember(12, QStringLiteral("u-12"), QStringLiteral("Marcus Oyelaran"), QString()),
            crewMember(13, QStringLiteral("u-13"), QString(), QStringLiteral("Big Jim")),
            crewMember(14, QStringLiteral("u-14"), QStringLiteral("  "), QString())};
}

// The exact upper-case spelling matters: the rows of sealAndPictureKeys show that the same words
// in lower case are handled as a different type.
QString kLoadedType()
{
    return QStringLiteral("LOADED INBOUND EQUIPMENT");
}

// Turns the "file" text of a sent picture back into an image. A null image means that either the
// base64 or the picture data was bad, so callers check for null or compare the size.
QImage decodedPicture(const boost::json::object &picture)
{
    const QByteArray file = textOf(picture, "file").toLatin1();
    // Strict decoding is chosen because Qt's default skips characters outside the base64 alphabet,
    // which would let a damaged text pass as a good one.
    auto decoded = QByteArray::fromBase64Encoding(file, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QImage::fromData(decoded.decoded, "JPEG");
}

} // namespace

// Tests the shared inspection controller by setting its public fields, running its tasks to the
// end with runTask and then looking at the fields, the error popups and the requests the fake back
// end recorded. Qt Test calls each private slot as a test, and runs a slot with a matching _data
// function once per row. init and cleanup surround every single row, so cases may fill the
// controller freely and do not depend on each other's order. Replies must be registered with the
// back end before the task that needs them is started.
class TestEquipmentCheckController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void displayName_data();
    void displayName();
    void crewRecordIsStrictAndWritesEveryKey();
    void fullNamesAndPayloads_data();
    void fullNamesAndPayloads();
    void crewRequestBodyKeys_data();
    void crewRequestBodyKeys();

    void crewFetchListsDisplayNames();
    void crewFetchWithoutNamesSaysSo_data();
    void crewFetchWithoutNamesSaysSo();
    void crewFetchFailureKeepsTheLists_data();
    void crewFetchFailureKeepsTheLists();
    void crewFetchDropsNamesThatLeft();
    void secondFetchShowsOldNamesWithoutLoading();
    void overlappingFetchesLatestWins();
    void search_data();
    void search();

    void loadedInboundInspectionBody();
    void sealAndPictureKeys_data();
    void sealAndPictureKeys();
    void missingInputsStopBeforeAnyRequest_data();
    void missingInputsStopBeforeAnyRequest();
    void refusedSaveKeepsDialogAndDropsPicture();
    void saveReloadsTheInboundJobs();
    void serverFailureKeepsThePicture();
    void undecodablePictureIsNotSent();
    void singlePhotoBody();
    void pickersEmptyThePictureFirst_data();
    void pickersEmptyThePictureFirst();
    void signOutForgetsTheOperator();

private:
    // Holds the application side of one test, including the fake back end. It is rebuilt for each
    // row, so canned replies and request counts never carry over.
    std::unique_ptr<AppFixture> m_app;
    // Holds the pictures a test writes. Destroying the object removes the directory with its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The fixture is created before the location controller is used. "EASTPIER" is the location that
// the crew request bodies are later checked for.
void TestEquipmentCheckController::init()
{
    m_app = std::make_unique<AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

// The order matters: overlays are closed while the fixture still exists, and the picture directory
// goes last, so no file vanishes while the application side is still up.
void TestEquipmentCheckController::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_dir.reset();
}

// The rule behind the rows: name and alias are trimmed, a blank one counts as missing, two present
// parts are joined with " - ", and a single one stands alone.
void TestEquipmentCheckController::displayName_data()
{
    QTest::addColumn<std::optional<QString>>("fullName");
    QTest::addColumn<std::optional<QString>>("alias");
    QTest::addColumn<QString>("expected");
    // A data column takes only its exact type, so a bare std::nullopt would not fit; this typed
    // empty value does. The texts in the optional columns are wrapped for the same reason.
    const auto none = std::optional<QString>();
    QTest::addRow("name with blanks and alias") << std::optional<QString>(" Ann Lee  ") << std::optional<QString>("AL")
                                                << "Ann Lee - AL";
    QTest::addRow("name without alias") << std::optional<QString>(" Ann Lee  ") << none << "Ann Lee";
    QTest::addRow("blank alias counts as none") << std::optional<QString>("Ann Lee") << std::optional<QString>("   ")
                                                << "Ann Lee";
    QTest::addRow("alias only") << none << std::optional<QString>(" AL ") << "AL";
    QTest::addRow("blank name, alias") << std::optional<QString>("  ") << std::optional<QString>("AL") << "AL";
    // An empty result is the sign that a member has nothing to show; the crew fetch leaves such
    // members out of its lists of names.
    QTest::addRow("neither") << none << none << "";
}

void TestEquipmentCheckController::displayName()
{
    QFETCH(std::optional<QString>, fullName);
    QFETCH(std::optional<QString>, alias);
    QFETCH(QString, expected);
    QCOMPARE(crew(1, QStringLiteral("u"), fullName, alias).displayName(), expected);
}

// Reading accepts missing and null keys alike, while writing puts out all five keys in a fixed
// order. Here "aliasName" is missing from the input and comes back as null.
void TestEquipmentCheckController::crewRecordIsStrictAndWritesEveryKey()
{
    const auto read = [](const char *text) { return CrewModel::fromJson(json::parse(QByteArray(text))); };
    const CrewModel member = read(R"({"profileId":7,"userId":null,"fullName":"Ann Lee","workType":"crew"})");
    QCOMPARE(QByteArray::fromStdString(boost::json::serialize(member.toJson())),
             QByteArray(R"({"profileId":7,"userId":null,"fullName":"Ann Lee","aliasName":null,"workType":"crew"})"));
    // A number sent as text is refused, not converted. The next two checks do the same for a
    // number in a text field and for a record that is not an object.
    QVERIFY_THROWS_EXCEPTION(JsonParseError, read(R"({"profileId":"7"})"));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, read(R"({"fullName":12})"));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, read(R"(["Ann"])"));
}

// A selection holds display names, so each row checks the way back from a display name to the
// member. "Ann Lee - AL" finds profile 11, and the name sent is the stored full name with its
// blanks, "  Ann Lee ", not the trimmed form.
void TestEquipmentCheckController::fullNamesAndPayloads_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("fullNames");
    QTest::addColumn<QByteArray>("payload");
    QTest::addRow("members in crew")
        << QStringList{"Ann Lee - AL", "Marcus Oyelaran"} << QStringList{"  Ann Lee ", "Marcus Oyelaran"}
        << QByteArray(R"([{"profileId":11,"userId":"u-11","name":"  Ann Lee "},)"
                      R"({"profileId":12,"userId":"u-12","name":"Marcus Oyelaran"}])");
    // A selected name that matches no member is not dropped. It stands for its own full name and
    // is sent with profile number 0 and an empty user id.
    QTest::addRow("name no longer in crew")
        << QStringList{"Someone Gone"} << QStringList{"Someone Gone"}
        << QByteArray(R"([{"profileId":0,"userId":"","name":"Someone Gone"}])");
    QTest::addRow("alias-only member") << QStringList{"Big Jim"} << QStringList{"Big Jim"}
                                       << QByteArray(R"([{"profileId":13,"userId":"u-13","name":"Big Jim"}])");
    // Members 21 and 22 both show as "Dup". Display names are the only key, so the first in list
    // order wins and 22 cannot be reached.
    QTest::addRow("same display name twice: the first member answers")
        << QStringList{"Dup"} << QStringList{"Dup"} << QByteArray(R"([{"profileId":21,"userId":"u-21","name":"Dup"}])");
    // This member is found in the crew but has no ids of its own, and gets the same 0 and empty
    // text as a name that was not found.
    QTest::addRow("member without profile number or user id")
        << QStringList{"No Ids"} << QStringList{"No Ids"} << QByteArray(R"([{"profileId":0,"userId":"","name":"No Ids"}])");
    QTest::addRow("order kept") << QStringList{"Marcus Oyelaran", "Ann Lee - AL"}
                                << QStringList{"Marcus Oyelaran", "  Ann Lee "}
                                << QByteArray(R"([{"profileId":12,"userId":"u-12","name":"Marcus Oyelaran"},)"
                                              R"({"profileId":11,"userId":"u-11","name":"  Ann Lee "}])");
}

void TestEquipmentCheckController::fullNamesAndPayloads()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, fullNames);
    QFETCH(QByteArray, payload);
    InspectionController &c = InspectionController::to();
    // Fills the crew list straight away, with no request, so the test covers the lookup alone. The
    // order of the two "Dup" members is part of the "same display name twice" row.
    LoadStage::set(c.crewList, QList<CrewModel>{crew(11, QStringLiteral("u-11"), QStringLiteral("  Ann Lee "), QStringLiteral("AL")),
                                                  crew(12, QStringLiteral("u-12"), QStringLiteral("Marcus Oyelaran"), std::nullopt),
                                                  crew(13, QStringLiteral("u-13"), std::nullopt, QStringLiteral("Big Jim")),
                                                  crew(21, QStringLiteral("u-21"), QStringLiteral("Dup"), std::nullopt),
                                                  crew(22, QStringLiteral("u-22"), QStringLiteral("Dup"), std::nullopt),
                                                  crew(std::nullopt, std::nullopt, QStringLiteral("No Ids"), std::nullopt)});
    c.selectedEmployees = selected;
    // The full names are worked out from the stored selection, whereas the payload takes its names
    // as an argument. Both go through the same crew list.
    QCOMPARE(c.selectedEmployeeFullNames(), fullNames);
    QCOMPARE(QByteArray::fromStdString(boost::json::serialize(c.employeeListPayload(selected))), payload);
}

// When the flag is off its key is left out altogether instead of being sent as false, so the key
// lists differ by one entry.
void TestEquipmentCheckController::crewRequestBodyKeys_data()
{
    QTest::addColumn<bool>("pw");
    QTest::addColumn<QStringList>("keys");
    QTest::addRow("without PW") << false << QStringList{"clockedInDate", "location", "workType"};
    QTest::addRow("with PW") << true << QStringList{"clockedInDate", "location", "workType", "IsPWRequired"};
}

void TestEquipmentCheckController::crewRequestBodyKeys()
{
    QFETCH(bool, pw);
    QFETCH(QStringList, keys);
    // One-digit parts and 30 milliseconds are chosen to show the zero padding: 7:04:09 and 30 ms
    // must come out as "07:04:09.030".
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 4, 9, 30));
    const json::object body = InspectionService::crewRequestBody(when, QStringLiteral("EASTPIER"), pw);
    QCOMPARE(keysOf(body), keys);
    // Local wall time, no zone designator.
    QCOMPARE(textOf(body, "clockedInDate"), QStringLiteral("2026-03-05T07:04:09.030"));
    QCOMPARE(textOf(body, "location"), QStringLiteral("EASTPIER"));
    QCOMPARE(textOf(body, "workType"), QStringLiteral("crew"));
    if (pw)
        QVERIFY(body.at("IsPWRequired").as_bool());
}

void TestEquipmentCheckController::crewFetchListsDisplayNames()
{
    // A reply set with on() stays in place for later requests to the path; queue(), used in other
    // tests, hands out its replies one per request, in order.
    m_app->backend().on("POST", kControllerCrewPath, crewReply(sampleCrew()));
    InspectionController &c = InspectionController::to();
    QVERIFY(c.availableEmployees.value().isEmpty());
    // The loading state is checked between the call and runTask, so it has to be set by the call
    // itself and not only once the reply arrives. This holds for a first fetch, when no names are
    // known yet.
    auto fetch = c.getCrews();
    QVERIFY(c.crewList.isBusy());
    runTask(std::move(fetch));
    QVERIFY(!c.crewList.isBusy());
    QVERIFY(!c.noEmployeeFound.value());
    const QStringList names{"Ann Lee - AL", "Marcus Oyelaran", "Big Jim"};
    QCOMPARE(c.allEmployeeNames.value(), names);
    QCOMPARE(c.availableEmployees.value(), names);
    // The crew list keeps all four members, including the one without a display name; only the two
    // lists of names leave it out.
    QCOMPARE(c.crewList.value().size(), 4);

    const auto request = m_app->backend().lastRequestTo(kControllerCrewPath);
    QCOMPARE(request.method, QByteArray("POST"));
    const auto body = bodyObject(request.body);
    QCOMPARE(keysOf(body), (QStringList{"clockedInDate", "location", "workType"}));
    QCOMPARE(textOf(body, "location"), QStringLiteral("EASTPIER"));
    // The body carries the current time, so only its shape can be compared: milliseconds with
    // three digits and nothing after them, that is, no zone mark.
    QVERIFY(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"))
                .match(textOf(body, "clockedInDate"))
                .hasMatch());
}

void TestEquipmentCheckController::crewFetchWithoutNamesSaysSo_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addRow("empty list") << QByteArray("[]");
    // Two members arrive here, but blanks count as no name, so the outcome must be the same as for
    // an empty list.
    QTest::addRow("nobody with a name")
        << ("[" + crewMember(1, "u", QString(), QString()) + "," + crewMember(2, "v", " ", "  ") + "]");
}

// A crew without usable names is a normal result, not an error: the fetch ends without throwing,
// raises the "nobody found" flag and leaves the loading state.
void TestEquipmentCheckController::crewFetchWithoutNamesSaysSo()
{
    QFETCH(QByteArray, reply);
    m_app->backend().on("POST", kControllerCrewPath, CannedReply::json(200, reply));
    InspectionController &c = InspectionController::to();
    runTask(c.getCrews());
    QVERIFY(c.noEmployeeFound.value());
    QVERIFY(!c.crewList.isBusy());
    QVERIFY(c.availableEmployees.value().isEmpty());
}

void TestEquipmentCheckController::crewFetchFailureKeepsTheLists_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QString>("error");
    QTest::addRow("404") << CannedReply::json(404, R"({"success":false})")
                         << "Failed to load data, status code: 404";
    // One bad member spoils the whole reply. It is not skipped, because a list missing a person
    // without notice would look complete.
    QTest::addRow("wrong type in a member") << CannedReply::json(200, R"([{"profileId":"eleven"}])")
                                            << "Failed to read data /TimeSheet/GetCurrentCrewList";
    // The list must be the outermost value; an object wrapped around it is refused even with
    // status 200.
    QTest::addRow("not a list") << CannedReply::json(200, R"({"data":[]})")
                                << "Failed to read data /TimeSheet/GetCurrentCrewList";
}

// A good fetch comes first so that there is something to lose. The failing one must then report
// its error, leave the loading state and keep the names already shown.
void TestEquipmentCheckController::crewFetchFailureKeepsTheLists()
{
    QFETCH(CannedReply, reply);
    QFETCH(QString, error);
    InspectionController &c = InspectionController::to();
    m_app->backend().queue("POST", kControllerCrewPath, crewReply(sampleCrew()));
    runTask(c.getCrews());
    const QStringList before = c.availableEmployees.value();

    m_app->backend().queue("POST", kControllerCrewPath, reply);
    QString thrown;
    // If nothing is thrown, the text stays empty and the comparison below fails, so a silent
    // failure cannot pass.
    try {
        runTask(c.getCrews());
    } catch (const ServiceError &e) {
        thrown = e.text();
    }
    QCOMPARE(thrown, error);
    // The user sees only the general sentence. The status code or the path goes to the caller in
    // the exception.
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to load data"});
    QVERIFY(!c.crewList.isBusy());
    QCOMPARE(c.availableEmployees.value(), before);
}

// A fetch also tidies the selection: names the new crew no longer has are removed. The remaining
// ones keep the order of selection, so Marcus stays ahead of Ann although the crew lists Ann
// first.
void TestEquipmentCheckController::crewFetchDropsNamesThatLeft()
{
    InspectionController &c = InspectionController::to();
    c.selectedEmployees = QStringList{"Gone Away", "Marcus Oyelaran", "Ann Lee - AL"};
    m_app->backend().on("POST", kControllerCrewPath, crewReply(sampleCrew()));
    runTask(c.getCrews());
    QCOMPARE(c.selectedEmployees.value(), (QStringList{"Marcus Oyelaran", "Ann Lee - AL"}));
}

void TestEquipmentCheckController::secondFetchShowsOldNamesWithoutLoading()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().queue("POST", kControllerCrewPath, crewReply(sampleCrew()));
    runTask(c.getCrews());
    CannedReply later = crewReply({crewMember(31, "u-31", "Priya Natarajan", QString())});
    // The delay holds the second reply back long enough to look at the state in between.
    later.delayMs = 50;
    m_app->backend().queue("POST", kControllerCrewPath, later);
    auto fetch = c.getCrews();
    // With names already on show the list is not marked as loading. The three old names stay until
    // the new reply replaces them as a whole; they are not merged with it.
    QVERIFY(!c.crewList.isBusy());
    QCOMPARE(c.availableEmployees.value().size(), 3);
    runTask(std::move(fetch));
    QCOMPARE(c.availableEmployees.value(), QStringList{"Priya Natarajan"});
}

void TestEquipmentCheckController::overlappingFetchesLatestWins()
{
    InspectionController &c = InspectionController::to();
    // The first fetch answers last; its reply must not replace the second's.
    CannedReply slow = crewReply({crewMember(41, "u-41", "Old Crew", QString())});
    // The delay makes the first reply arrive well after the second, which is the order this test
    // is about.
    slow.delayMs = 300;
    m_app->backend().queue("POST", kControllerCrewPath, slow);
    m_app->backend().queue("POST", kControllerCrewPath, crewReply({crewMember(42, "u-42", "New Crew", QString())}));
    auto first = c.getCrews();
    // Waits until the first request has reached the back end. Queued replies go out in order of
    // arrival, so without this wait the second request might be given the slow reply meant for the
    // first.
    QTRY_COMPARE(m_app->backend().count(kControllerCrewPath), 1);
    auto second = c.getCrews();
    runTask(std::move(second));
    QCOMPARE(c.availableEmployees.value(), QStringList{"New Crew"});
    // The newer fetch ends the loading state even though the older one is still waiting for its
    // reply.
    QVERIFY(!c.crewList.isBusy());
    // The outdated fetch must still run to its end without an error; its reply is simply not
    // stored, neither in the names nor in the crew list.
    runTask(std::move(first));
    QCOMPARE(c.availableEmployees.value(), QStringList{"New Crew"});
    QCOMPARE(c.crewList.value().size(), 1);
    QCOMPARE(*c.crewList.value().first().fullName, QStringLiteral("New Crew"));
}

void TestEquipmentCheckController::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Matching is by part of the display name and ignores case: "AN" is found in "Ann", at the end
    // of "Oyelaran" and inside "Hannah", but not in "Big Jim".
    QTest::addRow("two letters, any case") << "AN" << QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Hannah"};
    QTest::addRow("inside the alias") << "- al" << QStringList{"Ann Lee - AL"};
    QTest::addRow("no match") << "zz" << QStringList{};
    QTest::addRow("empty shows all") << "" << QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Big Jim", "Hannah"};
}

void TestEquipmentCheckController::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    InspectionController &c = InspectionController::to();
    c.allEmployeeNames = QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Big Jim", "Hannah"};
    // The visible list starts out narrowed to one name. The expected results can only come from
    // the full list, which shows that a new search does not filter the result of the previous one.
    c.availableEmployees = QStringList{"Big Jim"};
    c.employeeSearchField.setText(text);
    c.onEmployeeSearched();
    QCOMPARE(c.availableEmployees.value(), expected);
}

// Follows a full inspection from the filled fields to the body that was posted. The crew is
// fetched first because the names sent are looked up there; without it the display names
// themselves would be sent.
void TestEquipmentCheckController::loadedInboundInspectionBody()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, savedReply());
    m_app->backend().on("POST", kControllerCrewPath,
                        crewReply({crewMember(11, QStringLiteral("u-11"), QStringLiteral("Ann Lee"), QStringLiteral("AL")),
                                   crewMember(12, QStringLiteral("u-12"), QStringLiteral("Marcus Oyelaran"), QString())}));
    runTask(c.getCrews());
    QCOMPARE(c.crewList.value().size(), 2);
    c.selectedEmployees = QStringList{"Ann Lee - AL", "Marcus Oyelaran"};
    c.commentField.setText(QStringLiteral("Door seal intact"));
    // Split at the commas this gives "AB12345", a blank piece, "CD67890" and an empty piece at the
    // end. Pieces are trimmed and empty ones dropped, which leaves two seal numbers.
    c.sealNumbersField.setText(QStringLiteral(" AB12345 ,  , CD67890,"));
    c.generalCondition = true;
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7));
    c.inspectionDate = when;
    // Larger than the size that is sent, so the picture has to be scaled down: 3000 x 2000 times
    // 0.64 gives 1920 x 1280, with the proportions kept.
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("capture.jpg"), QSize(3000, 2000))};

    // A dialog of the caller, closed by its handle once the save is done.
    auto *card = new QLabel(QStringLiteral("caller"));
    card->setObjectName(QStringLiteral("callerDialog"));
    // The guarded pointer turns null when the dialog is destroyed, so the check after the save
    // accepts both a dialog that is closing and one that is already gone.
    QPointer<OverlayDialog> caller = OverlayManager::instance().openDialog(card, true);

    const bool done = runTask(closeWhenTaken(caller, c.saveInspection(QStringLiteral("eq-77"), QStringLiteral("TGHU1234567"),
                                                                      QStringLiteral("LOADED INBOUND EQUIPMENT"), true)));
    QVERIFY(done);
    QTRY_VERIFY(!caller || caller->isClosing());
    // A save that was taken uses up the picture, so it cannot slip into the next inspection.
    QVERIFY(c.pictureFiles.value().isEmpty());

    const auto body = bodyObject(m_app->backend().lastRequestTo(kControllerInspectionPath).body);
    // The expected lists show that the key order counts too. The optional picture and seal numbers
    // follow the six fixed keys.
    QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectionType", "comment", "inspectedBy", "inspectionDate",
                                        "generalCondition", "picture", "sealNumber"}));
    QCOMPARE(textOf(body, "equipmentId"), QStringLiteral("eq-77"));
    QCOMPARE(textOf(body, "inspectionType"), QStringLiteral("LOADED INBOUND EQUIPMENT"));
    QCOMPARE(textOf(body, "comment"), QStringLiteral("Door seal intact"));
    // Full names without the alias, joined by a comma with no blank after it.
    QCOMPARE(textOf(body, "inspectedBy"), QStringLiteral("Ann Lee,Marcus Oyelaran"));
    // The expected text is worked out from the same moment, because the UTC form of 14:07 local
    // time depends on the zone of the machine running the test.
    QCOMPARE(textOf(body, "inspectionDate"), DateTimeUtils::toUtcString(when));
    QVERIFY(textOf(body, "inspectionDate").endsWith(QLatin1Char('Z')));
    QCOMPARE(body.at("generalCondition").as_bool(), true);
    QCOMPARE(QByteArray::fromStdString(boost::json::serialize(body.at("sealNumber"))),
             QByteArray(R"(["AB12345","CD67890"])"));

    const auto &picture = body.at("picture").as_object();
    QCOMPARE(keysOf(picture), (QStringList{"pictureType", "pictureName", "file"}));
    QCOMPARE(textOf(picture, "pictureType"), QStringLiteral("LOADED INBOUND EQUIPMENT"));
    // The name is made of the equipment number, the type and the extension of the chosen file; the
    // file's own name, "capture", does not appear.
    QCOMPARE(textOf(picture, "pictureName"), QStringLiteral("TGHU1234567 LOADED INBOUND EQUIPMENT.jpg"));
    QVERIFY(!textOf(picture, "file").contains(QLatin1Char('\n')));
    const QImage sent = decodedPicture(picture);
    QVERIFY(!sent.isNull());
    QCOMPARE(sent.size(), QSize(1920, 1280));
}

// The last column lists just the keys expected after the six fixed ones.
void TestEquipmentCheckController::sealAndPictureKeys_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("seals");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QStringList>("tail");
    // Nothing is left after trimming, so the key is left out instead of being sent as an empty
    // list.
    QTest::addRow("only commas and blanks") << "LOADED INBOUND EQUIPMENT" << " , ,  " << true << QStringList{"picture"};
    QTest::addRow("other type never sends seals") << "EMPTY OUTBOUND EQUIPMENT" << "AB12345" << true
                                                  << QStringList{"picture"};
    QTest::addRow("lower-case type is another type") << "loaded inbound equipment" << "AB12345" << true
                                                     << QStringList{"picture"};
    QTest::addRow("no picture, not required") << "LOADED INBOUND EQUIPMENT" << "AB12345" << false
                                              << QStringList{"sealNumber"};
    QTest::addRow("neither") << "LOADED INBOUND EQUIPMENT" << "" << false << QStringList{};
}

void TestEquipmentCheckController::sealAndPictureKeys()
{
    QFETCH(QString, type);
    QFETCH(QString, seals);
    QFETCH(bool, withPicture);
    QFETCH(QStringList, tail);
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, savedReply());
    // No crew was fetched here. That does not stop the save, since a selected name unknown to the
    // crew stands for itself.
    c.selectedEmployees = QStringList{"Ann Lee"};
    c.sealNumbersField.setText(seals);
    if (withPicture)
        c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("p.jpg"))};
    // The picture is marked as not required in every row, yet it is sent whenever there is one;
    // the flag only decides whether a missing picture stops the save.
    QVERIFY(runTask(c.saveInspection(QStringLiteral("eq-1"), QStringLiteral("EQ1"), type, false)));
    const auto body = bodyObject(m_app->backend().lastRequestTo(kControllerInspectionPath).body);
    QCOMPARE(keysOf(body), QStringList({"equipmentId", "inspectionType", "comment", "inspectedBy", "inspectionDate",
                                        "generalCondition"})
                               + tail);
}

// The picture is checked before the crew, so with both missing only the picture is named. When no
// picture is required that check is passed over and the crew is named instead.
void TestEquipmentCheckController::missingInputsStopBeforeAnyRequest_data()
{
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("crew");
    QTest::addColumn<QString>("message");
    QTest::addRow("neither: the picture is named first") << true << false << false << "No picture selected";
    QTest::addRow("picture missing") << true << false << true << "No picture selected";
    QTest::addRow("crew missing") << true << true << false << "No employee selected";
    QTest::addRow("no picture needed, crew missing") << false << false << false << "No employee selected";
}

void TestEquipmentCheckController::missingInputsStopBeforeAnyRequest()
{
    QFETCH(bool, required);
    QFETCH(bool, picture);
    // This local flag hides the helper function crew() for the rest of the test.
    QFETCH(bool, crew);
    QFETCH(QString, message);
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, savedReply());
    if (picture)
        c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("p.jpg"))};
    if (crew)
        c.selectedEmployees = QStringList{"Ann Lee"};
    // Missing input gives false and one popup, not an exception, and a picture already chosen
    // stays in place.
    QVERIFY(!runTask(c.saveInspection(QStringLiteral("eq-1"), QStringLiteral("EQ1"),
                                      QStringLiteral("SCALE TICKET"), required)));
    QCOMPARE(errorPopupMessages(), QStringList{message});
    QCOMPARE(m_app->backend().count(kControllerInspectionPath), 0);
    QCOMPARE(c.pictureFiles.value().size(), picture ? 1 : 0);

    // Clears the popup of the first save, so that the next check of the messages sees only what
    // the single picture reports.
    AppFixture::closeOverlays();
    // Only the last row, with neither picture nor crew, goes on. There the full save named the
    // crew, while the single picture, which has no "required" flag, must name the picture.
    if (required || crew)
        return;
    // The single picture checks the picture first as well.
    QVERIFY(!runTask(c.uploadSinglePhoto(QStringLiteral("eq-1"), QStringLiteral("EQ1"), QStringLiteral("SEALED DOOR"))));
    QCOMPARE(errorPopupMessages(), QStringList{"No picture selected"});
    QCOMPARE(m_app->backend().count(kControllerInspectionPath), 0);
}

// A refusal by the back end gives false with its reason in a popup and leaves the caller's dialog
// open, but the picture is dropped as after a success. A server failure behaves differently: it
// throws and keeps the picture.
void TestEquipmentCheckController::refusedSaveKeepsDialogAndDropsPicture()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, refusedReply(QStringLiteral("Equipment is on hold")));
    c.selectedEmployees = QStringList{"Ann Lee"};
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("p.jpg"))};
    auto *card = new QLabel(QStringLiteral("caller"));
    card->setObjectName(QStringLiteral("callerDialog"));
    QPointer<OverlayDialog> caller = OverlayManager::instance().openDialog(card, true);

    QVERIFY(!runTask(closeWhenTaken(caller, c.saveInspection(QStringLiteral("eq-1"), QStringLiteral("EQ1"),
                                                             QStringLiteral("SCALE TICKET"), true))));
    QVERIFY(caller && !caller->isClosing());
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), 1);
    // Only the start of the message and the reason are checked, so what lies between or after them
    // may change.
    QVERIFY(popups.first().startsWith(QStringLiteral("Failed to save inspection , ")));
    QVERIFY(popups.first().contains(QStringLiteral("Equipment is on hold")));
    QVERIFY(c.pictureFiles.value().isEmpty());
}

void TestEquipmentCheckController::saveReloadsTheInboundJobs()
{
    // Done or refused, a saved inspection brings the day's inbound jobs up
    // to date once the task lists exist.
    const QString inbound = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
    // Answers any method, so the test does not depend on how the task list asks for its jobs.
    m_app->backend().on("*", inbound, CannedReply::json(200, R"({"success":true,"data":[],"totalCount":0})"));
    m_app->backend().queue("POST", kControllerInspectionPath, savedReply());
    m_app->backend().queue("POST", kControllerInspectionPath, refusedReply(QStringLiteral("No")));
    Registry::instance().put(std::make_unique<TaskListController>());
    // Creating the task list controller starts a load of its own. Both waits let it finish, since
    // a late request from it would otherwise be counted as the reload caused by the save.
    QTRY_VERIFY(m_app->backend().count(inbound) >= 1);
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    InspectionController &c = InspectionController::to();
    c.selectedEmployees = QStringList{"Ann Lee"};
    // The order matches the two queued replies: the first save is accepted, the second refused,
    // and both must bring one reload.
    for (bool expected : {true, false}) {
        const int before = m_app->backend().count(inbound);
        QCOMPARE(runTask(c.saveInspection(QStringLiteral("eq-1"), QStringLiteral("EQ1"), kLoadedType(), false)),
                 expected);
        // The reload may reach the back end only after the save has given its result, so the count
        // is waited for instead of being read once.
        QTRY_COMPARE(m_app->backend().count(inbound), before + 1);
    }
}

// A status of 500 reaches the caller as an exception, not as false. The chosen path stays in the
// list, so the same picture is still there for another try.
void TestEquipmentCheckController::serverFailureKeepsThePicture()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, CannedReply::json(500, R"({"traceId":"abc"})"));
    c.selectedEmployees = QStringList{"Ann Lee"};
    const QString path = writePicture(*m_dir, QStringLiteral("p.jpg"));
    c.pictureFiles = QStringList{path};
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(c.saveInspection(QStringLiteral("eq-1"), QStringLiteral("EQ1"),
                                                                      QStringLiteral("SCALE TICKET"), true)));
    QCOMPARE(c.pictureFiles.value(), QStringList{path});
}

void TestEquipmentCheckController::undecodablePictureIsNotSent()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, savedReply());
    c.selectedEmployees = QStringList{"Ann Lee"};
    // The extension says JPEG but the content is plain text, so the failure has to come from
    // decoding the file, not from looking at its name.
    QFile file(m_dir->filePath(QStringLiteral("notes.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all\n");
    // Closing writes out the buffered text, so the controller reads a complete file.
    file.close();
    c.pictureFiles = QStringList{file.fileName()};
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(c.uploadSinglePhoto(QStringLiteral("eq-1"), QStringLiteral("EQ1"),
                                                                       QStringLiteral("SEALED DOOR"))));
    QCOMPARE(m_app->backend().count(kControllerInspectionPath), 0);
}

// The single picture goes to the same path with a shorter body: no comment, no condition and no
// seal numbers. The comment field is filled on purpose, to show that it is left out.
void TestEquipmentCheckController::singlePhotoBody()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kControllerInspectionPath, savedReply());
    m_app->backend().on("POST", kControllerCrewPath,
                        crewReply({crewMember(11, QStringLiteral("u-11"), QStringLiteral("Ann Lee"), QStringLiteral("AL"))}));
    runTask(c.getCrews());
    QCOMPARE(c.crewList.value().size(), 1);
    c.selectedEmployees = QStringList{"Ann Lee - AL"};
    c.commentField.setText(QStringLiteral("not sent"));
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("door.png"), QSize(800, 600))};
    QVERIFY(runTask(c.uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("   "), QStringLiteral("SEALED DOOR"))));
    const auto body = bodyObject(m_app->backend().lastRequestTo(kControllerInspectionPath).body);
    QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectedBy", "inspectionDate", "inspectionType", "picture"}));
    QCOMPARE(textOf(body, "inspectedBy"), QStringLiteral("Ann Lee"));
    QCOMPARE(textOf(body, "inspectionType"), QStringLiteral("SEALED DOOR"));
    const auto &picture = body.at("picture").as_object();
    QCOMPARE(textOf(picture, "pictureType"), QStringLiteral("SEALED DOOR"));
    // A blank equipment number: the type and the extension only; JPEG bytes.
    QCOMPARE(textOf(picture, "pictureName"), QStringLiteral("SEALED DOOR.png"));
    // A picture of 800 x 600 is below the limit and keeps its size; small pictures are not
    // enlarged.
    QCOMPARE(decodedPicture(picture).size(), QSize(800, 600));
    QVERIFY(c.pictureFiles.value().isEmpty());
}

void TestEquipmentCheckController::pickersEmptyThePictureFirst_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("cancel");
    QTest::addRow("gallery, picked") << false << false;
    QTest::addRow("gallery, cancelled") << false << true;
    QTest::addRow("camera, captured") << true << false;
    QTest::addRow("camera, cancelled") << true << true;
}

void TestEquipmentCheckController::pickersEmptyThePictureFirst()
{
    QFETCH(bool, camera);
    QFETCH(bool, cancel);
    InspectionController &c = InspectionController::to();
    const QString chosen = writePicture(*m_dir, QStringLiteral("chosen.jpg"));
    // Both fakes are installed in every row, so whichever way is taken, no real file dialog or
    // camera can open.
    FakePicturePicker picker;
    picker.install();
    FakeCameraPlatform platform({QStringLiteral("USB Camera")});
    platform.install();
    platform.setCaptureFile(chosen);
    // Stays unconnected in the gallery rows; disconnecting it later then does nothing.
    QMetaObject::Connection answer;
    // The answer must be in place before the picker starts, because the picker waits for it while
    // runTask is running.
    if (camera)
        answer = answerNextPreview(cancel ? PreviewAnswer::cancel : PreviewAnswer::capture);
    else
        picker.queueAnswer(cancel ? std::nullopt : std::optional<QString>(chosen));

    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("earlier.jpg"))};
    // The earlier picture is already gone when the call returns, before the pick has been run to
    // its end. A cancelled pick therefore leaves no picture at all instead of bringing back the
    // old one.
    auto pick = camera ? c.inspectionPictureFromCamera() : c.inspectionPictureFromGallery();
    QVERIFY(c.pictureFiles.value().isEmpty());
    const std::optional<QString> path = runTask(std::move(pick));
    QObject::disconnect(answer);
    // Cancelling is reported as an empty optional, not as an error.
    QCOMPARE(path.has_value(), !cancel);
    // The caller stores the file; the earlier picture is gone either way.
    QVERIFY(c.pictureFiles.value().isEmpty());
}

void TestEquipmentCheckController::signOutForgetsTheOperator()
{
    InspectionController &c = InspectionController::to();
    CannedReply slow = crewReply(sampleCrew());
    // Keeps the reply on its way until after the reset, which is the case that could bring old
    // names back.
    slow.delayMs = 100;
    m_app->backend().on("POST", kControllerCrewPath, slow);
    // Every field is given a value that differs from its cleared state, so the checks at the end
    // cannot pass merely because something was empty from the start.
    c.selectedEmployees = QStringList{"Ann Lee - AL"};
    c.commentField.setText(QStringLiteral("c"));
    c.sealNumbersField.setText(QStringLiteral("s"));
    c.employeeSearchField.setText(QStringLiteral("an"));
    c.inspectorNameField.setText(QStringLiteral("Inspector"));
    c.generalCondition = true;
    // The file need not exist, since nothing in this test reads it.
    c.pictureFiles = QStringList{QStringLiteral("/tmp/x.jpg")};
    c.allEmployeeNames = QStringList{"Ann Lee - AL"};
    c.availableEmployees = QStringList{"Ann Lee - AL"};
    auto fetch = c.getCrews();

    // The reset happens while the crew fetch is still open. The fetch is then run to its end and
    // has to finish without an error and without writing anything back.
    c.resetForSignOut();
    runTask(std::move(fetch));
    QVERIFY(c.selectedEmployees.value().isEmpty());
    QVERIFY(c.commentField.text().isEmpty());
    QVERIFY(c.sealNumbersField.text().isEmpty());
    QVERIFY(c.employeeSearchField.text().isEmpty());
    QVERIFY(c.inspectorNameField.text().isEmpty());
    QVERIFY(!c.generalCondition.value());
    QVERIFY(c.pictureFiles.value().isEmpty());
    // The fetch of the previous operator arrived after the reset: dropped.
    QVERIFY(c.crewList.value().isEmpty());
    QVERIFY(c.availableEmployees.value().isEmpty());
    QVERIFY(c.allEmployeeNames.value().isEmpty());
    // The loading state set by the dropped fetch must not be left behind, or the next operator
    // would see a list that never finishes loading.
    QVERIFY(!c.crewList.isBusy());
}

// Supplies main() with the application object that the widgets here need. Because the class is
// declared in a .cpp file, the generated .moc file has to be included after it.
QTEST_MAIN(TestEquipmentCheckController)
#include "tst_equipment_check_controller.moc"
