// The saves that send several pictures at once: the load-out pictures (one
// inspection per slot), the multi-type upload with its counts and progress,
// and the transload-order upload, against the fake back end. Also the slot
// models these saves take.

#include "widgets/buttons/closing_save.h"
#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/http_types.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "model/equipment_check/crew_model.h"
#include "model/equipment_check/multiple_picture_type_model.h"
#include "model/picture_model.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// Two saves post to this path, the load-out and the multi-type upload, with one request per
// picture. The transload-order save goes to the other path as a single PUT that carries all its
// pictures.
const QString kMultipleInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kPicturesPath = QStringLiteral("/EquipmentPicture/UploadEquipmentPictures");

// One call of the progress callback. The defaulted comparison lets a whole list of calls be
// checked with one QCOMPARE.
struct Progress
{
    QString type;
    int number = 0;
    int total = 0;
    friend bool operator==(const Progress &, const Progress &) = default;
};

// How the fake back end answers each picture, in the order they arrive.
enum class Answer { saved, refused };

// QCOMPARE finds this overload through the namespace of Progress and prints the differing element
// as, say, "SEALED DOOR 2/3". The array comes from QTest::toString, and QTest frees it.
char *toString(const Progress &p)
{
    return QTest::toString(QStringLiteral("%1 %2/%3").arg(p.type).arg(p.number).arg(p.total));
}

// Answers the n-th request with answers[n] (saved after the list ends).
FakeBackend::ReplyFunction answersInOrder(QList<Answer> answers)
{
    // The counter is shared because a stored reply function may be copied, and each copy must go
    // on counting from the same place. The answers are captured by value, so the function does not
    // depend on the caller's list.
    auto next = std::make_shared<int>(0);
    return [answers, next](const RecordedRequest &) {
        // The index starts at 0 and the message at 1. With {saved, refused} the first request is
        // saved, the second gets "Picture 2 refused", and a third finds index 2 past the end and
        // is saved.
        const int index = (*next)++;
        if (index < answers.size() && answers.at(index) == Answer::refused)
            return refusedReply(QStringLiteral("Picture %1 refused").arg(index + 1));
        return savedReply();
    };
}

// The name goes on the card, so that a dialog can be told from the others by it. The result is a
// guarded pointer, which turns null if the dialog is destroyed while a test still holds it.
QPointer<OverlayDialog> openCallerDialog(const QString &name)
{
    auto *card = new QLabel(name);
    card->setObjectName(name);
    return OverlayManager::instance().openDialog(card, true);
}

// A dialog that has begun to close still exists for a while, so a non-null pointer alone does not
// prove that it is open. Both a destroyed and a closing dialog count as not open.
bool isOpen(const QPointer<OverlayDialog> &dialog)
{
    return dialog && !dialog->isClosing();
}

// A body without a picture object gives a null string instead of an exception, so the comparison
// of names fails with a readable list.
QString pictureNameOf(const RecordedRequest &request)
{
    const auto body = bodyObject(request.body);
    const auto *picture = body.if_contains("picture");
    return picture && picture->is_object() ? textOf(picture->as_object(), "pictureName") : QString();
}

// Keeps the order in which the requests arrived, and repeats too, so comparing the result checks
// order and number at once.
QStringList inspectionTypesOf(const QList<RecordedRequest> &requests)
{
    QStringList types;
    for (const RecordedRequest &request : requests)
        types << textOf(bodyObject(request.body), "inspectionType");
    return types;
}

