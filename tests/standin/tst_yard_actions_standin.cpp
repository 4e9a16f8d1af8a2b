// A yard unit's hold and its pictures against the stand-in: the hold
// reasons it offers, a hold that the unit then carries, and pictures of
// several types that its details then show and serve. What the details'
// other actions send is kept: a change of the unit, a scaled tare, an
// inspection's comment and condition. A workspace container shows one seal
// and one booking in the Yard, in Planning and at the gate's look-up. A
// place on a track is refused to a second railcar, with the reason.

#include "standin_fixture.h"

#include "equipment_check_support.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/picture_loader.h"
#include "controller/yard/hold_equipment.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard/yard_picture_upload.h"

#include "ocean_booking_data.h"
#include "rail_data.h"
#include "transload_data.h"
#include "utils/json.h"

#include <boost/json/serialize.hpp>

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

QString jsonText(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()))
                                       : QString();
}

// An absent or non-numeric value gives -1, which fails a test such as "sequence >= 1". Whole and
// fractional JSON numbers are both converted, so a stored 3955 compares equal to 3955.0.
double jsonNumber(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_number() ? value->to_number<double>() : -1;
}

} // namespace

// Each test gets its own application, server and token, so what one test changes on a unit is not
// there for the next.
class TestYardActionsStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aHoldStaysWithTheUnit();
    void uploadedPicturesShowInTheDetails();
    void unitChangesAreKept_data();
    void unitChangesAreKept();
    void anInspectionKeepsItsCommentAndCondition();
    void aWorkspaceContainerShowsOneSealAndBooking();
    void aPlaceOnATrackHoldsOneRailcar();
    void aSpottedRailcarsPlaceHoldsOneRailcar();

private:
    // Selects the first EASTPIER unit of the inventory's first page.
    YardEqDatum selectFirstUnit();
    // POSTs `body` to the stand-in as the signed-in operator; the answer's
    // JSON object (empty when it is none).
    boost::json::object post(const QString &path, const QByteArray &body);
    // The inventory's record of the unit numbered `number`.
    boost::json::object yardRecord(const QString &number);
    // A unit of the inventory of the given kind: "sample" (a unit the yard
    // alone knows) or "workspace" (a container of a transload booking).
    boost::json::object unitOfKind(const QString &kind);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    // The token of the sign-in made in init().
    QByteArray m_token;
};

void TestYardActionsStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("yard-pw"));
    QVERIFY(m_server);
    // Before the sign-in, which already has to reach this server.
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("yard-pw"));
    QVERIFY(!m_token.isEmpty());
    // Set after the sign-in; the units the tests choose are in the same yard.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

boost::json::object TestYardActionsStandin::post(const QString &path, const QByteArray &body)
{
    QUrl address = m_server->baseUrl();
    // Replaces the path of the base address, so `path` is absolute and starts with a slash.
    address.setPath(path);
    const auto [status, reply] = runTask(postJson(address, body, m_token));
    // An answer with another status reads as an object without fields. Checking
    // contains("success") therefore tells a refused request from one that was handled and answered
    // with false.
    if (status != 200)
        return {};
    return bodyObject(reply);
}

boost::json::object TestYardActionsStandin::yardRecord(const QString &number)
{
    // The yard and the reference are left empty and the type is ALL, so the number alone narrows
    // the search.
    const boost::json::object answer = post(
        QStringLiteral("/Equipment/GetEquipmentInventory"),
        QStringLiteral(R"({"yardLocation":"","equipmentNumber":"%1","equipmentType":"ALL","referenceNumber":""})")
            .arg(number)
            .toUtf8());
    const boost::json::value *data = answer.if_contains("data");
    if (!data || !data->is_array())
        return {};
    // The number is compared again in full, so a unit that merely resembles it is not returned. If
    // none is equal the result is empty, and reads of its fields give empty texts.
    for (const boost::json::value &unit : data->get_array())
        if (unit.is_object() && jsonText(unit.get_object(), "equipmentNumber") == number)
            return unit.get_object();
    return {};
}

