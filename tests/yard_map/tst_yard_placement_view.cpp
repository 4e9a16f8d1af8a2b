// The Yard Placement screen: its chip through the yard map's loads and the
// live channel of the npm socket.io server (tests/peers), a killed and
// restarted server, sign-out, a second visit; the 3D map button; the two
// panels and their switch. The channel tests are skipped, saying why, when
// Node.js or the npm packages are missing (a failure when CI is set).

#include "app_fixture.h"
#include "socket_io_peer.h"
#include "task_runner.h"

#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/section_failure.h"
#include "controller/yard_map/yard_map_controller.h"
#include "services/auth/auth_service.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/timings.h"
#include "utils/turn_queue.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/yard_map/find_placements_panel.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/slot_picker.h"
#include "widgets/yard_map/tab_switch.h"
#include "widgets/yard_map/yard_placement_bar.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kWait = 15000;
using Shown = LoadingChip::Shown;

QJsonObject placement(const QString &id, const QString &yard, int bay, int row)
{
    return QJsonObject{{QStringLiteral("_id"), id},
                       {QStringLiteral("containerNumber"), QStringLiteral("CONT") + id},
                       {QStringLiteral("yard"), yard},
                       {QStringLiteral("bayNumber"), bay},
                       {QStringLiteral("position"), QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("tier"), 1}}},
                       {QStringLiteral("isInPosition"), true}};
}

QJsonObject bay(const QString &id, int number)
{
    return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("bayNumber"), number}, {QStringLiteral("numberOfRows"), 4}};
}

QJsonObject command(const char *name, QJsonObject rest = {})
{
    rest.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return rest;
}

// Receives what the screen asks the system to open in the browser.
class BrowserLog : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Every change of the chip, as "Loading yard data…", "Live" or "" (nothing).
class ChipLog : public QObject
{
public:
    explicit ChipLog(LoadingChip *chip)
    {
        connect(chip, &LoadingChip::shownChanged, this, [this](Shown, const QString &text) { texts << text; });
    }
    QStringList texts;
};

// The yard every test starts from: two bays of EASTPIER and one placement.
QJsonArray seededSpots()
{
    return QJsonArray{bay(QStringLiteral("b3"), 3), bay(QStringLiteral("b1"), 1)};
}

QJsonArray seededPlacements()
{
    return QJsonArray{placement(QStringLiteral("p1"), QStringLiteral("EASTPIER"), 1, 1)};
}

} // namespace

class TestYardPlacementView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void chipByLoadsAndChannel_data();
    void chipByLoadsAndChannel();
    void threeDButton_data();
    void threeDButton();
    void panesComeInTheTurnsAfterTheScreen_data();
    void panesComeInTheTurnsAfterTheScreen();
    void panesKeepTheirStateAcrossTabs();
    void locationChipFollowsTheCurrentYard();

    void firstVisitGoesLiveAndShowsChanges_data();
    void firstVisitGoesLiveAndShowsChanges();
    void killedServerFallsBackToRestAndComesBackLive();
    void signOutClosesTheChannelForGood();
    void channelRefusedFallsBackToRestWithoutLive();
    void notLiveOverRestSaysSo_data();
    void notLiveOverRestSaysSo();
    void loadFailedWhileAwayIsToldOnOpening();
    void floodOfNewPlacementIds();

private:
    bool startPeer(QStringList options = {});
    // The scheme the application is given for the peer's address
    // ("https" against the peer's plain http: a TLS handshake that fails).
    QString m_scheme;
    YardPlacementView *openView();
    bool seed(SocketIoPeer &peer);

    std::unique_ptr<SocketIoPeer> m_peer;
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<YardPlacementView> m_view;
};

#define START_PEER(...)                                                                                          \
    do {                                                                                                         \
        if (!SocketIoPeer::missing().isEmpty() && !qEnvironmentVariableIsSet("CI"))                              \
            QSKIP(qPrintable(SocketIoPeer::missing()));                                                          \
        if (!SocketIoPeer::missing().isEmpty())                                                                  \
            qFatal("%s", qPrintable(SocketIoPeer::missing()));                                                   \
        QVERIFY(startPeer(__VA_ARGS__));                                                                         \
    } while (false)

void TestYardPlacementView::initTestCase()
{
    Timings::forTests().placementFirstReconnectMs = 20;
    Timings::forTests().placementMaxReconnectMs = 100;
}

