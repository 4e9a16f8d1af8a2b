// The file store's scale list and a simulated PLC gateway on the stand-in's
// own address. The weight indicator it lists runs beside the stand-in
// (SimulatedIndicator), on the ports the application is told.

#include "ocean_booking_data.h"
#include "scale_sim.h"
#include "standin_server.h"
#include "transload_data.h"
#include "yard_unit_updates.h"

#include <boost/json/array.hpp>

#include <QPointer>

namespace yard::standin {

namespace {

// Builds the list anew for each request, because the gateway entry depends on the address the
// client used. The yards are the keys of the reply, and each holds its scales under `urls`.
ServedReply scaleList(const StandinCall &call, StandinData &)
{
    // The client's own Host header, port included, goes into the gateway's url, so the client
    // comes back to this server by the address it already reached it on.
    const QString host = QString::fromLatin1(call.request.header("host"));
    boost::json::array urls;
    urls.push_back(boost::json::object{{"name", "North Scale"},
                                       {"shortcode", 1},
                                       {"color", "green"},
                                       {"url", "http://127.0.0.1/"},
                                       {"scaleType", "tipper"}});
    urls.push_back(boost::json::object{{"name", "South Scale"},
                                       {"shortcode", 2},
                                       {"color", "yellow"},
                                       {"url", "http://127.0.0.1/"}});
    boost::json::array gatewayScales;
    gatewayScales.push_back(boost::json::object{{"scaleNumber", 1}, {"name", "Gate Scale"}, {"shortcode", 3},
                                                {"color", "blue"}});
    // A gateway is one entry with several scales behind one url, so name, shortcode and color sit
    // in `scales` and not on the entry itself as for the two above.
    urls.push_back(boost::json::object{{"type", "plc"},
                                       {"url", toJsonString(QStringLiteral("http://") + host)},
                                       {"scales", std::move(gatewayScales)}});
    boost::json::object yards;
    yards["EASTPIER"] = boost::json::object{{"urls", std::move(urls)}};
    // BAYSIDE is listed with no scales, so a client finds the yard with an empty list and not a
    // missing key.
    yards["BAYSIDE"] = boost::json::object{{"urls", boost::json::array{}}};
    return jsonReply(200, yards);
}

// The reading is 13 fields separated by "|", starting with gross, tare and net. This order differs
// from `statusValue`, which puts four zeros first, so the two texts cannot share a parser by
// position.
ServedReply gatewayReading(const StandinCall &call, StandinData &)
{
    ScaleSimulation &s = scaleSimulation();
    // Gross is read once, since it rises with time: a second call for the net could give a figure
    // that does not match the gross sent beside it.
    const qint64 g = s.gross();
    const QString value = QStringLiteral("%1|%2|%3|0|0|0|0|kg|Net|Gate|%4|0|%5")
                              .arg(g)
                              .arg(s.tare())
                              .arg(g - s.tare())
                              .arg(s.containerId(), call.request.query.queryItemValue(QStringLiteral("scale")));
    return jsonReply(200, boost::json::object{{"value", toJsonString(value)}});
}

// The command changes the simulation that `gatewayReading` and the indicator also read, so its
// effect shows in their next reading. A text that is no known command is taken as a container id
// by `apply`.
ServedReply gatewayCommand(const StandinCall &call, StandinData &)
{
    const std::optional<boost::json::object> body = parseObject(call.request.body);
    const std::optional<QString> command = body ? textAt(*body, "command") : std::nullopt;
    if (!command)
        return errorReply(400, QStringLiteral("A command needs `scale` and `command`."));
    return jsonReply(200, boost::json::object{{"ok", true}, {"reply", toJsonString(scaleSimulation().apply(*command))}});
}

// The scaled tare is kept on the equipment: a workspace container (which the
// yard inventory follows) or a unit of the yard inventory, so the next read
// of either shows it.
ServedReply setScaledTare(StandinServer *server, const StandinCall &call)
{
    const std::optional<boost::json::object> body = parseObject(call.request.body);
    const std::optional<QString> equipmentId = body ? textAt(*body, "equipmentId") : std::nullopt;
    const boost::json::value *tare = body ? body->if_contains("scaledTare") : nullptr;
    // The order of the tests matters: the pointer is checked before it is used, and the type
    // before `get_int64` reads it. A tare sent as 2200.5 or "2200" is refused, as are zero and
    // negative numbers.
    if (!equipmentId || equipmentId->trimmed().isEmpty() || !tare || !tare->is_int64() || tare->get_int64() <= 0)
        return errorReply(400, QStringLiteral("equipmentId and a positive whole scaledTare are required."));
    bool yardUnit = false;
    boost::json::object *equipment =
        server ? changedEquipment(oceanBookingStore(*server), transloadStore(*server), *equipmentId, &yardUnit)
               : nullptr;
    // An unknown id is answered with status 200 and `success` false, so a client must look at the
    // body and not only at the status. A server already gone ends here too.
    if (!equipment)
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"Equipment not found."}},
                                                  {"messages", boost::json::array{}}});
    (*equipment)["scaledTare"] = tare->get_int64();
    return jsonReply(200, boost::json::object{{"success", true}, {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{"Scaled tare saved."}}});
}

} // namespace

void addScaleRoutes(StandinServer &server)
{
    // The handler may be called after this function returns, so it holds a QPointer and
    // `setScaledTare` tests it for null. The other three routes need no store and are plain
    // functions.
    QPointer<StandinServer> self(&server);
    server.addRoute("POST", QStringLiteral("/Scale/SetScaledTare"), StandinServer::Access::SignedIn,
                    [self](const StandinCall &call, StandinData &) { return setScaledTare(self.data(), call); });
    // The list and the gateway routes ask for no sign-in; only saving a tare does.
    server.addRoute("GET", QStringLiteral("/$web/scale_ip/scale_ip.json"), StandinServer::Access::Public, scaleList);
    server.addRoute("GET", QStringLiteral("/get_var.cgi"), StandinServer::Access::Public, gatewayReading);
    server.addRoute("POST", QStringLiteral("/command"), StandinServer::Access::Public, gatewayCommand);
}

} // namespace yard::standin
