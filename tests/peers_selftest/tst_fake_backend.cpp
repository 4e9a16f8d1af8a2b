// The fake back end and the coroutine runner, exercised over real loopback
// connections: the other tests rely on what they record and how they answer.

#include "fake_backend.h"
#include "task_runner.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace yard::test;
using namespace std::chrono_literals;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
using QueryItems = QList<QPair<QString, QString>>;

// A plain copy of what a finished reply held, so tests can compare it after the reply object is
// gone. Status stays 0 when no HTTP status ever arrived, which is how the dropped, refused and
// timed-out cases are recognised.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Sends the request and returns at once, before anything has gone over the wire; progress needs a
// running event loop. The caller has to release the reply with deleteLater. Tests call this
// directly when they must look at the back end while an exchange is still open, and use call()
// otherwise.
QNetworkReply *start(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url,
                     const QByteArray &body = {}, const Headers &headers = {},
                     int transferTimeoutMs = 0)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Zero means that no limit is set on the request, so such a call ends only when the server
    // answers or closes.
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    return nam.sendCustomRequest(request, method, body);
}

// Meant for a finished reply. The body can be read only once, because readAll() consumes it.
Answer answerOf(QNetworkReply *reply)
{
    Answer answer;
    // The attribute is an invalid QVariant when no response line came in, and toInt() turns that
    // into 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Reading a device that is not open logs a warning and yields nothing, so the body is simply
    // left empty for such a reply.
    if (reply->isOpen())
        answer.body = reply->readAll();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.error = reply->error();
    return answer;
}

// Performs one whole exchange and hands back its Answer. Everything but the manager is taken by
// value, so it lives in the coroutine frame for as long as the task is suspended; the manager is a
// bare pointer and must outlive the task.
QCoro::Task<Answer> call(QNetworkAccessManager *nam, QByteArray method, QUrl url,
                         QByteArray body = {}, Headers headers = {}, int transferTimeoutMs = 0)
{
    QNetworkReply *reply = start(*nam, method, url, body, headers, transferTimeoutMs);
    // Resumes when the reply has finished, whether it succeeded or not. A network failure does not
    // throw here; it is reported through Answer::error.
    co_await reply;
    const Answer answer = answerOf(reply);
    // The reply is released only after its contents were copied, and through the event loop,
    // because this coroutine may be running inside the reply's own finished signal.
    reply->deleteLater();
    co_return answer;
}

// The timer makes the task suspend at least once, so the result can only arrive if the runner
// really turns the event loop.
QCoro::Task<int> valueAfterTimer(int value)
{
    co_await QCoro::sleepFor(1ms);
    co_return value;
}

// Throws after a suspension, so the exception is raised from the event loop and has to be carried
// by the task to whoever waits for it.
QCoro::Task<int> failingTask()
{
    co_await QCoro::sleepFor(1ms);
    throw std::logic_error("the task failed");
}

// Never suspends: a QCoro task starts running when it is called, so this one is already complete
// when the caller receives it.
QCoro::Task<int> immediateValue()
{
    co_return 7;
}