// Presses the button and gives the face it ends on.
AnimatedButton::State pressAndWait(AnimatedButton *button)
{
    // All faces are kept, not just the latest, so a button that leaves its final face before the
    // wait looks again is still read correctly.
    QList<AnimatedButton::State> seen;
    // Context object for the connection below. It is declared after the list and so destroyed
    // before it, which ends the connection while the list that the lambda refers to is still
    // alive.
    QObject listening;
    // Connected before the click, because the button may change its face while click() is still
    // running.
    QObject::connect(button, &AnimatedButton::stateChanged, &listening,
                     [&seen](AnimatedButton::State state) { seen << state; });
    button->click();
    const bool ended = QTest::qWaitFor([&] {
        return seen.contains(AnimatedButton::State::Success) || seen.contains(AnimatedButton::State::Error);
    }, 10000);
    // No final face came within ten seconds. Loading is a face that no data row expects, so the
    // caller's comparison fails instead of passing by accident.
    if (!ended)
        return AnimatedButton::State::Loading;
    return seen.contains(AnimatedButton::State::Success) ? AnimatedButton::State::Success
                                                         : AnimatedButton::State::Error;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry the answers in a QVariant. The macro
// specializes a template of Qt's global namespace, so it has to stand outside the anonymous
// namespace above.
Q_DECLARE_METATYPE(QList<Answer>)

class TestMultiplePictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs init and cleanup around every data row, not just around every test function, so
    // rows share neither back end replies, nor dialogs, nor picture files.
    void init();
    void cleanup();

    void typeModelSlots_data();
    void typeModelSlots();
    void typeModelCopyIsASnapshot();

    void loadOutChecksEverySlotFirst_data();
    void loadOutChecksEverySlotFirst();
    void loadOutSendsEachSlotInOrder();
    void loadOutClosesTheCallersDialogOnce_data();
    void loadOutClosesTheCallersDialogOnce();
    void loadOutServerFailureEndsTheUploads();

    void pictureTypesCountEachPicture_data();
    void pictureTypesCountEachPicture();
    void pictureTypesWithoutPicturesSendNothing();
    void pictureTypesStopAtTheFirstFailedRequest_data();
    void pictureTypesStopAtTheFirstFailedRequest();

    void transloadOrderBody_data();
    void transloadOrderBody();
    void transloadOrderNeedsEverySlot();
    void transloadOrderClosing_data();
    void transloadOrderClosing();

    void refusalFaces_data();
    void refusalFaces();

private:
    QString picture(const QString &name, QSize size = {320, 240});
    // Ann Lee (alias AL) is chosen; her full name is sent.
    void chooseCrew();

    // Both are made anew in init and released in cleanup. The helpers below dereference them
    // without a check, so they may be called only from within a test.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMultiplePictures::init()
{
    m_app = std::make_unique<AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

void TestMultiplePictures::cleanup()
{
    // The order matters: overlays are closed while the fixture still exists, then the fixture
    // goes, and the picture folder goes last, so the files outlive whatever in the application
    // might still refer to them. QTest calls this after a failed test as well.
    AppFixture::closeOverlays();
    m_app.reset();
    m_dir.reset();
}

QString TestMultiplePictures::picture(const QString &name, QSize size)
{
    // The extension in the name matters to the callers: the uploads build the sent picture name
    // from it. The file disappears with the temporary folder in cleanup.
    return writePicture(*m_dir, name, size);
}

void TestMultiplePictures::chooseCrew()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"),
                        crewReply({crewMember(11, QStringLiteral("u-11"), QStringLiteral("Ann Lee"), QStringLiteral("AL")),
                                   crewMember(12, QStringLiteral("u-12"), QStringLiteral("Marcus Oyelaran"), QString())}));
    // The list has to be loaded before names are chosen from it. The request is answered by the
    // reply registered just above.
    runTask(c.getCrews());
    // A failed QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling test function carries on with no crew chosen.
    QCOMPARE(c.crewList.value().size(), 2);
    // A crew member with an alias is chosen as "name - alias", one without as the plain name. The
    // save must take the alias off again: loadOutSendsEachSlotInOrder expects "Ann Lee,Marcus
    // Oyelaran" in the body.
    c.selectedEmployees = QStringList{QStringLiteral("Ann Lee - AL"), QStringLiteral("Marcus Oyelaran")};
}

// --- Slot models ---------------------------------------------------------------

void TestMultiplePictures::typeModelSlots_data()
{
    // A new model already has one slot, so a row works on added + 1 slots. With 2 added the valid
    // places are 0 to 2; removing at 3 or at -1 must leave all 3, and a lone slot must survive a
    // removal at 0.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removeAt");
    QTest::addColumn<int>("expectedSlots");
    QTest::addRow("the only slot stays") << 0 << 0 << 1;
    QTest::addRow("one of two goes") << 1 << 1 << 1;
    QTest::addRow("negative place") << 2 << -1 << 3;
    QTest::addRow("place past the end") << 2 << 3 << 3;
    QTest::addRow("last of three") << 2 << 2 << 2;
}

void TestMultiplePictures::typeModelSlots()
{
    QFETCH(int, added);
    QFETCH(int, removeAt);
    QFETCH(int, expectedSlots);
    MultiplePictureTypeModel type(QStringLiteral("SEALED DOOR"));
    QCOMPARE(type.totalSlots(), 1);
    QCOMPARE(type.uploadedCount(), 0);
    for (int i = 0; i < added; ++i)
        type.addPictureSlot();
    int changes = 0;
    // Subscribed after the slots were added, so that only the removal is counted. The returned
    // notifier must be kept in a variable, since destroying it ends the subscription.
    auto notifier = type.slots.addNotifier([&changes] { ++changes; });
    type.removePictureAt(removeAt);
    QCOMPARE(type.totalSlots(), expectedSlots);
    // A removal that is turned down must not notify at all. With 2 added, removing at 3 leaves 3
    // slots and expects 0 changes, while removing at 2 leaves 2 slots and expects exactly 1.
    QCOMPARE(changes, expectedSlots == added + 1 ? 0 : 1);
    // Slots made by the model itself carry its type and hold no file, whichever of them was
    // removed.
    for (const PictureModel &slot : type.slots.value()) {
        QCOMPARE(slot.pictureType, QStringLiteral("SEALED DOOR"));
        QVERIFY(!slot.pictureFile);
    }
}

void TestMultiplePictures::typeModelCopyIsASnapshot()
{
    // One slot of each kind: a real path, a path of spaces and no path at all. The file need not
    // exist, as the count goes by the path.
    MultiplePictureTypeModel type(QStringLiteral("SEAL NUMBER"),
                                  {PictureModel{QStringLiteral("SEAL NUMBER"), QStringLiteral("/tmp/a.jpg")},
                                   PictureModel{QStringLiteral("SEAL NUMBER"), QStringLiteral("  ")},
                                   PictureModel{QStringLiteral("SEAL NUMBER"), std::nullopt}});
    // A blank path is no picture.
    QCOMPARE(type.uploadedCount(), 1);
    int changes = 0;
    auto notifier = type.slots.addNotifier([&changes] { ++changes; });
    // The copy takes the slots but not the link to the original: the later addition notifies once,
    // through the original, and leaves the copy at 3 slots while the original grows to 4.
    const MultiplePictureTypeModel copy = type;
    type.addPictureSlot();
    QCOMPARE(changes, 1);
    QCOMPARE(copy.totalSlots(), 3);
    QCOMPARE(type.totalSlots(), 4);
    MultiplePictureTypeModel assigned(QStringLiteral("OTHER"));
    // Assignment must replace the type as well as the slots. The removal from the source further
    // down then shows that the two share nothing: the assigned model keeps its 4 slots.
    assigned = type;
    QCOMPARE(assigned.type, QStringLiteral("SEAL NUMBER"));
    QCOMPARE(assigned.slots.value(), type.slots.value());
    type.removePictureAt(0);
    QCOMPARE(assigned.totalSlots(), 4);
}

