// What the yard details show after a hold, release or date change that did
// not simply go through, against a fake back end that keeps one unit: a
// refusal reads the unit again, a change whose outcome is unknown (the
// server recorded it, then answered 500) is read back and told with what
// was found, and the dates dialog says where the unit is recorded when that
// is not the current yard.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/timings.h"
#include "view/yard/yard_details.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"
#include "widgets/yard/hold_equipment_dialog.h"
#include "widgets/yard/hold_reason_chips.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/yard/update_dates_dialog.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// The paths come from the service's own constants, so the fake's replies are registered under the
// routes the service declares and no path is spelled twice.
const QString kChangesDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);
const QString kChangesTrackPath = QString::fromLatin1(YardService::kTrackSequencePath);
const QString kChangesHoldPath = QString::fromLatin1(YardService::kHoldPath);
const QString kChangesInventoryPath = QString::fromLatin1(YardService::kInventoryPath);
const QString kChangesLookupPath = QStringLiteral("/ConfigCache");
// One instant feeds both ends: page() sends it as the release date and changesReleasedText()
// formats it for the expected message.
const QString kReleasedAt = QStringLiteral("2026-03-05T17:30:00Z");

// The one unit the fake back end keeps, as it stands on the server.
struct ServerUnit
{
    // The defaults describe a unit that can still be held and released. A test edits these fields
    // to play a change on the server, and the next inventory read shows it.
    QString assignment = QStringLiteral("INBOUND");
    QString status = QStringLiteral("EMPTY");
    QString equipmentType = QStringLiteral("CONTAINER");
    bool released = false;
    int holds = 0;
    QString trackSequence;

    // Builds the whole inventory reply, not the bare unit, so the same bytes answer the inventory
    // request and supply the record that showDetails() takes from data[0].
    QByteArray page() const
    {
        boost::json::array holdings;
        for (int i = 0; i < holds; ++i)
            holdings.push_back(boost::json::object{{"holdReason", "DAMAGE"}});
        // Both keys are sent in each reply, with an explicit null when there is nothing to tell:
        // an unreleased unit has a null releaseDate, and an empty trackSequence goes as null
        // instead of an empty string.
        boost::json::object tracking{
            {"releaseDate", released ? boost::json::value(json::toValue(kReleasedAt)) : boost::json::value(nullptr)},
            {"trackSequence",
             trackSequence.isEmpty() ? boost::json::value(nullptr) : boost::json::value(json::toValue(trackSequence))}};
        // The recorded yard is fixed at EASTPIER while init() makes BAYSIDE the current yard. The
        // dates dialog test depends on that difference.
        boost::json::object unit{{"equipmentNumber", "TTGX880121"},
                                 {"lastYardLocation", "EASTPIER"},
                                 {"equipmentType", json::toValue(equipmentType)},
                                 {"equipmentStatus", json::toValue(status)},
                                 {"currentAssignmentType", json::toValue(assignment)},
                                 {"equipmentTracking", std::move(tracking)},
                                 {"holdings", std::move(holdings)},
                                 {"id", "eq-1"}};
        boost::json::object reply{{"success", true}, {"totalCount", 1}, {"data", boost::json::array{std::move(unit)}}};
        return json::serialize(reply);
    }
};

// The visible action buttons of the details, by label.
QStringList changesActions(const QWidget &details)
{
    // Buttons that exist but are hidden are found too, so each is asked whether it shows relative
    // to the details. That answer does not depend on the details themselves being on screen.
    QStringList labels;
    for (const QWidget *button : details.findChildren<QWidget *>(QStringLiteral("yardActionButton")))
        if (button->isVisibleTo(&details))
            labels << button->accessibleName();
    return labels;
}

// Returns nullptr when no visible button carries the label, also when a hidden one does.
// runAction() reports that case as Idle.
QWidget *changesButton(const QWidget &details, const QString &label)
{
    for (QWidget *button : details.findChildren<QWidget *>(QStringLiteral("yardActionButton")))
        if (button->isVisibleTo(&details) && button->accessibleName() == label)
            return button;
    return nullptr;
}