QCoro::Task<void> sleepyTask(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace

// Each test talks to its own back end through a real QNetworkAccessManager, so what is checked is
// what an actual HTTP client sends and receives. Waiting is done with runTask(), signal spies or
// the QTRY macros, which all keep the event loop turning; client and server share this thread, and
// a blocking wait would stall both.
class TstFakeBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and every data row, so recorded
    // requests, routes and kept connections do not carry over from one to the next.
    void init();
    void cleanup();

    void recordsRequests_data();
    void recordsRequests();
    void headerLookupIgnoresCase();
    void emitsEachRecordedRequest();
    void countsAndClearsByPath();

    void answersAsRouted_data();
    void answersAsRouted();
    void unroutedRequestGets404();
    void methodsAreSeparateRoutes();
    void queuedRepliesComeFirstInOrder();
    void replyFunctionSeesTheRequest();
    void extraHeadersAreSent();

    void delayedReplyWaitsUntilAfterTheRequest();
    void neverAnswersUntilTheClientGivesUp();
    void dropClosesWithoutAnAnswer();
    void destroyedWithOpenExchangesEndsThem();
    void reusedConnectionKeepsAnswering();
    void concurrentExchangesGetTheirOwnReplies();
    void closedPortRefuses();

    void runTaskReturnsTheValue();
    void runTaskReturnsAValueReadyAtOnce();
    void runTaskRethrows();
    void runTaskTimesOut();

private:
    // Declared before the client, so that implicit destruction, which goes in reverse order, also
    // takes the client down first.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

void TstFakeBackend::init()
{
    m_backend = std::make_unique<FakeBackend>();
    m_nam = std::make_unique<QNetworkAccessManager>();
    // Keeps a proxy configured on the machine out of the way. Through a proxy, the loopback
    // requests might not arrive, and a refused connection could show up as a different error.
    m_nam->setProxy(QNetworkProxy::NoProxy);
}

void TstFakeBackend::cleanup()
{
    // The client goes first, closing its connections while the server still exists. The back end
    // may already be null here, after the test that destroys it itself; resetting it again does
    // nothing.
    m_nam.reset();
    m_backend.reset();
}

void TstFakeBackend::recordsRequests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target"); // path and query as sent
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("path");
    // Unlike path, this column keeps the percent-encoding exactly as it was sent.
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QueryItems>("query");

    QTest::newRow("GET with a query")
        << QByteArray("GET") << "/Equipment/GetTaskListInboundEquipment?page=1&perPage=21"
        << QByteArray() << "/Equipment/GetTaskListInboundEquipment"
        << QByteArray("/Equipment/GetTaskListInboundEquipment")
        << QueryItems{{"page", "1"}, {"perPage", "21"}};
    QTest::newRow("POST with a JSON body")
        << QByteArray("POST") << "/Auth/Login"
        << QByteArray(R"({"email":"a@b.c","password":"secret"})") << "/Auth/Login"
        << QByteArray("/Auth/Login") << QueryItems{};
    // The body does not parse as JSON although the request is labelled as such: it has to be
    // recorded byte for byte, without being interpreted.
    QTest::newRow("PUT with malformed text")
        << QByteArray("PUT") << "/Yard/Update" << QByteArray("{not json") << "/Yard/Update"
        << QByteArray("/Yard/Update") << QueryItems{};
    QTest::newRow("PATCH with an empty body")
        << QByteArray("PATCH") << "/Yard/Hold" << QByteArray() << "/Yard/Hold"
        << QByteArray("/Yard/Hold") << QueryItems{};
    QTest::newRow("DELETE") << QByteArray("DELETE") << "/Picture/9" << QByteArray()
                            << "/Picture/9" << QByteArray("/Picture/9") << QueryItems{};
    // Decoding must come after splitting. In the path, %2F becomes a slash only in the decoded
    // form, so "AB/12 X" looks like two segments there while rawPath still shows one. In the
    // query, %26 must end up inside the value "a&b" and not start a new item.
    QTest::newRow("encoded segment and query values")
        << QByteArray("GET") << "/Equipment/AB%2F12%20X?yard=EAST%20PIER&sort=a%26b"
        << QByteArray() << "/Equipment/AB/12 X" << QByteArray("/Equipment/AB%2F12%20X")
        << QueryItems{{"yard", "EAST PIER"}, {"sort", "a&b"}};
}

void TstFakeBackend::recordsRequests()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, path);
    QFETCH(QByteArray, rawPath);
    QFETCH(QueryItems, query);

    // Strict parsing makes a badly encoded target an invalid URL, caught by the next check, where
    // tolerant parsing would quietly repair it and test something else.
    const QUrl url = QUrl(m_backend->baseUrl().toString() + target, QUrl::StrictMode);
    QVERIFY(url.isValid());
    const Answer answer = runTask(call(m_nam.get(), method, url, body,
                                       {{"Content-Type", "application/json"},
                                        {"X-Trace", "t-1"}}));
    QCOMPARE(answer.error, QNetworkReply::ContentNotFoundError); // unrouted

    QCOMPARE(m_backend->requests().size(), 1);
    const RecordedRequest request = m_backend->requests().constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.rawPath, rawPath);
    // The items are compared as an ordered list, so their order in the query counts as well as
    // their decoded values.
    QCOMPARE(request.query.queryItems(QUrl::FullyDecoded), query);
    QCOMPARE(request.body, body);
    // The map is looked up directly with lower-case names although the request was given
    // capitalised ones: the recorded keys are in lower case.
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("x-trace"), QByteArray("t-1"));
    // The test never set this header; the client adds it, which shows that the record holds
    // everything that was received.
    QVERIFY(request.headers.contains("host"));
}