// --- Load-out pictures -----------------------------------------------------------

void TestMultiplePictures::loadOutChecksEverySlotFirst_data()
{
    // Place of the slot without a picture, counted from 0. The rows put it first, in the middle
    // and last, because a check made slot by slot during sending would still pass with the first
    // one empty.
    QTest::addColumn<int>("missing");
    QTest::addColumn<bool>("blankPath");
    QTest::addRow("second of three empty") << 1 << false;
    QTest::addRow("first empty") << 0 << false;
    QTest::addRow("last empty") << 2 << false;
    QTest::addRow("blank path") << 1 << true;
}

void TestMultiplePictures::loadOutChecksEverySlotFirst()
{
    QFETCH(int, missing);
    QFETCH(bool, blankPath);
    chooseCrew();
    // The back end would accept any picture, so the zero count at the end proves that the save
    // held the requests back, and not that they failed.
    m_app->backend().on("POST", kMultipleInspectionPath, savedReply());
    const QStringList types{"PARTIAL OUTBOUND EQUIPMENT", "LOADED OUTBOUND EQUIPMENT", "SEALED DOOR"};
    QList<PictureModel> slots;
    for (int i = 0; i < types.size(); ++i) {
        std::optional<QString> file = picture(QStringLiteral("p%1.jpg").arg(i));
        // The picture is written for each slot and then dropped for the chosen one, so the rows
        // differ in nothing but that slot. A path of one space has to be treated like no path.
        if (i == missing)
            file = blankPath ? std::optional<QString>(QStringLiteral(" ")) : std::nullopt;
        slots << PictureModel{types.at(i), file};
    }
    const QPointer<OverlayDialog> caller = openCallerDialog(QStringLiteral("callerDialog"));

    // The save gives false, so closeWhenTaken must leave the dialog it was handed open, with the
    // operator's other pictures still in it.
    QVERIFY(!runTask(closeWhenTaken(caller, InspectionController::to().saveMultiplePictures(
                                                slots, QStringLiteral("c-1"), QStringLiteral("MSCU 1234567")))));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please add a image in ") + types.at(missing)});
    // With the last slot empty the first two are complete, and still neither may be sent: the
    // check covers the whole list before the first request.
    QCOMPARE(m_app->backend().count(kMultipleInspectionPath), 0);
    QVERIFY(isOpen(caller));
}

