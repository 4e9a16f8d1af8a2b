// The street-turn screen against the fake back end: what opening it loads,
// the count chip, the card grid and its placeholders, a failed page 1, the
// filters it keeps, and the confirmation from a card through its dialog.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/registry.h"
#include "controller/street_turn/street_turn_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "view/street_turn/street_turn_request_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/street_turn/confirm_street_turn_dialog.h"
#include "widgets/street_turn/street_turn_card_delegate.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "utils/timings.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace yard;
using namespace yard::test;

namespace {

// Replies are registered and requests counted under the service's own path constants, so a renamed
// path can't leave the fake back end answering an address that the screen no longer asks.
const QString kStreetListPath = QString::fromLatin1(StreetTurnService::kListPath);
const QString kStreetApprovePath = QString::fromLatin1(StreetTurnService::kApprovePath);

// Looked up on each use and not stored, so no test keeps a reference into a fixture that cleanup()
// has taken down.
StreetTurnController &streetTurnsShown()
{
    return StreetTurnController::to();
}

// One list row as JSON. The number is 5200000 + n, so row(1) is "eq-1" with "MSCU5200001", which
// the dialog tests compare against. `status` is put between quotes here, but `deadline` goes in as
// raw JSON: a date has to bring its own quotes, while null must have none.
QByteArray row(int n, const QByteArray &status = "EMPTY", const QByteArray &deadline = "null")
{
    return R"({"equipmentId":"eq-)" + QByteArray::number(n) + R"(","equipmentNumber":"MSCU)"
         + QByteArray::number(5200000 + n) + R"(","equipmentSize":"40HC","equipmentStatus":")" + status
         + R"(","shippingLine":"MSC","deadlineDate":)" + deadline + "}";
}

// `total` is only what the reply claims and doesn't depend on `count`: rows(21) sends 21 rows and
// says 57. Numbering starts at 1 on every call, so a second page repeats the ids of the first, and
// the tests expect its rows to be added all the same.
QByteArray rows(int count, int total = 57)
{
    QByteArrayList items;
    for (int n = 1; n <= count; ++n)
        items << row(n);
    return R"({"success":true,"totalCount":)" + QByteArray::number(total) + R"(,"data":[)" + items.join(',') + "]}";
}

// `item` is a whole JSON object, normally from row(), and goes in unchanged.
QByteArray oneRow(const QByteArray &item)
{
    return R"({"success":true,"totalCount":1,"data":[)" + item + "]}";
}

// Taps the "Confirm Street Turn" button of card `index`.
void tapConfirm(CardGridView *view, int index)
{
    // A failed check here returns from this helper only. The test is marked as failed, but its
    // next lines still run.
    QVERIFY(view && view->model());
    const QRect card = view->visualRect(view->model()->index(index, 0));
    QVERIFY(card.isValid());
    // At rest the button is painted by the delegate and is no widget, so the click goes to the
    // viewport at the place the delegate reserves for it. visualRect() already gives viewport
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, StreetTurnCardDelegate::confirmButtonRect(card).center());
}

// Also serves as the test for whether the dialog is open: the cast gives null when there is no
// such card or it is of another type.
ConfirmStreetTurnDialog *openConfirmDialog()
{
    return qobject_cast<ConfirmStreetTurnDialog *>(openCard(QStringLiteral("confirmStreetTurnDialog")));
}

} // namespace

// Each test registers canned replies, opens the screen through openScreen() or openDialogFor(),
// acts on its widgets or on the controller, and then reads the panel state, the open dialogs and
// the requests the back end recorded. The controller is shared between screen and test, so its
// busy flags tell when a step is over. Replies have to be registered before the step that sends
// the request, because opening the screen already loads page 1.
class TestStreetTurnScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function, and for a data-driven one
    // around every row, so each row starts with a new fixture.
    void init();
    void cleanup();

    void openingLoadsPageOneAndCounts();
    void cardWidths_data();
    void cardWidths();
    void statusChip_data();
    void statusChip();
    void sixPlaceholdersOnlyWhilePageOneLoads();
    void aFailedPageOneShowsTheFailureNotTheEmptyView_data();
    void aFailedPageOneShowsTheFailureNotTheEmptyView();
    void filtersOutliveTheScreenUntilSignOut();
    void theSizeSearchButtonReloadsAtOnce();
    void theSizeSearchButtonTakesTheWaitingReload_data();
    void theSizeSearchButtonTakesTheWaitingReload();

    void refusedCardsOpenNoDialog_data();
    void refusedCardsOpenNoDialog();
    void theCardButtonShowsHowItEnded_data();
    void theCardButtonShowsHowItEnded();
    void weightFieldsKeepTheirLeadingNumber_data();
    void weightFieldsKeepTheirLeadingNumber();
    void anEmptyTareSendsNothing();
    void aRefusalKeepsTheDialogAndItsInputs_data();
    void aRefusalKeepsTheDialogAndItsInputs();
    void aConfirmationClosesTheDialogAndReloads();
    void closingTheDialogMidRequestBreaksNothing();
    void dateChoice();
    void datePickerBounds();
    void theDatePickerShowsTheWholeMonth();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Replaces any screen still open and returns once its first load is over.
    StreetTurnRequestScreen *openScreen();
    // Opens the screen on one request and its confirm dialog.
    ConfirmStreetTurnDialog *openDialogFor(const QByteArray &item);
    // Waits until no list load, no confirmation and no back-end reply is outstanding.
    void settle();

    // Owns the window that parents the screen, and the fake back end.
    std::unique_ptr<AppFixture> m_app;
    // A guarded pointer, as the parent window could delete the screen too. It turns null when the
    // screen goes, so deleting it again does nothing.
    QPointer<StreetTurnRequestScreen> m_screen;
};