void TestYardPlacementView::init()
{
    m_peer = std::make_unique<SocketIoPeer>();
    // The REST fall-back waits for nothing a test does not ask for.
    Timings::forTests().placementRestFallbackMs = 600000;
    qunsetenv("YARD_YARD_MAPPING_URL");
    qunsetenv("YARD_THREE_D_YARD_MAP_URL");
}

void TestYardPlacementView::cleanup()
{
    m_scheme.clear();
    setShownSection(QString());
    m_view.reset();
    m_app.reset();
    m_peer.reset();
    qunsetenv("YARD_YARD_MAPPING_URL");
    qunsetenv("YARD_THREE_D_YARD_MAP_URL");
}

bool TestYardPlacementView::seed(SocketIoPeer &peer)
{
    const qsizetype before = peer.of(QStringLiteral("done")).size();
    peer.send(command("state", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                {QStringLiteral("spots"), seededSpots()},
                                {QStringLiteral("placements"), seededPlacements()}}));
    return QTest::qWaitFor([&] { return peer.of(QStringLiteral("done")).size() == before + 1; }, kWait);
}

bool TestYardPlacementView::startPeer(QStringList options)
{
    if (!m_peer->start(options))
        return false;
    if (!QTest::qWaitFor([&] { return m_peer->port() != 0; }, kWait))
        return false;
    QUrl address = m_peer->url();
    if (!m_scheme.isEmpty())
        address.setScheme(m_scheme);
    qputenv("YARD_YARD_MAPPING_URL", address.toString().toUtf8());
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    return seed(*m_peer);
}

YardPlacementView *TestYardPlacementView::openView()
{
    m_view = std::make_unique<YardPlacementView>();
    m_view->resize(1280, 800);
    m_view->show();
    // The panes come in the turns after the screen.
    if (!QTest::qWaitFor([this] { return m_view->isBuilt(); }, kWait))
        qWarning("the panes of the screen did not come");
    return m_view.get();
}

void TestYardPlacementView::chipByLoadsAndChannel_data()
{
    QTest::addColumn<bool>("loadingSpots");
    QTest::addColumn<bool>("loadingPlacements");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QString>("text");
    const QString both = QStringLiteral("Loading yard data…");
    QTest::addRow("both loading") << true << true << false << false << Shown::Loading << both;
    QTest::addRow("both loading while live") << true << true << true << false << Shown::Loading << both;
    QTest::addRow("spots loading") << true << false << false << false << Shown::Loading << QStringLiteral("Loading spots…");
    QTest::addRow("placements loading") << false << true << true << false << Shown::Loading << QStringLiteral("Loading placements…");
    QTest::addRow("placements loading, channel refused") << false << true << false << true << Shown::Loading
                                                         << QStringLiteral("Loading placements…");
    QTest::addRow("live") << false << false << true << false << Shown::Live << QStringLiteral("Live");
    QTest::addRow("idle, no channel") << false << false << false << false << Shown::Nothing << QString();
    QTest::addRow("loaded over REST, channel refused") << false << false << false << true << Shown::NotLive
                                                       << QStringLiteral("Not live");
}

void TestYardPlacementView::chipByLoadsAndChannel()
{
    QFETCH(bool, loadingSpots);
    QFETCH(bool, loadingPlacements);
    QFETCH(bool, live);
    QFETCH(bool, unavailable);
    QFETCH(Shown, shown);
    QFETCH(QString, text);
    LoadingChip chip;
    chip.show();
    // From another state, so that every row is a change.
    chip.setInputs(false, false, !(shown == Shown::Live));
    chip.setInputs(loadingSpots, loadingPlacements, live, unavailable);
    QCOMPARE(chip.shown(), shown);
    QCOMPARE(chip.shownText(), text);
    QCOMPARE(chip.toolTip().isEmpty(), shown != Shown::Live && shown != Shown::NotLive);
    // The space it takes grows to the pill and its gap, or shrinks to nothing.
    QTRY_COMPARE_WITH_TIMEOUT(chip.sizeHint().width(),
                              shown == Shown::Nothing ? 0 : chip.pillSize().width() + LoadingChip::kLeadingGap, kWait);
}

void TestYardPlacementView::threeDButton_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::addRow("https") << QStringLiteral("https://map.example.test/yard3d") << true;
    QTest::addRow("http") << QStringLiteral("http://map.example.test/yard3d") << true;
    QTest::addRow("not set") << QString() << false;
    QTest::addRow("a file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::addRow("a program") << QStringLiteral("javascript:alert(1)") << false;
    QTest::addRow("no host") << QStringLiteral("https://") << false;
}