void TestMultiplePictures::loadOutSendsEachSlotInOrder()
{
    chooseCrew();
    m_app->backend().on("POST", kMultipleInspectionPath, savedReply());
    // The first picture is larger than the upload limit, to show the scaling, and the three
    // extensions differ, to show that each name keeps its own.
    const QList<PictureModel> slots{
        {QStringLiteral("PARTIAL OUTBOUND EQUIPMENT"), picture(QStringLiteral("a.jpg"), {3000, 1500})},
        {QStringLiteral("LOADED OUTBOUND EQUIPMENT"), picture(QStringLiteral("b.png"))},
        {QStringLiteral("SEALED DOOR"), picture(QStringLiteral("c.jpeg"))}};
    // One second of slack on either side of the call, so that rounding of the time in the body
    // cannot push it out of the window.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    // The equipment name is passed with spaces around it. The expected picture names begin with
    // "MSCU 1234567", so the save has to trim it.
    QVERIFY(runTask(InspectionController::to().saveMultiplePictures(slots, QStringLiteral("c-1"),
                                                                     QStringLiteral(" MSCU 1234567 "))));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const QList<RecordedRequest> sent = m_app->backend().requestsTo(kMultipleInspectionPath);
    QCOMPARE(inspectionTypesOf(sent),
             (QStringList{"PARTIAL OUTBOUND EQUIPMENT", "LOADED OUTBOUND EQUIPMENT", "SEALED DOOR"}));
    // A name is the trimmed equipment name, the picture type and the extension of the chosen file.
    // The list of types was compared first, so there are exactly three requests and the index
    // stays within this list.
    const QStringList names{"MSCU 1234567 PARTIAL OUTBOUND EQUIPMENT.jpg", "MSCU 1234567 LOADED OUTBOUND EQUIPMENT.png",
                            "MSCU 1234567 SEALED DOOR.jpeg"};
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent.at(i).method, QByteArray("POST"));
        const auto body = bodyObject(sent.at(i).body);
        // The list is compared as a whole, so an additional, missing or moved key fails the test.
        QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectionType", "inspectedBy", "inspectionDate", "picture"}));
        QCOMPARE(textOf(body, "equipmentId"), QStringLiteral("c-1"));
        QCOMPARE(textOf(body, "inspectedBy"), QStringLiteral("Ann Lee,Marcus Oyelaran"));
        const QDateTime date = QDateTime::fromString(textOf(body, "inspectionDate"), Qt::ISODateWithMs);
        // A time without a zone would be read as local time and could still be valid, so the UTC
        // mark is checked on its own before the time is compared with the window.
        QVERIFY2(date.isValid() && date.timeSpec() == Qt::UTC, qPrintable(textOf(body, "inspectionDate")));
        QVERIFY(date >= before && date <= after);
        const auto &pic = body.at("picture").as_object();
        QCOMPARE(keysOf(pic), (QStringList{"pictureType", "pictureName", "file"}));
        QCOMPARE(textOf(pic, "pictureType"), textOf(body, "inspectionType"));
        QCOMPARE(textOf(pic, "pictureName"), names.at(i));
    }
    // Compressed: the wide picture arrives as a JPEG within 1920 by 1920.
    const auto first = bodyObject(sent.first().body).at("picture").as_object();
    // Decoding as JPEG by name gives a null image for any other format, and the size check then
    // fails. The 3000 by 1500 picture is scaled by 1920 / 3000 = 0.64, which gives 1920 by 960 and
    // keeps its shape.
    const QImage image = QImage::fromData(QByteArray::fromBase64(textOf(first, "file").toLatin1()), "JPEG");
    QCOMPARE(image.size(), QSize(1920, 960));
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestMultiplePictures::loadOutClosesTheCallersDialogOnce_data()
{
    // Whether the caller hands its dialog to closeWhenTaken. The column "sent" is the number of
    // requests that must arrive, so a refusal of the second of three pictures gives 2.
    QTest::addColumn<bool>("withHandle");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("callerClosed");
    QTest::addColumn<QString>("popup");
    QTest::addRow("all done, handle: closed at the end")
        << true << QList<Answer>{Answer::saved, Answer::saved, Answer::saved} << true << 3 << true << QString();
    QTest::addRow("all done, no handle: nothing closes")
        << false << QList<Answer>{Answer::saved, Answer::saved, Answer::saved} << true << 3 << false << QString();
    // The load-out goes only with all its pictures: a refusal fails the
    // call, ends the uploads and names the picture.
    QTest::addRow("second refused: the call fails there, the dialog stays")
        << true << QList<Answer>{Answer::saved, Answer::refused, Answer::saved} << false << 2 << false
        << "The picture B was not saved: Picture 2 refused";
    QTest::addRow("first refused") << false << QList<Answer>{Answer::refused} << false << 1 << false
                                   << "The picture A was not saved: Picture 1 refused";
}

void TestMultiplePictures::loadOutClosesTheCallersDialogOnce()
{
    QFETCH(bool, withHandle);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, done);
    QFETCH(int, sent);
    QFETCH(bool, callerClosed);
    QFETCH(QString, popup);
    chooseCrew();
    m_app->backend().on("POST", kMultipleInspectionPath, answersInOrder(answers));
    // Another dialog on top of the caller's must never be what closes.
    const QPointer<OverlayDialog> caller = openCallerDialog(QStringLiteral("callerDialog"));
    // Opened last and therefore on top. Closing whatever is uppermost would hit this dialog, which
    // is why the handle has to decide.
    const QPointer<OverlayDialog> other = openCallerDialog(QStringLiteral("otherDialog"));
    QList<bool> callerOpenAtEachRequest;
    QObject listening; // the connection ends with this test
    // The state of the dialog is noted as each request arrives. Looking only at the end could not
    // tell a dialog closed after the first picture from one closed after the last.
    connect(&m_app->backend(), &FakeBackend::requestReceived, &listening,
            [&](const RecordedRequest &) { callerOpenAtEachRequest << isOpen(caller); });
    // Created once both dialogs are open, so it counts only what closes from the save onwards: one
    // dialog at most, even though three pictures succeed.
    QSignalSpy closes(&OverlayManager::instance(), &OverlayManager::dialogClosed);
    const QList<PictureModel> slots{{QStringLiteral("A"), picture(QStringLiteral("a.jpg"))},
                                    {QStringLiteral("B"), picture(QStringLiteral("b.jpg"))},
                                    {QStringLiteral("C"), picture(QStringLiteral("c.jpg"))}};

    // A null handle stands for a caller that wants nothing closed. The result of the save must
    // pass through closeWhenTaken unchanged in either case.
    QCOMPARE(runTask(closeWhenTaken(withHandle ? caller : QPointer<OverlayDialog>(),
                                    InspectionController::to().saveMultiplePictures(slots, QStringLiteral("c-1"),
                                                                                    QStringLiteral("EQ1")))),
             done);
    QCOMPARE(m_app->backend().count(kMultipleInspectionPath), sent);
    // The parentheses build a list of "sent" copies of true, for 2 requests {true, true}. It must
    // match both in length and in every value.
    QCOMPARE(callerOpenAtEachRequest, QList<bool>(sent, true));
    QCOMPARE(isOpen(caller), !callerClosed);
    QVERIFY(isOpen(other));
    QCOMPARE(closes.size(), callerClosed ? 1 : 0);
    QCOMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