void TestStreetTurnScreen::init()
{
    // Short enough for typing to reload quickly. Tests that need a longer delay overwrite it, and
    // this line brings it back for the next one.
    Timings::forTests().streetTurnFilterDelayMs = 40;
    Timings::forTests().buttonResultHoldMs = 60000; // the outcome stays to be read
    m_app = std::make_unique<AppFixture>();
    m_app->window().resize(1280, 800);
    // The default for tests that register no list reply themselves: a full page of 21 rows out of
    // a claimed 57.
    backend().on("POST", kStreetListPath, CannedReply::json(200, rows(21)));
}

void TestStreetTurnScreen::cleanup()
{
    // Waiting comes first, so that no request is still under way when the screen and the fixture
    // it reports to are destroyed. Overlays and screen then go before the fixture that holds their
    // window.
    settle();
    AppFixture::closeOverlays();
    delete m_screen;
    m_app.reset();
    Timings::forTests().buttonResultHoldMs = -1;
}

void TestStreetTurnScreen::settle()
{
    // The macro keeps the event loop running while it polls, which is what lets replies arrive.
    // The condition says nothing about an edit still waiting out its filter delay, so tests that
    // type first wait for the request itself and settle afterwards.
    QTRY_VERIFY(!streetTurnsShown().requests.isBusy() && !streetTurnsShown().isSubmitting.value()
                && backend().pendingCount() == 0);
}

StreetTurnRequestScreen *TestStreetTurnScreen::openScreen()
{
    // The old screen goes before the new one is built, so two never listen to the controller
    // together. This is also how a test leaves the screen and comes back to it.
    delete m_screen;
    m_screen = new StreetTurnRequestScreen(&m_app->window());
    m_screen->resize(1200, 760);
    m_screen->show();
    settle();
    return m_screen;
}

ConfirmStreetTurnDialog *TestStreetTurnScreen::openDialogFor(const QByteArray &item)
{
    backend().on("POST", kStreetListPath, CannedReply::json(200, oneRow(item)));
    StreetTurnRequestScreen *screen = openScreen();
    // Returns null instead of asserting, as the QVERIFY macros need a void function. A caller that
    // expects null for a refused card must therefore check the popup too, or a card that never
    // appeared would look the same.
    if (!QTest::qWaitFor([screen] { return cardTitles(screen->panel()->view()).size() == 1; }, 10000))
        return nullptr;
    tapConfirm(screen->panel()->view(), 0);
    return openConfirmDialog();
}

void TestStreetTurnScreen::openingLoadsPageOneAndCounts()
{
    StreetTurnRequestScreen *screen = openScreen();
    QCOMPARE(backend().count(kStreetListPath), 1);
    // The page size asked for matches the 21 rows of the default reply, so that reply counts as a
    // full page.
    QCOMPARE(backend().lastRequestTo(kStreetListPath).query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(screen->panel()->state(), QStringLiteral("cards"));
    QCOMPARE(cardTitles(screen->panel()->view()).size(), 21);
    QCOMPARE(screen->countChip()->text(), QStringLiteral("21 / 57"));

    // The chip follows a further page, and the count it brings.
    backend().on("POST", kStreetListPath, CannedReply::json(200, rows(5, 58)));
    // Five more rows make 21 + 5 = 26, and the total of this later reply, 58, takes the place of
    // 57.
    runTask(streetTurnsShown().getMoreStreetTurnRequests());
    QCOMPARE(screen->countChip()->text(), QStringLiteral("26 / 58"));
}

// Each card is 12 less than its share of the width: 1200 / 3 - 12 = 388, 900 / 3 - 12 = 288, 500 /
// 2 - 12 = 238. The pairs 800 and 900, and 450 and 500, lie on either side of a change in the
// number of columns.
void TestStreetTurnScreen::cardWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<int>("perRow");

    QTest::addRow("800: two a row") << 800 << 388 << 2;
    QTest::addRow("1200: three a row") << 1200 << 388 << 3;
    QTest::addRow("900: three a row") << 900 << 288 << 3;
    QTest::addRow("500: two a row") << 500 << 238 << 2;
    QTest::addRow("450: one a row") << 450 << 438 << 1;
}