boost::json::object TestYardActionsStandin::unitOfKind(const QString &kind)
{
    standin::OceanBookingStore *yards = standin::oceanBookingStore(*m_server);
    standin::TransloadStore *workspace = standin::transloadStore(*m_server);
    if (!yards || !workspace)
        return {};
    // Gathered across all the bookings first, since a unit's kind depends on whether any of them
    // has its number. as_const keeps the loops from detaching the store's shared lists.
    QSet<QString> workspaceNumbers;
    for (const QList<boost::json::object> &containers : std::as_const(workspace->containers))
        for (const boost::json::object &c : containers)
            workspaceNumbers << jsonText(c, "equipmentNumber");
    for (const boost::json::object &unit : std::as_const(yards->yardUnits)) {
        const QString number = jsonText(unit, "equipmentNumber");
        // Both kinds are limited to containers in EASTPIER that have a number; without one the
        // unit could not be read back.
        if (number.isEmpty() || jsonText(unit, "equipmentType") != QLatin1String("CONTAINER")
            || jsonText(unit, "lastYardLocation") != QLatin1String("EASTPIER"))
            continue;
        const bool inWorkspace = workspaceNumbers.contains(number);
        // For "workspace" a unit qualifies by being in a booking. For any other kind it must be in
        // none and have an id that starts with "yu-": a free container "yu-7" is taken as a
        // sample, while the same id found in a booking is not. The result is the server's answer
        // for the unit, not the stored row.
        if (kind == QLatin1String("workspace") ? inWorkspace : !inWorkspace && jsonText(unit, "id").startsWith("yu-"))
            return yardRecord(number);
    }
    return {};
}

void TestYardActionsStandin::cleanup()
{
    YardController &yard = YardController::to();
    // Lets running reads finish before the application and the server are taken down.
    QTRY_VERIFY(!yard.yardEquipment.isBusy() && !yard.holdReasonList.isBusy());
    AppFixture::closeOverlays();
    // Set by the picture test; cleared so that the next test starts with nobody chosen.
    InspectionController::to().selectedEmployees = QStringList();
    m_app.reset();
    m_server.reset();
    // The environment belongs to the process and outlives the fixture, so the address of a stopped
    // server would otherwise be found by the next test.
    qunsetenv("YARD_API_BASE_URL");
}

YardEqDatum TestYardActionsStandin::selectFirstUnit()
{
    YardController &c = YardController::to();
    // Set before the read, so that the inventory fetched is that of this yard.
    c.selectedYardLocation = QStringLiteral("EASTPIER");
    runTask(c.getEquipmentYard());
    // An empty inventory gives a record without an id, which the callers check for before using
    // it.
    if (c.yardEquipment.rows().empty())
        return {};
    // The details refer to this selection, and refreshSelectedYeardEq() later reads the same unit
    // again.
    c.selectedYardEq = c.yardEquipment.rows().front().record();
    return c.selectedYardEq.value();
}

void TestYardActionsStandin::aHoldStaysWithTheUnit()
{
    YardController &c = YardController::to();
    runTask(c.getHoldReason());
    QStringList offered;
    // A reason without a name still adds an entry, so positions in `offered` match those in the
    // controller's list.
    for (const ConfigCache &reason : c.holdReasonList.value())
        offered << reason.name.value_or(QString());
    // The test uses the entries at 0 and 2, so three are needed.
    QVERIFY(offered.size() >= 3);

    const YardEqDatum unit = selectFirstUnit();
    QVERIFY(unit.id);
    HoldEquipment hold(*unit.id, unit.equipmentNumber.value_or(QString()));
    // Chosen against the order of the list, third before first. The unit must then show them in
    // that order, which tells the order of choosing apart from the order of offering.
    hold.toggle(offered.at(2));
    hold.toggle(offered.at(0));
    QVERIFY(runTask(hold.save()));

    // Until this read, selectedYardEq is the copy made before the hold was saved.
    runTask(c.refreshSelectedYeardEq());
    QStringList held;
    for (const boost::json::value &holding : c.selectedYardEq.value().holdings)
        held << QString::fromUtf8(holding.at("holdReason").as_string().c_str());
    QCOMPARE(held, (QStringList{offered.at(2), offered.at(0)}));
}