void TestMultiplePictures::loadOutServerFailureEndsTheUploads()
{
    chooseCrew();
    // Queued replies are used up first, in order, and then the standing reply answers. A third
    // picture would therefore be saved, so the list of just A and B shows that the save stopped by
    // itself.
    m_app->backend().queue("POST", kMultipleInspectionPath, savedReply());
    m_app->backend().queue("POST", kMultipleInspectionPath, CannedReply::json(500, R"({"traceId":"abc"})"));
    m_app->backend().on("POST", kMultipleInspectionPath, savedReply());
    const QPointer<OverlayDialog> caller = openCallerDialog(QStringLiteral("callerDialog"));
    const QList<PictureModel> slots{{QStringLiteral("A"), picture(QStringLiteral("a.jpg"))},
                                    {QStringLiteral("B"), picture(QStringLiteral("b.jpg"))},
                                    {QStringLiteral("C"), picture(QStringLiteral("c.jpg"))}};
    QVERIFY(!runTask(closeWhenTaken(caller, InspectionController::to().saveMultiplePictures(
                                                slots, QStringLiteral("c-1"), QStringLiteral("EQ1")))));
    QCOMPARE(inspectionTypesOf(m_app->backend().requestsTo(kMultipleInspectionPath)), (QStringList{"A", "B"}));
    QVERIFY(isOpen(caller));
    // The API error dialog tells what failed, the popup which picture.
    QVERIFY(openDialogNames().contains(QStringLiteral("apiErrorDialog")));
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), 1);
    QVERIFY2(popups.first().startsWith(QStringLiteral("The picture B was not saved: ")), qPrintable(popups.first()));
}

// --- Multi-type upload ---------------------------------------------------------

void TestMultiplePictures::pictureTypesCountEachPicture_data()
{
    // An empty list means that every request is saved, see answersInOrder. The column "doorCount"
    // holds the pictures of the first type that were saved, not those chosen.
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("unreadableSecond");
    QTest::addColumn<int>("success");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("doorCount");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QStringList>("sentNames");
    const QStringList all{"EQ1 SEALED DOOR.jpg", "EQ1 SEALED DOOR.png", "EQ1 SEAL NUMBER.jpg"};
    QTest::addRow("all taken") << QList<Answer>{} << false << 3 << 0 << 2 << "All 3 pictures uploaded successfully!"
                               << all;
    QTest::addRow("server rejects the second")
        << QList<Answer>{Answer::saved, Answer::refused} << false << 2 << 1 << 1
        << "Upload completed: 2 successful, 1 failed (SEALED DOOR)" << all;
    // The unreadable picture never becomes a request, so two requests are saved and the failure is
    // counted on the client: 2 successful and 1 failed still add up to the total of 3.
    QTest::addRow("unreadable second picture fails, the third still goes")
        << QList<Answer>{} << true << 2 << 1 << 1 << "Upload completed: 2 successful, 1 failed (SEALED DOOR)"
        << QStringList{"EQ1 SEALED DOOR.jpg", "EQ1 SEAL NUMBER.jpg"};
}

void TestMultiplePictures::pictureTypesCountEachPicture()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, unreadableSecond);
    QFETCH(int, success);
    QFETCH(int, failed);
    QFETCH(int, doorCount);
    QFETCH(QString, closing);
    QFETCH(QStringList, sentNames);
    chooseCrew();
    m_app->backend().on("POST", kMultipleInspectionPath, answersInOrder(answers));
    QString second = picture(QStringLiteral("door2.png"));
    if (unreadableSecond) {
        // The file stays in place under its picture extension but holds text, so the path passes
        // the check for a filled slot and the failure comes when the picture is read.
        QFile file(second);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("no picture here\n");
    }
    const QString door = QStringLiteral("SEALED DOOR");
    const QString seal = QStringLiteral("SEAL NUMBER");
    // Slots without a picture are mixed in on purpose: one between two filled ones and one type
    // with nothing in it. They must be skipped without a request and without being counted, which
    // leaves a total of 3.
    const QList<MultiplePictureTypeModel> types{
        MultiplePictureTypeModel(door, {PictureModel{door, picture(QStringLiteral("door1.jpg"))},
                                        PictureModel{door, std::nullopt}, PictureModel{door, second}}),
        MultiplePictureTypeModel(QStringLiteral("EMPTY INBOUND EQUIPMENT")),
        MultiplePictureTypeModel(seal, {PictureModel{seal, picture(QStringLiteral("seal.jpg"))}})};
    QList<Progress> progress;
    SnackbarLog snackbars;

    const PictureUploadCounts counts = runTask(InspectionController::to().saveMultiplePictureTypes(
        types, QStringLiteral("eq-5"), QStringLiteral("EQ1"),
        [&progress](const QString &type, int number, int total) { progress << Progress{type, number, total}; }));

    // The number runs on across the types and skips empty slots, so the only seal picture is 3 of
    // 3. The calls are the same in every row: a picture that fails is reported too.
    QCOMPARE(progress, (QList<Progress>{{door, 1, 3}, {door, 2, 3}, {seal, 3, 3}}));
    // The three sums come first, then each type in the order given. Once there is something to
    // upload, a type without pictures is listed as well, with the count 0.
    QCOMPARE(counts.keys(), (QStringList{"total", "success", "failed", door, "EMPTY INBOUND EQUIPMENT", seal}));
    QCOMPARE(counts.value(QStringLiteral("total")), 3);
    QCOMPARE(counts.value(QStringLiteral("success")), success);
    QCOMPARE(counts.value(QStringLiteral("failed")), failed);
    QCOMPARE(counts.value(door), doorCount);
    QCOMPARE(counts.value(QStringLiteral("EMPTY INBOUND EQUIPMENT")), 0);
    QCOMPARE(counts.value(seal), 1);

    const QList<RecordedRequest> sent = m_app->backend().requestsTo(kMultipleInspectionPath);
    QStringList names;
    for (const RecordedRequest &request : sent) {
        names << pictureNameOf(request);
        QCOMPARE(keysOf(bodyObject(request.body)),
                 (QStringList{"equipmentId", "inspectionType", "inspectedBy", "inspectionDate", "picture"}));
    }
    // Unlike the load-out, this upload goes on after a refusal: the third name is expected in
    // every row, and only the unreadable picture is absent.
    QCOMPARE(names, sentNames);

    const QStringList popups = errorPopupMessages();
    if (failed == 0) {
        QVERIFY(popups.isEmpty());
        QCOMPARE(snackbars.shown.size(), 1);
        // Only the end of the recorded text is compared with the expected message.
        QVERIFY2(snackbars.shown.first().endsWith(closing), qPrintable(snackbars.shown.first()));
    } else {
        // The closing popup names the types that failed; a picture the
        // server refused shows nothing of its own (one that would not read
        // still says so).
        QVERIFY(snackbars.shown.isEmpty());
        QCOMPARE(popups.last(), closing);
        if (!unreadableSecond)
            QCOMPARE(popups, QStringList{closing});
    }
}

