// Changes the Transload screen makes to the workspace's records: a
// container's master data with the pictures its new status calls for
// ("Modify Container", also the Yard details' "Modify Unit": a unit that is
// a workspace container changes that container, which the yard inventory
// follows; any other unit of the inventory changes itself), the
// container-size lookup list it offers, and the
// removal of a recorded transaction. They change the transload store, so the
// next read of the containers or transactions shows the change. Pictures
// received are kept in memory and served from a public picture route, the
// way the stored pictures of the server are fetched without the token.

#include "ocean_booking_data.h"
#include "standin_server.h"
#include "transload_data.h"
#include "yard_unit_updates.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <cstdint>
#include <memory>

namespace yard::standin {

namespace {

// One entry of the container-size lookup. The short code in id is sent as both the id and the name
// of an entry; the readable text in name goes out as its description.
struct SizeSeed
{
    const char *id;
    const char *name;
};

constexpr SizeSeed kSizes[] = {
    {"20SD", "20' Standard Dry"}, {"20HC", "20' High Cube"},   {"40SD", "40' Standard Dry"},
    {"40HC", "40' High Cube"},    {"40RF", "40' Reefer"},      {"45HC", "45' High Cube"},
    {"53HC", "53' High Cube"},
};

// A refusal on business grounds still travels as HTTP 200, with success false and the reason in
// errors. Only a body that isn't a JSON object gets a 400 from the handlers here.
ServedReply refused(const QString &error)
{
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{toJsonString(error)}},
                                              {"messages", boost::json::array{}}});
}

ServedReply accepted(const QString &message)
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{toJsonString(message)}}});
}

