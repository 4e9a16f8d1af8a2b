// A call that changes data reaches the server at most once, and a failure
// says truthfully whether anything may have been saved: against a raw
// loopback peer that reads each request whole and then drops the connection,
// never answers, answers with a status, or refuses the TLS handshake.
#include "core_fixture.h"
#include "task_runner.h"

#include "net/api_error.h"
#include "net/failure_report.h"
#include "net/http_client.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// A peer that reads whole HTTP/1.1 requests. A GET is answered at once and
// the connection kept alive; any other request is counted (the server
// "performs" it) and then met as `answer` says.
class SavePeer : public QObject
{
public:
    enum class Answer {
        Drop,      // close the connection without a word
        Never,     // keep the connection, never answer
        Status,    // answer with `status`
        NotTls,    // answer a TLS handshake with plain text and close
    };

    explicit SavePeer(Answer answer, int status = 0)
        : m_answer(answer)
        , m_status(status)
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the peer cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket, ++connections);
        });
    }

    QString url(const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_server.serverPort());
    }

    int connections = 0;
    int performed = 0;             // requests that change data, read whole
    QList<int> performedOn;        // the connection each came on
    QList<QByteArray> bodies;

private:
    void serve(QTcpSocket *socket, int connection)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, connection] {
            *buffer += socket->readAll();
            if (m_answer == Answer::NotTls) {
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            while (takeRequest(socket, *buffer, connection)) {
            }
        });
    }

    // Handles one whole request from the front of `buffer`, if there is one.
    bool takeRequest(QTcpSocket *socket, QByteArray &buffer, int connection)
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = buffer.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headEnd + 4 + length)
            return false;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        if (head.startsWith("GET ")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            return true;
        }
        ++performed;
        performedOn.append(connection);
        bodies.append(body);
        switch (m_answer) {
        case Answer::Drop:
            socket->disconnectFromHost();
            return false;
        case Answer::Status:
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Failed\r\nContent-Length: 0\r\n\r\n");
            return true;
        case Answer::Never:
        case Answer::NotTls:
            break;
        }
        return true;
    }

    QTcpServer m_server;
    const Answer m_answer;
    const int m_status;
};

HttpRequest save(const QByteArray &method, const QByteArray &body)
{
    HttpRequest request = makeRequest(method, QStringLiteral("/Yard/CompleteYardMove"), {}, body);
    request.setHeader("Content-Type", "application/json");
    return request;
}

// The failure the call ended in; fails the test when it did not fail.
ServiceError failureOf(HttpClient &client, HttpRequest request)
{
    try {
        runTask(client.send(std::move(request)));
    } catch (const ServiceError &failure) {
        return failure;
    }
    qFatal("the call did not fail");
    std::abort();
}

} // namespace

class TestSaveSentOnce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSaveReachesTheServerOnce_data();
    void aSaveReachesTheServerOnce();
    void failuresTellWhetherAnythingMayHaveBeenSaved_data();
    void failuresTellWhetherAnythingMayHaveBeenSaved();
    void theGenericReportSaysTheSaveMayHaveBeenSaved();
};

// The peer reads the whole save, carries it out and drops the connection
// without answering: the network layer would send it again on a new
// connection. It goes once; the failure says the outcome is unknown.
void TestSaveSentOnce::aSaveReachesTheServerOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reused"); // on a kept-alive connection a load used first

    const QByteArray move = R"({"equipmentId":"EQ1","toTrack":"T4"})";
    QTest::addRow("POST on a new connection") << QByteArray("POST") << move << false;
    QTest::addRow("POST on a reused connection") << QByteArray("POST") << move << true;
    QTest::addRow("PUT on a reused connection") << QByteArray("PUT") << move << true;
    QTest::addRow("POST without a body") << QByteArray("POST") << QByteArray() << false;
    QTest::addRow("large POST on a reused connection") << QByteArray("POST") << QByteArray(3'000'000, 'x') << true;
}

void TestSaveSentOnce::aSaveReachesTheServerOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(bool, reused);

    SavePeer peer(SavePeer::Answer::Drop);
    QNetworkAccessManager network;
    HttpClient client(&network, {.baseUrl = QUrl(peer.url())});
    if (reused) {
        runTask(client.get(QStringLiteral("/Yard/Tracks")));
        QCOMPARE(peer.connections, 1);
    }

    const ServiceError failure = failureOf(client, save(method, body));
    QCOMPARE(peer.performed, 1);
    QCOMPARE(peer.bodies.first(), body);
    if (reused)
        QCOMPARE(peer.performedOn.first(), 1);
    // Nothing more comes after the failure either: a load sent after it,
    // queued behind anything the client still had for the peer, is answered
    // with the save performed once.
    runTask(client.get(QStringLiteral("/Yard/Tracks")));
    QCOMPARE(peer.performed, 1);

    QVERIFY(!failure.status());
    QVERIFY(failure.mayHaveReachedServer());
    QVERIFY(failure.outcomeUnknown());
    const ApiError error = ApiError::fromRequestError(failure);
    QVERIFY(!error.nothingWasSaved());
    QCOMPARE(error.outcome(), QStringLiteral("May have been saved"));
}

