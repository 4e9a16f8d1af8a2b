// Inspections, typed pictures and the crew clocked in at a yard.

#include "equipment_check_data.h"
#include "loading_instruction_data.h"
#include "ocean_booking_data.h"
#include "standin_server.h"
#include "transload_data.h"
#include "yard_unit_updates.h"

#include <boost/json/array.hpp>

#include <QPointer>

#include <memory>

namespace yard::standin {

namespace {

// Wraps one sentence in the success envelope. `data` is null and `totalCount` 0 because the
// handlers using it store something and have no rows to hand back.
ServedReply saved(const QString &message)
{
    boost::json::array messages;
    messages.push_back(toJsonString(message));
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", std::move(messages)},
                                              {"totalCount", 0},
                                              {"data", nullptr}});
}

// A picture object as the client sends it; the refusal text when it is not
// one (missing keys, a file that is no Base64, no picture bytes at all).
std::optional<StoredPicture> readPicture(const boost::json::value &value, QString &refusal)
{
    if (!value.is_object()) {
        refusal = QStringLiteral("A picture must be an object.");
        return std::nullopt;
    }
    const boost::json::object &o = value.get_object();
    const auto type = textAt(o, "pictureType");
    const auto name = textAt(o, "pictureName");
    const auto file = textAt(o, "file");
    // An empty `file` gets past this check, which asks only that the key is there; it is refused
    // below, where no bytes come out of it. An empty type or name is refused here.
    if (!type || type->isEmpty() || !name || name->isEmpty() || !file) {
        refusal = QStringLiteral("A picture needs pictureType, pictureName and file.");
        return std::nullopt;
    }
    // Without the abort flag Qt skips characters outside the Base64 alphabet and decodes the rest
    // into a damaged picture. With it, one stray character refuses the picture: a file that starts
    // with "data:image/png;base64," fails at the colon.
    const auto decoded = QByteArray::fromBase64Encoding(file->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        refusal = QStringLiteral("The picture of ") + *type + QStringLiteral(" is not valid Base64.");
        return std::nullopt;
    }
    return StoredPicture{*type, *name, decoded.decoded};
}

// Filters the store's crew by yard and, on request, by certificate, keeping the store's order. No
// match gives an empty array with status 200, not an error.
ServedReply crewList(EquipmentCheckStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // A missing location becomes the empty text, which then matches only members whose yard is
    // empty too.
    const QString location = textAt(*body, "location").value_or(QString());
    const boost::json::value *pw = body->if_contains("IsPWRequired");
    // Only a JSON `true` turns the filter on; a missing key, null or a text such as "true" lists
    // the whole crew of the yard.
    const bool pwOnly = pw && pw->is_bool() && pw->get_bool();
    boost::json::array crew;
    for (const StandinCrewMember &member : store.crew) {
        if (member.yard.compare(location, Qt::CaseInsensitive) != 0)
            continue;
        if (pwOnly && !member.pwCertified)
            continue;
        crew.push_back(member.record);
    }
    // The crew list is a bare array, not the usual envelope.
    return jsonReply(200, crew);
}

// Checks the whole body before it touches the store, so a refused inspection leaves no trace. On
// success the new inspection is the last one in `store.inspections`, which the route relies on to
// find it again.
ServedReply addInspection(EquipmentCheckStore &store, const StandinCall &call)
{
    auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString equipmentId = textAt(*body, "equipmentId").value_or(QString());
    const QString type = textAt(*body, "inspectionType").value_or(QString());
    // Trimming is for the test alone: an id of blanks is refused, but an accepted id is stored
    // exactly as sent, and later matched that way.
    if (equipmentId.trimmed().isEmpty())
        return errorReply(400, QStringLiteral("equipmentId is required."));
    if (type.trimmed().isEmpty())
        return errorReply(400, QStringLiteral("inspectionType is required."));
    if (textAt(*body, "inspectedBy").value_or(QString()).trimmed().isEmpty())
        return errorReply(400, QStringLiteral("inspectedBy is required."));
    // The date has to be there, but it is not parsed; it stays in the record as the client wrote
    // it.
    if (!textAt(*body, "inspectionDate"))
        return errorReply(400, QStringLiteral("inspectionDate is required."));

    StoredInspection inspection{equipmentId, type, {}, std::nullopt};
    // The picture is optional, but once the key is present it has to be a complete one:
    // `"picture": null` is refused, because `readPicture` accepts nothing but an object.
    if (const boost::json::value *picture = body->if_contains("picture")) {
        QString refusal;
        inspection.picture = readPicture(*picture, refusal);
        if (!inspection.picture)
            return errorReply(400, refusal);
        // The comparison is exact, letter case included, so "Seal" and "SEAL" count as different
        // types.
        if (inspection.picture->pictureType != type)
            return errorReply(400, QStringLiteral("The picture's type must be the inspection's type."));
        // Kept without its bytes in the record; the bytes stay beside it.
        body->erase("picture");
        (*body)["picture"] = boost::json::object{{"pictureType", toJsonString(inspection.picture->pictureType)},
                                                 {"pictureName", toJsonString(inspection.picture->pictureName)}};
    }
    // The body can be moved away only now: the id, the type and the picture were copied out of it
    // before, and its picture entry has been cut down to type and name.
    inspection.record = std::move(*body);
    store.inspections.append(std::move(inspection));
    return saved(QStringLiteral("Inspection saved successfully."));
}