void TestYardPlacementView::threeDButton()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    qputenv("YARD_THREE_D_YARD_MAP_URL", address.toUtf8());
    m_app = std::make_unique<AppFixture>();
    BrowserLog browser;
    for (const char *scheme : {"https", "http", "file", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    YardPlacementView *view = openView();
    tap(view->threeDButton());
    for (const char *scheme : {"https", "http", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    if (opens) {
        // The address as it stands: no yard, no container.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(address)});
        QVERIFY(errorPopupMessages().isEmpty());
    } else {
        QVERIFY(browser.opened.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(errorPopupMessages(), QStringList{QStringLiteral("Could not open the 3D yard map.")}, kWait);
    }
}

void TestYardPlacementView::panesComeInTheTurnsAfterTheScreen_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("New Placement") << 0;
    QTest::newRow("Find Placements chosen before the panes came") << 1;
}

// The tap that opens the screen builds its bar and switch only; the New
// Placement pane comes in the next turn, the hidden Find Placements one once
// the screen has been shown a while, or at once when its tab is chosen; a
// tab chosen before the panes came is the one they show.
void TestYardPlacementView::panesComeInTheTurnsAfterTheScreen()
{
    QFETCH(int, tab);
    m_app = std::make_unique<AppFixture>();
    m_view = std::make_unique<YardPlacementView>();
    YardPlacementView *view = m_view.get();
    QVERIFY(view->tabSwitch() && view->loadingChip() && view->locationChip());
    QVERIFY(!view->isBuilt());
    QVERIFY(!view->pane(0) && !view->pane(1) && !view->newPlacementPanel() && !view->findPanel());
    if (tab == 1) {
        // The chosen pane is built at once.
        view->setTab(tab);
        QVERIFY(view->findPanel() && view->panel(1) == view->findPanel());
        QVERIFY(!view->newPlacementPanel());
    }
    QCOMPARE(view->tabSwitch()->index(), tab);

    // One turn: the next piece of the screen's work.
    QVERIFY(runNextTurn());
    QVERIFY(view->pane(0) && view->newPlacementPanel() && view->panel(0) == view->newPlacementPanel());
    QCOMPARE(view->findPanel() != nullptr, tab == 1);
    // The New Placement slot section comes in a turn of its own, under the
    // lookup area, with its picker.
    NewPlacementPanel *form = view->newPlacementPanel();
    QVERIFY(!form->slotSection() && !form->slotPicker());
    QVERIFY(runNextTurn());
    QVERIFY(form->slotSection() && form->slotPicker());
    QVERIFY(form->slotSection()->isAncestorOf(form->slotPicker()));
    QCOMPARE(form->slotSection()->parentWidget(), form->lookupArea()->parentWidget());
    const auto *column = static_cast<QBoxLayout *>(form->lookupArea()->parentWidget()->layout());
    QCOMPARE(column->indexOf(form->slotSection()), column->indexOf(form->lookupArea()) + 1);
    // Not shown: nothing more comes.
    while (runNextTurn()) {
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(view->isBuilt(), tab == 1);

    view->resize(1280, 800);
    view->show();
    QTRY_VERIFY_WITH_TIMEOUT(view->isBuilt(), kWait);
    QCOMPARE(view->panel(1), view->findPanel());
    QCOMPARE(view->pane(0)->isShown(), tab == 0);
    QCOMPARE(view->pane(1)->isShown(), tab == 1);
    QWidget *shown = view->panel(tab);
    QWidget *hidden = view->panel(1 - tab);
    QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible() && view->pane(0)->isSettled() && view->pane(1)->isSettled(), kWait);
    QVERIFY(!hidden->isVisible());
    QVERIFY(view->pane(tab)->isEnabled() && !view->pane(1 - tab)->isEnabled());
    // The shown pane stands over the other (last among its siblings) and in
    // its place.
    const QWidgetList panes = view->pane(0)->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(panes.size(), 2);
    QCOMPARE(panes.last(), view->pane(tab));
    QCOMPARE(shown->geometry(), view->pane(tab)->rect());

    // The other tab chosen: its pane shows in place.
    view->setTab(1 - tab);
    QTRY_VERIFY_WITH_TIMEOUT(hidden->isVisible() && view->pane(0)->isSettled() && view->pane(1)->isSettled(), kWait);
    QVERIFY(!shown->isVisible());
    QCOMPARE(hidden->geometry(), view->pane(1 - tab)->rect());
}

void TestYardPlacementView::panesKeepTheirStateAcrossTabs()
{
    m_app = std::make_unique<AppFixture>();
    YardPlacementView *view = openView();
    QVERIFY(view->isBuilt());
    // What a form holds while the other panel is shown.
    QLineEdit *field = view->newPlacementPanel()->numberField();
    QTest::keyClicks(field, QStringLiteral("mscu-1234567"));
    field->setFocus();
    QVERIFY(view->pane(0)->isShown());
    QVERIFY(!view->pane(1)->isShown());
    QVERIFY(!view->findPanel()->isVisible());

    // A tap on the second segment shows Find Placements.
    TabSwitch *tabs = view->tabSwitch();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center());
    QCOMPARE(view->tab(), 1);
    QCOMPARE(tabs->index(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(view->pane(0)->isSettled() && view->pane(1)->isSettled(), kWait);
    QVERIFY(view->pane(1)->isShown() && view->findPanel()->isVisible());
    // What its filter holds stays while the other panel is shown.
    QTest::keyClicks(view->findPanel()->containerField(), QStringLiteral("tcku"));
    // The hidden form takes no focus and no taps, and keeps what it holds.
    QVERIFY(!view->panel(0)->isVisible());
    QVERIFY(!field->hasFocus());
    QVERIFY(!view->pane(0)->isEnabled());
    QVERIFY(view->pane(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(field->text(), QStringLiteral("MSCU1234567"));
    // A tap on the selected segment changes nothing.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center());
    QCOMPARE(view->tab(), 1);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(0).center());
    QCOMPARE(view->tab(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(view->pane(0)->isSettled() && view->pane(1)->isSettled(), kWait);
    QVERIFY(view->panel(0)->isVisible() && !view->findPanel()->isVisible());
    QCOMPARE(view->panel(0)->findChild<QLineEdit *>(QStringLiteral("containerNumberField")), field);
    QCOMPARE(field->text(), QStringLiteral("MSCU1234567"));
    QCOMPARE(view->panel(0)->findChild<QLabel *>(QStringLiteral("newPlacementTitle"))->text(), QStringLiteral("New Placement"));
    QCOMPARE(view->findPanel()->containerField()->text(), QStringLiteral("tcku"));
    QCOMPARE(view->findPanel()->finder().containerText(), QStringLiteral("tcku"));
    // The panel stands back in its place.
    QCOMPARE(view->panel(0)->geometry(), view->pane(0)->rect());
}

void TestYardPlacementView::locationChipFollowsTheCurrentYard()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    YardPlacementView *view = openView();
    QCOMPARE(view->locationChip()->location(), QStringLiteral("QUAV"));
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_COMPARE_WITH_TIMEOUT(view->locationChip()->location(), QStringLiteral("BAYSIDE"), kWait);
}

// The screen goes live the same way whether the server takes the WebSocket or
// refuses it and the channel stays on long-polling.
void TestYardPlacementView::firstVisitGoesLiveAndShowsChanges_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::newRow("websocket") << QStringList{};
    QTest::newRow("websocket refused: polling") << QStringList{QStringLiteral("--polling-only")};
}

void TestYardPlacementView::firstVisitGoesLiveAndShowsChanges()
{
    QFETCH(QStringList, serverOptions);
    START_PEER(serverOptions);
    // The hidden Find Placements pane is built in the turn after the show,
    // before the channel can answer.
    TimingsOverride timings;
    timings->placementFindPaneMs = 0;
    YardMapController &map = YardMapController::to();
    m_view = std::make_unique<YardPlacementView>();
    ChipLog chip(m_view->loadingChip());
    // Nothing opens before the screen is shown.
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 0);
    m_view->show();
    QVERIFY(QTest::qWaitFor([this] { return m_view->isBuilt(); }, kWait));
    QTRY_VERIFY_WITH_TIMEOUT(m_view->loadingChip()->shown() == Shown::Live, kWait);
    // Both loads first, then live, and nothing in between that says otherwise.
    QCOMPARE(chip.texts.first(), QStringLiteral("Loading yard data…"));
    QCOMPARE(chip.texts.last(), QStringLiteral("Live"));
    QVERIFY(!chip.texts.contains(QString()));
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 1);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 1);
    QVERIFY(m_app->backend().requests().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 1 placement in position (live)"), kWait);
    // Find Placements, not shown yet, lets the map's changes wait; shown,
    // it has them.
    QVERIFY(m_view->findPanel()->finder().isBehind());
    QCOMPARE(m_view->findPanel()->title(), QStringLiteral("0 placements"));
    m_view->setTab(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->findPanel()->title(), QStringLiteral("1 placement"), kWait);
    QCOMPARE(m_view->findPanel()->subtitle(), QStringLiteral("EASTPIER · live"));

    // An upsert and a removal reach both panels.
    m_peer->send(command("upsert", {{QStringLiteral("placement"), placement(QStringLiteral("p2"), QStringLiteral("EASTPIER"), 3, 2)}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 2 placements in position (live)"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->findPanel()->title(), QStringLiteral("2 placements"), kWait);
    m_peer->send(command("remove", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")}, {QStringLiteral("id"), QStringLiteral("p1")}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 1 placement in position (live)"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->findPanel()->title(), QStringLiteral("1 placement"), kWait);
    QCOMPARE(m_view->findPanel()->results()->tableModel()->rowCount(), 1);
    QCOMPARE(map.placements.value().size(), 1);

    // Leaving the section keeps the channel; coming back opens nothing new.
    m_view.reset();
    QVERIFY(map.realtimeConnected.value());
    YardPlacementView *again = openView();
    QCOMPARE(again->loadingChip()->shown(), Shown::Live);
    QCOMPARE(again->tab(), 0);
    const qsizetype done = m_peer->of(QStringLiteral("done")).size();
    m_peer->send(command("state", {{QStringLiteral("yard"), QStringLiteral("QUAV")}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("done")).size(), done + 1, kWait);
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 1);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 1);
}

void TestYardPlacementView::killedServerFallsBackToRestAndComesBackLive()
{
    START_PEER();
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}, {"bayNumber": 3}])"));
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    YardPlacementView *view = openView();
    QTRY_VERIFY_WITH_TIMEOUT(view->loadingChip()->shown() == Shown::Live, kWait);
    ChipLog chip(view->loadingChip());

    const int port = m_peer->port();
    m_peer->kill();
    // The drop reloads the map over REST: the chip loads, then says the map
    // is not live.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->backend().requestsTo(QStringLiteral("/spots")).size() == 1
                                 && m_app->backend().requestsTo(QStringLiteral("/placements")).size() == 1,
                             kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!chip.texts.isEmpty() && chip.texts.last() == QStringLiteral("Not live"), kWait);
    QCOMPARE(chip.texts.first(), QStringLiteral("Loading yard data…"));
    QCOMPARE(view->loadingChip()->shown(), Shown::NotLive);
    QVERIFY(!chip.texts.contains(QStringLiteral("Live")));
    QTRY_COMPARE_WITH_TIMEOUT(view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 0 placements in position"), kWait);

    // The server comes back where it was, holding the yard from its start
    // (the channel may find it before any command could reach it): the
    // channel finds it by itself, asks for the yard once, and the map is live
    // again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString seedFile = dir.filePath(QStringLiteral("seed.json"));
    {
        QFile file(seedFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QJsonObject eastPier{{QStringLiteral("spots"), seededSpots()},
                                   {QStringLiteral("placements"), seededPlacements()}};
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("EASTPIER"), eastPier}}).toJson());
    }
    m_peer->lines.clear();
    QVERIFY(m_peer->start({QStringLiteral("--seed"), seedFile}, port));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->port(), port, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(view->loadingChip()->shown() == Shown::Live, kWait);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 1 placement in position (live)"), kWait);
}