void TestYardActionsStandin::uploadedPicturesShowInTheDetails()
{
    // Deletes its files when it goes out of scope, so it has to outlive the upload.
    QTemporaryDir dir;
    const YardEqDatum unit = selectFirstUnit();
    QVERIFY(unit.id);
    // The unit may already have inspections, so the new ones are counted from here.
    const std::size_t inspectionsBefore = unit.inspections.size();
    // Chosen before checkSave(), which is expected to find nothing lacking.
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes"};
    YardPictureUpload upload(false, *unit.id, unit.equipmentNumber.value_or(QString()));
    upload.setPicture(1, 0, writePicture(dir, QStringLiteral("bulkhead.jpg")));
    // The slot is added before its pictures are set; both door pictures then go into it, at
    // positions 0 and 1.
    upload.addPictureSlot(9);
    upload.setPicture(9, 0, writePicture(dir, QStringLiteral("door-1.jpg")));
    upload.setPicture(9, 1, writePicture(dir, QStringLiteral("door-2.png")));
    QCOMPARE(upload.checkSave(), YardPictureUpload::SaveCheck::Ready);
    QVERIFY(runTask(upload.upload()));
    // Progress counts pictures, not slots: one in the first slot and two in the added one make
    // three.
    QCOMPARE(upload.progress.current.value(), 3);

    YardController &c = YardController::to();
    runTask(c.refreshSelectedYeardEq());
    const YardEqDatum now = c.selectedYardEq.value();
    // Each picture becomes an inspection of its own, so a unit that had two now has five. This
    // also guarantees that the three read below exist.
    QCOMPARE(now.inspections.size(), inspectionsBefore + 3);
    QStringList types;
    for (std::size_t i = 0; i < 3; ++i)
        types << QString::fromUtf8(now.inspections.at(i).at("inspectionType").as_string().c_str());
    // Newest first, the reverse of the upload: the bulk head went first and is therefore last
    // here.
    QCOMPARE(types, (QStringList{"SEALED DOOR", "SEALED DOOR", "BULK HEAD"}));
    // The newest picture is served without a token.
    const QString address =
        QString::fromUtf8(now.inspections.front().at("inspectionPicture").at("picturePath").as_string().c_str());
    QVERIFY2(address.startsWith(QStringLiteral("http")), qPrintable(address));
    // An address that answered with something other than an image would give a null picture.
    QVERIFY(!runTask(pictures::fetch(QUrl(address))).isNull());
}

// Qt Test runs unitChangesAreKept() once for each row, with init() and cleanup() around each run,
// so the two kinds are changed on separate servers. The text in `kind` is what unitOfKind()
// expects.
void TestYardActionsStandin::unitChangesAreKept_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a unit the yard alone knows") << "sample";
    QTest::newRow("a workspace container") << "workspace";
}