void TestStreetTurnScreen::cardWidths()
{
    QFETCH(int, width);
    QFETCH(int, cardWidth);
    QFETCH(int, perRow);
    const int columns = StreetTurnRequestScreen::columnsFor(width);
    QCOMPARE(columns, perRow);
    const int height = StreetTurnCardDelegate::cardHeight();
    // Four cards are enough for the widest case: with three columns the card at index 3 is the
    // first of the second row, which the last check reads.
    const QVector<QRect> cards = arrangeCardGrid(width, {height, height, height, height}, nullptr, columns);
    QCOMPARE(cards.first().width(), cardWidth);
    // Cards flow left to right and wrap.
    QCOMPARE(cards.at(perRow - 1).top(), cards.first().top());
    QVERIFY(cards.at(perRow).top() > cards.first().top());
}

// `status` is raw JSON, so that null and the empty string can be told apart on the way in. "Empty"
// in mixed case shows that the colour ignores case while the chip keeps the text as it came.
void TestStreetTurnScreen::statusChip_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("green");

    QTest::addRow("no status: -- in orange") << QByteArray("null") << "--" << false;
    QTest::addRow("an empty status: -- in orange") << QByteArray(R"("")") << "--" << false;
    QTest::addRow("Empty in green") << QByteArray(R"("Empty")") << "Empty" << true;
    QTest::addRow("LOADED in orange") << QByteArray(R"("LOADED")") << "LOADED" << false;
}

void TestStreetTurnScreen::statusChip()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, chip);
    QFETCH(bool, green);
    // Goes from JSON to card without the screen, since text and colour are settled before anything
    // is painted.
    const StreetTurnRequest r = StreetTurnRequest::fromJson(json::parse(R"({"equipmentStatus":)" + status + "}"));
    const StreetTurnCard card = StreetTurnCard::of(r);
    QCOMPARE(card.chip, chip);
    QCOMPARE(card.status, chip);
    // The two comparisons together pin one colour and rule out the other. They would also fail if
    // both statuses shared a colour, as then one of them could not hold.
    QCOMPARE(card.chipColor == streetTurnChipColor(QStringLiteral("EMPTY")), green);
    QCOMPARE(card.chipColor == streetTurnChipColor(QStringLiteral("--")), !green);
}

void TestStreetTurnScreen::sixPlaceholdersOnlyWhilePageOneLoads()
{
    StreetTurnRequestScreen *screen = openScreen();
    auto *model = qobject_cast<PagedCardModel *>(screen->panel()->view()->model());
    QVERIFY(model);

    CannedReply slow = CannedReply::json(200, rows(21));
    // The delay leaves a stretch of time in which the loading state can be observed before the
    // reply ends it.
    slow.delayMs = 300;
    backend().on("POST", kStreetListPath, slow);
    // The task is kept and not waited for, so the checks below run while the reply is outstanding.
    // runTask() later takes it over and sees it through.
    auto more = streetTurnsShown().getMoreStreetTurnRequests();
    QTRY_VERIFY(streetTurnsShown().requests.isBusy());
    // Loading more keeps the cards.
    QVERIFY(!model->showsPlaceholders());
    QCOMPARE(model->rowCount(), 21);
    runTask(std::move(more));
    // 21 cards and another 21. The next load asks for page 1 again, which is where the
    // placeholders stand in for all 42 and a fresh 21 follow.
    QCOMPARE(model->rowCount(), 42);

    auto first = streetTurnsShown().getStreetTurnRequests();
    QTRY_VERIFY(model->showsPlaceholders());
    QCOMPARE(model->rowCount(), StreetTurnRequestScreen::kPlaceholders);
    QCOMPARE(screen->panel()->state(), QStringLiteral("placeholders"));
    runTask(std::move(first));
    QVERIFY(!model->showsPlaceholders());
    QCOMPARE(model->rowCount(), 21);
}

