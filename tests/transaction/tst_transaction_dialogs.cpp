// The dialogs around a transaction's save: the seal-number change question,
// the water-washing question with its painted waves, and the release offer
// with its request against the fake back end.

#include "app_fixture.h"
#include "task_runner.h"
#include "transaction_fixture.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transaction/release_offer_dialog.h"
#include "widgets/transaction/seal_change_dialog.h"
#include "widgets/transaction/water_washing_dialog.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// The same path is used to register replies, count requests and fetch the last body, so the tests
// follow the service's own constant.
const QString kDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);

// Comparing the result with a one-entry list also proves that exactly one label of that name
// exists; a missing or doubled label changes the length.
QStringList texts(QWidget *root, const char *name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(QString::fromLatin1(name)))
        out << l->text();
    return out;
}

// Gives null for a null root, a missing name or a widget of another type, so a lookup on a card
// that didn't open doesn't crash by itself. Without a type it finds plain QWidgets, which suits
// buttons that aren't QPushButtons.
template <typename T = QWidget>
T *part(QWidget *root, const char *name)
{
    return root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// The card is only the content. The OverlayDialog around it also covers the barrier and receives
// the outside taps and keys.
OverlayDialog *dialogOf(QWidget *card)
{
    return card ? OverlayDialog::containing(card) : nullptr;
}

// Keeps the event loop running until the opening animation has ended. The result is false when
// there is no card or the wait times out, so wrapping the call in QVERIFY covers both.
bool settled(QWidget *card)
{
    OverlayDialog *dialog = dialogOf(card);
    return dialog && QTest::qWaitFor([dialog] { return !dialog->isPoppingIn(); });
}

// A tap on the barrier, away from the card.
void tapOutside(QWidget *card)
{
    // A failed QVERIFY in a helper leaves only the helper. The failure is recorded, but the
    // calling test goes on with its next line.
    OverlayDialog *dialog = dialogOf(card);
    QVERIFY(dialog);
    // The point is in the dialog's coordinates, 3 pixels in from the top left corner, and counts
    // as outside only as long as the card doesn't reach that corner.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
}

// The row of the seal dialog whose caption is `caption`: its value.
QString sealValue(QWidget *card, const QString &caption)
{
    // Searches the rows by caption, so their order doesn't matter. An unknown caption gives a
    // marker text, which makes the failed comparison readable.
    for (QWidget *row : card->findChildren<QWidget *>(QStringLiteral("sealRow")))
        if (part<QLabel>(row, "sealRowCaption")->text() == caption)
            return part<QLabel>(row, "sealRowValue")->text();
    return QStringLiteral("<no row>");
}

// releaseDate is left unset, and the failure test relies on that. The id is expected in the
// request body, the equipment number in titles and messages, and the customer shows that a release
// leaves the other fields alone.
InboundDatum emptiedInbound()
{
    InboundDatum inbound;
    inbound.id = QStringLiteral("IN-1");
    inbound.equipmentNumber = QStringLiteral("TTGX 123456");
    inbound.customer = QStringLiteral("Prairie Grain Co");
    inbound.billedAmount = 42000;
    return inbound;
}

// The flag alone, together with the selection made in init(), is enough for the release offer to
// open. No other field of the transaction is needed.
AddTransactionModel emptiedModel()
{
    AddTransactionModel m;
    m.isInboundEquipmentEmpty = true;
    return m;
}

} // namespace

// Each test starts from a new application and freshly set controllers. The questions are started
// first and awaited last: the test finds the open card, acts on it, and then collects the answer
// with runTask().
class TestTransactionDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sealChangeAnswers_data();
    void sealChangeAnswers();
    void sealChangeStaysOnTapOutside();

    void waterWashingAnswers_data();
    void waterWashingAnswers();
    void slidingOffAButtonDoesNotAnswer();
    void wavesTravelLeft_data();
    void wavesTravelLeft();

    void releaseSendsItsBodyAndUpdatesTheInbound();
    void failedReleaseKeepsTheOfferForAnotherTry_data();
    void failedReleaseKeepsTheOfferForAnotherTry();
    void releaseRefusedWithoutAYard_data();
    void releaseRefusedWithoutAYard();
    void releaseDateChoice();
    void releasePickerBounds();
    void skipAndCloseReleaseNothing_data();
    void skipAndCloseReleaseNothing();

