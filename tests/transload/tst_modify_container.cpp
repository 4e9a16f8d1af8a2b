// "Modify Container" against the fake back end: the picture slots each
// status asks for, the size chips the server's sizes replace, the exact
// body a save sends (weights as typed, the seal list, the pictures as
// stored), and what each reply does to the dialog, its entries and the
// assigned containers.

#include "app_fixture.h"
#include "camera_support.h"
#include "transload_fixture.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "services/terminal/terminal_service.h"
#include "services/transload/container_change_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/fields/picture_picker_widget.h"
#include "widgets/transload/modify_container_dialog.h"
#include "utils/timings.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Drives the dialog as a user would, by taps and key presses, and checks what reaches the fake
// back end and what stays on screen. init() cans the replies for the sizes and the containers, and
// open() shows the dialog for a JSON row, waits for those sizes and clears the request log, so
// later counts cover the test's own actions. Tests that save can their update reply, tap the save
// button, then compare the request body, popups, snackbars and button state. Since a successful
// save closes the dialog, pointers into it are guarded or looked up again where it may have gone.
const QString kUpdatePath = QString::fromLatin1(ContainerChangeService::kUpdateEquipmentPath);
const QString kSizesPath = QString::fromLatin1(TerminalService::kContainerSizesPath);
const QString kOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);

// Goes through fromJson, so a row can leave fields out and a test sees how the dialog treats a
// container with no weights or size.
OutboundEquipementDatum container(const QByteArray &json)
{
    return OutboundEquipementDatum::fromJson(json::parse(json));
}

// The weights are JSON numbers here, while a save sends them as strings: 30480 becomes "30480".
// Tests that need another number or other seals replace parts of this text, so its exact spelling,
// without blanks after the colons, matters to them.
const QByteArray kLoaded = R"({"equipmentId":"o1","equipmentNumber":"MSCU1","lastLocation":"EASTPIER",
    "equipmentSize":"40HC","maxWeight":30480,"tareWeight":3750,"equipmentStatus":"LOADED","sealNumber":["S1","S2"]})";

// Reduces the slots to their types, in order, because the order decides which index setPicture()
// fills.
QStringList slotTypes(const QList<PictureModel> &slots)
{
    QStringList types;
    for (const PictureModel &slot : slots)
        types << slot.pictureType;
    return types;
}

// Looks the dialog up on each call instead of holding a pointer, so it can be polled while the
// dialog closes.
bool dialogOpen()
{
    return openModifyContainer() != nullptr;
}

} // namespace

// Each test gets its own m_app, while m_files lasts as long as the test object. Files therefore
// outlive a single data row, and a row that uses a name again overwrites the earlier file.
class TestModifyContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pictureSlots_data();
    void pictureSlots();
    void statusChipsReplaceTheSlots();

    void sizesFromTheServer_data();
    void sizesFromTheServer();

    void saveSendsTheBody_data();
    void saveSendsTheBody();
    void weightsThatCannotBeSavedSendNothing_data();
    void weightsThatCannotBeSavedSendNothing();
    void picturesSentAsStored_data();
    void picturesSentAsStored();
    void galleryPickFillsTheSlot();
    void chooserStaysOpenWithoutAPicture_data();
    void chooserStaysOpenWithoutAPicture();

    void replies_data();
    void replies();
    void recordedLongSeal();

private:
    // Returns null when the dialog does not appear or the sizes do not arrive, so callers verify
    // the result before using it.
    ModifyContainerContent *open(const QByteArray &row, bool refresh = true);

    std::unique_ptr<AppFixture> m_app;
    QTemporaryDir m_files;
};