// Finds the open dialog that contains a widget of the wanted type, or nullptr. The search goes
// from the back of the list, so of two matches the later entry wins, and overlays already closing
// are passed over.
template <typename Dialog>
Dialog *changesDialog()
{
    showToldNotices();
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (*it && !(*it)->isClosing())
            if (auto *found = (*it)->findChild<Dialog *>())
                return found;
    return nullptr;
}

// Presses `save` and waits for its face after the run, or for the dialog to
// close (Success).
AnimatedButton::State changesSave(AnimatedButton *save, QPointer<OverlayDialog> handle)
{
    // The spy has to be attached before the click, or the first change of face could be missed and
    // the second never counted.
    QSignalSpy faces(save, &AnimatedButton::stateChanged);
    QTest::mouseClick(save, Qt::LeftButton);
    // Two changes are awaited because the first only shows that the run began; the second is its
    // result. If neither a second face nor a closing dialog comes within 30 s, Loading is
    // returned, which no test expects.
    if (!QTest::qWaitFor([&faces, &handle] { return faces.size() >= 2 || !handle || handle->isClosing(); }, 30000))
        return AnimatedButton::State::Loading;
    // The face is looked at before the dialog: a save that showed Error is reported as Error even
    // if its dialog has begun to close by then.
    if (faces.size() >= 2)
        return faces.at(1).first().value<AnimatedButton::State>();
    return AnimatedButton::State::Success;
}

// Uses the application's own conversion and format instead of a literal, so the expected text
// follows the display format. The result is dereferenced unchecked, so kReleasedAt must stay a
// text that fromUtcString() can read.
QString changesReleasedText()
{
    return dateFormatAMPM().format(*DateTimeUtils::fromUtcString(kReleasedAt));
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so each row starts with a new fixture
// and a new ServerUnit. The tests share one shape: show the details, change what the server holds
// or answers, run an action, then compare what is told and shown.
class TestYardChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aRefusalShowsTheUnitAsItIsNow_data();
    void aRefusalShowsTheUnitAsItIsNow();
    void anUnknownOutcomeIsReadBack_data();
    void anUnknownOutcomeIsReadBack();
    void aReleaseResentFromTheConfirmationIsReadBack();
    void theDatesDialogSaysWhereTheUnitIsRecorded_data();
    void theDatesDialogSaysWhereTheUnitIsRecorded();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Shows the details of the unit as the server holds it now.
    std::unique_ptr<YardDetails> showDetails();
    // Runs the action `label` of the details up to its Save and presses it.
    AnimatedButton::State runAction(YardDetails &details, const QString &label);

    std::unique_ptr<AppFixture> m_app;
    // Shared with the reply handlers, which capture it by value: they see each edit a test makes,
    // and the unit lives as long as a handler that refers to it.
    std::shared_ptr<ServerUnit> m_unit;
};

void TestYardChanges::init()
{
    Timings::forTests().buttonResultHoldMs = 50;
    Timings::forTests().releaseConfirmOpenMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_app->window().resize(1280, 800);
    m_app->window().show();
    // Both the current and the selected yard start at BAYSIDE. Only the dates dialog test changes
    // the current one, and it leaves the selected one alone.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    YardController::to().selectedYardLocation = QStringLiteral("BAYSIDE");
    m_unit = std::make_shared<ServerUnit>();
    // page() runs at each request, not once at registration. A fixed reply here would keep showing
    // the unit as it was at the start, and no read-back could find a change.
    backend().on("POST", kChangesInventoryPath,
                 [unit = m_unit](const RecordedRequest &) { return CannedReply::json(200, unit->page()); });
    // One handler serves the lookups and picks by the type parameter. The single hold reason is
    // the one chip runAction() waits for, and T2 is the track it chooses; other types get an empty
    // list.
    backend().on("GET", kChangesLookupPath, [](const RecordedRequest &request) {
        const QString type = request.query.queryItemValue(QStringLiteral("type"));
        if (type == QLatin1String("HoldReason"))
            return CannedReply::json(200, R"([{"type":"HoldReason","id":"1","name":"DAMAGE"}])");
        if (type == QLatin1String("BaysideYardTrack"))
            return CannedReply::json(200, R"([{"type":"BaysideYardTrack","id":"1","name":"T2"}])");
        return CannedReply::json(200, "[]");
    });
}