void TestMultiplePictures::pictureTypesWithoutPicturesSendNothing()
{
    chooseCrew();
    m_app->backend().on("POST", kMultipleInspectionPath, savedReply());
    // Neither type has a usable picture: one has its initial empty slot, the other a slot whose
    // path is set but blank.
    const QList<MultiplePictureTypeModel> types{
        MultiplePictureTypeModel(QStringLiteral("SEALED DOOR")),
        MultiplePictureTypeModel(QStringLiteral("SEAL NUMBER"),
                                 {PictureModel{QStringLiteral("SEAL NUMBER"), QStringLiteral("")}})};
    int progressCalls = 0;
    const PictureUploadCounts counts = runTask(InspectionController::to().saveMultiplePictureTypes(
        types, QStringLiteral("eq-5"), QStringLiteral("EQ1"), [&progressCalls](const QString &, int, int) {
            ++progressCalls;
        }));
    // With nothing to upload the save returns before it lists any type, so a caller must not
    // expect a key for each type here.
    QCOMPARE(counts.keys(), (QStringList{"total", "success", "failed"}));
    QCOMPARE(counts.total + counts.success + counts.failed, 0);
    QCOMPARE(progressCalls, 0);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("No pictures selected to upload")});
    QCOMPARE(m_app->backend().count(kMultipleInspectionPath), 0);
}

void TestMultiplePictures::pictureTypesStopAtTheFirstFailedRequest_data()
{
    // Reply to the second picture, and to anything sent after it. The column "dialogs" names every
    // dialog that may be open at the end.
    QTest::addColumn<CannedReply>("second");
    QTest::addColumn<QStringList>("dialogs");
    // A 401 signs the operator out: nothing more is compressed or sent over
    // the sign-in screen.
    QTest::addRow("session expired") << CannedReply::json(401, R"({"success":false})") << QStringList{"errorPopup"};
    QTest::addRow("server error") << CannedReply::json(500, R"({"traceId":"t-1"})") << QStringList{"apiErrorDialog"};
    QTest::addRow("connection dropped") << CannedReply::dropConnection() << QStringList{"apiErrorDialog"};
}

void TestMultiplePictures::pictureTypesStopAtTheFirstFailedRequest()
{
    QFETCH(CannedReply, second);
    QFETCH(QStringList, dialogs);
    chooseCrew();
    // Puts a signed-in session in place, so that the 401 row has something to sign out of.
    m_app->storeTokens(makeJwt(3600), QStringLiteral("refresh"));
    m_app->backend().queue("POST", kMultipleInspectionPath, savedReply());
    m_app->backend().queue("POST", kMultipleInspectionPath, second);
    // Standing reply behind the two queued ones. If the network layer repeats the second request,
    // the repeat fails in the same way instead of being saved.
    m_app->backend().on("POST", kMultipleInspectionPath, second);
    const QString door = QStringLiteral("SEALED DOOR");
    const QString seal = QStringLiteral("SEAL NUMBER");
    // Each picture has a width of its own, 101 to 104, by which it is recognized after the upload.
    // All are well below the size limit, so compression leaves the widths as they are.
    const QList<MultiplePictureTypeModel> types{
        MultiplePictureTypeModel(door, {PictureModel{door, picture(QStringLiteral("d1.jpg"), {101, 80})},
                                        PictureModel{door, picture(QStringLiteral("d2.jpg"), {102, 80})},
                                        PictureModel{door, picture(QStringLiteral("d3.jpg"), {103, 80})}}),
        MultiplePictureTypeModel(seal, {PictureModel{seal, picture(QStringLiteral("s1.jpg"), {104, 80})}})};
    int progressCalls = 0;
    SnackbarLog snackbars;

    const PictureUploadCounts counts = runTask(InspectionController::to().saveMultiplePictureTypes(
        types, QStringLiteral("eq-5"), QStringLiteral("EQ1"),
        [&progressCalls](const QString &, int, int) { ++progressCalls; }));

    // The network layer may send a dropped request again; no further
    // picture follows it.
    QList<int> sentWidths;
    for (const RecordedRequest &request : m_app->backend().requestsTo(kMultipleInspectionPath)) {
        const auto body = bodyObject(request.body);
        const QByteArray file = textOf(body.at("picture").as_object(), "file").toLatin1();
        const int width = QImage::fromData(QByteArray::fromBase64(file)).width();
        // A repeated request carries the same picture and so the same width, which is noted once.
        // The check is about which pictures were sent, not how many requests it took.
        if (!sentWidths.contains(width))
            sentWidths << width;
    }
    QCOMPARE(sentWidths, (QList<int>{101, 102}));
    // Progress is reported for a picture that is attempted, including the one that fails. Two
    // calls show that the third was not even started.
    QCOMPARE(progressCalls, 2);
    QCOMPARE(counts.total, 4);
    QCOMPARE(counts.success, 1);
    // The pictures that were never attempted count as failed: 1 rejected and 2 not sent make 3,
    // and with the 1 saved that adds up to the total of 4.
    QCOMPARE(counts.failed, 3);
    QCOMPARE(counts.keys(), (QStringList{"total", "success", "failed", door, seal}));
    QCOMPARE(counts.value(door), 1);
    QCOMPARE(counts.value(seal), 0);
    // One notice: the sign-out's popup or the API error dialog, no summary.
    QCOMPARE(openDialogNames(), dialogs);
    QVERIFY(snackbars.shown.isEmpty());
}