void TestModifyContainer::init()
{
    // This setting is reached through a shared object, not through m_app, so cleanup() has to put
    // it back to -1 by itself.
    Timings::forTests().buttonResultHoldMs = 0;
    m_app = std::make_unique<AppFixture>();
    enterInboundWorkspace(m_app->backend());
    // These two codes are exactly what open() waits for; changing them here without changing
    // open() makes each call to it time out.
    m_app->backend().on("GET", kSizesPath,
                        CannedReply::json(200, R"([{"type":"ContainerSize","id":"20SD"},
                                                  {"type":"ContainerSize","id":"40HC"}])"));
    // An accepted or refused save reloads the containers, and this empty list answers that
    // request.
    m_app->backend().on("POST", kOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
}

void TestModifyContainer::cleanup()
{
    // Overlays go before the fixture, so no dialog is left open while m_app is destroyed.
    AppFixture::closeOverlays();
    m_app.reset();
    Timings::forTests().buttonResultHoldMs = -1;
}

ModifyContainerContent *TestModifyContainer::open(const QByteArray &row, bool refresh)
{
    adjustContainer(container(row), refresh);
    ModifyContainerContent *content = openModifyContainer();
    // Waiting for the server's sizes means the size request is over before the log is cleared and
    // before a test taps a size chip, so the chips are not replaced under it. The wait gives up
    // after 5 seconds.
    if (!content || !QTest::qWaitFor([content] { return content->sizeCodes() == QStringList{"20SD", "40HC"}; }, 5000))
        return nullptr;
    // From here on the counts start at zero: a count of 1 for the update path is the test's own
    // save, and a count for the outbound path is a reload that followed it.
    m_app->backend().clearRequests();
    return content;
}

// The rows pin down three rules. The door slot comes first in every case, LOADED adds the seal
// slot, and a chosen status that differs from the container's own adds a slot named after the
// chosen one. LOADED on an EMPTY container meets all three and gives three slots; PARTIAL on
// PARTIAL gives the door alone. A missing own status counts as different.
void TestModifyContainer::pictureSlots_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("slots");
    QTest::addRow("loaded on a loaded container")
        << "LOADED" << "LOADED" << QStringList{"CONTAINER DOOR", "SEAL NUMBER"};
    QTest::addRow("loaded on an empty container")
        << "LOADED" << "EMPTY" << QStringList{"CONTAINER DOOR", "SEAL NUMBER", "LOADED OUTBOUND EQUIPMENT"};
    QTest::addRow("empty on a loaded container")
        << "EMPTY" << "LOADED" << QStringList{"CONTAINER DOOR", "EMPTY OUTBOUND EQUIPMENT"};
    QTest::addRow("partial on a partial container") << "PARTIAL" << "PARTIAL" << QStringList{"CONTAINER DOOR"};
    QTest::addRow("partial on a container without status")
        << "PARTIAL" << "" << QStringList{"CONTAINER DOOR", "PARTIAL OUTBOUND EQUIPMENT"};
}

void TestModifyContainer::pictureSlots()
{
    QFETCH(QString, chosen);
    QFETCH(QString, own);
    QFETCH(QStringList, slots);
    // The controller works the slots out from the two statuses alone, so no dialog is opened.
    QCOMPARE(slotTypes(InboundTransloadController::containerPictureSlots(chosen, own)), slots);
}

void TestModifyContainer::statusChipsReplaceTheSlots()
{
    ModifyContainerContent *content = open(kLoaded);
    QVERIFY(content);
    // Opening: the container's own status chosen, one door slot, the seals joined.
    QCOMPARE(content->chosenStatus(), QStringLiteral("LOADED"));
    QVERIFY(content->statusChip(QStringLiteral("LOADED"))->isSelected());
    // A freshly opened LOADED container has the door slot alone; the seal slot appears once a
    // status chip is tapped, even the one already chosen.
    QCOMPARE(slotTypes(content->pictureSlots()), QStringList{"CONTAINER DOOR"});
    QCOMPARE(content->sealText(), QStringLiteral("S1,S2"));
    QCOMPARE(content->sealHint(), QStringLiteral("Enter seal number"));

    tap(content->statusChip(QStringLiteral("LOADED")));
    QCOMPARE(slotTypes(content->pictureSlots()), (QStringList{"CONTAINER DOOR", "SEAL NUMBER"}));
    const QString file = m_files.filePath(QStringLiteral("door.jpg"));
    // Just the path is checked here. Nothing is saved, so no file has to exist at it.
    content->setPicture(0, file);
    QCOMPARE(content->pictureSlots().at(0).pictureFile, std::optional<QString>(file));
    // Tapping the chosen chip again starts its slots afresh.
    tap(content->statusChip(QStringLiteral("LOADED")));
    QCOMPARE(content->pictureSlots().at(0).pictureFile, std::nullopt);

    tap(content->statusChip(QStringLiteral("EMPTY")));
    QVERIFY(content->statusChip(QStringLiteral("EMPTY"))->isSelected());
    QVERIFY(!content->statusChip(QStringLiteral("LOADED"))->isSelected());
    // The container is LOADED, so choosing EMPTY is a change and brings the outbound equipment
    // slot, while the seal slot goes.
    QCOMPARE(slotTypes(content->pictureSlots()), (QStringList{"CONTAINER DOOR", "EMPTY OUTBOUND EQUIPMENT"}));
    QCOMPARE(content->sealHint(), QStringLiteral("Pre-assigned seal number (Optional)"));
}