// Every way a save can fail, as the client meets it: whether the request may
// have reached the server, and what the operator is told.
void TestSaveSentOnce::failuresTellWhetherAnythingMayHaveBeenSaved_data()
{
    QTest::addColumn<int>("answer"); // -1: no server at the address
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("message");

    const QString nothing = QStringLiteral("Nothing was saved");
    const QString maybe = QStringLiteral("May have been saved");
    const QString unknownText = QStringLiteral("The server did not answer: the complete yard move may have been "
                                               "saved. Check whether it was before you try again, and contact IT if "
                                               "it keeps happening.");
    const QString http = QStringLiteral("http");
    QTest::addRow("connection refused")
        << -1 << 0 << http << false << false << nothing
        << "Couldn't reach the server. Check the tablet's connection, then try again.";
    QTest::addRow("TLS refused") << int(SavePeer::Answer::NotTls) << 0 << QStringLiteral("https") << false << false
                                 << nothing << QString();
    QTest::addRow("no answer once written") << int(SavePeer::Answer::Never) << 0 << http << true << true << maybe
                                            << unknownText;
    QTest::addRow("dropped once written") << int(SavePeer::Answer::Drop) << 0 << http << true << true << maybe
                                          << unknownText;
    QTest::addRow("500") << int(SavePeer::Answer::Status) << 500 << http << true << true << maybe << unknownText;
    QTest::addRow("502") << int(SavePeer::Answer::Status) << 502 << http << true << true << maybe << unknownText;
    QTest::addRow("400") << int(SavePeer::Answer::Status) << 400 << http << true << false << nothing
                         << "The server rejected this entry. Check the values and try again.";
    QTest::addRow("403") << int(SavePeer::Answer::Status) << 403 << http << true << false << nothing
                         << "You don't have permission to do this.";
    QTest::addRow("409") << int(SavePeer::Answer::Status) << 409 << http << true << false << QString()
                         << "Someone else changed this record first. Reload and try again.";
}

void TestSaveSentOnce::failuresTellWhetherAnythingMayHaveBeenSaved()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(QString, scheme);
    QFETCH(bool, reached);
    QFETCH(bool, unknown);
    QFETCH(QString, outcome);
    QFETCH(QString, message);

    CoreFixture app;
    std::unique_ptr<SavePeer> peer;
    QString base = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    if (answer >= 0) {
        peer = std::make_unique<SavePeer>(SavePeer::Answer(answer), status);
        base = peer->url(scheme);
    }
    QNetworkAccessManager network;
    HttpClientOptions options{.baseUrl = QUrl(base), .connectTimeoutMs = 500, .receiveTimeoutMs = 500};
    // Statuses of 500 and above fail the call, as the API's client does.
    options.acceptStatus = [](int s) { return s < 500; };
    if (status >= 400 && status < 500)
        options.acceptStatus = [](int s) { return s >= 200 && s < 300; };
    HttpClient client(&network, options);

    const ServiceError failure = failureOf(client, save("POST", R"({"equipmentId":"EQ1"})"));
    if (peer)
        QCOMPARE(peer->performed, status > 0 || reached ? 1 : 0);
    if (status > 0)
        QCOMPARE(failure.status(), std::optional<int>(status));
    QCOMPARE(failure.mayHaveReachedServer() || failure.status().has_value(), reached);
    QCOMPARE(failure.outcomeUnknown(), unknown);

    const ApiError error = ApiError::fromRequestError(failure);
    QCOMPARE(error.outcomeUnknown(), unknown);
    QCOMPARE(error.nothingWasSaved(), outcome == QStringLiteral("Nothing was saved"));
    QCOMPARE(error.outcome(), outcome.isNull() ? std::nullopt : std::optional<QString>(outcome));
    if (!message.isNull())
        QCOMPARE(error.operatorMessage(), message);
    // Never both, and never "Nothing was saved" in any text of an unknown outcome.
    QVERIFY(!(error.nothingWasSaved() && error.outcomeUnknown()));
    if (unknown)
        QVERIFY(!error.operatorMessage().contains(QLatin1String("Nothing was saved")));

    // A load that fails the same way is never an unknown outcome.
    HttpRequest load = save("POST", "{}");
    load.load = true;
    if (answer != int(SavePeer::Answer::Never))
        QVERIFY(!failureOf(client, load).outcomeUnknown());
}

// The one helper that tells a caught failure: a save whose outcome is
// unknown is never told as if nothing had happened.
void TestSaveSentOnce::theGenericReportSaysTheSaveMayHaveBeenSaved()
{
    CoreFixture app;
    SavePeer peer(SavePeer::Answer::Drop);
    QNetworkAccessManager network;
    HttpClient client(&network, {.baseUrl = QUrl(peer.url())});
    const ServiceError failure = failureOf(client, save("POST", "{}"));
    QVERIFY(!failure.told());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Complete yard move failed:")));
    reportFailure(std::make_exception_ptr(failure), QStringLiteral("Complete yard move"),
                  QStringLiteral("Error completing the move"));
    QTRY_COMPARE_WITH_TIMEOUT(app.notices().size(), 1, 10000);
    QCOMPARE(app.notices().first(), QStringLiteral("error: Error completing the move\nThe server did not answer: "
                                                   "the complete yard move may have been saved"));

    // A save that failed before it could reach the server says nothing of it.
    HttpClient nowhere(&network, {.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()))});
    const ServiceError refused = failureOf(nowhere, save("POST", "{}"));
    QVERIFY(!refused.outcomeUnknown());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Complete yard move failed:")));
    reportFailure(std::make_exception_ptr(refused), QStringLiteral("Complete yard move"),
                  QStringLiteral("Error completing the move"));
    QTRY_COMPARE_WITH_TIMEOUT(app.notices().size(), 2, 10000);
    QCOMPARE(app.notices().last(), QStringLiteral("error: Error completing the move"));
}

QTEST_MAIN(TestSaveSentOnce)
#include "tst_save_sent_once.moc"