// Besides an error status, three replies arrive with 200 and still can't be used: a number where
// text is expected, a success without any list, and a body that isn't JSON. For those only the
// number of popups is fixed, not their wording.
void TestStreetTurnScreen::aFailedPageOneShowsTheFailureNotTheEmptyView_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("popup"); // empty: any one popup

    QTest::addRow("404") << 404 << QByteArray(R"({"success":false})") << "Failed to load street turn requests";
    QTest::addRow("a row of the wrong shape") << 200 << QByteArray(R"({"data":[{"equipmentNumber":5}]})") << QString();
    QTest::addRow("neither rows nor a list") << 200 << QByteArray(R"({"success":true})") << QString();
    QTest::addRow("no JSON") << 200 << QByteArray("<html>") << QString();
}

void TestStreetTurnScreen::aFailedPageOneShowsTheFailureNotTheEmptyView()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, popup);
    // Has to be in place before the screen opens, since opening it sends the request that is meant
    // to fail.
    backend().on("POST", kStreetListPath, CannedReply::json(status, body));
    StreetTurnRequestScreen *screen = openScreen();
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), 1);
    if (!popup.isEmpty())
        QCOMPARE(popups.first(), popup);
    QCOMPARE(screen->panel()->state(), QStringLiteral("failed"));

    // An answer with no rows is the empty view.
    AppFixture::closeOverlays();
    // Differs from the failing `{"success":true}` above only by its total and its empty list. The
    // list being there is what makes it an answer, and it also shows that the panel recovers from
    // the failed state.
    backend().on("POST", kStreetListPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    runTask(streetTurnsShown().getStreetTurnRequests());
    QTRY_COMPARE(screen->panel()->state(), QStringLiteral("empty"));
    QCOMPARE(screen->countChip()->text(), QStringLiteral("0 / 0"));
}

void TestStreetTurnScreen::filtersOutliveTheScreenUntilSignOut()
{
    StreetTurnRequestScreen *screen = openScreen();
    // Drops the request made by opening, so the count below covers the typing alone.
    backend().clearRequests();
    QTest::keyClicks(screen->equipmentNumberField(), QStringLiteral("MSCU"));
    QTest::keyClicks(screen->shippingLineField(), QStringLiteral("MSC"));
    // Seven keystrokes in two fields are meant to end in one request: each edit starts the 40 ms
    // wait again, and only the last one runs out.
    QTRY_COMPARE(backend().count(kStreetListPath), 1);
    settle();
    QCOMPARE(streetTurnsShown().equipmentNumberController.value(), QStringLiteral("MSCU"));

    // Opened again: the same filters, and page 1 with them.
    backend().clearRequests();
    screen = openScreen();
    QCOMPARE(screen->equipmentNumberField()->text(), QStringLiteral("MSCU"));
    QCOMPARE(screen->shippingLineField()->text(), QStringLiteral("MSC"));
    // Filling the fields from the kept filters must not count as an edit, or a second load would
    // follow the one from opening. The body then names just the filters in use; the size, left
    // empty, doesn't appear in it.
    QCOMPARE(backend().count(kStreetListPath), 1);
    QCOMPARE(backend().lastRequestTo(kStreetListPath).body,
             QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,"equipmentNumber":"MSCU","shippingLine":"MSC"})"));

    // The screen is still open here, so its fields have to follow the controller when sign-out
    // clears it.
    Registry::instance().resetAllForSignOut();
    QCOMPARE(screen->equipmentNumberField()->text(), QString());
    QCOMPARE(screen->shippingLineField()->text(), QString());
}

void TestStreetTurnScreen::theSizeSearchButtonReloadsAtOnce()
{
    StreetTurnRequestScreen *screen = openScreen();
    // Set on the controller and not typed, which shows that the field follows the controller's
    // value.
    streetTurnsShown().sizeController = QStringLiteral("40HC");
    QCOMPARE(screen->sizeField()->text(), QStringLiteral("40HC"));
    backend().clearRequests();
    Timings::forTests().streetTurnFilterDelayMs = 60000; // no edit reloads meanwhile
    tap(screen->sizeSearchButton());
    QTRY_COMPARE(backend().count(kStreetListPath), 1);
    // The single size is sent as a list with one entry.
    QCOMPARE(backend().lastRequestTo(kStreetListPath).body,
             QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,"equipmentSizeList":["40HC"]})"));
}

void TestStreetTurnScreen::theSizeSearchButtonTakesTheWaitingReload_data()
{
    QTest::addColumn<QString>("field"); // the filter typed in before the button

    QTest::addRow("Size") << QStringLiteral("size");
    QTest::addRow("EQ #") << QStringLiteral("equipment");
}