// Neither list of codes is the one open() waits for, which is why the test opens the dialog
// itself.
void TestModifyContainer::sizesFromTheServer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("popups");
    QTest::addRow("the server's sizes, in its order")
        << 200 << QByteArray(R"([{"type":"ContainerSize","id":"45HC"},{"type":"ContainerSize","id":"20SD"}])")
        << QStringList{"45HC", "20SD"} << QStringList{};
    QTest::addRow("a failed load keeps the codes")
        << 400 << QByteArray(R"({"success":false})") << InboundTransloadController::defaultContainerSizes()
        << QStringList{"Failed to load containerSize data"};
}

void TestModifyContainer::sizesFromTheServer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, popups);
    // Takes the place of the reply from init(), and has to be set before the dialog opens, because
    // opening is what asks for the sizes.
    m_app->backend().on("GET", kSizesPath, CannedReply::json(status, reply));
    adjustContainer(container(kLoaded), true);
    ModifyContainerContent *content = openModifyContainer();
    QVERIFY(content);
    QTRY_COMPARE(m_app->backend().count(kSizesPath), 1);
    QCOMPARE(m_app->backend().lastRequestTo(kSizesPath).query.toString(), QStringLiteral("type=ContainerSize"));
    // In the failed row the codes are the ones kept from before, so this can hold before the reply
    // has come. The popup awaited next shows that the failure was handled.
    QTRY_COMPARE(content->sizeCodes(), codes);
    QTRY_COMPARE(errorPopupMessages(), popups);
    // The container's size stays chosen even when the list lacks it.
    QCOMPARE(InboundTransloadController::to().selectedContainerSize.value(), QStringLiteral("40HC"));
}

// An empty string in a column means that the field is left as the dialog opened it, not that it is
// cleared.
void TestModifyContainer::saveSendsTheBody_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("tapSize");
    QTest::addColumn<QString>("maxWeight");
    QTest::addColumn<QString>("tareWeight");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("seals");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("as opened: weights written as numbers, seals kept")
        << kLoaded << QString() << QString() << QString() << QString() << QString()
        << QByteArray(R"({"equipmentId":"o1","equipmentSize":"40HC","maxWeight":"30480","tareWeight":"3750",)"
                      R"("equipmentStatus":"LOADED","sealNumber":["S1","S2"]})");
    // The typed text is sent untouched: 30480.50 keeps its last zero and 03750 its first. The
    // seals are split at the comma and trimmed, so "A1, B2" gives A1 and B2.
    QTest::addRow("weights as typed, another size, two seals with a blank")
        << kLoaded << "20SD" << "30480.50" << "03750" << "EMPTY" << "A1, B2"
        << QByteArray(R"({"equipmentId":"o1","equipmentSize":"20SD","maxWeight":"30480.50","tareWeight":"03750",)"
                      R"("equipmentStatus":"EMPTY","sealNumber":["A1","B2"]})");
    // Tapping the chosen size chip unselects it, so 40HC on a 40HC container sends an empty size.
    // Splitting "A1," leaves an empty part after the comma, and that part is sent too.
    QTest::addRow("the selected size tapped again: no size; a trailing comma sends an empty seal")
        << kLoaded << "40HC" << QString() << QString() << QString() << "A1,"
        << QByteArray(R"({"equipmentId":"o1","equipmentSize":"","maxWeight":"30480","tareWeight":"3750",)"
                      R"("equipmentStatus":"LOADED","sealNumber":["A1",""]})");
    // Unknown weights and size go out as empty strings, not as null or 0. LOADING has no chip to
    // choose, yet it is sent back as it came, and an empty seal field gives an empty list, not a
    // list with one empty seal.
    QTest::addRow("nothing known, another status kept, no seals")
        << QByteArray(R"({"equipmentId":"o9","equipmentStatus":"LOADING","sealNumber":[]})") << QString() << QString()
        << QString() << QString() << QString()
        << QByteArray(R"({"equipmentId":"o9","equipmentSize":"","maxWeight":"","tareWeight":"",)"
                      R"("equipmentStatus":"LOADING","sealNumber":[]})");
}