void TstFakeBackend::headerLookupIgnoresCase()
{
    runTask(call(m_nam.get(), "GET", m_backend->url("/Auth/IsValidToken"), {},
                 {{"Authorization", "Bearer abc.def.ghi"}}));
    const RecordedRequest request = m_backend->lastRequestTo("/Auth/IsValidToken");
    // The header() accessor finds the same value whatever case the caller uses, unlike a direct
    // lookup in the headers map.
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer abc.def.ghi"));
    QCOMPARE(request.header("AUTHORIZATION"), QByteArray("Bearer abc.def.ghi"));
    QCOMPARE(request.header("authorization"), QByteArray("Bearer abc.def.ghi"));
    QVERIFY(request.header("x-absent").isEmpty());
}

void TstFakeBackend::emitsEachRecordedRequest()
{
    QSignalSpy spy(m_backend.get(), &FakeBackend::requestReceived);
    QVERIFY(spy.isValid());
    runTask(call(m_nam.get(), "POST", m_backend->url("/Auth/Login"), "{}"));
    QCOMPARE(spy.size(), 1);
    // The signal carries the whole record, and the spy stores it as a QVariant, so RecordedRequest
    // must stay known to the meta-type system for this to work.
    const auto request = spy.at(0).at(0).value<RecordedRequest>();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/Auth/Login"));
    QCOMPARE(request.body, QByteArray("{}"));
}

void TstFakeBackend::countsAndClearsByPath()
{
    runTask(call(m_nam.get(), "GET", m_backend->url("/a")));
    runTask(call(m_nam.get(), "POST", m_backend->url("/b"), "1"));
    runTask(call(m_nam.get(), "POST", m_backend->url("/b"), "2"));
    QCOMPARE(m_backend->count("/a"), 1);
    QCOMPARE(m_backend->count("/b"), 2);
    QCOMPARE(m_backend->count("/c"), 0);
    QCOMPARE(m_backend->requestsTo("/b").size(), 2);
    // Requests to one path come back oldest first: index 0 is the one with body "1", and
    // lastRequestTo() gives "2".
    QCOMPARE(m_backend->requestsTo("/b").at(0).body, QByteArray("1"));
    QCOMPARE(m_backend->lastRequestTo("/b").body, QByteArray("2"));
    // Asking for a path that was never requested yields an empty record, so an empty method is how
    // a test can tell that there was none.
    QVERIFY(m_backend->lastRequestTo("/c").method.isEmpty());
    QCOMPARE(m_backend->requests().size(), 3);

    m_backend->clearRequests();
    QVERIFY(m_backend->requests().isEmpty());
    QCOMPARE(m_backend->count("/b"), 0);
}

void TstFakeBackend::answersAsRouted_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    // The 2.0 would turn into 2 or change its spacing if the body were parsed and written again,
    // so this row shows that the bytes pass through untouched.
    QTest::newRow("JSON") << 200 << QByteArray(R"({"success":true,"data":[1,2.0]})")
                          << QByteArray("application/json");
    QTest::newRow("malformed JSON") << 200 << QByteArray(R"({"success":tru)")
                                    << QByteArray("application/json");
    QTest::newRow("empty 200") << 200 << QByteArray() << QByteArray("application/json");
    // An empty content type here expects the client to see no such value, since rawHeader()
    // returns an empty array for a header that is absent.
    QTest::newRow("no content") << 204 << QByteArray() << QByteArray();
    QTest::newRow("created") << 201 << QByteArray(R"({"success":true})")
                             << QByteArray("application/json");
    QTest::newRow("refused") << 400 << QByteArray(R"({"title":"Bad","errors":["x"]})")
                             << QByteArray("application/problem+json");
    QTest::newRow("unauthorised") << 401 << QByteArray(R"({"message":"expired"})")
                                  << QByteArray("application/json");
    QTest::newRow("conflict") << 409 << QByteArray("conflict") << QByteArray("text/plain");
    QTest::newRow("server failure") << 500 << QByteArray(R"({"detail":"boom"})")
                                    << QByteArray("application/json");
    // 299 has no standard reason phrase, so the status line must still be well formed for a code
    // outside the usual list.
    QTest::newRow("status without a phrase") << 299 << QByteArray("odd")
                                             << QByteArray("text/plain");
}