void TestYardChanges::cleanup()
{
    // No reply may still be on its way when the fixture goes, so up to 20 s are allowed for the
    // pending count to reach 0.
    QTRY_VERIFY_WITH_TIMEOUT(backend().pendingCount() == 0, 20000);
    AppFixture::closeOverlays();
    // Emptied before the reset, while the fixture the controller runs in still exists.
    YardController::to().selectedYardEq = YardEqDatum{};
    m_app.reset();
}

// The record passes through the same JSON reading as a real reply. Fields of m_unit changed before
// this call are on screen from the start; fields changed after it play a change the details do not
// know of yet.
std::unique_ptr<YardDetails> TestYardChanges::showDetails()
{
    YardController::to().selectedYardEq = YardEqDatum::fromJson(json::parse(m_unit->page()).at("data").at(0));
    auto details = std::make_unique<YardDetails>();
    details->resize(1100, 700);
    details->show();
    // The actions show a turn after the screen.
    if (!QTest::qWaitFor([&details] { return !changesActions(*details).isEmpty(); }, 20000))
        qWarning("The details showed no actions");
    // The details are returned even when no action appeared in time; the warning explains the
    // failure that the caller's own checks then report.
    return details;
}

// Idle means the action never reached its Save: the button was missing, the dialog did not open or
// its list did not load. The tests expect Error or Success, so Idle makes them fail.
AnimatedButton::State TestYardChanges::runAction(YardDetails &details, const QString &label)
{
    QWidget *button = changesButton(details, label);
    if (!button)
        return AnimatedButton::State::Idle;
    tap(button);
    if (label == QLatin1String("Hold")) {
        auto *dialog = changesDialog<HoldEquipmentDialog>();
        // The reasons load after the dialog opens, so the one chip from the lookup reply has to be
        // there before it can be tapped.
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->reasonChips()->chips().size() == 1; }, 20000))
            return AnimatedButton::State::Idle;
        tap(dialog->reasonChips()->chips().first());
        return changesSave(dialog->saveButton(), dialog->handle());
    }
    // Labels other than Hold, such as Release and Outgate, are taken to open the dates dialog.
    auto *dialog = changesDialog<UpdateDatesDialog>();
    if (!dialog || !QTest::qWaitFor([] { return !YardController::to().yardTrackList.isBusy(); }, 20000))
        return AnimatedButton::State::Idle;
    // A railcar arrival needs a track and a sequence as well. An idle track list may still be
    // empty, so the rows themselves are awaited; T2 and 4 then make the sequence "T2-4".
    if (dialog->railcarArrival()) {
        if (!QTest::qWaitFor([] { return !YardController::to().yardTrackList.value().isEmpty(); }, 20000))
            return AnimatedButton::State::Idle;
        dialog->chooseTrack(QStringLiteral("T2"));
        dialog->sequenceField()->setText(QStringLiteral("4"));
    }
    return changesSave(dialog->saveButton(), dialog->handle());
}

void TestYardChanges::aRefusalShowsTheUnitAsItIsNow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("told");
    // The first row expects the bare sentence, while the other two expect their text in square
    // brackets, the way a list is written out.
    QTest::addRow("a release already made elsewhere")
        << "Release" << kChangesDatesPath
        << QByteArray(R"({"success":false,"errors":["TTGX880121 is already released."]})")
        << "TTGX880121 is already released.";
    QTest::addRow("an outgate refused") << "Outgate" << kChangesDatesPath
                                        << QByteArray(R"({"success":false,"errors":["Released units leave by the gate"]})")
                                        << "[Released units leave by the gate]";
    // This refusal carries its text under "messages", the other two under "errors". Both keys have
    // to reach the operator.
    QTest::addRow("a hold refused") << "Hold" << kChangesHoldPath
                                    << QByteArray(R"({"success":false,"messages":["TTGX880121 is released"]})")
                                    << "[TTGX880121 is released]";
}