// "Modify Unit" and a scaled tare saved from the details: the next read of
// the unit shows both.
void TestYardActionsStandin::unitChangesAreKept()
{
    QFETCH(QString, kind);
    const boost::json::object unit = unitOfKind(kind);
    const QString id = jsonText(unit, "id");
    const QString number = jsonText(unit, "equipmentNumber");
    QVERIFY(!id.isEmpty());

    // The weights go out as text with a thousands separator, as typed into a form, and must come
    // back as numbers: "30,100" is read below as 30100.
    const boost::json::object changed = post(
        QStringLiteral("/Equipment/UpdateEquipmentFromMobile"),
        QStringLiteral(R"({"equipmentId":"%1","equipmentSize":"20SD","maxWeight":"30,100","tareWeight":"3,910",)"
                       R"("equipmentStatus":"LOADED","sealNumber":["SL-900001","SL-900002"]})")
            .arg(id)
            .toUtf8());
    // at() throws when the key is absent, so contains() comes first and a failed request shows up
    // as a failed check. The message prints the whole answer.
    QVERIFY2(changed.contains("success") && changed.at("success").as_bool(), boost::json::serialize(changed).c_str());
    const boost::json::object tare = post(QStringLiteral("/Scale/SetScaledTare"),
                                          QStringLiteral(R"({"equipmentId":"%1","scaledTare":3955})").arg(id).toUtf8());
    QVERIFY(tare.contains("success") && tare.at("success").as_bool());

    // Read again from the inventory, because the answers above only say that the requests were
    // accepted.
    const boost::json::object now = yardRecord(number);
    QCOMPARE(jsonText(now, "id"), id);
    QCOMPARE(jsonText(now, "equipmentSize"), QStringLiteral("20SD"));
    QCOMPARE(jsonText(now, "equipmentStatus"), QStringLiteral("LOADED"));
    QCOMPARE(jsonNumber(now, "maxWeight"), 30100.0);
    // What was sent as tareWeight is read back as `tare`. The scaled tare has a different value,
    // 3955 against 3910, so one overwriting the other would be noticed.
    QCOMPARE(jsonNumber(now, "tare"), 3910.0);
    QCOMPARE(jsonNumber(now, "scaledTare"), 3955.0);
    // The two seals were sent as an array and are shown as one text, joined by a comma and a
    // space.
    QCOMPARE(jsonText(now, "currentSealNumber"), QStringLiteral("SL-900001, SL-900002"));

    // Not a unit at all.
    const boost::json::object unknown = post(QStringLiteral("/Scale/SetScaledTare"),
                                             QByteArray(R"({"equipmentId":"no-such-unit","scaledTare":3955})"));
    // The request itself succeeds and the answer says false. The check on contains() is needed,
    // since post() would also give no success for a failed request.
    QVERIFY(unknown.contains("success") && !unknown.at("success").as_bool());
}

void TestYardActionsStandin::anInspectionKeepsItsCommentAndCondition()
{
    const boost::json::object unit = unitOfKind(QStringLiteral("sample"));
    const QString id = jsonText(unit, "id");
    QVERIFY(!id.isEmpty());
    // Sent without a picture: the comment and the condition have to be kept all the same.
    const boost::json::object saved = post(
        QStringLiteral("/Equipment/AddEquipmentInspectionBase64"),
        QStringLiteral(R"({"equipmentId":"%1","inspectionType":"EMPTY OUTBOUND EQUIPMENT",)"
                       R"("comment":"Dent on the left door","inspectedBy":"Dana Reyes",)"
                       R"("inspectionDate":"2026-12-17T05:40:00.000Z","generalCondition":true})")
            .arg(id)
            .toUtf8());
    QVERIFY(saved.contains("success") && saved.at("success").as_bool());

    const boost::json::object now = yardRecord(jsonText(unit, "equipmentNumber"));
    const boost::json::value *inspections = now.if_contains("inspections");
    // Tested step by step, because front() on an empty array is undefined.
    QVERIFY(inspections && inspections->is_array() && !inspections->get_array().empty());
    // The newest inspection comes first. This is a reference into `now`, which must stay alive
    // while it is read.
    const boost::json::object &newest = inspections->get_array().front().as_object();
    QCOMPARE(jsonText(newest, "inspectionType"), QStringLiteral("EMPTY OUTBOUND EQUIPMENT"));
    QCOMPARE(jsonText(newest, "comment"), QStringLiteral("Dent on the left door"));
    QVERIFY(newest.contains("generalCondition"));
    // Compares kind as well as value, so a stored text "true" would not pass for the boolean.
    QCOMPARE(newest.at("generalCondition"), boost::json::value(true));
}