// Takes `type` off the record's `actionsRequired`.
void dropPendingType(boost::json::object &record, const QString &type)
{
    // A record with no such list, or with something other than a list under the key, is left
    // untouched, so callers need not check first.
    boost::json::value *pending = record.if_contains("actionsRequired");
    if (!pending || !pending->is_array())
        return;
    boost::json::array left;
    // Builds a new list of what stays, so repeated entries go together: ["SEAL", "DOOR", "SEAL"]
    // without "SEAL" becomes ["DOOR"]. Entries that are not text are kept, since they cannot equal
    // a type.
    for (const boost::json::value &action : pending->get_array())
        if (!action.is_string() || QString::fromUtf8(action.get_string().data(), qsizetype(action.get_string().size())) != type)
            left.push_back(action);
    *pending = std::move(left);
}

// A received inspection is no longer pending on its container: the next read
// of the outbound equipment lists the container without that type.
void clearPendingAction(TransloadStore *transload, const QString &equipmentId, const QString &type)
{
    if (!transload)
        return;
    // The loops run by reference, so the edit lands in the store itself. They do not stop at the
    // first hit: a container listed more than once loses the type in each place.
    for (QList<boost::json::object> &containers : transload->containers)
        for (boost::json::object &container : containers)
            if (textAt(container, "equipmentId").value_or(QString()) == equipmentId)
                dropPendingType(container, type);
}

// Nor on the loading instructions of the inbound unit or storage cargo it
// was recorded for: the next read of the instructions lists them without it.
void clearPendingInstructionAction(LoadingInstructionStore *instructions, const QString &equipmentId,
                                   const QString &type)
{
    if (!instructions)
        return;
    // A unit missing from either map adds no orders, so an outbound container usually ends here
    // with nothing to do. An order found in both lists is visited twice, which does no harm: the
    // second pass finds the type already gone.
    const QStringList orders = instructions->ordersOfInbound.value(equipmentId)
                               + instructions->ordersOfStorage.value(equipmentId);
    for (const QString &order : orders) {
        // Looks the order up with `find` because the index operator would add an empty list for an
        // order that has no instructions.
        auto found = instructions->instructionsByOrder.find(order);
        if (found == instructions->instructionsByOrder.end())
            continue;
        for (boost::json::object &instruction : found.value())
            dropPendingType(instruction, type);
    }
}

// Takes a batch of pictures as a whole: they gather in a local `upload`, which joins the store
// only after the last one is read. If the third of five is bad, none is kept. An empty list is
// accepted and stored as an upload without pictures.
ServedReply uploadPictures(EquipmentCheckStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    StoredPictureUpload upload;
    // Stays an optional: an upload without an order is accepted, and the missing id remains
    // distinct from an empty one.
    upload.transloadOrderId = textAt(*body, "transloadOrderId");
    upload.equipmentId = textAt(*body, "equipmentId").value_or(QString());
    if (upload.equipmentId.trimmed().isEmpty())
        return errorReply(400, QStringLiteral("equipmentId is required."));
    // There is no default, because the flag decides in the route below whether the pictures also
    // go to an outbound container.
    const boost::json::value *inbound = body->if_contains("isInboundEquipment");
    if (!inbound || !inbound->is_bool())
        return errorReply(400, QStringLiteral("isInboundEquipment is required."));
    upload.isInboundEquipment = inbound->get_bool();
    const boost::json::value *pictures = body->if_contains("pictures");
    if (!pictures || !pictures->is_array())
        return errorReply(400, QStringLiteral("pictures must be a list."));
    for (const boost::json::value &item : pictures->get_array()) {
        QString refusal;
        auto picture = readPicture(item, refusal);
        if (!picture)
            return errorReply(400, refusal);
        upload.pictures.append(std::move(*picture));
    }
    store.uploads.append(std::move(upload));
    return saved(QStringLiteral("Pictures uploaded successfully."));
}

} // namespace