// --- Transload-order upload ------------------------------------------------------

void TestMultiplePictures::transloadOrderBody_data()
{
    // The scale ticket is written in two ways in these rows and left out in both, so the match
    // must ignore case. The columns "sentTypes" and "sentNames" list only what remains in the
    // body.
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("inbound");
    QTest::addColumn<std::optional<QString>>("orderId");
    QTest::addColumn<QStringList>("sentTypes");
    QTest::addColumn<QStringList>("sentNames");
    QTest::addRow("only slot a Scale Ticket: empty list still sent")
        << QStringList{"Scale Ticket"} << QStringList{"ticket.jpg"} << false
        << std::optional<QString>(QStringLiteral("order-7")) << QStringList{} << QStringList{};
    QTest::addRow("scale ticket left out, the rest in slot order, no prefix")
        << QStringList{"SEALED DOOR", "SCALE TICKET", "SEAL NUMBER"} << QStringList{"door.jpg", "t.jpg", "seal.png"}
        << false << std::optional<QString>(QStringLiteral("order-7")) << QStringList{"SEALED DOOR", "SEAL NUMBER"}
        << QStringList{"SEALED DOOR.jpg", "SEAL NUMBER.png"};
    QTest::addRow("inbound, no transload order selected")
        << QStringList{"EMPTY INBOUND EQUIPMENT"} << QStringList{"empty.jpg"} << true << std::optional<QString>()
        << QStringList{"EMPTY INBOUND EQUIPMENT"} << QStringList{"EMPTY INBOUND EQUIPMENT.jpg"};
}

void TestMultiplePictures::transloadOrderBody()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, files);
    QFETCH(bool, inbound);
    QFETCH(std::optional<QString>, orderId);
    QFETCH(QStringList, sentTypes);
    QFETCH(QStringList, sentNames);
    m_app->backend().on("PUT", kPicturesPath, savedReply());
    // The datum is copied, changed and assigned back as a whole, so the controller's property sees
    // a new value. The save takes the order id from there and not from an argument.
    LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    instruction.transloadOrderId = orderId;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    QList<PictureModel> slots;
    for (int i = 0; i < types.size(); ++i)
        slots << PictureModel{types.at(i), picture(files.at(i))};

    QVERIFY(runTask(InspectionController::to().saveMultiplePicturesToTransloadOrder(slots, QStringLiteral("eq-3"),
                                                                                    inbound)));
    // All pictures travel in one request, which is also sent when the list is empty after the
    // scale ticket was left out.
    QCOMPARE(m_app->backend().count(kPicturesPath), 1);
    const RecordedRequest request = m_app->backend().lastRequestTo(kPicturesPath);
    QCOMPARE(request.method, QByteArray("PUT"));
    const auto body = bodyObject(request.body);
    QCOMPARE(keysOf(body), (QStringList{"transloadOrderId", "equipmentId", "isInboundEquipment", "pictures"}));
    // Without a selected order the key stays in the body with the value null; the key check above
    // would fail if it were dropped.
    if (orderId)
        QCOMPARE(textOf(body, "transloadOrderId"), *orderId);
    else
        QVERIFY(body.at("transloadOrderId").is_null());
    QCOMPARE(textOf(body, "equipmentId"), QStringLiteral("eq-3"));
    QCOMPARE(body.at("isInboundEquipment").as_bool(), inbound);
    QStringList gotTypes;
    QStringList gotNames;
    for (const auto &item : body.at("pictures").as_array()) {
        const auto &pic = item.as_object();
        QCOMPARE(keysOf(pic), (QStringList{"pictureType", "pictureName", "file"}));
        // Holds for the picture named .png too: the name keeps the extension of the chosen file
        // while the content is sent as JPEG.
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(textOf(pic, "file").toLatin1()), "JPEG").isNull());
        gotTypes << textOf(pic, "pictureType");
        gotNames << textOf(pic, "pictureName");
    }
    QCOMPARE(gotTypes, sentTypes);
    QCOMPARE(gotNames, sentNames);
}