void TestModifyContainer::saveSendsTheBody()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, tapSize);
    QFETCH(QString, maxWeight);
    QFETCH(QString, tareWeight);
    QFETCH(QString, status);
    QFETCH(QString, seals);
    QFETCH(QByteArray, body);
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(200, R"({"success":true,"messages":["Saved"]})"));
    ModifyContainerContent *content = open(row);
    QVERIFY(content);
    // Holds for each row, whatever the container's own status: a status without a chip gives null,
    // so statusChip() must be checked before use when the status may be unknown.
    QVERIFY(!content->statusChip(QStringLiteral("LOADING")));
    if (!tapSize.isEmpty())
        tap(content->sizeChip(tapSize));
    if (!maxWeight.isEmpty()) {
        // The field opens with the recorded weight in it, and typed keys would be added to that
        // text if it were not cleared.
        content->maxWeightEdit()->clear();
        QTest::keyClicks(content->maxWeightEdit(), maxWeight);
    }
    if (!tareWeight.isEmpty()) {
        content->tareWeightEdit()->clear();
        QTest::keyClicks(content->tareWeightEdit(), tareWeight);
    }
    if (!status.isEmpty())
        tap(content->statusChip(status));
    if (!seals.isEmpty()) {
        content->sealEdit()->clear();
        QTest::keyClicks(content->sealEdit(), seals);
    }
    tap(content->saveButton());
    QTRY_COMPARE(m_app->backend().count(kUpdatePath), 1);
    // Compared byte for byte, so the order of the keys counts as well. No pictures key may appear,
    // because no slot holds a file, even in the row that changes the status.
    QCOMPARE(m_app->backend().lastRequestTo(kUpdatePath).body, body);
    QTRY_VERIFY(!dialogOpen());
}

// One popup is expected per row. Max and tare are checked as numbers first, then against each
// other: 3750 and 3750 are both valid, but equal is not less, so the order text is shown. An empty
// weight is not reported as a bad number: with an empty max and "heavy" as tare, the popup names
// the tare.
void TestModifyContainer::weightsThatCannotBeSavedSendNothing_data()
{
    QTest::addColumn<QString>("maxWeight");
    QTest::addColumn<QString>("tareWeight");
    QTest::addColumn<QString>("told");
    const QString maxText = QStringLiteral("Max Weight must be a number of at least 0");
    const QString tareText = QStringLiteral("Tare Weight must be a number of at least 0");
    const QString orderText = QStringLiteral("Tare Weight must be less than Max Weight");
    QTest::addRow("max with a thousands separator") << "30,480" << "3750" << maxText;
    QTest::addRow("max with a unit") << "30480 kg" << "" << maxText;
    QTest::addRow("max below 0") << "-1" << "" << maxText;
    QTest::addRow("tare of words") << "" << "heavy" << tareText;
    QTest::addRow("tare below 0") << "30480" << "-0.5" << tareText;
    QTest::addRow("tare not a finite number") << "30480" << "inf" << tareText;
    QTest::addRow("tare equal to max") << "3750" << "3750" << orderText;
    QTest::addRow("tare above max") << "3000" << "3750.5" << orderText;
}

void TestModifyContainer::weightsThatCannotBeSavedSendNothing()
{
    QFETCH(QString, maxWeight);
    QFETCH(QString, tareWeight);
    QFETCH(QString, told);
    // An accepting reply is ready, so a save that slipped through would be answered and counted
    // instead of failing for some other reason.
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(200, R"({"success":true,"messages":["Saved"]})"));
    ModifyContainerContent *content = open(kLoaded);
    QVERIFY(content);
    // The text is set whole, without key presses, so the check under test is the one made on
    // saving.
    content->maxWeightEdit()->setText(maxWeight);
    content->tareWeightEdit()->setText(tareWeight);
    tap(content->saveButton());
    QTRY_COMPARE(errorPopupMessages(), QStringList{told});
    QTRY_COMPARE(content->saveButton()->state(), AnimatedButton::State::Error);
    // Read after the popup and the error state have come, since a count of 0 would also hold
    // before the tap had any effect.
    QCOMPARE(m_app->backend().count(kUpdatePath), 0);
    QVERIFY(dialogOpen());
}