// Creates the store and registers the three routes on it. The store is a child of the server and
// is deleted with it, so the handlers hold guarded pointers that turn null rather than owning it.
void addEquipmentCheckRoutes(StandinServer &server)
{
    auto *store = new EquipmentCheckStore(&server);
    QPointer<EquipmentCheckStore> guard(store);
    // Turns a plain function on the store into a route handler, adding the check that the store
    // still exists. It suits handlers that need nothing else; the two routes below also need the
    // server and carry their own check.
    auto withStore = [guard](ServedReply (*handler)(EquipmentCheckStore &, const StandinCall &)) {
        return [guard, handler](const StandinCall &call, StandinData &) {
            if (!guard)
                return errorReply(503, QStringLiteral("The inspection store is gone."));
            return handler(*guard, call);
        };
    };
    server.addRoute("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"), StandinServer::Access::SignedIn,
                    withStore(crewList));
    QPointer<StandinServer> host(&server);
    server.addRoute("POST", QStringLiteral("/Equipment/AddEquipmentInspectionBase64"),
                    StandinServer::Access::SignedIn, [guard, host](const StandinCall &call, StandinData &) {
                        if (!guard || !host)
                            return errorReply(503, QStringLiteral("The inspection store is gone."));
                        ServedReply reply = addInspection(*guard, call);
                        // Status 200 is the sign that `addInspection` appended an entry, so the
                        // last one is the inspection of this very call. After a refusal the last
                        // entry would belong to an earlier call, and its actions must not be
                        // cleared again.
                        if (reply.status == 200 && !guard->inspections.isEmpty()) {
                            const StoredInspection &received = guard->inspections.constLast();
                            // Both places are tried for each inspection, since the request does
                            // not say whether the unit is an outbound container, an inbound unit
                            // or storage cargo. The one that does not know the id changes nothing.
                            clearPendingAction(transloadStore(*host), received.equipmentId, received.inspectionType);
                            clearPendingInstructionAction(loadingInstructionStore(*host), received.equipmentId,
                                                          received.inspectionType);
                            // A unit of the yard shows it in its details.
                            if (OceanBookingStore *yards = oceanBookingStore(*host)) {
                                // The stored record holds only the type and name of the picture,
                                // so the bytes are passed separately. An inspection without a
                                // picture passes an empty name and no bytes.
                                recordYardInspection(*yards, transloadStore(*host), host->baseUrl(),
                                                     received.equipmentId, received.record,
                                                     received.picture ? received.picture->pictureName : QString(),
                                                     received.picture ? received.picture->bytes : QByteArray());
                            }
                        }
                        return reply;
                    });
    // Pictures of an outbound container are listed with it from then on, as
    // the container cards and their picture viewer read them.
    server.addRoute("PUT", QStringLiteral("/EquipmentPicture/UploadEquipmentPictures"),
                    StandinServer::Access::SignedIn, [guard, host](const StandinCall &call, StandinData &) {
                        if (!guard || !host)
                            return errorReply(503, QStringLiteral("The inspection store is gone."));
                        ServedReply reply = uploadPictures(*guard, call);
                        if (reply.status != 200 || guard->uploads.isEmpty())
                            return reply;
                        const StoredPictureUpload &received = guard->uploads.constLast();
                        TransloadStore *transload = transloadStore(*host);
                        // Stays null for inbound equipment and when there is no transload store.
                        // The upload has been stored by then, so the client still gets the success
                        // reply.
                        boost::json::object *container =
                            transload && !received.isInboundEquipment ? transload->container(received.equipmentId)
                                                                      : nullptr;
                        if (container) {
                            // Adds the pictures in the order they were sent. The server's base
                            // address goes along with each one's type, name and bytes.
                            for (const StoredPicture &picture : received.pictures)
                                transload->addPicture(*container, picture.pictureType, picture.pictureName,
                                                      picture.bytes, host->baseUrl());
                        }
                        return reply;
                    });
}

} // namespace yard::standin