private:
    // Returns null when no offer is open, so each caller checks the result before using it.
    ReleaseOfferDialog *openOffer();

    // Lives for one test, from init() to cleanup(). Replies are registered on its back end and the
    // requests sent are counted there.
    std::unique_ptr<AppFixture> m_app;
};

void TestTransactionDialogs::init()
{
    // The application is set up before the controllers are filled, so the selection below applies
    // to the signed-in state at EASTPIER.
    m_app = startApp();
    LoadingInstructionController::to().selectionType = LoadingInstructionController::InsSelectionType::inbound;
    // Set anew for each test, because a successful release writes a releaseDate into this datum
    // and would otherwise carry over into the next one.
    TaskListController::to().selectedInboundDatum = emptiedInbound();
}

void TestTransactionDialogs::cleanup()
{
    // Some tests end with a card still open, such as the outside tap on the release offer or a
    // check that failed midway. Those cards are closed while the application still exists.
    AppFixture::closeOverlays();
    m_app.reset();
}

ReleaseOfferDialog *TestTransactionDialogs::openOffer()
{
    // The call returns with the offer already open and gives no answer back, so the dialog has to
    // be found by its object name. The cast also gives null if that card is of another class.
    showReleaseDialogIfNeededForTransLoad(emptiedModel());
    return qobject_cast<ReleaseOfferDialog *>(openCard(QStringLiteral("releaseOfferDialog")));
}

// --- seal-number change ----------------------------------------------------

void TestTransactionDialogs::sealChangeAnswers_data()
{
    // entered is what goes into the question and shown is what the dialog makes of it. The two
    // differ only in the last row, where nothing is left to show and "--" stands in its place.
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");

    QTest::addRow("replace") << "SL12345, SL67890" << "SL12345, SL67890" << "sealChangeReplace" << true;
    QTest::addRow("cancel") << "SL12345" << "SL12345" << "sealChangeCancel" << false;
    QTest::addRow("all seals cleared") << "" << "--" << "sealChangeReplace" << true;
}

void TestTransactionDialogs::sealChangeAnswers()
{
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    QFETCH(QString, button);
    QFETCH(bool, answer);

    // The question is on screen as soon as this call returns, but the task stays open until a
    // button is pressed. It must be kept until runTask() collects the answer.
    auto asking = confirmSealNumberChange(entered, QStringLiteral("SL00001,SL00002"));
    QWidget *card = openCard(QStringLiteral("sealChangeDialog"));
    QVERIFY(card);
    QCOMPARE(texts(card, "sealChangeTitle"), QStringList{"Change Seal Number?"});
    QCOMPARE(texts(card, "sealChangeText"),
             QStringList{"This container already has a seal number entered. Saving will replace it."});
    // Both texts are shown as they were passed: the comma without a space in the old value is not
    // reformatted.
    QCOMPARE(sealValue(card, QStringLiteral("Already entered")), QStringLiteral("SL00001,SL00002"));
    QCOMPARE(sealValue(card, QStringLiteral("You entered")), shown);

    // The temporary byte array lives until the end of this statement, so the pointer into it is
    // valid during the lookup.
    tap(part<QPushButton>(card, button.toLatin1().constData()));
    QCOMPARE(runTask(std::move(asking)), answer);
    QVERIFY(!openCard(QStringLiteral("sealChangeDialog")));
}

void TestTransactionDialogs::sealChangeStaysOnTapOutside()
{
    auto asking = confirmSealNumberChange(QStringLiteral("SL12345"), QStringLiteral("SL00001"));
    QWidget *card = openCard(QStringLiteral("sealChangeDialog"));
    // Waits for the animation first, so an ignored tap can't be explained by a card that was still
    // opening.
    QVERIFY(settled(card));
    tapOutside(card);
    // The key goes to the surrounding dialog, not to the card. Neither the barrier nor Escape may
    // count as an answer here, since the choice replaces saved data.
    QTest::keyClick(dialogOf(card), Qt::Key_Escape);
    QVERIFY(openCard(QStringLiteral("sealChangeDialog")));
    // Closed any other way than its buttons: no replacement.
    OverlayManager::instance().closeDialog(dialogOf(card));
    // Closing the dialog from outside must still finish the task. Otherwise the save waiting for
    // the answer would never continue.
    QCOMPARE(runTask(std::move(asking)), false);
}