void TestMultiplePictures::transloadOrderNeedsEverySlot()
{
    m_app->backend().on("PUT", kPicturesPath, savedReply());
    // Two slots are empty, but the popup names only the first. That one is the scale ticket, so
    // its slot must be filled even though the upload leaves the picture out.
    const QList<PictureModel> slots{{QStringLiteral("SEALED DOOR"), picture(QStringLiteral("door.jpg"))},
                                    {QStringLiteral("SCALE TICKET"), std::nullopt},
                                    {QStringLiteral("SEAL NUMBER"), std::nullopt}};
    const QPointer<OverlayDialog> caller = openCallerDialog(QStringLiteral("callerDialog"));
    QVERIFY(!runTask(closeWhenTaken(caller, InspectionController::to().saveMultiplePicturesToTransloadOrder(
                                                slots, QStringLiteral("eq-3"), true))));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please add an image in SCALE TICKET")});
    QCOMPARE(m_app->backend().count(kPicturesPath), 0);
    QVERIFY(isOpen(caller));
}

void TestMultiplePictures::transloadOrderClosing_data()
{
    // Decides whether the caller's dialog or a null handle goes to closeWhenTaken. The save itself
    // takes no such flag.
    QTest::addColumn<bool>("isBackNeeded");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("callerClosed");
    QTest::addRow("done, back needed: the caller's dialog closes") << true << false << true;
    QTest::addRow("done, no back: nothing closes") << false << false << false;
    QTest::addRow("refused: the dialog stays") << true << true << false;
}

void TestMultiplePictures::transloadOrderClosing()
{
    QFETCH(bool, isBackNeeded);
    QFETCH(bool, refused);
    QFETCH(bool, callerClosed);
    m_app->backend().on("PUT", kPicturesPath,
                        refused ? refusedReply(QStringLiteral("Order closed")) : savedReply());
    const QPointer<OverlayDialog> caller = openCallerDialog(QStringLiteral("callerDialog"));
    const QPointer<OverlayDialog> other = openCallerDialog(QStringLiteral("otherDialog"));
    const QList<PictureModel> slots{{QStringLiteral("SEALED DOOR"), picture(QStringLiteral("door.jpg"))}};

    const bool done = runTask(closeWhenTaken(isBackNeeded ? caller : QPointer<OverlayDialog>(),
                                             InspectionController::to().saveMultiplePicturesToTransloadOrder(
                                                 slots, QStringLiteral("eq-3"), false)));
    // The save reports the refusal as false, and closeWhenTaken leaves the dialog open on that
    // value, even though it holds the handle in this row.
    QCOMPARE(done, !refused);
    QCOMPARE(isOpen(caller), !callerClosed);
    QVERIFY(isOpen(other));
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), refused ? 1 : 0);
    // Only the fixed beginning of the message is compared; what follows it is left open.
    if (refused)
        QVERIFY(popups.first().startsWith(QStringLiteral("Failed to save inspection, ")));
}

// --- Faces of the button that runs a save ---------------------------------------

void TestMultiplePictures::refusalFaces_data()
{
    // Selects the save to run: "loadOut" for the load-out, anything else for the transload order.
    // The column "refused" changes only the PUT reply, so it has an effect in the transload-order
    // rows alone.
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("slotFilled");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<AnimatedButton::State>("face");
    QTest::addRow("load-out, slot empty") << "loadOut" << false << false << AnimatedButton::State::Error;
    QTest::addRow("load-out, sent") << "loadOut" << true << false << AnimatedButton::State::Success;
    QTest::addRow("transload order, slot empty") << "order" << false << false << AnimatedButton::State::Error;
    QTest::addRow("transload order, refused") << "order" << true << true << AnimatedButton::State::Error;
    QTest::addRow("transload order, done") << "order" << true << false << AnimatedButton::State::Success;
}

void TestMultiplePictures::refusalFaces()
{
    QFETCH(QString, save);
    QFETCH(bool, slotFilled);
    QFETCH(bool, refused);
    QFETCH(AnimatedButton::State, face);
    chooseCrew();
    m_app->backend().on("POST", kMultipleInspectionPath, savedReply());
    m_app->backend().on("PUT", kPicturesPath, refused ? refusedReply(QStringLiteral("No")) : savedReply());
    const QList<PictureModel> slots{
        {QStringLiteral("SEALED DOOR"),
         slotFilled ? std::optional<QString>(picture(QStringLiteral("door.jpg"))) : std::nullopt}};
    AnimatedButton button(QStringLiteral("Save"));
    button.setObjectName(QStringLiteral("saveButton"));
    // The captures are copies, because the action is kept in the button and runs later from the
    // click. The lambda is no coroutine itself: it passes on the task of the chosen save, whose
    // bool decides between the Success and the Error face.
    button.setAction([save, slots]() -> QCoro::Task<bool> {
        InspectionController &c = InspectionController::to();
        return save == QLatin1String("loadOut")
                   ? c.saveMultiplePictures(slots, QStringLiteral("c-1"), QStringLiteral("EQ1"))
                   : c.saveMultiplePicturesToTransloadOrder(slots, QStringLiteral("c-1"), false);
    });
    button.show();
    // An empty slot ends on Error without a request, and a refusal ends on Error after one. The
    // button must show both alike.
    QCOMPARE(pressAndWait(&button), face);
}

// Supplies main() with an application object and runs the slots of the class. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMultiplePictures)
#include "tst_multiple_pictures.moc"