// The name is the trimmed equipment number, a blank, the slot's type and the file's extension: "
// MSCU1 " with seal.png gives "MSCU1 SEAL NUMBER.png". Without a number the blank goes too, and a
// file without an extension is named as jpg.
void TestModifyContainer::picturesSentAsStored_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pictureName");
    QTest::addRow("trimmed number, png") << " MSCU1 " << "seal.png" << "MSCU1 SEAL NUMBER.png";
    QTest::addRow("no extension: jpg") << "MSCU1" << "seal" << "MSCU1 SEAL NUMBER.jpg";
    QTest::addRow("no equipment number") << "" << "seal.png" << "SEAL NUMBER.png";
}

void TestModifyContainer::picturesSentAsStored()
{
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QFETCH(QString, pictureName);
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    const QString path = m_files.filePath(fileName);
    // Bytes that no picture codec would leave alone: sent as they are stored.
    const QByteArray bytes("\x89PNG stored bytes \x01\x02\xff", 22);
    {
        // The inner block closes the file at its end, so the bytes are on disk before the dialog
        // reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray row = kLoaded;
    // Works on a copy of kLoaded and has to match its text exactly; a pattern that is not found
    // would leave MSCU1 in place without an error.
    row.replace(R"("equipmentNumber":"MSCU1")", "\"equipmentNumber\":\"" + number.toUtf8() + "\"");
    ModifyContainerContent *content = open(row);
    QVERIFY(content);
    // The dialog opens with the door slot alone. This tap adds the seal slot, and without it index
    // 1 below would not exist.
    tap(content->statusChip(QStringLiteral("LOADED")));
    content->setPicture(1, path);
    tap(content->saveButton());
    QTRY_COMPARE(m_app->backend().count(kUpdatePath), 1);
    const boost::json::value sent = json::parse(m_app->backend().lastRequestTo(kUpdatePath).body);
    const boost::json::array &pictures = sent.at("pictures").as_array();
    // Only the slot that holds a file is sent.
    QCOMPARE(pictures.size(), std::size_t(1));
    QCOMPARE(json::displayText(pictures[0].at("pictureType")), QStringLiteral("SEAL NUMBER"));
    QCOMPARE(json::displayText(pictures[0].at("pictureName")), pictureName);
    // Decoding the picture and writing it again would change the Base64 text, so this equality
    // shows that the file's own bytes were sent.
    QCOMPARE(json::displayText(pictures[0].at("file")), QString::fromLatin1(bytes.toBase64()));
}

void TestModifyContainer::galleryPickFillsTheSlot()
{
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    FakePicturePicker picker;
    picker.install();
    const QString path = m_files.filePath(QStringLiteral("door.png"));
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path, "PNG"));
    }
    ModifyContainerContent *content = open(kLoaded);
    QVERIFY(content);
    // The door slot's tile opens "Add Image"; the gallery's file fills the slot.
    picker.queueAnswer(path);
    // first() on an empty list is undefined, so the tiles are checked before one is tapped.
    QVERIFY(!content->picker()->tiles().isEmpty());
    tap(content->picker()->tiles().first());
    QWidget *chooser = openCard(QStringLiteral("addImageDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton")));
    QTRY_COMPARE(content->pictureSlots().first().pictureFile, std::optional<QString>(path));
    QTRY_VERIFY(!openCard(QStringLiteral("addImageDialog")));
    tap(content->saveButton());
    QTRY_COMPARE(m_app->backend().count(kUpdatePath), 1);
    const boost::json::value sent = json::parse(m_app->backend().lastRequestTo(kUpdatePath).body);
    // No status chip was tapped, so the door slot is the only one. Its name takes the number from
    // kLoaded and the extension from the picked file.
    QCOMPARE(json::displayText(sent.at("pictures").at(0).at("pictureName")),
             QStringLiteral("MSCU1 CONTAINER DOOR.png"));
}