// A weight as the operator typed it: blanks and thousands separators are
// allowed; empty means "not changed".
std::optional<double> weightOf(const QString &typed, bool *ok)
{
    QString text = typed.trimmed();
    // Every comma is dropped wherever it stands, so "45,000" is read as 45000. A comma is
    // therefore never a decimal sign: "4,5" becomes 45.
    text.remove(QLatin1Char(','));
    *ok = true;
    if (text.isEmpty())
        return std::nullopt;
    const double value = text.toDouble(ok);
    // Returning no value is ambiguous on its own: with ok true the field was blank, with ok false
    // it was not a number or was negative. Callers must check ok before they take an empty result
    // as "not changed".
    if (!*ok || value < 0) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

// Whole weights are kept as whole numbers, the way the server sends them.
boost::json::value numberValue(double value)
{
    // The bound keeps the cast well inside what a 64-bit integer holds and what a double
    // represents exactly. 45000.0 is stored as the integer 45000, while 4.5 stays a double.
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return static_cast<std::int64_t>(value);
    return value;
}

// Applies one equipment change in two stages: it finds the row and checks weights, status and
// seals first, then writes the fields and adds the pictures. No refusal comes after the first
// write, so a refused request leaves the fields as they were. New checks belong before the
// equipmentSize write to keep it that way.
ServedReply updateEquipment(TransloadStore *store, OceanBookingStore *yards, const QUrl &base,
                            const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString equipmentId = textAt(*body, "equipmentId").value_or(QString());
    bool yardUnit = false;
    // The lookup also reports through yardUnit which kind of row it found. That flag selects the
    // tare key, the seal keys and the way pictures are added further down, so it must be set
    // before any of them.
    boost::json::object *row = changedEquipment(yards, store, equipmentId, &yardUnit);
    if (!row)
        return refused(QStringLiteral("Equipment not found."));
    // A yard unit names its weights and seal under its own keys.
    const std::string_view tareKey = yardUnit ? "tare" : "tareWeight";

    bool maxOk = true;
    bool tareOk = true;
    // The body uses the same weight keys for both kinds of equipment; only the key written to the
    // row differs. A missing key is read as blank text and so leaves the stored weight alone.
    const std::optional<double> maxWeight = weightOf(textAt(*body, "maxWeight").value_or(QString()), &maxOk);
    const std::optional<double> tareWeight = weightOf(textAt(*body, "tareWeight").value_or(QString()), &tareOk);
    if (!maxOk)
        return refused(QStringLiteral("Max weight must be a number."));
    if (!tareOk)
        return refused(QStringLiteral("Tare weight must be a number."));
    // An empty status means "keep the current one". Besides the three listed values, the row's own
    // present status is accepted, so a form that sends back an unusual status unchanged isn't
    // refused.
    const QString status = textAt(*body, "equipmentStatus").value_or(QString());
    if (!status.isEmpty() && status != QLatin1String("LOADED") && status != QLatin1String("PARTIAL")
        && status != QLatin1String("EMPTY") && status != textAt(*row, "equipmentStatus").value_or(QString()))
        return refused(QStringLiteral("Unknown equipment status ") + status + QStringLiteral("."));
    // Unlike the other fields, the seal list is mandatory, because it replaces the stored seals as
    // a whole. An empty list is valid and clears them.
    const boost::json::value *seals = body->if_contains("sealNumber");
    if (!seals || !seals->is_array())
        return refused(QStringLiteral("sealNumber must be a list."));

    const QString size = textAt(*body, "equipmentSize").value_or(QString());
    if (!size.isEmpty())
        (*row)["equipmentSize"] = toJsonString(size);
    if (maxWeight)
        (*row)["maxWeight"] = numberValue(*maxWeight);
    if (tareWeight)
        (*row)[tareKey] = numberValue(*tareWeight);
    if (!status.isEmpty())
        (*row)["equipmentStatus"] = toJsonString(status);
    boost::json::array kept;
    QStringList sealTexts;
    for (const boost::json::value &seal : seals->get_array()) {
        // Entries that are empty or not strings are dropped silently instead of refusing the
        // request. The array and the text list are filled together, so both hold the same seals in
        // the same order.
        if (seal.is_string() && !seal.get_string().empty()) {
            kept.push_back(seal);
            sealTexts << QString::fromUtf8(seal.get_string().data(), qsizetype(seal.get_string().size()));
        }
    }
    // A yard unit keeps its seals in two forms that must agree: seals A1 and B2 are stored as the
    // text "A1, B2" and as a list of both. A container has only the list.
    if (yardUnit) {
        (*row)["currentSealNumber"] = toJsonString(sealTexts.join(QStringLiteral(", ")));
        (*row)["currentSealNumberList"] = std::move(kept);
    } else {
        (*row)["sealNumber"] = std::move(kept);
    }

    const boost::json::value *sent = body->if_contains("pictures");
    // Pictures are optional: a missing or non-array value just adds none, and an entry that isn't
    // an object is skipped while the rest are still taken.
    if (sent && sent->is_array()) {
        for (const boost::json::value &entry : sent->get_array()) {
            if (!entry.is_object())
                continue;
            const boost::json::object &picture = entry.get_object();
            const QString type = textAt(picture, "pictureType").value_or(QString());
            const QString name = textAt(picture, "pictureName").value_or(QString());
            QByteArray bytes = QByteArray::fromBase64(textAt(picture, "file").value_or(QString()).toLatin1());
            // The picture goes with the kind of row found above. A yard unit's picture is passed
            // along with the equipment id and the current UTC time; a container's goes straight to
            // the transload store, which is handed the decoded bytes.
            if (yardUnit)
                addYardPicture(*row, store, base, equipmentId, type, name, QString(),
                               QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), bytes);
            else
                store->addPicture(*row, type, name, std::move(bytes), base);
        }
    }
    return accepted(QStringLiteral("Equipment updated successfully"));
}