// --- water washing ---------------------------------------------------------

void TestTransactionDialogs::waterWashingAnswers_data()
{
    // The how column holds the object name of a button, or the word "outside" for a tap on the
    // barrier. Unlike the seal question, this one takes an outside tap as a no.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << "waterWashingYes" << true;
    QTest::addRow("no") << "waterWashingNo" << false;
    QTest::addRow("tap outside") << "outside" << false;
}

void TestTransactionDialogs::waterWashingAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);

    auto asking = showWaterWashingDialog();
    QWidget *card = openCard(QStringLiteral("waterWashingDialog"));
    QVERIFY(card);
    QCOMPARE(texts(card, "waterWashingTitle"), QStringList{"Water Washing Required?"});
    QCOMPARE(texts(card, "waterWashingQuestion"), QStringList{"Water washing for the inbound equipment is needed?"});
    QVERIFY(settled(card));
    // The buttons are looked up as plain widgets, because WashButton is the type behind these
    // names and a search for QPushButton might not find it.
    if (how == QLatin1String("outside"))
        tapOutside(card);
    else
        tap(part(card, how.toLatin1().constData()));
    QCOMPARE(runTask(std::move(asking)), answer);
}

// An answer needs the press and the release on the same button. The test follows a press that ends
// elsewhere and checks that the question survives it.
void TestTransactionDialogs::slidingOffAButtonDoesNotAnswer()
{
    auto asking = showWaterWashingDialog();
    QWidget *card = openCard(QStringLiteral("waterWashingDialog"));
    QVERIFY(settled(card));
    auto *yes = part<WashButton>(card, "waterWashingYes");
    QVERIFY(yes);

    QTest::mousePress(yes, Qt::LeftButton, {}, yes->rect().center());
    // The pressed state changes at once, but the scale is animated, so it is awaited with
    // QTRY_COMPARE. The target is 0.95, a button shrunk by 5 percent.
    QVERIFY(yes->isPressed());
    QTRY_COMPARE(yes->scale(), 0.95);
    // Released off the button: no answer, the button back to full size.
    QTest::mouseRelease(yes, Qt::LeftButton, {}, QPoint(yes->width() + 40, yes->height() / 2));
    // The release point lies 40 pixels beyond the right edge, at half height. The pressed state
    // must end there too, or the button would stay small.
    QVERIFY(!yes->isPressed());
    QTRY_COMPARE(yes->scale(), 1.0);
    QVERIFY(openCard(QStringLiteral("waterWashingDialog")));

    // A proper answer ends the waiting task, and its false shows that the abandoned press on yes
    // left nothing behind.
    tap(part(card, "waterWashingNo"));
    QCOMPARE(runTask(std::move(asking)), false);
}

void TestTransactionDialogs::wavesTravelLeft_data()
{
    QTest::addColumn<qreal>("progress");
    QTest::addColumn<int>("lowestX");
    // The first wave's lowest point: a quarter width in at the start, at the
    // left edge a quarter of the way on.
    QTest::addRow("start") << 0.0 << 100;
    // The expected points fit one full sine across the width of 400. A phase of a quarter turn
    // puts its peak at x = 0.
    QTest::addRow("a quarter on") << 0.25 << 0;
    // At half a turn the peak that left on the left side is back from the right: 100 - 200 = -100,
    // and one width further on that is 300.
    QTest::addRow("half way") << 0.5 << 300;
}

