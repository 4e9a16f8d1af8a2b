// What the transaction screens load besides the workspace: the material
// inventory of the bags and pallets, and the packaging issue choices.

#include "services/transload/transload_service.h"

#include "model/record_fields.h"
#include "net/service_call.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

// The filter's key order (the header only declares it).
constexpr auto MaterialInventoryFilter::fields()
{
    // The return type is deduced, so this definition has to stand above getMaterialInventory,
    // which calls it further down. The order of the names is the key order of the posted body:
    // isActive, itemId, yardLocation.
    return YARD_FIELDS(MaterialInventoryFilter, isActive, itemId, yardLocation);
}

namespace {

// The inventory's refusals show the reply body; a reply whose `success` is
// missing or no boolean ends quietly.
CallRules inventoryRules()
{
    CallRules rules;
    rules.envelope = true;
    rules.word = [](const CallFailure &failure) {
        const QString text = QStringLiteral("Failed to load Material Inventory data, status code: ")
                           + QString::number(failure.status);
        // Only a Refused failure is read again for its `success`. A failure of another kind goes
        // straight to the popup wording below.
        if (failure.kind == ServiceError::Kind::Refused) {
            const std::optional<boost::json::value> document = json::tryParse(failure.body);
            const boost::json::value *success =
                document && document->is_object() ? document->get_object().if_contains("success") : nullptr;
            // A body of {"success": "no"} or one that is no JSON object ends here with a text but
            // no popup; {"success": false} passes on and shows the body.
            if (!success || !success->is_bool())
                return CallWording{text, QString()};
        }
        return CallWording{text, QStringLiteral("Failed to load Material Inventory data.. \n ")
                                     + QString::fromUtf8(failure.body)};
    };
    return rules;
}

CallRules lookupRules()
{
    CallRules rules;
    // The reply is a bare list with no `success` to check, so only the wording is set. A status
    // failure such as 404 reads "Failed to load data, status code: 404"; another kind has no
    // useful status and keeps its own reason.
    rules.word = [](const CallFailure &failure) {
        qDebug().noquote() << "No issues found";
        const QString text = failure.kind == ServiceError::Kind::Status
                               ? QStringLiteral("Failed to load data, status code: ") + QString::number(failure.status)
                               : failure.reason;
        return CallWording{text, QStringLiteral("No issues found")};
    };
    return rules;
}

// Reads all entries or none: the first bad one throws and the entries gathered so far are dropped.
// An empty list is valid and gives an empty result.
QList<ConfigCache> readLookup(const boost::json::value &document)
{
    if (!document.is_array())
        throw JsonParseError(QStringLiteral("the lookup list is not a list"));
    QList<ConfigCache> entries;
    int index = 0;
    for (const boost::json::value &entry : document.get_array()) {
        try {
            entries.push_back(ConfigCache::fromJson(entry));
        } catch (const JsonParseError &e) {
            // Puts the zero-based position before the reader's message, so a fault in the third
            // entry reads "[2]: ...".
            throw JsonParseError(QStringLiteral("[%1]: %2").arg(index).arg(e.message()));
        }
        // Advanced only after an entry was read, which keeps the index on the entry that fails.
        ++index;
    }
    return entries;
}

} // namespace

QCoro::Task<MaterialInventory> TransloadService::getMaterialInventory(MaterialInventoryFilter filter)
{
    QUrlQuery query;
    // One request is made, for page 1 with room for 10000 records; the paging travels in the URL
    // while the filter is the JSON body.
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("10000"));
    auto call = service_call::fetch<MaterialInventory>(
        makeRequest("POST", QString::fromLatin1(kMaterialInventoryPath), std::move(query),
                    json::serialize(records::writeRecord(filter, MaterialInventoryFilter::fields()))),
        inventoryRules());
    MaterialInventory inventory = co_await std::move(call);
    co_return inventory;
}

QCoro::Task<QList<ConfigCache>> TransloadService::getConfigCache(QString path, QUrlQuery query, QString failureNotice)
{
    CallRules rules = lookupRules();
    if (!failureNotice.isEmpty()) {
        // Replaces the default wording as a whole, so the debug line of lookupRules() is not
        // written for these calls. The notice is captured by value because the rules are moved
        // into the call.
        rules.word = [failureNotice](const CallFailure &failure) {
            const QString text = failure.kind == ServiceError::Kind::Status
                                   ? QStringLiteral("Failed to load data, status code: ") + QString::number(failure.status)
                                   : failure.reason;
            return CallWording{text, failureNotice};
        };
    }
    // The list has no record type of its own, so readLookup is handed over as its reader.
    auto call = service_call::fetch<QList<ConfigCache>>(makeRequest("GET", std::move(path), std::move(query)),
                                                        std::move(rules), &readLookup);
    QList<ConfigCache> entries = co_await std::move(call);
    co_return entries;
}

} // namespace yard