void TestStreetTurnScreen::theSizeSearchButtonTakesTheWaitingReload()
{
    QFETCH(QString, field);
    // Time now moves only by Clock::advance(), so the test decides whether the edit's delay has
    // run out.
    const ClockOverride clock(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    Timings::forTests().streetTurnFilterDelayMs = 400;
    StreetTurnRequestScreen *screen = openScreen();
    backend().clearRequests();
    QLineEdit *edit = field == QLatin1String("size") ? screen->sizeField() : screen->equipmentNumberField();
    QTest::keyClicks(edit, QStringLiteral("40"));
    // 100 of the 400 ms have passed, so the edit's reload is still waiting when the button is
    // tapped.
    Clock::advance(100);
    tap(screen->sizeSearchButton());
    QTRY_COMPARE(backend().count(kStreetListPath), 1);
    settle();
    // The edit's reload would have come now: it does not.
    Clock::advance(1000);
    settle();
    QCOMPARE(backend().count(kStreetListPath), 1);
    // One page of rows: a second load that added to the first would have left 42.
    QCOMPARE(streetTurnsShown().requests.rowCount(), 21);
}

// Each row isolates one reason. "partial" has no deadline and "loaded" has one an hour ahead, so
// neither can be refused for its date, while the first row is EMPTY and fails on its deadline
// alone.
void TestStreetTurnScreen::refusedCardsOpenNoDialog_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("deadlineSecs"); // from the clock's moment; 0: none
    QTest::addColumn<QString>("popup");

    QTest::addRow("a deadline a minute past") << QByteArray("EMPTY") << -60
                                             << "Street Turn Deadline has passed. Please contact admin";
    QTest::addRow("partial") << QByteArray("PARTIAL") << 0 << "Container is not Empty. Do not Street Turn";
    QTest::addRow("loaded") << QByteArray("LOADED") << 3600 << "Container is not Empty. Do not Street Turn";
}

void TestStreetTurnScreen::refusedCardsOpenNoDialog()
{
    QFETCH(QByteArray, status);
    QFETCH(int, deadlineSecs);
    QFETCH(QString, popup);
    // Fixed before the deadline is worked out, so the test and the screen measure from the same
    // noon. With -60 the deadline is 11:59:00, already past.
    const ClockOverride clock(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    const QByteArray deadline =
        deadlineSecs == 0 ? QByteArray("null")
                          : "\"" + DateTimeUtils::toUtcString(Clock::now().addSecs(deadlineSecs)).toUtf8() + "\"";
    // Null alone could also mean that the card never loaded; the exact popup text below rules that
    // out.
    QVERIFY(!openDialogFor(row(1, status, deadline)));
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(openDialogNames(), QStringList{"errorPopup"});
    // The card's button ends in its failed face.
    QVERIFY(m_screen->confirmButton(0));
    QTRY_COMPARE(m_screen->confirmButton(0)->state(), AnimatedButton::State::Error);
}

void TestStreetTurnScreen::theCardButtonShowsHowItEnded_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<AnimatedButton::State>("face");
    QTest::addColumn<QStringList>("dialogs");

    QTest::addRow("refused: FAILED") << QByteArray("LOADED") << AnimatedButton::State::Error
                                     << QStringList{"errorPopup"};
    QTest::addRow("the dialog opened: SUCCESS") << QByteArray("EMPTY") << AnimatedButton::State::Success
                                                << QStringList{"confirmStreetTurnDialog"};
}