void TestTransactionDialogs::wavesTravelLeft()
{
    QFETCH(qreal, progress);
    QFETCH(int, lowestX);
    const QSizeF size(400, 150);
    // The baseline is 0.55 * 150 = 82.5. With an amplitude of 10 the line runs between 72.5 and
    // 92.5, and the checks below use these limits.
    const qreal baseline = 0.55 * size.height();
    const QPainterPath wave =
        WavePainter::wavePath(size, 10, baseline, progress * 2 * 3.14159265358979323846);

    // Starts on the baseline at the left edge, one point per unit of width
    // along the line, then down to the bottom corners.
    QCOMPARE(QPointF(wave.elementAt(0)), QPointF(0, baseline));
    // Screen coordinates grow downwards, so the lowest point of the wave is the one with the
    // largest y.
    int lowest = -1;
    qreal lowestY = -1;
    int linePoints = 0;
    for (int i = 0; i < wave.elementCount(); ++i) {
        const QPointF p = wave.elementAt(i);
        // Leaves out the corners that close the shape along the bottom at y = 150. They would
        // otherwise be taken for the lowest point.
        if (p.y() >= size.height())
            continue;
        ++linePoints;
        // The small margin keeps the first of two equal points. At progress 0.25 both x = 0 and x
        // = 400 reach 92.5, and rounding noise must not move the result from 0 to 400.
        if (p.y() > lowestY + 1e-9) {
            lowestY = p.y();
            lowest = int(std::lround(p.x()));
        }
    }
    // Positions 0 to 400 make 401 points. The starting point on the baseline may come on top,
    // hence the lower bound instead of an exact count.
    QVERIFY(linePoints >= 401);
    QCOMPARE(lowest, lowestX);
    QVERIFY(std::abs(lowestY - (baseline + 10)) < 1e-9);
    // The path must be a filled area: (200, 149) near the bottom is inside, while (200, 71.5) lies
    // one unit above the highest crest and is outside at any progress.
    QVERIFY(wave.contains(QPointF(200, size.height() - 1)));
    QVERIFY(!wave.contains(QPointF(200, baseline - 11)));

    // A step of 0.01 in progress must trigger a repaint, and equal values must not, so an
    // unchanged wave costs no drawing.
    QVERIFY(WavePainter(progress, Qt::blue, Qt::cyan).shouldRepaint(WavePainter(progress + 0.01, Qt::blue, Qt::cyan)));
    QVERIFY(!WavePainter(progress, Qt::blue, Qt::cyan).shouldRepaint(WavePainter(progress, Qt::blue, Qt::cyan)));
}

// --- release offer -----------------------------------------------------------

void TestTransactionDialogs::releaseSendsItsBodyAndUpdatesTheInbound()
{
    // The reply is registered before the offer opens, so it is in place when the tap sends the
    // request.
    m_app->backend().on("POST", kDatesPath, CannedReply::json(200, R"({"success":true,"errors":[]})"));
    SnackbarLog snackbars;
    ReleaseOfferDialog *offer = openOffer();
    QVERIFY(offer);
    QCOMPARE(texts(offer, "releaseTitle"), QStringList{"Release Equipment"});
    QCOMPARE(texts(offer, "releaseSubtitle"), QStringList{"Inbound equipment is now empty"});
    QCOMPARE(texts(offer, "releaseSummaryLine"), QStringList{"TTGX 123456 will be RELEASED"});
    QCOMPARE(texts(offer, "releaseDateText"), QStringList{dateFormatAMPM().format(offer->chosen())});
    // Copied now, because the offer closes after a successful release and shouldn't be asked
    // afterwards.
    const QDateTime chosen = offer->chosen();
    QPointer<ReleaseOfferDialog> alive(offer);

    tap(part<QPushButton>(offer, "releaseYes"));
    // The release waits for the back end's reply, so the closing is awaited. Once the card is
    // gone, the request count and the stored datum can be read directly.
    QTRY_VERIFY(!openCard(QStringLiteral("releaseOfferDialog")));

    QCOMPARE(m_app->backend().count(kDatesPath), 1);
    const QString iso = DateTimeUtils::toUtcString(chosen);
    // The body is compared as text, so key order counts. The date goes out in its UTC form, the
    // yard is the one chosen in startApp(), and the single id still travels in a list.
    const QByteArray expected = QByteArray(R"({"action":"RELEASE","newDate":")") + iso.toUtf8()
                              + QByteArray(R"(","yardLocation":"EASTPIER","equipmentIds":["IN-1"]})");
    QCOMPARE(m_app->backend().lastRequestTo(kDatesPath).body, expected);
    const InboundDatum now = TaskListController::to().selectedInboundDatum.value();
    QVERIFY(now.releaseDate);
    // Both sides are compared through their UTC text, so the stored date may be held in another
    // time zone as long as it is the same moment.
    QCOMPARE(DateTimeUtils::toUtcString(*now.releaseDate), iso);
    // The update must add the date to the selected inbound, not replace the datum with one that
    // lacks the other fields.
    QCOMPARE(now.customer, std::optional<QString>(QStringLiteral("Prairie Grain Co")));
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: TTGX 123456 released successfully")));
}