void TestYardPlacementView::signOutClosesTheChannelForGood()
{
    START_PEER();
    YardPlacementView *view = openView();
    QTRY_VERIFY_WITH_TIMEOUT(view->loadingChip()->shown() == Shown::Live, kWait);
    YardMapController &map = YardMapController::to();

    runTask(AuthService::logout());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("disconnected")).size(), 1, kWait);
    QVERIFY(!map.realtime().isOpen());
    QVERIFY(!map.realtimeConnected.value());
    QVERIFY(map.spots.value().isEmpty() && map.placements.value().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(view->loadingChip()->shown(), Shown::Nothing, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(view->mapSummary(), QStringLiteral("No yard data for EASTPIER is loaded."), kWait);
    // Whatever the server does next, nobody comes back: a round trip
    // through it sees one connection only.
    const qsizetype done = m_peer->of(QStringLiteral("done")).size();
    m_peer->send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                                  {QStringLiteral("args"), QJsonArray{placement(QStringLiteral("p7"), QStringLiteral("EASTPIER"), 1, 2)}}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("done")).size(), done + 1, kWait);
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 1);
    QVERIFY(map.placements.value().isEmpty());
}

void TestYardPlacementView::channelRefusedFallsBackToRestWithoutLive()
{
    START_PEER({QStringLiteral("--token"), QStringLiteral("someone-else")});
    Timings::forTests().placementRestFallbackMs = 50;
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 4}])"));
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    m_view = std::make_unique<YardPlacementView>();
    ChipLog chip(m_view->loadingChip());
    m_view->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_app->backend().requestsTo(QStringLiteral("/placements")).size() == 1, kWait);
    // Loaded over REST and not live: the chip says so.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->loadingChip()->shown(), Shown::NotLive, kWait);
    QCOMPARE(chip.texts.first(), QStringLiteral("Loading yard data…"));
    QCOMPARE(chip.texts.last(), QStringLiteral("Not live"));
    QVERIFY(!chip.texts.contains(QStringLiteral("Live")));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->mapSummary(), QStringLiteral("EASTPIER: 1 bay, 0 placements in position"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() >= 1, kWait);
}