void TestStreetTurnScreen::theCardButtonShowsHowItEnded()
{
    QFETCH(QByteArray, status);
    QFETCH(AnimatedButton::State, face);
    QFETCH(QStringList, dialogs);
    // The first card is always EMPTY and only the second has the status under test. Tapping the
    // second shows that the button belongs to the card that was hit and not simply to the first.
    backend().on("POST", kStreetListPath, CannedReply::json(200, R"({"success":true,"totalCount":2,"data":[)"
                                                                     + row(1) + "," + row(2, status) + "]}"));
    StreetTurnRequestScreen *screen = openScreen();
    CardGridView *view = screen->panel()->view();
    QTRY_COMPARE(cardTitles(view).size(), 2);
    // At rest the card paints its button.
    QVERIFY(!screen->confirmButton(1));
    tapConfirm(view, 1);
    AnimatedButton *button = screen->confirmButton(1);
    QVERIFY(button);
    QVERIFY(!screen->confirmButton(0));
    QCOMPARE(button->label(), QStringLiteral("Confirm Street Turn"));
    // The face can be read without haste because init() holds button results for a minute.
    QTRY_COMPARE(button->state(), face);
    QCOMPARE(openDialogNames(), dialogs);
    // It stands on the card's button, and stays with its card when the
    // grid lays the cards out again.
    QVERIFY(button->isVisibleTo(view));
    // Works out the card's place anew on each call, so the same check holds before and after the
    // grid is laid out again.
    const auto onItsCard = [view, button] {
        return button->geometry()
               == StreetTurnCardDelegate::confirmButtonRect(view->visualRect(view->model()->index(1, 0)));
    };
    QVERIFY(onItsCard());
    screen->resize(600, 760);
    QTRY_VERIFY(onItsCard());
    // A page 1 without its request takes it away.
    const QPointer<AnimatedButton> kept(button);
    AppFixture::closeOverlays();
    // Only "eq-1" comes back. The button stood on "eq-2", so it has to be destroyed, which the
    // guarded pointer shows by turning null.
    backend().on("POST", kStreetListPath, CannedReply::json(200, oneRow(row(1))));
    runTask(streetTurnsShown().getStreetTurnRequests());
    QTRY_VERIFY(!kept);
    QVERIFY(!screen->confirmButton(0));
}

// Typing is judged key by key: the "a" is refused and the "3" after it still goes in, giving 123.
// In "1.5.2" the second point is refused, giving 1.52. Pasted text is cut at the first character
// that doesn't fit, so "12a3" leaves 12 and "a2" leaves nothing.
void TestStreetTurnScreen::weightFieldsKeepTheirLeadingNumber_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QTest::addRow("1, 2, a, 3") << QStringList{"1", "2", "a", "3"} << QString() << "123";
    QTest::addRow("1.5.2") << QStringList{"1", ".", "5", ".", "2"} << QString() << "1.52";
    QTest::addRow("pasting 12a3") << QStringList() << "12a3" << "12";
    QTest::addRow("pasting a2") << QStringList() << "a2" << "";
}

void TestStreetTurnScreen::weightFieldsKeepTheirLeadingNumber()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    for (QLineEdit *field : {dialog->maxGrossWeightField(), dialog->tareWeightField()}) {
        for (const QString &key : typed)
            QTest::keyClicks(field, key);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            field->paste();
        }
        QCOMPARE(field->text(), shown);
    }
}

void TestStreetTurnScreen::anEmptyTareSendsNothing()
{
    // The back end would accept the confirmation, so a count of zero below can only mean that the
    // dialog's own check stopped it.
    backend().on("POST", kStreetApprovePath, CannedReply::json(200, R"({"success":true})"));
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->maxGrossWeightField(), QStringLiteral("30480"));
    // The failed face shows for a while only: every face is counted.
    QSignalSpy faces(dialog->submitButton(), &AnimatedButton::stateChanged);
    tap(dialog->submitButton());
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Please enter a valid Tare Weight"});
    QCOMPARE(backend().count(kStreetApprovePath), 0);
    QVERIFY(openConfirmDialog());
    // The spy stores the arguments of each signal as a list, so the state is looked for as a list
    // with one value.
    QTRY_VERIFY(faces.contains(QVariantList{QVariant::fromValue(AnimatedButton::State::Error)}));
}

// A refusal can come as a 200 with `success` false or as a server error, and the dialog must treat
// both alike.
void TestStreetTurnScreen::aRefusalKeepsTheDialogAndItsInputs_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");

    QTest::addRow("refused") << 200 << QByteArray(R"({"success":false,"errors":["Deadline passed"]})");
    QTest::addRow("500") << 500 << QByteArray(R"({"title":"boom"})");
}

void TestStreetTurnScreen::aRefusalKeepsTheDialogAndItsInputs()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    backend().on("POST", kStreetApprovePath, CannedReply::json(status, reply));
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    // Noted before sending, so that a date reset by the refusal would show.
    const QDateTime chosen = dialog->chosen();
    QTest::keyClicks(dialog->maxGrossWeightField(), QStringLiteral("30480"));
    QTest::keyClicks(dialog->tareWeightField(), QStringLiteral("3700"));

    QSignalSpy faces(dialog->submitButton(), &AnimatedButton::stateChanged);
    tap(dialog->submitButton());
    QTRY_VERIFY(faces.contains(QVariantList{QVariant::fromValue(AnimatedButton::State::Error)}));
    QCOMPARE(backend().count(kStreetApprovePath), 1);
    // Compares pointers: the very same dialog must still be open, not a new one put in its place.
    QVERIFY(openConfirmDialog() == dialog);
    QCOMPARE(dialog->chosen(), chosen);
    QCOMPARE(dialog->maxGrossWeightField()->text(), QStringLiteral("30480"));
    QCOMPARE(dialog->tareWeightField()->text(), QStringLiteral("3700"));
    // Cancel is disabled while a request is under way, so it must be usable again after the
    // refusal.
    QVERIFY(dialog->cancelButton()->isEnabled());
}