void TestTransactionDialogs::failedReleaseKeepsTheOfferForAnotherTry_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("popups");

    // With status 200 and success false, the server's errors come first, as a bracketed list, and
    // the general message follows. With 404 the errors in the body are not shown. A 200 reply
    // without a success key counts as a failure too.
    QTest::addRow("refused") << 200 << QByteArray(R"({"success":false,"errors":["Unit is on hold"]})")
                             << QStringList{"[Unit is on hold]", "Failed to release TTGX 123456"};
    QTest::addRow("not found") << 404 << QByteArray(R"({"success":false,"errors":["x"]})")
                               << QStringList{"Failed to release TTGX 123456"};
    QTest::addRow("200 without success") << 200 << QByteArray(R"({"data":1})")
                                         << QStringList{"Failed to release TTGX 123456"};
}

void TestTransactionDialogs::failedReleaseKeepsTheOfferForAnotherTry()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, popups);
    m_app->backend().on("POST", kDatesPath, CannedReply::json(status, reply));
    ReleaseOfferDialog *offer = openOffer();
    QVERIFY(offer);

    tap(part<QPushButton>(offer, "releaseYes"));
    // Compares the complete list, so an extra or missing popup fails as well as a wrong order.
    QTRY_COMPARE(errorPopupMessages(), popups);
    QVERIFY(openCard(QStringLiteral("releaseOfferDialog")));
    // The busy state has to end after a failure. If it stayed on, the user would have an open
    // offer that can't be used again.
    QVERIFY(!offer->isReleasing());
    // isVisibleTo() asks whether the button would show whenever the offer does, so the result
    // doesn't depend on the windows around it.
    QVERIFY(part(offer, "releaseYes")->isVisibleTo(offer));
    QVERIFY(!TaskListController::to().selectedInboundDatum.value().releaseDate);

    // Another try sends the same body again.
    const QByteArray first = m_app->backend().lastRequestTo(kDatesPath).body;
    // Called directly instead of through a tap: runTask() returns when the release has finished,
    // so the second request can be counted without waiting. An equal body shows that the failure
    // changed neither the chosen date nor the yard.
    runTask(offer->release());
    QCOMPARE(m_app->backend().count(kDatesPath), 2);
    QCOMPARE(m_app->backend().lastRequestTo(kDatesPath).body, first);
}

void TestTransactionDialogs::releaseRefusedWithoutAYard_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addRow("away") << QString::fromLatin1(LocationController::kAway);
    QTest::addRow("empty") << QString();
}

void TestTransactionDialogs::releaseRefusedWithoutAYard()
{
    QFETCH(QString, yard);
    // A success reply is registered although none is expected to be used. A request sent by
    // mistake would then go through and be seen in the count.
    m_app->backend().on("POST", kDatesPath, CannedReply::json(200, R"({"success":true})"));
    ReleaseOfferDialog *offer = openOffer();
    QVERIFY(offer);
    // The yard is taken away after the offer has opened, so this tests the check made at the
    // moment of release and not one made on opening.
    LocationController::to().currentLocation = yard;

    runTask(offer->release());

    QCOMPARE(errorPopupMessages(), QStringList{"No yard location selected"});
    // The refusal comes before the request: nothing reaches the back end, and the offer stays open
    // and usable.
    QCOMPARE(m_app->backend().count(kDatesPath), 0);
    QVERIFY(openCard(QStringLiteral("releaseOfferDialog")));
    QVERIFY(!offer->isReleasing());
}