// Planning's booking, the Yard's record and the gate's look-up read one
// record of a workspace container: the same seal and the same booking.
void TestYardActionsStandin::aWorkspaceContainerShowsOneSealAndBooking()
{
    standin::TransloadStore *workspace = standin::transloadStore(*m_server);
    QVERIFY(workspace);
    // A container that is being loaded carries a seal.
    QString number;
    QString bookingNumber;
    for (const standin::StandinTransloadBooking &booking : std::as_const(workspace->bookings)) {
        // Containers are stored under the id of their booking, while the other views show its
        // number, so the number is taken from the booking at hand. Once a container is found,
        // number.isEmpty() keeps later ones from replacing it.
        for (const boost::json::object &c : workspace->containers.value(jsonText(booking.record, "id"))) {
            const boost::json::value *seals = c.if_contains("sealNumber");
            if (number.isEmpty() && seals && seals->is_array() && !seals->get_array().empty()) {
                number = jsonText(c, "equipmentNumber");
                bookingNumber = jsonText(booking.record, "bookingNumber");
            }
        }
    }
    QVERIFY(!number.isEmpty() && !bookingNumber.isEmpty());

    const boost::json::object planning = post(
        QStringLiteral("/OceanBooking/GetAllOceanBookingsList"),
        QStringLiteral(R"({"bookingNumber":"%1","customer":"","status":"","page":1,"perPage":50})")
            .arg(bookingNumber)
            .toUtf8());
    QString planningSeal;
    for (const boost::json::value &b : planning.at("data").as_array())
        if (jsonText(b.as_object(), "bookingNumber") == bookingNumber)
            for (const boost::json::value &e : b.as_object().at("bookingEquipment").as_array())
                if (jsonText(e.as_object(), "equipmentnumber") == number)
                    planningSeal = jsonText(e.as_object(), "sealNumber");
    // An empty seal here could equal an empty one in the Yard and make the comparisons below pass
    // with nothing shown.
    QVERIFY(!planningSeal.isEmpty());

    const boost::json::object yardUnit = yardRecord(number);
    // In the workspace record the seals are an array; Planning and the Yard both give them as
    // text, so the two can be compared directly.
    QCOMPARE(jsonText(yardUnit, "currentSealNumber"), planningSeal);
    QCOMPARE(jsonText(yardUnit, "lastBookingNumber"), bookingNumber);
    QCOMPARE(jsonText(yardUnit, "lastReferenceNumber"), bookingNumber);

    // Goes through the application's own look-up, so its parsing of the answer is tested too.
    const ContainerDetailsData found = runTask(TerminalController::to().fetchContainerDetailsData(number));
    QCOMPARE(found.isOnYard, std::optional<bool>(true));
    // Exactly one: the container is known to both the workspace and the yard, and must not be
    // listed twice.
    QCOMPARE(found.data.size(), std::size_t(1));
    QCOMPARE(found.data.front().currentSealNumber.value_or(QString()), planningSeal);
    // The reference is kept as a plain JSON value that need not be text, so it is turned into its
    // displayed form before comparing.
    QCOMPARE(json::displayText(found.data.front().lastReferenceNumber.value_or(boost::json::value())), bookingNumber);
    QCOMPARE(found.data.front().id.value_or(QString()), jsonText(yardUnit, "id"));
}