// Answers a lookup list as a bare JSON array, without the success envelope the other handlers use.
// A type that matches none of the branches gets an empty array with status 200.
ServedReply configCache(const StandinCall &call)
{
    const QString type = QUrlQuery(call.request.query).queryItemValue(QStringLiteral("type"));
    boost::json::array entries;
    if (type == QLatin1String("ContainerSize")) {
        for (const SizeSeed &size : kSizes) {
            entries.push_back(boost::json::object{{"type", "ContainerSize"},
                                                  {"id", size.id},
                                                  {"name", size.id},
                                                  {"description", size.name}});
        }
    }
    if (type == QLatin1String("HoldReason")) {
        const char *const reasons[] = {"DAMAGED", "CUSTOMS HOLD", "BAD ORDER", "PAPERWORK", "CUSTOMER REQUEST"};
        int n = 0;
        // The ids come from the position in the list, hr-1 for DAMAGED up to hr-5 for CUSTOMER
        // REQUEST. Inserting or reordering reasons changes the ids of those after them, so new
        // ones are best added at the end.
        for (const char *reason : reasons)
            entries.push_back(boost::json::object{{"type", "HoldReason"},
                                                  {"id", toJsonString(QStringLiteral("hr-%1").arg(++n))},
                                                  {"name", reason},
                                                  {"description", reason}});
    }
    // Matches on the ending, so any prefix before YardTrack is let through and the full type is
    // passed on for the lookup to tell them apart.
    if (type.endsWith(QLatin1String("YardTrack")))
        entries = yardTrackLookup(type);
    return jsonReply(200, entries);
}

ServedReply deleteTransaction(TransloadStore *store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString order = textAt(*body, "transloadOrderId").value_or(QString());
    const QString id = textAt(*body, "transloadTransactionId").value_or(QString());
    // An empty transaction id is turned away here, because the search below reads a missing id as
    // empty text and could otherwise match a row that has none.
    if (!store || id.isEmpty())
        return refused(QStringLiteral("Transaction is required."));
    for (qsizetype i = 0; i < store->transactions.size(); ++i) {
        const boost::json::object &row = store->transactions.at(i);
        // Both ids must agree, so a transaction can't be removed by naming it under a different
        // order. A missing key counts as empty text on either side.
        if (textAt(row, "transloadTransactionId").value_or(QString()) != id
            || textAt(row, "transloadOrderId").value_or(QString()) != order)
            continue;
        // The removal shifts later rows and ends the life of the row reference, so the function
        // must return at once and not go on with the loop. Only the first match is removed.
        store->transactions.removeAt(i);
        return accepted(QStringLiteral("Transaction deleted"));
    }
    return refused(QStringLiteral("Transaction not found."));
}

} // namespace

void addModifyContainerRoutes(StandinServer &server)
{
    // The handlers outlive this function, so they hold QPointers, which turn null when the store
    // or server is destroyed. The equipment route asks for the booking store and base URL on each
    // call, so the base URL is the one in force at that moment.
    QPointer<TransloadStore> store(transloadStore(server));
    QPointer<StandinServer> self(&server);
    server.addRoute("POST", QStringLiteral("/Equipment/UpdateEquipmentFromMobile"), StandinServer::Access::SignedIn,
                    [store, self](const StandinCall &call, StandinData &) {
                        return updateEquipment(store.data(), self ? oceanBookingStore(*self) : nullptr,
                                               self ? self->baseUrl() : QUrl(), call);
                    });
    server.addRoute("GET", QStringLiteral("/ConfigCache"), StandinServer::Access::SignedIn,
                    [](const StandinCall &call, StandinData &) { return configCache(call); });
    server.addRoute("PUT", QStringLiteral("/TransloadTransaction/DeleteTransloadTransaction"),
                    StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) { return deleteTransaction(store.data(), call); });
    server.addRoute("GET", QStringLiteral("/container-pictures/{name}"), StandinServer::Access::Public,
                    [store](const StandinCall &call, StandinData &) {
                        // A store that is gone and a name that isn't stored give the same 404.
                        if (!store)
                            return errorReply(404, QStringLiteral("No such picture."));
                        const auto found = store->pictures.constFind(call.params.value(QStringLiteral("name")));
                        if (found == store->pictures.constEnd())
                            return errorReply(404, QStringLiteral("No such picture."));
                        ServedReply reply;
                        reply.status = 200;
                        // The content type is judged from the first bytes, not from the name or
                        // the type that was sent. Whatever doesn't start with the PNG signature is
                        // labelled JPEG, so other formats would go out under the wrong type.
                        reply.contentType = found.value().startsWith("\x89PNG") ? "image/png" : "image/jpeg";
                        reply.body = found.value();
                        return reply;
                    });
}

} // namespace yard::standin