void TestStreetTurnScreen::aConfirmationClosesTheDialogAndReloads()
{
    backend().on("POST", kStreetApprovePath, CannedReply::json(200, R"({"success":true,"messages":["A","B"]})"));
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmStreetTurnEquipment"))->text(),
             QStringLiteral("MSCU5200001"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmStreetTurnLine"))->text(), QStringLiteral("MSC"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmStreetTurnDate"))->text(),
             dateFormatAMPM().format(dialog->chosen()));
    const QDateTime chosen = dialog->chosen();
    QTest::keyClicks(dialog->maxGrossWeightField(), QStringLiteral("30480"));
    QTest::keyClicks(dialog->tareWeightField(), QStringLiteral("3700.5"));
    // Forgets the load from opening the screen, so the single list request counted at the end is
    // the reload after the confirmation.
    backend().clearRequests();
    // An empty list for the reload makes its effect visible: the panel can reach "empty" only if
    // the new page arrived at the screen.
    backend().on("POST", kStreetListPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    // Created before the tap, so that it is already recording when the message is shown.
    SnackbarLog snackbars;

    tap(dialog->submitButton());
    QTRY_VERIFY(!openConfirmDialog());
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: A, B")));
    settle();
    const auto body = json::parse(backend().lastRequestTo(kStreetApprovePath).body).as_object();
    // The label shows the chosen moment in the display format, while the request carries it as a
    // UTC string.
    QCOMPARE(json::displayText(body.at("streetTurnDate")), DateTimeUtils::toUtcString(chosen));
    // The weights are typed as text but sent as numbers: "30480" becomes 30480.0 and "3700.5"
    // stays 3700.5.
    QCOMPARE(json::serialize(body.at("equipment")),
             QByteArray(R"([{"equipmentId":"eq-1","maxGrossWeight":30480.0,"tareWeight":3700.5}])"));
    QCOMPARE(backend().count(kStreetListPath), 1);
    QTRY_COMPARE(m_screen->panel()->state(), QStringLiteral("empty"));
}

void TestStreetTurnScreen::closingTheDialogMidRequestBreaksNothing()
{
    CannedReply slow = CannedReply::json(200, R"({"success":true})");
    slow.delayMs = 300;
    backend().on("POST", kStreetApprovePath, slow);
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->maxGrossWeightField(), QStringLiteral("30480"));
    QTest::keyClicks(dialog->tareWeightField(), QStringLiteral("3700"));
    SnackbarLog snackbars;

    tap(dialog->submitButton());
    // Makes sure the request is really under way before the dialog is closed; the 300 ms reply
    // leaves the time for it.
    QTRY_VERIFY(streetTurnsShown().isSubmitting.value());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // Cancel is locked during the request but the close button isn't, so the dialog can be gone
    // when the reply comes. The success message must appear regardless.
    tap(dialog->closeButton());
    QTRY_VERIFY(!openConfirmDialog());

    // This reply brings no messages, so the fallback text follows "Success: ".
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: Street turn confirmed")));
    settle();
    QCOMPARE(openDialogNames(), QStringList());
    QCOMPARE(backend().count(kStreetApprovePath), 1);
}

void TestStreetTurnScreen::dateChoice()
{
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    const QDateTime before = dialog->chosen();
    std::optional<QDateTime> answer;
    QList<QDateTime> initials;
    // Stands in for the two picker cards: it records the moment it was offered and returns
    // whatever `answer` holds at that time. Both locals are captured by reference, so they have to
    // outlive each run of pickDateTime().
    dialog->setDateTimePicker([&initials, &answer](QDateTime initial) -> QCoro::Task<std::optional<QDateTime>> {
        initials << initial;
        const std::optional<QDateTime> given = answer;
        co_return given;
    });
    // Cancelled: the box stays.
    runTask(dialog->pickDateTime());
    QCOMPARE(dialog->chosen(), before);
    // 14:07 is shown as 02:07 PM in the label.
    answer = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 0));
    runTask(dialog->pickDateTime());
    QCOMPARE(dialog->chosen(), *answer);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmStreetTurnDate"))->text(),
             QStringLiteral("05 Mar, 2025 - 02:07 PM"));
    // Both runs were offered the old moment: the first changed nothing, and the second was asked
    // before its answer was taken over.
    QCOMPARE(initials, (QList<QDateTime>{before, before}));
}