void TstFakeBackend::answersAsRouted()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    CannedReply reply = CannedReply::json(status, body);
    // json() takes raw bytes and does not check them, which is what lets the malformed row
    // through; the type is then replaced because some rows are not JSON.
    reply.contentType = contentType;
    m_backend->on("POST", "/Route", reply);

    const Answer answer = runTask(call(m_nam.get(), "POST", m_backend->url("/Route"), "{}"));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.body, body);
    QCOMPARE(answer.contentType, contentType);
    // By the time the client has its answer, the exchange must no longer count as open.
    QCOMPARE(m_backend->pendingCount(), 0);
}

void TstFakeBackend::unroutedRequestGets404()
{
    m_backend->on("GET", "/Known", CannedReply::json(200, "{}"));
    const Answer answer = runTask(call(m_nam.get(), "GET", m_backend->url("/Unknown")));
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.body, QByteArray(R"({"success":false,"errors":["No route"]})"));
    // A request without a route is still recorded, so tests can find calls they did not expect.
    QCOMPARE(m_backend->count("/Unknown"), 1);
}

void TstFakeBackend::methodsAreSeparateRoutes()
{
    // Registered in lower case and matched by a GET, so method names are compared without regard
    // to case.
    m_backend->on("get", "/Thing", CannedReply::json(200, "got"));
    // The wildcard takes methods that have no route of their own. It is registered after the GET
    // route and still does not replace it: GET gets "got", PUT gets "any".
    m_backend->on("*", "/Thing", CannedReply::json(202, "any"));
    m_backend->on("POST", "/Other", CannedReply::json(201, "posted"));

    QCOMPARE(runTask(call(m_nam.get(), "GET", m_backend->url("/Thing"))).body,
             QByteArray("got"));
    const Answer put = runTask(call(m_nam.get(), "PUT", m_backend->url("/Thing"), "x"));
    QCOMPARE(put.status, 202);
    QCOMPARE(put.body, QByteArray("any"));
    // A path known for POST alone is as good as unknown to a GET.
    QCOMPARE(runTask(call(m_nam.get(), "GET", m_backend->url("/Other"))).status, 404);
    QCOMPARE(runTask(call(m_nam.get(), "POST", m_backend->url("/Other"), "x")).status, 201);
}

// Each queued reply is used once, in order, before the standing one, which can be given without
// limit. Four GETs therefore see "first", "second", "standing", "standing".
void TstFakeBackend::queuedRepliesComeFirstInOrder()
{
    m_backend->on("GET", "/List", CannedReply::json(200, "standing"));
    m_backend->queue("GET", "/List", CannedReply::json(500, "first"));
    m_backend->queue("GET", "/List", CannedReply::json(201, "second"));
    // Queues are kept per method as well as per path: the four GETs below must leave this entry
    // for the first POST.
    m_backend->queue("POST", "/List", CannedReply::json(202, "for POST"));

    QList<QByteArray> bodies;
    QList<int> statuses;
    for (int i = 0; i < 4; ++i) {
        const Answer answer = runTask(call(m_nam.get(), "GET", m_backend->url("/List")));
        bodies << answer.body;
        statuses << answer.status;
    }
    QCOMPARE(bodies, (QList<QByteArray>{"first", "second", "standing", "standing"}));
    QCOMPARE(statuses, (QList<int>{500, 201, 200, 200}));

    // A queue without a standing reply falls back to 404 once it is used up.
    QCOMPARE(runTask(call(m_nam.get(), "POST", m_backend->url("/List"), "x")).status, 202);
    QCOMPARE(runTask(call(m_nam.get(), "POST", m_backend->url("/List"), "x")).status, 404);

    m_backend->clearRoutes();
    QCOMPARE(runTask(call(m_nam.get(), "GET", m_backend->url("/List"))).status, 404);
}

void TstFakeBackend::replyFunctionSeesTheRequest()
{
    // The function runs for each matching request and builds the answer from it. With "?n=3" and
    // the body "payload" it returns "3:payload".
    m_backend->on("POST", "/Echo", [](const RecordedRequest &request) {
        return CannedReply::json(200, request.query.queryItemValue("n").toUtf8() + ":"
                                          + request.body);
    });
    const Answer answer =
        runTask(call(m_nam.get(), "POST", QUrl(m_backend->url("/Echo").toString() + "?n=3"),
                     "payload"));
    QCOMPARE(answer.body, QByteArray("3:payload"));
}