// Whenever the map is not live and what it shows came over REST, the chip
// says "Not live": the server ended the session (and takes the token no
// more), the server is away for a restart, the token is refused from the
// start, the TLS handshake fails.
void TestYardPlacementView::notLiveOverRestSaysSo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("liveFirst");
    QTest::newRow("the server ends the session") << QStringLiteral("session") << true;
    QTest::newRow("a restart window") << QStringLiteral("restart") << true;
    QTest::newRow("a refused token") << QStringLiteral("token") << false;
    QTest::newRow("a failed TLS handshake") << QStringLiteral("tls") << false;
}

void TestYardPlacementView::notLiveOverRestSaysSo()
{
    QFETCH(QString, how);
    QFETCH(bool, liveFirst);
    if (how == QLatin1String("tls"))
        m_scheme = QStringLiteral("https");
    START_PEER(how == QLatin1String("token") ? QStringList{QStringLiteral("--token"), QStringLiteral("someone-else")}
                                             : QStringList{});
    if (!liveFirst)
        Timings::forTests().placementRestFallbackMs = 50;
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}, {"bayNumber": 3}])"));
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    YardPlacementView *view = openView();
    ChipLog chip(view->loadingChip());
    if (liveFirst) {
        QTRY_COMPARE_WITH_TIMEOUT(view->loadingChip()->shown(), Shown::Live, kWait);
        if (how == QLatin1String("session")) {
            // The server ends every session and takes the token no more.
            m_peer->send(command("allow", {{QStringLiteral("token"), QStringLiteral("someone-else")}}));
            m_peer->send(command("drop"));
        } else {
            m_peer->kill();
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_app->backend().requestsTo(QStringLiteral("/spots")).size() == 1
                                 && m_app->backend().requestsTo(QStringLiteral("/placements")).size() == 1,
                             kWait);
    QTRY_COMPARE_WITH_TIMEOUT(view->loadingChip()->shown(), Shown::NotLive, kWait);
    QCOMPARE(view->loadingChip()->shownText(), QStringLiteral("Not live"));
    QVERIFY(!view->loadingChip()->toolTip().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(view->mapSummary(), QStringLiteral("EASTPIER: 2 bays, 0 placements in position"), kWait);
    // It stays so while the channel keeps trying: where the server is
    // there to see them, two more refused attempts come and go.
    if (how == QLatin1String("session") || how == QLatin1String("token")) {
        const qsizetype tries = m_peer->of(QStringLiteral("handshake")).size();
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() >= tries + 2, kWait);
    }
    QCOMPARE(view->loadingChip()->shown(), Shown::NotLive);
    QCOMPARE(m_app->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
}

// A load of the map that failed while the operator was in another section
// told nothing then: the screen tells it when it opens, and Find
// Placements says the placements could not be loaded, never that the yard
// has none.
void TestYardPlacementView::loadFailedWhileAwayIsToldOnOpening()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(404, R"({"message": "no such yard"})"));
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(404, R"({"message": "no placements today"})"));
    setShownSection(QStringLiteral("Dashboard"));
    runTask(YardMapController::to().refreshAll());
    showToldNotices();
    QVERIFY(errorPopupMessages().isEmpty());

    setShownSection(QString::fromLatin1(sections::kYardPlacement));
    YardPlacementView *view = openView();
    QCOMPARE(view->failureText(),
             QStringLiteral("The yard map of EASTPIER could not be loaded.\nBays: no such yard\nPlacements: no placements today"));
    view->setTab(1);
    FindPlacementsPanel *find = view->findPanel();
    QTRY_VERIFY_WITH_TIMEOUT(find->isVisible(), kWait);
    QVERIFY(find->state() != QStringLiteral("empty-yard"));
    QVERIFY(!find->message().contains(QLatin1String("No placements in")));
    // Still told after the screen's own queued first turns.
    QCoreApplication::processEvents();
    QVERIFY(view->failureText().contains(QLatin1String("Placements: no placements today")));

    // A load that ends well puts the line away.
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}])"));
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    runTask(YardMapController::to().refreshAll());
    QTRY_VERIFY_WITH_TIMEOUT(view->failureText().isEmpty(), kWait);
}