// The bars column also tells the rows apart: when it is empty the test waits for the gallery to be
// asked, otherwise for the warning.
void TestModifyContainer::chooserStaysOpenWithoutAPicture_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("bars");
    QTest::newRow("a cancelled gallery pick") << QStringLiteral("pickFromGalleryButton") << QStringList{};
    QTest::newRow("the camera asked for on a PC without one")
        << QStringLiteral("takePictureButton") << QStringList{QStringLiteral("Warning: No camera was found.")};
}

void TestModifyContainer::chooserStaysOpenWithoutAPicture()
{
    QFETCH(QString, button);
    QFETCH(QStringList, bars);
    FakePicturePicker picker;
    picker.install();
    // An answer without a value stands for a pick that was cancelled.
    picker.queueAnswer(std::nullopt);
    FakeCameraPlatform cameras;
    cameras.install();
    SnackbarLog snackbars;
    ModifyContainerContent *content = open(kLoaded);
    QVERIFY(content);
    tap(content->picker()->tiles().first());
    // The guarded pointer turns null if the chooser is deleted, so a chooser that closed too early
    // fails a check instead of being used after its end.
    QPointer<QWidget> chooser = openCard(QStringLiteral("addImageDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<TappableBox *>(button));
    if (bars.isEmpty())
        QTRY_COMPARE(picker.asked().size(), 1);
    else
        QTRY_COMPARE(snackbars.shown, bars);
    // Still open for another try: the same chooser answers a second pick
    // once the first has ended.
    const int asked = int(picker.asked().size());
    picker.queueAnswer(std::nullopt);
    // QTRY_VERIFY evaluates the lambda anew at each poll, so the tap is repeated until the picker
    // has been asked once more, and not after that. The gallery row goes from 1 to 2 requests; the
    // camera row, whose first button never reached the picker, goes from 0 to 1.
    QTRY_VERIFY([&] {
        if (chooser && int(picker.asked().size()) == asked)
            tap(chooser->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton")));
        return int(picker.asked().size()) == asked + 1;
    }());
    QVERIFY(chooser);
    // Being open is not enough: it has to be the same chooser as before, not a new one opened by
    // the second pick.
    QCOMPARE(openCard(QStringLiteral("addImageDialog")), chooser.data());
    QVERIFY(!content->pictureSlots().first().pictureFile);
}

// The reload depends on the success field being there, not on its value: true and false both
// reload the containers once under status 200, while a reply without it, or status 400, reloads
// nothing.
void TestModifyContainer::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<int>("reloads");
    QTest::addRow("accepted: closes, the messages, the containers reloaded")
        << 200 << QByteArray(R"({"success":true,"messages":["Updated","Pictures stored"]})") << false
        << QStringList{} << QStringList{"Success: Updated, Pictures stored"} << 1;
    QTest::addRow("refused: stays with the errors, the containers still reloaded")
        << 200 << QByteArray(R"({"success":false,"errors":["Bad size","Bad weight"]})") << true
        << QStringList{"Bad size, Bad weight"} << QStringList{} << 1;
    QTest::addRow("200 without success: stays, no popup, nothing reloaded")
        << 200 << QByteArray(R"({"messages":["?"]})") << true << QStringList{} << QStringList{} << 0;
    QTest::addRow("another status: stays with the popup, nothing reloaded")
        << 400 << QByteArray(R"({"success":false})") << true << QStringList{"Failed to modify container data"}
        << QStringList{} << 0;
}

void TestModifyContainer::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, stays);
    QFETCH(QStringList, popups);
    QFETCH(QStringList, bars);
    QFETCH(int, reloads);
    SnackbarLog snackbars;
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(status, reply));
    ModifyContainerContent *content = open(kLoaded);
    QVERIFY(content);
    QPointer<ModifyContainerContent> guard(content);
    // Both entries differ from the recorded 30480 and S1,S2, so a dialog filled again from the
    // container would be noticed below.
    content->maxWeightEdit()->setText(QStringLiteral("31000"));
    content->sealEdit()->setText(QStringLiteral("Z9"));
    // The button belongs to the dialog and is deleted with it when the save is accepted; the
    // guarded pointer then reads as null, which the wait below takes as an end too.
    QPointer<AnimatedButton> save = content->saveButton();
    tap(save);
    QTRY_COMPARE(m_app->backend().count(kUpdatePath), 1);
    // An accepted save closes the dialog with its button.
    QTRY_VERIFY(!save || save->state() == AnimatedButton::State::Success
                || save->state() == AnimatedButton::State::Error || save->state() == AnimatedButton::State::Idle);
    if (reloads == 0) {
        // The save ended without starting a reload of the containers.
        QVERIFY(!InboundTransloadController::to().outboundEquipment.isBusy());
    }
    // For an expected 0 this holds at once, so it is the check above, that the list is not busy,
    // which shows that no reload has begun.
    QTRY_COMPARE(m_app->backend().count(kOutboundPath), reloads);
    QTRY_COMPARE(errorPopupMessages(), popups);
    QTRY_COMPARE(snackbars.shown, bars);
    QTRY_COMPARE(dialogOpen(), stays);
    if (stays) {
        // The entries stay as they were for another try.
        QCOMPARE(openModifyContainer()->maxWeightEdit()->text(), QStringLiteral("31000"));
        QCOMPARE(openModifyContainer()->sealText(), QStringLiteral("Z9"));
    }
}