QTEST_MAIN(TestYardActionsStandin)
void TestYardActionsStandin::aPlaceOnATrackHoldsOneRailcar()
{
    standin::OceanBookingStore *yards = standin::oceanBookingStore(*m_server);
    QVERIFY(yards);
    QStringList railcars;
    for (const boost::json::object &unit : std::as_const(yards->yardUnits))
        if (jsonText(unit, "equipmentType") == QLatin1String("RAILCAR") && !jsonText(unit, "id").isEmpty())
            railcars << jsonText(unit, "id");
    QVERIFY(railcars.size() >= 2);
    // Sends a list with a single entry. The track is fixed, so the railcar and the sequence alone
    // decide whether two requests collide.
    const auto place = [this](const QString &id, const QString &sequence) {
        return post(QStringLiteral("/Equipment/AddUpdateTrackSequence"),
                    QStringLiteral(R"({"trackSequenceList":[{"equipmentId":"%1","track":"EP-1","sequence":"%2"}]})")
                        .arg(id, sequence)
                        .toUtf8());
    };
    const boost::json::object first = place(railcars[0], QStringLiteral("3"));
    QVERIFY(first.at("success").as_bool());
    const boost::json::object taken = place(railcars[1], QStringLiteral("3"));
    QVERIFY(!taken.at("success").as_bool());
    // One entry was refused, so there is one error.
    QCOMPARE(taken.at("errors").as_array().size(), std::size_t(1));
    QVERIFY(QString::fromUtf8(taken.at("errors").as_array().front().as_string().c_str()).contains(QLatin1String("is taken by")));
    // The railcar that holds the place may be placed there again.
    QVERIFY(place(railcars[0], QStringLiteral("3")).at("success").as_bool());
    // The railcar refused at 3 can still take a free place on the same track.
    QVERIFY(place(railcars[1], QStringLiteral("4")).at("success").as_bool());
}

// The railcars on the tracks: one railcar may not take another's place,
// two may swap places in one list.
void TestYardActionsStandin::aSpottedRailcarsPlaceHoldsOneRailcar()
{
    standin::RailStore *rail = standin::railStore(*m_server);
    QVERIFY(rail);
    QList<boost::json::object> placed;
    // Leaves out railcars without a full place. One without a sequence reads as -1 and is dropped
    // as well.
    for (const boost::json::object &r : rail->spotted(QStringLiteral("BAYSIDE")))
        if (!jsonText(r, "track").isEmpty() && jsonNumber(r, "sequence") >= 1)
            placed << r;
    QVERIFY(placed.size() >= 2);
    const boost::json::object &a = placed[0];
    const boost::json::object *b = nullptr;
    // Another place means another track or another sequence: track T at 2 and track T at 3 will
    // do, the same track and sequence will not. `b` points into `placed`, so the list must not
    // change from here on.
    for (const boost::json::object &r : std::as_const(placed))
        if (jsonText(r, "track") != jsonText(a, "track") || jsonNumber(r, "sequence") != jsonNumber(a, "sequence")) {
            b = &r;
            break;
        }
    QVERIFY(b);
    // The railcar gives the id, `place` gives the track and sequence. entry(a, *b) thus asks for a
    // to stand where b stands, and entry(a, a) would leave it where it is.
    const auto entry = [](const boost::json::object &railcar, const boost::json::object &place) {
        return QStringLiteral(R"({"equipmentId":"%1","track":"%2","sequence":"%3"})")
            .arg(jsonText(railcar, "id"), jsonText(place, "track"))
            .arg(qint64(jsonNumber(place, "sequence")));
    };
    const boost::json::object taken = post(QStringLiteral("/Equipment/AddUpdateTrackSequence"),
                                           QStringLiteral(R"({"trackSequenceList":[%1]})").arg(entry(a, *b)).toUtf8());
    QVERIFY(!taken.at("success").as_bool());
    // The reason names the railcar that holds the place, not the one that was refused.
    QVERIFY(QString::fromUtf8(taken.at("errors").as_array().front().as_string().c_str())
                .contains(jsonText(*b, "equipmentNumber")));
    // The same entry that was just refused is accepted when b moves to a's place in the same list,
    // so the places are judged by the state after the whole list. It relies on the refusal having
    // moved nothing, as both places were read before it.
    const boost::json::object swapped =
        post(QStringLiteral("/Equipment/AddUpdateTrackSequence"),
             QStringLiteral(R"({"trackSequenceList":[%1,%2]})").arg(entry(a, *b), entry(*b, a)).toUtf8());
    QVERIFY(swapped.at("success").as_bool());
}

#include "tst_yard_actions_standin.moc"
