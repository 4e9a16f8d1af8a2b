// The stand-in's transfers out of temporary storage, called over HTTP as the
// application calls them: moved pallets leave the temporary-storage list, a
// loaded-out container shows its new state, and refusals change nothing.

#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "task_runner.h"
#include "transload_data.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>

using namespace yard::standin;
using yard::test::runTask;

namespace {

struct TransferAnswer
{
    int status = 0;
    boost::json::object json;
};

QCoro::Task<TransferAnswer> callTransfer(QNetworkAccessManager *nam, QByteArray method, QUrl url, QByteArray body, QByteArray bearer)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer);
    QNetworkReply *reply = nam->sendCustomRequest(request, method, body);
    co_await reply;
    TransferAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray text = reply->readAll();
    reply->deleteLater();
    boost::system::error_code failure;
    boost::json::value value = boost::json::parse(boost::json::string_view(text.constData(), std::size_t(text.size())), failure);
    if (!failure && value.is_object())
        answer.json = value.as_object();
    co_return answer;
}

QString transferText(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

QString firstError(const boost::json::object &reply)
{
    const boost::json::value *errors = reply.if_contains("errors");
    if (!errors || !errors->is_array() || errors->get_array().empty() || !errors->get_array().front().is_string())
        return {};
    const auto &first = errors->get_array().front().get_string();
    return QString::fromUtf8(first.data(), qsizetype(first.size()));
}

bool succeeded(const boost::json::object &reply)
{
    const boost::json::value *success = reply.if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

const boost::json::object kEmployee{{"profileId", 7}, {"userId", "u-1"}, {"name", "Dana Reyes"}};

QByteArray encode(const boost::json::object &body)
{
    return QByteArray::fromStdString(boost::json::serialize(body));
}

boost::json::array idArray(const QStringList &ids)
{
    boost::json::array out;
    for (const QString &id : ids)
        out.push_back(toJsonString(id));
    return out;
}

constexpr auto kMovePath = "/TemporaryTransaction/MoveFromTemporaryToPermanentStorage";
constexpr auto kLoadOutPath = "/TemporaryTransaction/LoadOutTemporaryTransaction";
constexpr auto kListPath = "/TemporaryTransaction/GetAllTemporaryTransaction";

} // namespace

class TestTransferStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void moveTakesPalletsOutOfALaterRead();
    void loadOutFillsTheContainer();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void transfersNeedASignedInUser_data();
    void transfersNeedASignedInUser();

private:
    QUrl url(const QString &path) const;
    TransferAnswer send(const QByteArray &method, const QString &path, const QByteArray &body, bool signedIn = true);
    // Every pallet id the temporary-storage list shows now, and the rows.
    QStringList listedIds(QList<boost::json::object> *rows = nullptr);
    // The ids of the pallets of the temporary row at `index` of the store.
    QStringList idsOfRow(int index) const;

    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<StandinServer> m_server;
    QByteArray m_token;
};

QUrl TestTransferStandin::url(const QString &path) const
{
    QUrl u = m_server->baseUrl();
    u.setPath(path);
    return u;
}

TransferAnswer TestTransferStandin::send(const QByteArray &method, const QString &path, const QByteArray &body, bool signedIn)
{
    return runTask(callTransfer(m_nam.get(), method, url(path), body, signedIn ? m_token : QByteArray()));
}

void TestTransferStandin::init()
{
    m_nam = std::make_unique<QNetworkAccessManager>();
    m_nam->setProxy(QNetworkProxy::NoProxy);
    m_server = yard::test::startQuietStandin(QStringLiteral("transfer-pw"));
    QVERIFY(m_server);
    const TransferAnswer login = send("POST", QStringLiteral("/Auth/Login"),
                              R"({"email":"operator@eastpier.yard","password":"transfer-pw"})", false);
    QCOMPARE(login.status, 200);
    const boost::json::value *data = login.json.if_contains("data");
    QVERIFY(data && data->is_object());
    m_token = transferText(data->as_object(), "accessToken").toUtf8();
    QVERIFY(!m_token.isEmpty());
    QVERIFY(taskListStore(*m_server));
    QVERIFY(taskListStore(*m_server)->temporary.size() >= 2);
}

void TestTransferStandin::cleanup()
{
    m_server.reset();
    m_nam.reset();
}

