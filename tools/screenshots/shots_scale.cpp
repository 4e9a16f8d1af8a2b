// The scale reader (live and OFFLINE), the tare choice, the scaled-tare
// confirmation and the scale ticket. A small loopback peer serves the scale
// list and the indicator's status page.
#include "shots.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "services/scale/scale_service.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/scale/scale_dialogs.h"
#include "widgets/scale/scale_picker_dialog.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace yard::screenshots {

namespace {

// Answers every request at once and closes: the scale list under
// "/store/$web/scale_ip/scale_ip.json", the status page at "/get_var.cgi"
// (status 500 while offline).
class ScalePeer
{
public:
    // Read for each request, so a change takes effect at the next one without restarting the
    // server. It affects the status answer only; the scale list is served in both states.
    bool offline = false;

    // The handlers capture this, so the object must stay at its address while the server runs. The
    // static in peer() ensures that.
    ScalePeer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so they are taken until
            // nextPendingConnection returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The answer depends on the path alone, the second word of the request line:
                    // "GET /get_var.cgi HTTP/1.1" gives "/get_var.cgi". With no second word,
                    // value(1) gives an empty path, which is handled as a status request.
                    const QByteArray request = socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    int status = 200;
                    QByteArray body;
                    if (path.startsWith("/store/")) {
                        // The key must equal the location selected in openReader, and the first
                        // name its current scale. The addresses carry no port; openReader sets the
                        // peer's port separately in httpPort.
                        body = R"({"EASTPIER":{"urls":[)"
                               R"({"name":"North Scale","shortcode":1,"color":"green","url":"http://127.0.0.1/","scaleType":"tipper"},)"
                               R"({"name":"South Scale","shortcode":2,"color":"yellow","url":"http://127.0.0.1/"},)"
                               R"({"name":"Rail Scale","shortcode":3,"color":"purple","url":"http://127.0.0.1/"}]}})";
                    } else if (offline) {
                        status = 500;
                    } else {
                        body = R"({"value":"0|0|0|0|32450|0|32450|kg|Net|North|MSCU1234567|0|1"})";
                    }
                    // Content-Length is counted from the body, so it stays right when the texts
                    // above change; the offline answer has length 0.
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                                  + body);
                    // Closes only after the bytes still waiting have been written, so the answer
                    // is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free one, so the number is known only from port(), after
        // this call.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Created on first use and kept until the process ends, so all reader shots share one server and
// one port.
ScalePeer &peer()
{
    static ScalePeer p;
    return p;
}

// The user is stored, and the store awaited, before the route is shown, so the home screen can
// read the name. Overlays are closed after a first wait, once they have had time to open.
void showHome()
{
    User user;
    user.firstName = QStringLiteral("Dana");
    user.lastName = QStringLiteral("Reyes");
    awaitTask(LocalStorage::saveUserInfo(user));
    showRoute("/home");
    settle(400);
    closeOverlays();
    settle(300);
}

// The peer's state and address are in place before the dialog opens. The environment variable has
// to be set before Settings::reload, or the reload would not see it.
void openReader(bool offline)
{
    showHome();
    peer().offline = offline;
    qputenv("YARD_FILE_STORE_URL", QStringLiteral("http://127.0.0.1:%1/store").arg(peer().port()).toUtf8());
    Settings::reload();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    scaleLinkSettings().httpPort = peer().port();
    // Four such timeouts fit into the 1200 ms wait below, so even a request that gets no answer
    // ends before the picture.
    Timings::forTests().scaleHttpTimeoutMs = 300;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.presetTare = 2150;
    params.scaledTare = 2180;
    params.currentSelectedScaleName = QStringLiteral("North Scale");
    // The parameters go in as an argument, not a capture: a coroutine keeps its arguments in its
    // own frame, while the captures would vanish with the temporary lambda. launch is not awaited,
    // since the dialog has to stay open when this function returns.
    launch([](ScalePickerParams p) -> QCoro::Task<void> {
        auto call = showScalePickerDialog(std::move(p));
        co_await std::move(call);
    }(params), QStringLiteral("scale reader shot"));
    settle(1200);
}

// Name and shortcode match the first entry of the peer's list; the other fields keep their
// defaults.
ScaleEntry northScale()
{
    ScaleEntry e;
    e.name = QStringLiteral("North Scale");
    e.shortcode = 1;
    return e;
}

// The tare choice with two (no tares), three (one tare) or four cards.
void showTareChoice(std::optional<qint64> presetKg, std::optional<qint64> scaledKg)
{
    // Each missing tare takes one card away, so an empty optional means no such card and is not
    // the same as a tare of 0.
    showHome();
    launch([](std::optional<qint64> preset, std::optional<qint64> scaled) -> QCoro::Task<void> {
        auto call = showTareChoiceDialog(QStringLiteral("North Scale"), preset, scaled);
        co_await std::move(call);
    }(presetKg, scaledKg), QStringLiteral("tare choice shot"));
    settle(500);
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {"scale_reader_live", [] { openReader(false); }},
    {"scale_reader_offline", [] { openReader(true); }},
    {"scale_tare_choice", [] { showTareChoice(2150, 2180); }},
    {"scale_tare_choice_three", [] { showTareChoice(2150, std::nullopt); }},
    {"scale_tare_choice_two", [] { showTareChoice(std::nullopt, std::nullopt); }},
    {"scale_save_tare", [] {
         showHome();
         launch([]() -> QCoro::Task<void> {
             auto call = showSaveScaledTareDialog(QStringLiteral("MSCU1234567"), QStringLiteral("North Scale"), 4120,
                                                  2180.0, QStringLiteral("LOADED"));
             co_await std::move(call);
         }(), QStringLiteral("save tare shot"));
         settle(500);
     }},
    {"scale_ticket", [] {
         showHome();
         // The part before the equals sign is the location the address belongs to, so it must
         // match the one selected below. Both variables are set before the reload that reads them.
         qputenv("YARD_SCALE_TICKET_ADDRESSES", "EASTPIER=1 Pier Street, Eastpier Terminal, Port Calder");
         qputenv("YARD_SCALE_TICKET_PHONE", "(555) 014-2290");
         Settings::reload();
         LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
         // The net weight is given, not calculated here: 32450 - 2150 = 30300. Changing one figure
         // means changing the others with it.
         ScaleData data;
         data.gross = 32450;
         data.tare = 2150;
         data.net = 30300;
         launch([](ScaleData d) -> QCoro::Task<void> {
             // A fixed date and time keep the ticket the same from run to run.
             auto call = showScaleTicketDialog(northScale(), d, QStringLiteral("MSCU1234567"), QStringLiteral("EQ-7"),
                                               QDateTime(QDate(2026, 3, 4), QTime(9, 41, 7)));
             co_await std::move(call);
         }(data), QStringLiteral("ticket shot"));
         settle(500);
     }},
});

} // namespace
} // namespace yard::screenshots