// A flood of placement upserts (10,000 a second, the odd ones new ids) from
// the npm socket.io server onto a yard of 5,000, with the New Placement
// pane open on a bay: the map holds at most kMaxPlacements of the yard;
// past that it is not live, loads over REST once, and the chip says so.
// (bench_yard_map_live measures its memory and longest UI turn.)
void TestYardPlacementView::floodOfNewPlacementIds()
{
    START_PEER();
    constexpr int kFilled = 5000;
    constexpr int kUpserts = 30000;
    constexpr int kStreamMs = 3000;
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 60}])"));
    m_app->backend().on("GET", QStringLiteral("/placements"), [](const RecordedRequest &request) {
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        QByteArray data = "[";
        for (int i = (page - 1) * 200; i < std::min(600, page * 200); ++i) {
            if (data.size() > 1)
                data += ',';
            data += QStringLiteral(R"({"_id":"rest-%1","containerNumber":"RSTU%1","yard":"EASTPIER","bayNumber":1,)"
                                   R"("position":{"row":%2,"tier":%3}})")
                        .arg(i)
                        .arg(1 + i % 60)
                        .arg(1 + i / 60)
                        .toUtf8();
        }
        return CannedReply::json(200, R"({"data":)" + data + "]}");
    });
    const qsizetype done = m_peer->of(QStringLiteral("done")).size();
    m_peer->send(command("fill", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                  {QStringLiteral("count"), kFilled},
                                  {QStringLiteral("bays"), 40}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("done")).size(), done + 1, kWait);
    YardPlacementView *view = openView();
    YardMapController &map = YardMapController::to();
    QTRY_VERIFY_WITH_TIMEOUT(view->loadingChip()->shown() == Shown::Live && map.placements.value().size() == kFilled,
                             kWait);
    // The pane's picker stands on a bay and a row: it reads the map each turn.
    SlotPicker *picker = view->newPlacementPanel()->slotPicker();
    picker->chooseBay(1);
    picker->chooseRow(2);

    const qsizetype streamedBefore = m_peer->of(QStringLiteral("streamed")).size();
    m_peer->send(command("stream", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                    {QStringLiteral("count"), kUpserts},
                                    {QStringLiteral("ms"), kStreamMs}}));
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("streamed")).size() > streamedBefore, 120000);
    // The map has taken in enough of it to pass its bound, and the REST
    // load that follows is over (a slow build takes the flood in later).
    QTRY_VERIFY_WITH_TIMEOUT(!map.realtimeConnected.value() && !map.loadingPlacements() && !map.loadingSpots()
                                 && !m_app->backend().requestsTo(QStringLiteral("/placements")).isEmpty(),
                             120000);
    const qsizetype held = map.placements.value().size();
    QVERIFY(held <= YardMapController::kMaxPlacements);
    // Past the bound: not live, one REST load, and the chip says so.
    QVERIFY(!map.realtimeConnected.value());
    QCOMPARE(m_app->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
    QCOMPARE(held, 600);
    QTRY_COMPARE_WITH_TIMEOUT(view->loadingChip()->shown(), Shown::NotLive, kWait);
}

QTEST_MAIN(TestYardPlacementView)
#include "tst_yard_placement_view.moc"
