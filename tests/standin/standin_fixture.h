#pragma once

#include "standin_server.h"

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/settings.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "platform/tls_trust.h"
#include "utils/json_values.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <utility>

namespace yard::test {

// A stand-in back end on a free loopback port that keeps its log to itself
// and signs in the demo operator with `password`, serving a day `dayScale`
// times the sample's size and keeping what it records in `dataDir` (none:
// nothing kept); null when it cannot listen.
inline std::unique_ptr<standin::StandinServer> startQuietStandin(const QString &password, int dayScale = 1,
                                                                 const QString &dataDir = {})
{
    standin::StandinOptions options;
    options.demoPassword = password;
    options.dayScale = dayScale;
    options.dataDir = dataDir;
    options.log = [](const QString &) {};
    auto server = std::make_unique<standin::StandinServer>(options);
    if (!server->listen(QHostAddress::LocalHost, 0))
        return nullptr;
    return server;
}

// Points the application's API at `server`.
inline void useStandin(const standin::StandinServer &server)
{
    qputenv("YARD_API_BASE_URL", server.baseUrl().toString().toUtf8());
    Settings::reload();
    Api::rebuild();
}

// POSTs a JSON body straight to the stand-in, without the application's
// client; the status and the body of the answer.
inline QCoro::Task<std::pair<int, QByteArray>> postJson(QUrl url, QByteArray body, QByteArray bearer = {})
{
    // As the application's calls do, it trusts what the tls/caFile setting
    // names once that is read (on a worker).
    co_await tls_trust::trusted();
    // Deleted later: the coroutine resumes inside the reply's finished().
    auto *nam = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer);
    QNetworkReply *reply = nam->post(request, body);
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    nam->deleteLater();
    co_return std::pair{status, answer};
}

// The stand-in's yard inventory at EASTPIER for `number`, asked for
// straight with `bearer`: the status and the body of the answer.
inline std::pair<int, QByteArray> inventoryAtStandin(const standin::StandinServer &server, const QString &number,
                                                     const QByteArray &bearer)
{
    QUrl inventory = server.baseUrl();
    inventory.setPath(QStringLiteral("/Equipment/GetEquipmentInventory"));
    return runTask(postJson(
        inventory,
        QStringLiteral(R"({"yardLocation":"EASTPIER","equipmentNumber":"%1","equipmentType":"ALL","referenceNumber":""})")
            .arg(number)
            .toUtf8(),
        bearer));
}

// Signs the demo operator in at `server` with `password`, keeps the tokens
// as a sign-in would and works in the EASTPIER yard; the access token, or
// an empty one when the stand-in refused.
inline QByteArray signInAtStandin(AppFixture &app, const standin::StandinServer &server, const QString &password)
{
    QUrl login = server.baseUrl();
    login.setPath(QStringLiteral("/Auth/Login"));
    const QByteArray body = R"({"email":"operator@eastpier.yard","password":")" + password.toUtf8() + R"("})";
    const auto [status, reply] = runTask(postJson(login, body));
    if (status != 200)
        return {};
    const boost::json::object answer = bodyObject(reply);
    const auto *data = answer.if_contains("data");
    if (!data || !data->is_object())
        return {};
    const QString access = textOf(data->as_object(), "accessToken");
    app.storeTokens(access, textOf(data->as_object(), "refreshToken"));
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    return access.toUtf8();
}

// Selects the stand-in's sample order TO-1001 and its instruction LI-2001
// (into storage or not) with booking b-1: line MSC, 40HC and 20SD containers.
inline void selectSampleOrder(bool intoStorage)
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.isIntoStorage = intoStorage;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    LoadingInstructionController::to().selectedBooking = Bookings::fromJson(json::parse(QByteArray(
        R"({"id":"b-1","shippingLine":"MSC","containerSizes":[{"code":"40HC"},{"code":"20SD"}]})")));
}

} // namespace yard::test