QStringList TestTransferStandin::listedIds(QList<boost::json::object> *rows)
{
    const TransferAnswer answer = send("POST", QString::fromLatin1(kListPath), R"({"page":1,"perPage":100})");
    if (answer.status != 200)
        return {};
    QStringList ids;
    const boost::json::value *data = answer.json.if_contains("data");
    if (!data || !data->is_array())
        return {};
    for (const boost::json::value &row : data->get_array()) {
        if (rows)
            rows->append(row.as_object());
        for (const auto &group : row.as_object().at("pallets").as_object())
            for (const boost::json::value &pallet : group.value().as_array())
                ids << transferText(pallet.as_object(), "temporaryTransactionId");
    }
    return ids;
}

QStringList TestTransferStandin::idsOfRow(int index) const
{
    QStringList ids;
    const boost::json::object &row = taskListStore(*m_server)->temporary.at(index).record;
    for (const auto &group : row.at("pallets").as_object())
        for (const boost::json::value &pallet : group.value().as_array())
            ids << transferText(pallet.as_object(), "temporaryTransactionId");
    return ids;
}

void TestTransferStandin::moveTakesPalletsOutOfALaterRead()
{
    const QStringList ids = idsOfRow(0);
    QVERIFY(ids.size() >= 2);
    const QString rowId = transferText(taskListStore(*m_server)->temporary.at(0).record, "inboundEquipmentId");
    const int rows = int(taskListStore(*m_server)->temporary.size());

    boost::json::object body{{"temporaryTransactionIdList", idArray(ids.mid(0, 1))},
                             {"outboundEquipmentId", "00000000"},
                             {"employee", kEmployee},
                             {"notes", nullptr}};
    TransferAnswer answer = send("PUT", QString::fromLatin1(kMovePath), encode(body));
    QCOMPARE(answer.status, 200);
    QVERIFY(succeeded(answer.json));

    QList<boost::json::object> listed;
    QStringList after = listedIds(&listed);
    QVERIFY(!after.contains(ids.at(0)));
    QVERIFY(after.contains(ids.at(1)));
    for (const boost::json::object &row : listed)
        if (transferText(row, "inboundEquipmentId") == rowId)
            QCOMPARE(row.at("palletAmount").to_number<int>(), int(ids.size()) - 1);

    // The rest of the row's pallets: the row leaves the list.
    body["temporaryTransactionIdList"] = idArray(ids.mid(1));
    answer = send("PUT", QString::fromLatin1(kMovePath), encode(body));
    QVERIFY(succeeded(answer.json));
    listed.clear();
    after = listedIds(&listed);
    for (const QString &id : ids)
        QVERIFY(!after.contains(id));
    QCOMPARE(int(listed.size()), rows - 1);
}

void TestTransferStandin::loadOutFillsTheContainer()
{
    TransloadStore *transload = transloadStore(*m_server);
    QVERIFY(transload);
    QString bookingId;
    QString equipmentId;
    for (auto it = transload->containers.cbegin(); it != transload->containers.cend() && bookingId.isEmpty(); ++it) {
        if (!it.value().isEmpty()) {
            bookingId = it.key();
            equipmentId = transferText(it.value().front(), "equipmentId");
        }
    }
    QVERIFY(!equipmentId.isEmpty());
    const QStringList ids = idsOfRow(1);

    boost::json::object body{{"temporaryTransactionIdList", idArray(ids)},
                             {"bookingId", toJsonString(bookingId)},
                             {"outboundEquipmentId", toJsonString(equipmentId)},
                             {"sealNumber", idArray({QStringLiteral("SL12345"), QStringLiteral("SL67890")})},
                             {"isOutboundEquipmentLoaded", true},
                             {"employee", kEmployee},
                             {"notes", "Top row strapped"}};
    const TransferAnswer answer = send("PUT", QString::fromLatin1(kLoadOutPath), encode(body));
    QCOMPARE(answer.status, 200);
    QVERIFY2(succeeded(answer.json), qPrintable(firstError(answer.json)));

    const QStringList after = listedIds();
    for (const QString &id : ids)
        QVERIFY(!after.contains(id));
    const QList<boost::json::object> containers = transload->containers.value(bookingId);
    const boost::json::object &container = containers.front();
    QCOMPARE(transferText(container, "equipmentStatus"), QStringLiteral("LOADED"));
    QCOMPARE(boost::json::serialize(container.at("sealNumber")), std::string(R"(["SL12345","SL67890"])"));
}