// Another device released the unit while these details showed it: the
// refusal is told and the details read the unit again, so they no longer
// offer Hold and Release.
void TestYardChanges::aRefusalShowsTheUnitAsItIsNow()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, told);
    std::unique_ptr<YardDetails> details = showDetails();
    // Checked first so that the missing buttons at the end prove a change and not that they were
    // never there.
    QVERIFY(changesActions(*details).contains(QStringLiteral("Hold")));
    QVERIFY(changesActions(*details).contains(QStringLiteral("Release")));
    // Changed only after the details are shown, which leaves the screen out of date until the unit
    // is read again.
    m_unit->released = true;
    m_unit->assignment = QStringLiteral("RELEASED");
    backend().on("POST", path, CannedReply::json(200, refusal));
    // Counted from here, because only reads caused by the refusal matter: the test wants exactly
    // one more.
    const int readsBefore = backend().count(kChangesInventoryPath);

    QCOMPARE(runAction(*details, action), AnimatedButton::State::Error);
    QCOMPARE(backend().count(path), 1);
    QTRY_COMPARE(errorPopupMessages(), QStringList{told});
    QTRY_COMPARE_WITH_TIMEOUT(backend().count(kChangesInventoryPath) - readsBefore, 1, 20000);
    // Waited for, since the read is counted when the request arrives and the buttons change only
    // after its reply is taken in.
    QTRY_VERIFY_WITH_TIMEOUT(!changesActions(*details).contains(QStringLiteral("Release")), 20000);
    QVERIFY(!changesActions(*details).contains(QStringLiteral("Hold")));
    // The selected record itself has to be replaced; hiding the buttons alone would leave the
    // controller with the old assignment.
    QCOMPARE(YardController::to().selectedYardEq.value().currentAssignmentType, std::optional<QString>("RELEASED"));
}

// Each kind of change has its own wording for what was found. Release and hold come in pairs,
// recorded and not recorded, so the told text must follow the second read and not the 500.
void TestYardChanges::anUnknownOutcomeIsReadBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("equipmentType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("recorded"); // the server recorded the change before its 500
    QTest::addColumn<QString>("told");
    const QString release = QStringLiteral("The server did not answer: the release may have been saved. ");
    QTest::addRow("a release recorded") << "Release" << "CONTAINER" << kChangesDatesPath << true
                                        << release + "Read again, TTGX880121 is released (" + changesReleasedText() + ").";
    QTest::addRow("a release not recorded") << "Release" << "CONTAINER" << kChangesDatesPath << false
                                            << release + "Read again, TTGX880121 is not released.";
    QTest::addRow("a hold recorded") << "Hold" << "CONTAINER" << kChangesHoldPath << true
                                     << "The server did not answer: the hold may have been saved. Read again, "
                                        "TTGX880121 has 1 hold.";
    QTest::addRow("a hold not recorded") << "Hold" << "CONTAINER" << kChangesHoldPath << false
                                         << "The server did not answer: the hold may have been saved. Read again, "
                                            "TTGX880121 has no hold.";
    QTest::addRow("a track sequence recorded")
        << "Arrive" << "RAILCAR" << kChangesTrackPath << true
        << "The server did not answer: the track sequence may have been saved. Read again, TTGX880121 is at track "
           "sequence T2-4.";
}