// A seal of eight characters on record: the field stays editable around
// it, but the save refuses it with the seal rule's popup and sends nothing
// until it is shortened.
void TestModifyContainer::recordedLongSeal()
{
    m_app->backend().on("POST", kUpdatePath, CannedReply::json(200, R"({"success":true,"messages":["Saved"]})"));
    QByteArray row = kLoaded;
    // The recorded seal has 8 characters, one more than the rule allows.
    row.replace(R"(["S1","S2"])", R"(["SL480100"])");
    ModifyContainerContent *content = open(row);
    QVERIFY(content);
    QLineEdit *seal = content->sealEdit();
    QCOMPARE(seal->text(), QStringLiteral("SL480100"));
    seal->setCursorPosition(seal->text().size());
    QTest::keyClicks(seal, QStringLiteral(",S2"));
    QCOMPARE(content->sealText(), QStringLiteral("SL480100,S2"));
    // Typing past the limit brings no popup by itself; the length is judged when saving.
    QCOMPARE(errorPopupMessages(), QStringList());

    // The spy has to be connected before the tap, or a face shown at once would be missed.
    QPointer<AnimatedButton> save = content->saveButton();
    // The failed face shows for a while only: every face is counted.
    QSignalSpy faces(save.data(), &AnimatedButton::stateChanged);
    tap(save);
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Seal number cannot exceed 7 characters")});
    QTRY_VERIFY(faces.contains(QVariantList{QVariant::fromValue(AnimatedButton::State::Error)}));
    // The refusal is made before any request, although the second seal, S2, is valid by itself.
    QCOMPARE(m_app->backend().count(kUpdatePath), 0);
    QVERIFY(dialogOpen());
    QCOMPARE(content->sealText(), QStringLiteral("SL480100,S2"));
    // The popup goes; the dialog stays with what was entered.
    OverlayManager::instance().closeDialog(OverlayManager::instance().openDialogs().last());
    QTRY_COMPARE(errorPopupMessages(), QStringList());
    // The dialog is looked up again after the popup has closed. The seal field is still used
    // through its earlier pointer, so the dialog must have stayed the same one, not been rebuilt.
    content = openModifyContainer();
    QVERIFY(content);

    // Position 8 is just behind the first seal and before the comma, so Backspace removes its last
    // 0: SL480100 becomes SL48010, which has the 7 characters allowed, and S2 is untouched.
    seal->setCursorPosition(8);
    QTest::keyClick(seal, Qt::Key_Backspace);
    QCOMPARE(content->sealText(), QStringLiteral("SL48010,S2"));
    // The button is tapped again once it is back to idle, after its failed face has gone.
    QTRY_COMPARE(content->saveButton()->state(), AnimatedButton::State::Idle);
    tap(content->saveButton());
    QTRY_COMPARE(m_app->backend().count(kUpdatePath), 1);
    // The seal list closes the body when no pictures are sent, so comparing the end is enough
    // here.
    QVERIFY(m_app->backend().lastRequestTo(kUpdatePath).body.endsWith(R"("sealNumber":["SL48010","S2"]})"));
}

QTEST_MAIN(TestModifyContainer)
#include "tst_modify_container.moc"