void TestTransactionDialogs::releaseDateChoice()
{
    ReleaseOfferDialog *offer = openOffer();
    QVERIFY(offer);
    const QDateTime before = offer->chosen();
    QList<QDateTime> initials;
    std::optional<QDateTime> answer;
    // The real picker is replaced by one that records the date it was started with and returns the
    // current answer. It refers to both local variables, so they must outlive the calls below.
    offer->setDateTimePicker([&initials, &answer](QDateTime initial) -> QCoro::Task<std::optional<QDateTime>> {
        initials << initial;
        const std::optional<QDateTime> given = answer;
        co_return given;
    });

    // Cancelled: the choice stays.
    runTask(offer->pickDateTime());
    QCOMPARE(offer->chosen(), before);
    // 14:07 is expected in the 12-hour form with a leading zero, as 02:07 PM.
    answer = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0));
    runTask(offer->pickDateTime());
    QCOMPARE(offer->chosen(), *answer);
    QCOMPARE(texts(offer, "releaseDateText"), QStringList{"05 Mar, 2024 - 02:07 PM"});
    // The second call starts from the same date as the first, because the cancelled one left the
    // choice unchanged.
    QCOMPARE(initials, (QList<QDateTime>{before, before}));
}

void TestTransactionDialogs::releasePickerBounds()
{
    // The 45 seconds are there to be lost: the time picker is expected to open at 9:30 exactly.
    const QDateTime initial(QDate(2024, 6, 1), QTime(9, 30, 45));
    auto picking = pickReleaseDateTime(initial);
    QWidget *dateCard = openCard(QStringLiteral("releaseDatePicker"));
    QVERIFY(dateCard);
    auto *calendar = part<QCalendarWidget>(dateCard, "releaseCalendar");
    QCOMPARE(calendar->minimumDate(), QDate(2024, 1, 1));
    // The latest selectable day is today, so no release can be dated to a future day.
    QCOMPARE(calendar->maximumDate(), QDate::currentDate());
    QCOMPARE(calendar->selectedDate(), initial.date());
    calendar->setSelectedDate(QDate(2024, 2, 29));
    tap(part<QPushButton>(dateCard, "datePickerOk"));

    QWidget *timeCard = nullptr;
    // The time card opens only after the date is confirmed, so it is awaited. The inner
    // parentheses hold an assignment, which keeps the card found by the last attempt.
    QTRY_VERIFY((timeCard = openCard(QStringLiteral("releaseTimePicker"))));
    auto *time = part<QTimeEdit>(timeCard, "releaseTime");
    QCOMPARE(time->time(), QTime(9, 30));
    time->setTime(QTime(23, 59, 30));
    tap(part<QPushButton>(timeCard, "timePickerOk"));
    // The date comes from the first card and the time from the second, with seconds set to zero:
    // 23:59:30 becomes 23:59:00.
    QCOMPARE(runTask(std::move(picking)), std::optional<QDateTime>(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 0))));

    // Cancelling the time keeps nothing.
    auto again = pickReleaseDateTime(initial);
    tap(part<QPushButton>(openCard(QStringLiteral("releaseDatePicker")), "datePickerOk"));
    QTRY_VERIFY(openCard(QStringLiteral("releaseTimePicker")));
    tap(part<QPushButton>(openCard(QStringLiteral("releaseTimePicker")), "datePickerCancel"));
    // The date was already confirmed here, but the result is empty and not a date with a default
    // time. The cancel button of the time card has the object name datePickerCancel, like the one
    // in the date picker.
    QCOMPARE(runTask(std::move(again)), std::optional<QDateTime>());
}

// These are the ways out of the offer without a release. The first two close it, and the third
// must leave it open.
void TestTransactionDialogs::skipAndCloseReleaseNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("no, skip") << "releaseSkip";
    QTest::addRow("close mark") << "releaseClose";
    QTest::addRow("tap outside") << "outside";
}

void TestTransactionDialogs::skipAndCloseReleaseNothing()
{
    QFETCH(QString, how);
    ReleaseOfferDialog *offer = openOffer();
    QVERIFY(settled(offer));
    if (how == QLatin1String("outside")) {
        tapOutside(offer);
        QVERIFY(openCard(QStringLiteral("releaseOfferDialog")));
        // This row ends early, since the checks below expect a closed card. cleanup() closes the
        // offer that is still open.
        return;
    }
    tap(part(offer, how.toLatin1().constData()));
    QVERIFY(!openCard(QStringLiteral("releaseOfferDialog")));
    // No reply is registered for the path in this test. The count alone shows that leaving the
    // offer sends nothing.
    QCOMPARE(m_app->backend().count(kDatesPath), 0);
}

QTEST_MAIN(TestTransactionDialogs)
#include "tst_transaction_dialogs.moc"