// The server records the change, then answers 500: the operator hears that
// it may have been saved, and what the unit shows when read again; the
// details show it too.
void TestYardChanges::anUnknownOutcomeIsReadBack()
{
    QFETCH(QString, action);
    QFETCH(QString, equipmentType);
    QFETCH(QString, path);
    QFETCH(bool, recorded);
    QFETCH(QString, told);
    // Set before showDetails(), because the record on screen is read from the unit at that moment.
    m_unit->equipmentType = equipmentType;
    std::unique_ptr<YardDetails> details = showDetails();
    // An arrival is offered by the dates dialog alone.
    backend().on("POST", kChangesDatesPath, CannedReply::json(200, R"({"success":true,"messages":["TTGX880121 arrived"]})"));
    // In the Release rows this path is the dates path, so it must be registered after the success
    // reply above to take its place. In the Arrive row the paths differ: the dates are accepted
    // and only the track sequence is left unknown.
    backend().on("POST", path, [unit = m_unit, path, recorded](const RecordedRequest &) {
        // The unit changes before the 500 goes out, so the read that follows already finds it.
        // When nothing was recorded, the same 500 is followed by an unchanged unit.
        if (recorded) {
            if (path == kChangesHoldPath)
                ++unit->holds;
            else if (path == kChangesTrackPath)
                unit->trackSequence = QStringLiteral("T2-4");
            else {
                unit->released = true;
                unit->assignment = QStringLiteral("RELEASED");
            }
        }
        return CannedReply::json(500, R"({"title":"Internal Server Error"})");
    });
    SnackbarLog snackbars;
    AnimatedButton::State face = AnimatedButton::State::Idle;
    // The dialog is opened directly instead of through a button. Only the click is made here,
    // without waiting for a face; the popup checked below ends the wait.
    if (action == QLatin1String("Arrive")) {
        updateDates(QStringLiteral("ARRIVE"), QStringLiteral("eq-1"), QStringLiteral("TTGX880121"), equipmentType);
        auto *dialog = changesDialog<UpdateDatesDialog>();
        QVERIFY(dialog);
        QVERIFY(dialog->railcarArrival());
        QTRY_VERIFY_WITH_TIMEOUT(!YardController::to().yardTrackList.value().isEmpty(), 20000);
        dialog->chooseTrack(QStringLiteral("T2"));
        dialog->sequenceField()->setText(QStringLiteral("4"));
        QPointer<AnimatedButton> save = dialog->saveButton();
        QTest::mouseClick(save, Qt::LeftButton);
    } else {
        face = runAction(*details, action);
        // The button shows Error even when the change was recorded, since the call itself failed.
        QCOMPARE(face, AnimatedButton::State::Error);
    }
    QTRY_COMPARE_WITH_TIMEOUT(errorPopupMessages(), QStringList{told}, 30000);
    // Sent once: nothing goes again by itself.
    QCOMPARE(backend().count(path), 1);
    // The call's own dialog, which cannot know, is not shown beside it.
    QVERIFY(!openDialogNames().contains(QStringLiteral("apiErrorDialog")));
    // A recorded release also changed the assignment, so Release must leave the screen. The hold
    // rows are judged by the told text alone.
    if (recorded && action == QLatin1String("Release"))
        QTRY_VERIFY(!changesActions(*details).contains(QStringLiteral("Release")));
    // The dates were accepted before the track sequence failed, and that success is still told on
    // its own.
    if (action == QLatin1String("Arrive"))
        QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: TTGX880121 arrived")));
}

// The release that the server wanted confirmed is sent again with the
// choice; that second request's 500 is read back the same way.
void TestYardChanges::aReleaseResentFromTheConfirmationIsReadBack()
{
    m_unit->status = QStringLiteral("LOADED");
    std::unique_ptr<YardDetails> details = showDetails();
    // The handler is not a mutable lambda, so it could not change a captured int; it can change
    // the int a shared pointer leads to.
    auto sent = std::make_shared<int>(0);
    backend().on("POST", kChangesDatesPath, [unit = m_unit, sent](const RecordedRequest &) {
        // The first request sees 0 and is refused, which opens the confirmation. The second sees
        // 1, is recorded and gets a 503, which must be handled like the 500 in the other tests.
        if ((*sent)++ == 0)
            return CannedReply::json(200, R"({"success":false,"errors":["Not empty: confirm the release"]})");
        unit->released = true;
        return CannedReply::json(503, "{}");
    });
    tap(changesButton(*details, QStringLiteral("Release")));
    auto *dialog = changesDialog<UpdateDatesDialog>();
    QVERIFY(dialog);
    // Clicked without changesSave(), because the run now stops at the confirmation instead of
    // ending in a face.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("releaseEmptyConfirmDialog")), 20000);
    tap(openCard(QStringLiteral("releaseEmptyConfirmDialog"))->findChild<QWidget *>(QStringLiteral("releaseAsEmpty")));
    QTRY_COMPARE_WITH_TIMEOUT(errorPopupMessages(),
                              QStringList{"The server did not answer: the release may have been saved. Read again, "
                                          "TTGX880121 is released ("
                                          + changesReleasedText() + ")."},
                              30000);
    // One refused and one resent request; a third would mean the unknown outcome was sent again by
    // itself.
    QCOMPARE(backend().count(kChangesDatesPath), 2);
}