void TestTransferStandin::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("change"); // what differs from a good body
    QTest::addColumn<QString>("error");

    const QString move = QString::fromLatin1(kMovePath);
    const QString loadOut = QString::fromLatin1(kLoadOutPath);
    QTest::newRow("move: container instead of warehouse") << move << "container" << "outboundEquipmentId must be the warehouse (00000000).";
    QTest::newRow("move: no pallets") << move << "no pallets" << "Select at least one pallet.";
    QTest::newRow("move: unknown pallet") << move << "unknown pallet" << "Pallet nope is not in temporary storage.";
    QTest::newRow("move: no employee") << move << "no employee" << "An employee is required.";
    QTest::newRow("load-out: no booking") << loadOut << "no booking" << "A booking is required.";
    QTest::newRow("load-out: warehouse as container") << loadOut << "warehouse" << "An outbound container is required.";
    QTest::newRow("load-out: container of another booking") << loadOut << "other booking's container"
                                                            << "Container elsewhere is not assigned to booking %1.";
    QTest::newRow("load-out: no seal list") << loadOut << "no seals"
                                            << "sealNumber and isOutboundEquipmentLoaded are required.";
    QTest::newRow("load-out: no pallets") << loadOut << "no pallets" << "Select at least one pallet.";
}

void TestTransferStandin::refusalsChangeNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, change);
    QFETCH(QString, error);

    TransloadStore *transload = transloadStore(*m_server);
    QString bookingId;
    QString equipmentId;
    for (auto it = transload->containers.cbegin(); it != transload->containers.cend() && bookingId.isEmpty(); ++it) {
        if (!it.value().isEmpty()) {
            bookingId = it.key();
            equipmentId = transferText(it.value().front(), "equipmentId");
        }
    }
    const QStringList ids = idsOfRow(0);
    const QStringList before = listedIds();
    const std::string containerBefore = boost::json::serialize(transload->containers.value(bookingId).front());

    boost::json::object body{{"temporaryTransactionIdList", idArray(ids)}};
    if (path == QLatin1String(kMovePath)) {
        body["outboundEquipmentId"] = change == QLatin1String("container") ? toJsonString(equipmentId) : "00000000";
    } else {
        body["bookingId"] = change == QLatin1String("no booking") ? "" : toJsonString(bookingId);
        body["outboundEquipmentId"] = change == QLatin1String("warehouse") ? boost::json::value("00000000")
                                      : change == QLatin1String("other booking's container") ? boost::json::value("elsewhere")
                                                                                              : toJsonString(equipmentId);
        if (change != QLatin1String("no seals"))
            body["sealNumber"] = boost::json::array{};
        body["isOutboundEquipmentLoaded"] = false;
    }
    if (change != QLatin1String("no employee"))
        body["employee"] = kEmployee;
    body["notes"] = nullptr;
    if (change == QLatin1String("no pallets"))
        body["temporaryTransactionIdList"] = boost::json::array{};
    if (change == QLatin1String("unknown pallet"))
        body["temporaryTransactionIdList"] = idArray({ids.at(0), QStringLiteral("nope")});

    const TransferAnswer answer = send("PUT", path, encode(body));
    QCOMPARE(answer.status, 200);
    QVERIFY(!succeeded(answer.json));
    QCOMPARE(firstError(answer.json), error.contains(QLatin1String("%1")) ? error.arg(bookingId) : error);
    QCOMPARE(listedIds(), before);
    QCOMPARE(boost::json::serialize(transload->containers.value(bookingId).front()), containerBefore);
}

void TestTransferStandin::transfersNeedASignedInUser_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("move") << QString::fromLatin1(kMovePath);
    QTest::newRow("load-out") << QString::fromLatin1(kLoadOutPath);
}

void TestTransferStandin::transfersNeedASignedInUser()
{
    QFETCH(QString, path);
    const QStringList before = listedIds();
    const TransferAnswer answer = send("PUT", path, encode({{"temporaryTransactionIdList", idArray(idsOfRow(0))}}), false);
    QCOMPARE(answer.status, 401);
    QCOMPARE(listedIds(), before);
}

QTEST_GUILESS_MAIN(TestTransferStandin)
#include "tst_transfer_standin.moc"
