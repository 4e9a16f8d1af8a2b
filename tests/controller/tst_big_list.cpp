// A paged list whose server sends far more rows than a page asks for: the
// reply is read while the UI thread goes on turning, and the list keeps no
// more rows than its bound, tells that it cut them and asks for no more.

#include "app_fixture.h"
#include "task_list_support.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "controller/paged_list.h"
#include "net/api.h"
#include "services/task_list/task_list_service.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/theme.h"

#include <QNetworkAccessManager>
#include <QLabel>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace yard;
using namespace yard::test;

class TestBigList;

namespace {

const QString kListPath = QString::fromLatin1(TaskListService::kInboundPath);

QCoro::Task<InboundTaskModel> fetchRows(int page)
{
    auto call = TaskListService::getInboundTaskPaginated(InboundTaskFilter{}, page);
    co_return co_await std::move(call);
}

using List = PagedList<InboundTaskModel, TestBigList>;

// An inbound row without its cargo, bookings, pictures and inspections.
boost::json::object row(int n)
{
    boost::json::object out = inboundRowJson(n);
    for (const char *list : {"cargo", "transloadBookings", "pictures", "inspections"})
        out[list] = boost::json::array{};
    return out;
}

} // namespace

class TestBigList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void longReplyIsReadWhileTheLoopTurns();
    void pagesAddPastOneRepliesBound();
    void theOperatorIsToldTheListIsCut();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<List> m_list;
};

void TestBigList::init()
{
    m_app = std::make_unique<AppFixture>();
    PagedListOptions options;
    options.name = QStringLiteral("big rows");
    options.path = kListPath;
    m_list = std::make_unique<List>(std::move(options), &fetchRows);
}

void TestBigList::cleanup()
{
    m_list.reset();
    AppFixture::closeOverlays();
    m_app.reset();
}

// One reply of 50,000 rows where 21 were asked for: once the client has the
// whole reply, the UI thread still turns before the rows land (they are read
// on a worker), and the list keeps its first kMaxRows.
void TestBigList::longReplyIsReadWhileTheLoopTurns()
{
    constexpr int kRows = 50000;
    const QByteArray body = pageJson(&row, 1, kRows);
    m_app->backend().queue("POST", kListPath, CannedReply::json(200, body));

    bool received = false;
    int turnsAfterReceipt = 0;
    // The connections end with this case: they hold its locals.
    QObject watching;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, &watching, [&] {
        if (received && m_list->isBusy())
            ++turnsAfterReceipt;
    });
    connect(Api::instance().network(), &QNetworkAccessManager::finished, &watching, [&](QNetworkReply *reply) {
        if (!reply->url().path().endsWith(kListPath))
            return;
        received = true;
    });
    turn.start();
    runTask(m_list->loadFirst());
    turn.stop();

    QVERIFY(received);
    QVERIFY(turnsAfterReceipt > 0);
    QCOMPARE(m_list->rowCount(), List::kMaxRows);
    QCOMPARE(m_list->rows().front().id, std::optional<QString>(QStringLiteral("eq-1")));
    QCOMPARE(m_list->rows().back().id, std::optional<QString>(QStringLiteral("eq-%1").arg(List::kMaxRows)));
    QCOMPARE(m_list->rowsCut.value(), List::kMaxRows);
    QVERIFY(m_list->atEnd());
    QVERIFY(!m_list->isBusy());
}

// Pages that each bring many rows: the bound is one reply's, so the list
// keeps every page it is given and asks for the next, as a long Yard is
// scrolled to its end; a first-page load starts over.
void TestBigList::pagesAddPastOneRepliesBound()
{
    constexpr int kPage = 4000;
    FakeBackend &backend = m_app->backend();
    for (int page = 0; page < 3; ++page)
        backend.queue("POST", kListPath, CannedReply::json(200, pageJson(&row, 1 + page * kPage, kPage)));
    runTask(m_list->loadFirst());
    QVERIFY(!m_list->atEnd());
    runTask(m_list->loadMore());
    QSignalSpy appended(m_list.get(), &PagedListCore::rowsAppended);
    runTask(m_list->loadMore());
    QCOMPARE(m_list->rowCount(), 3 * kPage);
    QCOMPARE(appended.size(), 1);
    QCOMPARE(appended.at(0).at(1).toInt(), kPage);
    QCOMPARE(m_list->rows().back().id, std::optional<QString>(QStringLiteral("eq-%1").arg(3 * kPage)));
    QCOMPARE(m_list->rowsCut.value(), 0);
    QVERIFY(!m_list->atEnd());
    QCOMPARE(backend.requests().size(), 3);

    backend.queue("POST", kListPath, CannedReply::json(200, pageJson(&row, 1, 5)));
    runTask(m_list->loadFirst());
    QCOMPARE(m_list->rowCount(), 5);
    QCOMPARE(m_list->rowsCut.value(), 0);
    QVERIFY(m_list->atEnd());
}

// How many pixels of `image` are `colour`.
static int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

// A list cut at its bound says so over its cards, drawn in its own box with
// its words; the next first page that is whole takes the line away.
void TestBigList::theOperatorIsToldTheListIsCut()
{
    WidgetHost host;
    auto *cards = new PagedCardModel(
        m_list.get(), [](int) { return QVariant(); }, [](int) { return QString(); }, 3);
    auto *panel = new ListPanel(m_list.get(), cards);
    cards->setParent(panel);
    host.setBody(panel);
    host.window().resize(800, 600);

    m_app->backend().queue("POST", kListPath, CannedReply::json(200, pageJson(&row, 1, List::kMaxRows + 1)));
    runTask(m_list->loadFirst());
    QTRY_VERIFY(panel->cutLine()->isVisible());
    QVERIFY(panel->cutLine()->text().contains(QLocale().toString(List::kMaxRows)));
    // The line as drawn: its box and its words.
    const QImage drawn = panel->cutLine()->grab().toImage();
    QVERIFY(pixelsOf(drawn, theme::orange50) > drawn.width() * drawn.height() / 2);
    QVERIFY(pixelsOf(drawn, theme::navy) > 20);

    m_app->backend().queue("POST", kListPath, CannedReply::json(200, pageJson(&row, 1, 5)));
    runTask(m_list->loadFirst());
    QTRY_VERIFY(!panel->cutLine()->isVisible());
}

QTEST_MAIN(TestBigList)
#include "tst_big_list.moc"