// The third row differs from the recorded yard only in its letters, EastPier against EASTPIER, and
// must count as the same yard.
void TestYardChanges::theDatesDialogSaysWhereTheUnitIsRecorded_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("noted");
    QTest::addRow("at another yard") << "BAYSIDE" << true;
    QTest::addRow("at its own yard") << "EASTPIER" << false;
    QTest::addRow("its own yard in other letters") << "EastPier" << false;
}

// A unit recorded at EASTPIER released while the current yard is BAYSIDE:
// the release goes with BAYSIDE, and the dialog says so beside the yard.
void TestYardChanges::theDatesDialogSaysWhereTheUnitIsRecorded()
{
    QFETCH(QString, current);
    QFETCH(bool, noted);
    // Only the current yard changes while the selected one stays BAYSIDE. In the EASTPIER row no
    // note shows, so the note follows the current yard and not the selected one.
    LocationController::to().currentLocation = current;
    std::unique_ptr<YardDetails> details = showDetails();
    backend().on("POST", kChangesDatesPath, CannedReply::json(200, R"({"success":true})"));
    tap(changesButton(*details, QStringLiteral("Release")));
    auto *dialog = changesDialog<UpdateDatesDialog>();
    QVERIFY(dialog);
    // The note exists with its full text in each row; only its visibility tells the rows apart.
    QLabel *note = dialog->recordedYardNote();
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("This unit is recorded at EASTPIER"));
    QCOMPARE(note->isVisibleTo(dialog), noted);
    // As drawn: the note's orange text beside the yard, or nothing of it.
    const auto orangePixels = [dialog] {
        const QImage shot = dialog->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // Each channel may differ by up to 23, since smoothed text edges blend the orange
                // with the background.
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - theme::orange800.red()) < 24 && std::abs(c.green() - theme::orange800.green()) < 24
                    && std::abs(c.blue() - theme::orange800.blue()) < 24)
                    ++count;
            }
        return count;
    };
    // More than 40 matching pixels are asked for, so a few that happen to be close to the orange
    // do not pass for the note.
    QCOMPARE(orangePixels() > 40, noted);
    if (noted) {
        // Beside "Yard Location", on its row.
        const QList<QLabel *> values = dialog->findChildren<QLabel *>(QStringLiteral("infoCardValue"));
        QCOMPARE(values.size(), 2);
        // Both rectangles are mapped to the dialog's coordinates, because each label's own
        // position is relative to its parent.
        const QRect yard(values.at(1)->mapTo(dialog, QPoint()), values.at(1)->size());
        const QRect shown(note->mapTo(dialog, QPoint()), note->size());
        QVERIFY(shown.left() >= yard.right());
        // Overlap in height is enough to be on the same row; the two labels need not share a top
        // edge.
        QVERIFY(shown.top() < yard.bottom() && shown.bottom() > yard.top());
    }
    // The yard sent is the current one, as it was.
    QCOMPARE(changesSave(dialog->saveButton(), dialog->handle()), AnimatedButton::State::Success);
    // The yard goes out in the letters the current location has, so EastPier is sent as EastPier
    // even though it matched EASTPIER for the note.
    const boost::json::object sent = json::parse(backend().lastRequestTo(kChangesDatesPath).body).as_object();
    QCOMPARE(json::displayText(sent.at("yardLocation")), current);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is declared
// in a source file and not in a header.
QTEST_MAIN(TestYardChanges)
#include "tst_yard_changes.moc"
