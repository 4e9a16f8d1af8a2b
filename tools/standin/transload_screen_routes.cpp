// The Transload screen's calls: the billed and remaining cargo amounts of an
// inbound unit's cargo, the pictures of the packaging and pallet that a
// loading instruction asks for, and the removal of a container from its
// booking (or a storage equipment from its instruction). The picture records point at a public
// picture route of this server: pictures are fetched without the token.

#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QPointer>

#include <cmath>

namespace yard::standin {

namespace {

// A 32 x 32 checked PNG, the stored picture of every packaging and pallet.
const unsigned char kPackagingPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFC, 0x18, 0xED,
    0xA3, 0x00, 0x00, 0x00, 0x3A, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xFA, 0xEC, 0x04,
    0x56, 0x74, 0x49, 0x59, 0x0B, 0x2B, 0x22, 0x55, 0x3D, 0xC3, 0xA8, 0x05, 0xA3, 0x16, 0x0C, 0x01,
    0x0B, 0xA8, 0x65, 0x10, 0x2E, 0xF5, 0xA3, 0x16, 0x8C, 0x5A, 0x30, 0x14, 0x2C, 0x18, 0x2D, 0x2A,
    0x46, 0x2D, 0x18, 0xB5, 0x60, 0xB4, 0x3E, 0x18, 0xB5, 0x60, 0xD4, 0x02, 0x20, 0x02, 0x00, 0xA1,
    0xCC, 0x84, 0x6A, 0x9E, 0x21, 0xEC, 0x6E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
    0x42, 0x60, 0x82
};

ServedReply envelope(boost::json::value data)
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"data", std::move(data)}});
}

double numberAt(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_number() ? value->to_number<double>() : 0.0;
}

// The amounts of the cargo `cargoId` of inbound unit `equipmentId`: billed
// is the cargo's amount; the balance is what the unit still holds, sent as
// a text the way the server does.
ServedReply cargoAmount(TaskListStore *tasks, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString equipmentId = textAt(*body, "equipmentId").value_or(QString());
    const QString cargoId = textAt(*body, "cargoId").value_or(QString());
    if (equipmentId.isEmpty() || cargoId.isEmpty())
        return errorReply(400, QStringLiteral("equipmentId and cargoId are required."));
    if (!tasks)
        return errorReply(503, QStringLiteral("The task lists are not available."));
    for (const StandinInboundTask &task : std::as_const(tasks->inbound)) {
        if (textAt(task.record, "id").value_or(QString()) != equipmentId)
            continue;
        const boost::json::value *cargo = task.record.if_contains("cargo");
        if (!cargo || !cargo->is_array())
            break;
        // The instructions' cargo entries carry ids of their own: an id the
        // unit does not know is read as the unit's first cargo.
        const boost::json::object *chosen = nullptr;
        for (const boost::json::value &entry : cargo->get_array()) {
            if (!entry.is_object())
                continue;
            if (!chosen || textAt(entry.get_object(), "cargoId").value_or(QString()) == cargoId)
                chosen = &entry.get_object();
            if (textAt(entry.get_object(), "cargoId").value_or(QString()) == cargoId)
                break;
        }
        if (!chosen)
            break;
        const double billed = numberAt(*chosen, "cargoAmount");
        const double left = std::max(0.0, billed * 0.62 + numberAt(task.record, "balance"));
        return envelope(boost::json::object{{"cargoAmount", toJsonString(QString::number(left, 'f', 1))},
                                            {"cargoAmountInitial", billed}});
    }
    return errorReply(404, QStringLiteral("No such cargo on the equipment."));
}

// The first text of the list under `key`, or "".
QString firstOf(const boost::json::object &body, std::string_view key)
{
    const boost::json::value *list = body.if_contains(key);
    if (!list || !list->is_array() || list->get_array().empty() || !list->get_array().front().is_string())
        return {};
    const auto &text = list->get_array().front().get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Takes the container off the booking's (or, for storage, any) list, back
// to the yard's available containers; an unknown one is refused with the
// server's errors.
ServedReply unassign(TransloadStore *store, const StandinCall &call, std::string_view listKey, bool storage)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString equipmentId = firstOf(*body, listKey);
    if (!store || equipmentId.isEmpty())
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"Equipment is required."}}});
    const QString booking = textAt(*body, "bookingId").value_or(QString());
    // Off the booking, it is the yard's to assign again.
    if (store->unassign(equipmentId, booking, storage))
        return jsonReply(200, boost::json::object{{"success", true}, {"errors", boost::json::array{}}});
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{"The equipment is not assigned."}}});
}

} // namespace

void addTransloadScreenRoutes(StandinServer &server)
{
    QPointer<TransloadStore> store(transloadStore(server));
    server.addRoute("PUT", QStringLiteral("/TransloadOrder/UnassignOutboundEquipmentsFromTransloadBooking"),
                    StandinServer::Access::SignedIn, [store](const StandinCall &call, StandinData &) {
                        return unassign(store.data(), call, "outboundEquipmentsIdList", false);
                    });
    server.addRoute("PUT", QStringLiteral("/LoadingInstruction/UnassignStorageEquipmentsFromLoadingInstruction"),
                    StandinServer::Access::SignedIn, [store](const StandinCall &call, StandinData &) {
                        return unassign(store.data(), call, "storageEquipmentsIdList", true);
                    });
    QPointer<TaskListStore> tasks(taskListStore(server));
    server.addRoute("POST", QStringLiteral("/Equipment/GetCargoAmountByCargoId"), StandinServer::Access::SignedIn,
                    [tasks](const StandinCall &call, StandinData &) { return cargoAmount(tasks.data(), call); });
    QPointer<StandinServer> self(&server);
    server.addRoute("GET", QStringLiteral("/Packaging/GetPackaging/{id}"), StandinServer::Access::SignedIn,
                    [self](const StandinCall &call, StandinData &) {
                        const QString id = call.params.value(QStringLiteral("id"));
                        if (id.isEmpty() || !self)
                            return errorReply(404, QStringLiteral("No such packaging."));
                        QUrl picture = self->baseUrl();
                        picture.setPath(QStringLiteral("/packaging-pictures/")
                                        + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral(".png"),
                                        QUrl::TolerantMode);
                        return envelope(boost::json::object{
                            {"packagingId", toJsonString(id)},
                            {"picture", boost::json::object{{"pictureId", toJsonString(QStringLiteral("pic-") + id)},
                                                            {"picturePath", toJsonString(picture.toString())}}}});
                    });
    server.addRoute("GET", QStringLiteral("/packaging-pictures/{name}"), StandinServer::Access::Public,
                    [](const StandinCall &, StandinData &) {
                        ServedReply reply;
                        reply.status = 200;
                        reply.contentType = "image/png";
                        reply.body = QByteArray(reinterpret_cast<const char *>(kPackagingPicture),
                                                qsizetype(sizeof kPackagingPicture));
                        return reply;
                    });
}

} // namespace yard::standin
