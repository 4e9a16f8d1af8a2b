// Transfers out of temporary storage: pallets moved into permanent storage
// or loaded out onto a booking's container. The moved pallets leave the
// temporary-storage rows, so a later read of the list no longer shows them.

#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <QPointer>
#include <QSet>

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// Moves pallets out of temporary storage, either to the warehouse or onto a booking's container.
// Both requests follow the same path: the target is checked, commonRefusal checks the pallets and
// the employee, and only then does removePallets change the rows of the TaskListStore. A load-out
// also updates the container records in the TransloadStore. Since the checks come before the
// changes, a refused request moves no pallet.
constexpr auto kWarehouseId = "00000000";

ServedReply refused(const QString &text)
{
    return jsonReply(200, boost::json::object{{"success", false}, {"errors", boost::json::array{toJsonString(text)}}});
}

ServedReply saved(const QString &message)
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"messages", boost::json::array{toJsonString(message)}},
                                              {"errors", boost::json::array{}}});
}

// The texts of a list; none when the key is not a list of texts.
std::optional<QStringList> textList(const boost::json::object &body, std::string_view key)
{
    // An empty list is a valid result and differs from nullopt, which stands for a missing key,
    // another kind of value or an entry that is not a string. One bad entry rejects the whole
    // list.
    const boost::json::value *value = body.if_contains(key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList out;
    for (const boost::json::value &item : value->get_array()) {
        if (!item.is_string())
            return std::nullopt;
        out << QString::fromUtf8(item.get_string().data(), qsizetype(item.get_string().size()));
    }
    return out;
}

// The employee object: a name is required.
bool hasEmployee(const boost::json::object &body)
{
    const boost::json::value *employee = body.if_contains("employee");
    return employee && employee->is_object() && !textAt(employee->get_object(), "name").value_or(QString()).isEmpty();
}

// The ids of pallets that wait in temporary storage.
QSet<QString> waitingIds(const TaskListStore &store)
{
    // A row keeps its pallets as an object of named groups, each an array. Rows, groups and
    // pallets of another shape are passed over, so their ids do not count as waiting.
    QSet<QString> ids;
    for (const StandinTemporaryPallets &row : store.temporary) {
        const boost::json::value *groups = row.record.if_contains("pallets");
        if (!groups || !groups->is_object())
            continue;
        for (const auto &group : groups->get_object()) {
            if (!group.value().is_array())
                continue;
            for (const boost::json::value &pallet : group.value().get_array())
                if (pallet.is_object())
                    if (const auto id = textAt(pallet.get_object(), "temporaryTransactionId"))
                        ids.insert(*id);
        }
    }
    return ids;
}

// Takes the pallets out of their rows: emptied groups go, the pallet count
// follows, and a row without pallets leaves the list. Gives the number moved.
int removePallets(TaskListStore &store, const QSet<QString> &ids)
{
    // For a row with groups of 3 and 1 pallets, taking one from the first and the only one of the
    // second gives moved 2 and left 2; the second group disappears and palletAmount becomes 2.
    int moved = 0;
    for (auto row = store.temporary.begin(); row != store.temporary.end();) {
        boost::json::value *groups = row->record.if_contains("pallets");
        int left = 0;
        int removedHere = 0;
        if (groups && groups->is_object()) {
            // The groups are rebuilt in a copy, because the object cannot be changed while it is
            // being walked.
            boost::json::object kept;
            for (const auto &group : groups->get_object()) {
                boost::json::array pallets;
                if (group.value().is_array()) {
                    for (const boost::json::value &pallet : group.value().get_array()) {
                        const auto id = pallet.is_object() ? textAt(pallet.get_object(), "temporaryTransactionId")
                                                           : std::nullopt;
                        if (id && ids.contains(*id))
                            ++removedHere;
                        else
                            pallets.push_back(pallet);
                    }
                }
                if (!pallets.empty()) {
                    left += int(pallets.size());
                    kept[group.key()] = std::move(pallets);
                }
            }
            // A row that lost nothing keeps its groups as they were, and its palletAmount is not
            // touched either.
            if (removedHere > 0)
                *groups = std::move(kept);
        }
        moved += removedHere;
        if (removedHere > 0) {
            row->record["palletAmount"] = left;
            // erase returns the next row, so the loop continues without the increment below;
            // otherwise a row would be skipped.
            if (left == 0) {
                row = store.temporary.erase(row);
                continue;
            }
        }
        ++row;
    }
    return moved;
}

// The checks both transfers share; an empty text when the request may go on.
QString commonRefusal(const boost::json::object &body, const TaskListStore &store, QStringList *ids)
{
    // The ids are handed out only when every check has passed; on a refusal the caller's list
    // stays unchanged.
    const std::optional<QStringList> list = textList(body, "temporaryTransactionIdList");
    if (!list)
        return QStringLiteral("temporaryTransactionIdList must be a list of ids.");
    if (list->isEmpty())
        return QStringLiteral("Select at least one pallet.");
    if (!hasEmployee(body))
        return QStringLiteral("An employee is required.");
    // The waiting ids are collected once for the whole list. A single id that is not waiting
    // refuses the request, so there is no partial move.
    const QSet<QString> waiting = waitingIds(store);
    for (const QString &id : *list)
        if (!waiting.contains(id))
            return QStringLiteral("Pallet %1 is not in temporary storage.").arg(id);
    *ids = *list;
    return QString();
}

ServedReply moveToPermanent(TaskListStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // A missing outboundEquipmentId gives no value, which differs from the warehouse id, and is
    // refused too.
    if (textAt(*body, "outboundEquipmentId") != QString::fromLatin1(kWarehouseId))
        return refused(QStringLiteral("outboundEquipmentId must be the warehouse (00000000)."));
    QStringList ids;
    if (const QString refusal = commonRefusal(*body, store, &ids); !refusal.isEmpty())
        return refused(refusal);
    // The set drops repeated ids, and the message counts the pallets taken out: the same id sent
    // twice for one pallet reports 1.
    const int moved = removePallets(store, QSet<QString>(ids.begin(), ids.end()));
    return saved(QStringLiteral("%1 pallet(s) moved to permanent storage.").arg(moved));
}

ServedReply loadOut(TaskListStore &store, TransloadStore *transload, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString bookingId = textAt(*body, "bookingId").value_or(QString());
    const QString equipmentId = textAt(*body, "outboundEquipmentId").value_or(QString());
    if (bookingId.isEmpty())
        return refused(QStringLiteral("A booking is required."));
    // The reverse of the rule in moveToPermanent: here the warehouse is not a valid target.
    if (equipmentId.isEmpty() || equipmentId == QLatin1String(kWarehouseId))
        return refused(QStringLiteral("An outbound container is required."));
    // Both keys are needed even for a part load, but the seal list may be empty.
    const std::optional<QStringList> seals = textList(*body, "sealNumber");
    const boost::json::value *loaded = body->if_contains("isOutboundEquipmentLoaded");
    if (!seals || !loaded || !loaded->is_bool())
        return refused(QStringLiteral("sealNumber and isOutboundEquipmentLoaded are required."));

    // The booking's records of that container (a container listed twice is
    // changed everywhere).
    QList<boost::json::object *> records;
    // Without a transload store the container cannot be looked up. The check is skipped, records
    // stays empty, and the pallets still leave temporary storage.
    if (transload) {
        // The pointers kept here lead into the store's list, so that list must not grow or shrink
        // until the loop at the end has used them.
        for (boost::json::object &candidate : transload->containers[bookingId])
            if (textAt(candidate, "equipmentId") == equipmentId)
                records.append(&candidate);
        if (records.isEmpty())
            return refused(QStringLiteral("Container %1 is not assigned to booking %2.").arg(equipmentId, bookingId));
    }
    QStringList ids;
    if (const QString refusal = commonRefusal(*body, store, &ids); !refusal.isEmpty())
        return refused(refusal);

    // The container was found and the ids are known to be waiting, so from here on nothing is
    // refused. The pallets go first, then the container records are updated.
    const int moved = removePallets(store, QSet<QString>(ids.begin(), ids.end()));
    const bool full = loaded->get_bool();
    for (boost::json::object *container : records) {
        (*container)["equipmentStatus"] = full ? "LOADED" : "PARTIAL";
        // Seals are written only for a full container and replace the earlier ones. After a part
        // load the record keeps the seals it had, even when the request sent some. The list is
        // built anew for each record because it is moved into it.
        if (full) {
            boost::json::array sealList;
            for (const QString &seal : *seals)
                sealList.push_back(toJsonString(seal));
            (*container)["sealNumber"] = std::move(sealList);
        }
    }
    return saved(QStringLiteral("%1 pallet(s) loaded out.").arg(moved));
}

} // namespace

// Both handlers need the task list store and answer 503 without it. The transload store is passed
// on even when null, since loadOut copes with that. QPointer turns null if a store is deleted
// after registration.
void addTransferRoutes(StandinServer &server)
{
    QPointer<TaskListStore> tasks(taskListStore(server));
    QPointer<TransloadStore> transload(transloadStore(server));
    server.addRoute("PUT", QStringLiteral("/TemporaryTransaction/MoveFromTemporaryToPermanentStorage"),
                    StandinServer::Access::SignedIn, [tasks](const StandinCall &call, StandinData &) {
                        if (!tasks)
                            return errorReply(503, QStringLiteral("Temporary storage is not available."));
                        return moveToPermanent(*tasks, call);
                    });
    server.addRoute("PUT", QStringLiteral("/TemporaryTransaction/LoadOutTemporaryTransaction"),
                    StandinServer::Access::SignedIn, [tasks, transload](const StandinCall &call, StandinData &) {
                        if (!tasks)
                            return errorReply(503, QStringLiteral("Temporary storage is not available."));
                        return loadOut(*tasks, transload.data(), call);
                    });
}

} // namespace yard::standin