void TstFakeBackend::extraHeadersAreSent()
{
    CannedReply redirect = CannedReply::empty(302);
    redirect.headers = {{"Location", "/Elsewhere"}, {"X-Extra", "1"}};
    m_backend->on("GET", "/Moved", redirect);

    QNetworkRequest request(m_backend->url("/Moved"));
    // Without the manual policy the client could follow Location by itself, and the test would see
    // the answer for /Elsewhere instead of the 302 and its headers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_nam->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    QCOMPARE(reply->rawHeader("Location"), QByteArray("/Elsewhere"));
    QCOMPARE(reply->rawHeader("X-Extra"), QByteArray("1"));
    reply->deleteLater();
}

void TstFakeBackend::delayedReplyWaitsUntilAfterTheRequest()
{
    CannedReply slow = CannedReply::json(200, "late");
    slow.delayMs = 300;
    m_backend->on("GET", "/Slow", slow);

    // The spy has to exist before the event loop turns again, or the signal could pass unseen and
    // the wait would run out.
    QSignalSpy received(m_backend.get(), &FakeBackend::requestReceived);
    QNetworkReply *reply = start(*m_nam, "GET", m_backend->url("/Slow"));
    QVERIFY(received.wait());
    // Recorded and held: the answer has not gone out yet.
    QCOMPARE(m_backend->pendingCount(), 1);
    QVERIFY(!reply->isFinished());

    // Attached only after the reply was seen to be unfinished, so the finished signal is still to
    // come and cannot have been missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    const Answer answer = answerOf(reply);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("late"));
    QCOMPARE(m_backend->pendingCount(), 0);
    reply->deleteLater();
}

void TstFakeBackend::neverAnswersUntilTheClientGivesUp()
{
    m_backend->on("GET", "/Never", CannedReply::neverAnswer());
    const Answer answer =
        runTask(call(m_nam.get(), "GET", m_backend->url("/Never"), {}, {}, 300));
    QCOMPARE(answer.status, 0);
    QVERIFY(answer.error != QNetworkReply::NoError);
    QCOMPARE(m_backend->count("/Never"), 1);
    // The client's giving up closes the connection; the exchange ends with it.
    QTRY_COMPARE(m_backend->pendingCount(), 0);
}

void TstFakeBackend::dropClosesWithoutAnAnswer()
{
    m_backend->on("POST", "/Drop", CannedReply::dropConnection());
    const Answer answer = runTask(call(m_nam.get(), "POST", m_backend->url("/Drop"), "x"));
    QCOMPARE(answer.status, 0);
    QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
    // The client may send it once more on a new connection before giving up.
    QVERIFY(m_backend->count("/Drop") >= 1);
}

void TstFakeBackend::destroyedWithOpenExchangesEndsThem()
{
    CannedReply later = CannedReply::json(200, "late");
    // A minute is far beyond the waits below, so a finish seen within them comes from the back
    // end's destruction and not from the delayed answer.
    later.delayMs = 60000;
    m_backend->on("GET", "/Never", CannedReply::neverAnswer());
    m_backend->on("GET", "/Later", later);

    QSignalSpy received(m_backend.get(), &FakeBackend::requestReceived);
    QNetworkReply *never = start(*m_nam, "GET", m_backend->url("/Never"));
    QNetworkReply *delayed = start(*m_nam, "GET", m_backend->url("/Later"));
    // Both requests must have reached the server before it is destroyed; otherwise one might only
    // ever meet a closed port, and no open exchange would be tested.
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(m_backend->pendingCount(), 2);

    QSignalSpy neverFinished(never, &QNetworkReply::finished);
    QSignalSpy delayedFinished(delayed, &QNetworkReply::finished);
    // Destroying the back end must close both kinds of open exchange, the one with a timer running
    // and the one with none.
    m_backend.reset();
    QTRY_COMPARE(neverFinished.size(), 1);
    QTRY_COMPARE(delayedFinished.size(), 1);
    // Closed under them (the client may try once more and be refused).
    for (QNetworkReply *reply : {never, delayed}) {
        QVERIFY2(reply->error() == QNetworkReply::RemoteHostClosedError
                     || reply->error() == QNetworkReply::ConnectionRefusedError,
                 qPrintable(reply->errorString()));
        // A status of 0 shows that no part of an answer was sent on the way out.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    }
    never->deleteLater();
    delayed->deleteLater();
}

void TstFakeBackend::reusedConnectionKeepsAnswering()
{
    m_backend->on("GET", "/Ping", [](const RecordedRequest &request) {
        return CannedReply::json(200, request.query.queryItemValue("i").toUtf8());
    });
    // One client, one after the other: the connection is kept and reused.
    for (int i = 0; i < 12; ++i) {
        const QUrl url(m_backend->url("/Ping").toString() + "?i=" + QString::number(i));
        // The limit of 5000 ms applies to each call, so a reused connection that stalls fails this
        // test with a time-out at the round where it happened.
        const Answer answer = runTask(call(m_nam.get(), "GET", url), 5000);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray::number(i));
    }
    QCOMPARE(m_backend->count("/Ping"), 12);
}