void TestStreetTurnScreen::datePickerBounds()
{
    const ClockOverride clock(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    // The 45 seconds are there to be dropped: the time card offers 9:30.
    const QDateTime initial(QDate(2026, 6, 1), QTime(9, 30, 45));
    // Left running: the task waits on the date card while the test works it, and gives its result
    // only after the time card is answered.
    auto picking = pickStreetTurnDateTime(initial);
    QWidget *dateCard = openCard(QStringLiteral("streetTurnDatePicker"));
    QVERIFY(dateCard);
    auto *calendar = dateCard->findChild<QCalendarWidget *>(QStringLiteral("streetTurnCalendar"));
    QVERIFY(calendar);
    QCOMPARE(calendar->minimumDate(), QDate(2025, 1, 1));
    // The upper bound is today by the overridden clock.
    QCOMPARE(calendar->maximumDate(), QDate(2026, 6, 10));
    QCOMPARE(calendar->selectedDate(), initial.date());
    // The month shows whole: its seven columns fit the card.
    calendar->setSelectedDate(QDate(2026, 6, 10));
    tap(dateCard->findChild<QPushButton *>(QStringLiteral("streetTurnDateOk")));

    QWidget *timeCard = nullptr;
    // The inner parentheses mark the assignment as intended. It is repeated with each poll until
    // the time card has replaced the date card.
    QTRY_VERIFY((timeCard = openCard(QStringLiteral("streetTurnTimePicker"))));
    auto *time = timeCard->findChild<QTimeEdit *>(QStringLiteral("streetTurnTime"));
    QCOMPARE(time->time(), QTime(9, 30));
    // A later time of today is taken.
    time->setTime(QTime(23, 59, 30));
    tap(timeCard->findChild<QPushButton *>(QStringLiteral("streetTurnTimeOk")));
    // 23:59:30 comes back as 23:59:00, since the picker works in whole minutes. It is also later
    // than the clock's noon, so only the day is bounded and not the time.
    QCOMPARE(runTask(std::move(picking)), std::optional<QDateTime>(QDateTime(QDate(2026, 6, 10), QTime(23, 59, 0))));

    // A day picked and the time cancelled keeps nothing.
    auto again = pickStreetTurnDateTime(initial);
    tap(openCard(QStringLiteral("streetTurnDatePicker"))->findChild<QPushButton *>(QStringLiteral("streetTurnDateOk")));
    QTRY_VERIFY(openCard(QStringLiteral("streetTurnTimePicker")));
    tap(openCard(QStringLiteral("streetTurnTimePicker"))
            ->findChild<QPushButton *>(QStringLiteral("streetTurnPickerCancel")));
    QCOMPARE(runTask(std::move(again)), std::optional<QDateTime>());
}

void TestStreetTurnScreen::theDatePickerShowsTheWholeMonth()
{
    // In the application's own look, whose day cells are wider than the
    // toolkit's.
    theme::apply(*qobject_cast<QApplication *>(QApplication::instance()));
    // The style sheet belongs to the application, which outlives this test. The guard clears it
    // even when a check returns early, so later tests don't run in another look.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    m_app->window().show();
    // Widget sizes mean something only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    ConfirmStreetTurnDialog *dialog = openDialogFor(row(1));
    QVERIFY(dialog);
    auto picking = pickStreetTurnDateTime(dialog->chosen());
    QWidget *dateCard = nullptr;
    QTRY_VERIFY((dateCard = openCard(QStringLiteral("streetTurnDatePicker"))));
    // This is the name Qt gives the table inside QCalendarWidget, so the lookup depends on the
    // toolkit's internals; the check below would catch a change of name.
    auto *days = dateCard->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    // All seven columns show: the days never scroll sideways.
    QTRY_VERIFY(days->isVisible() && days->viewport()->width() > 0);
    // A scroll bar whose maximum is 0 has nowhere to go, which means the columns fit the viewport.
    QCOMPARE(days->horizontalScrollBar()->maximum(), 0);
    // Ends the pending task before the test returns; cancelling at the date card gives an empty
    // result and no time card is needed.
    tap(dateCard->findChild<QPushButton *>(QStringLiteral("streetTurnPickerCancel")));
    QCOMPARE(runTask(std::move(picking)), std::optional<QDateTime>());
}

// Provides main() with a QApplication and runs the slots. The include after it is needed because a
// class with Q_OBJECT is defined in this source file, so its generated code has to be compiled
// here.
QTEST_MAIN(TestStreetTurnScreen)

#include "tst_street_turn_screen.moc"