void TstFakeBackend::concurrentExchangesGetTheirOwnReplies()
{
    // Later requests are answered first, so each answer must find its own
    // exchange rather than the oldest one.
    constexpr int requests = 6;
    m_backend->on("GET", "/Item", [](const RecordedRequest &request) {
        const int i = request.query.queryItemValue("i").toInt();
        CannedReply reply = CannedReply::json(200, "item " + QByteArray::number(i));
        // With six requests, number 0 waits 240 ms and number 5 only 40 ms, which turns the order
        // of the answers around. The lambda can use the count without capturing it because it is a
        // constant expression.
        reply.delayMs = (requests - i) * 40;
        return reply;
    });

    QList<QNetworkReply *> replies;
    // All six are started before the event loop runs. Six is also the number of parallel HTTP/1.1
    // connections that Qt opens to one host, so none has to queue behind another; more requests
    // would, and the reversed order would be lost.
    for (int i = 0; i < requests; ++i) {
        replies << start(*m_nam, "GET",
                         QUrl(m_backend->url("/Item").toString() + "?i=" + QString::number(i)));
    }
    for (int i = 0; i < requests; ++i) {
        QNetworkReply *reply = replies.at(i);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // Replies are checked in the order they were sent, although they finish in reverse, so a
        // mixed-up pairing shows as the wrong number in the text.
        QCOMPARE(reply->readAll(), "item " + QByteArray::number(i));
        reply->deleteLater();
    }
    QCOMPARE(m_backend->count("/Item"), requests);
}

void TstFakeBackend::closedPortRefuses()
{
    QUrl url = m_backend->url("/Auth/Login");
    // Only the port changes, so the address is still the loopback one and the refusal comes from
    // nothing listening there.
    url.setPort(closedPort());
    const Answer answer = runTask(call(m_nam.get(), "POST", url, "{}"));
    QCOMPARE(answer.error, QNetworkReply::ConnectionRefusedError);
    QCOMPARE(answer.status, 0);
    QVERIFY(m_backend->requests().isEmpty());
}

void TstFakeBackend::runTaskReturnsTheValue()
{
    QCOMPARE(runTask(valueAfterTimer(41)), 41);
    m_backend->on("GET", "/Value", CannedReply::json(200, "[1]"));
    QCOMPARE(runTask(call(m_nam.get(), "GET", m_backend->url("/Value"))).body, QByteArray("[1]"));
}

void TstFakeBackend::runTaskReturnsAValueReadyAtOnce()
{
    // The limit is 1 ms, but the task was complete before runTask() was entered, so the runner has
    // to notice a ready result and not wait for a signal that will never come.
    QCOMPARE(runTask(immediateValue(), 1), 7);
}

void TstFakeBackend::runTaskRethrows()
{
    try {
        runTask(failingTask());
        // Reached only if runTask() returns normally. The handler names std::logic_error, so the
        // exception must arrive with its own type and not wrapped in another.
        QFAIL("the task's exception did not reach the caller");
    } catch (const std::logic_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("the task failed"));
    }
}

void TstFakeBackend::runTaskTimesOut()
{
    // The abandoned task only waits on its own timer, long after this test.
    try {
        // 50 ms against a task of one hour: the runner must give up by itself. It reports this as
        // std::runtime_error, and the text is compared because other failures share that type.
        runTask(sleepyTask(std::chrono::hours(1)), 50);
        QFAIL("no time-out");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("task timed out"));
    }
    // The loop is usable afterwards.
    runTask(sleepyTask(1ms));
    QCOMPARE(runTask(valueAfterTimer(3)), 3);
}

// Sets up a QCoreApplication, which gives the event loop that sockets and timers need, without
// requiring a display.
QTEST_GUILESS_MAIN(TstFakeBackend)
#include "tst_fake_backend.moc"
