// What the transaction screens offer besides the workspace: the yard's
// material inventory of empty bags and pallets, and the packaging issues an
// operator can report. The loading instructions name their bag item with an
// id that starts with "k" and their pallet item with one that starts with
// "p"; every such item has two records at the asked yard.

#include "standin_server.h"

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// Answers the inventory lookup and the packaging issue list from fixed sample data, with no store
// behind it. materialInventory checks the body, picks bag or pallet from the first letter of the
// item id and has inventoryRecord build two records. They are built anew on each request from the
// item id, the yard and the index alone, so the same question gets the same answer and amounts do
// not go down.
boost::json::object inventoryRecord(const QString &itemId, const QString &yard, bool pallet, int n)
{
    // Only the last 12 characters of the item id are used, and a shorter id is used whole: k7
    // gives mi0-k7 and mi1-k7.
    const QString id = QStringLiteral("mi%1-%2").arg(n).arg(itemId.right(12));
    boost::json::object d;
    d["id"] = toJsonString(id);
    d["item"] = pallet ? "GMA pallet 48x40" : "Woven PE bag 55 LB";
    d["type"] = pallet ? "PALLET" : "BAG";
    d["itemId"] = toJsonString(itemId);
    d["sku"] = toJsonString(QStringLiteral("%1-%2").arg(pallet ? QStringLiteral("PAL") : QStringLiteral("BAG")).arg(410 + n));
    d["owner"] = "Yard";
    d["yardLocation"] = toJsonString(yard);
    d["locationType"] = "WAREHOUSE";
    d["locationCode"] = toJsonString(QStringLiteral("W-%1%2").arg(QLatin1Char(pallet ? 'B' : 'A')).arg(n + 1));
    d["beginningAmount"] = pallet ? 400 : 5000;
    // Pallet records remain at 360 and 320, bag records at 4200 and 3500. The available amounts
    // below are 10 and 100 lower.
    d["remainingAmount"] = pallet ? 360 - n * 40 : 4200 - n * 700;
    d["availableAmount"] = pallet ? 350 - n * 40 : 4100 - n * 700;
    d["height"] = pallet ? 6 : 36;
    d["width"] = pallet ? 40 : 20;
    d["length"] = pallet ? 48 : 30;
    // The two branches share the type double, so a pallet's weight is stored as 42.0 and not as an
    // integer.
    d["weight"] = pallet ? 42 : 0.45;
    d["weightUnit"] = "LB";
    d["sizeUnit"] = "IN";
    d["supplier"] = pallet ? "Gulf Pallet Works" : "Halvorsen Packaging";
    d["packagingMaterial"] = pallet ? "Wood" : "PE";
    // The second bag record has no colour on file.
    d["packagingColor"] = !pallet && n == 1 ? boost::json::value(nullptr) : boost::json::value(pallet ? "Natural" : "White");
    d["printedText"] = nullptr;
    d["picture"] = nullptr;
    d["reservedItems"] = boost::json::array{};
    d["transactions"] = boost::json::array{};
    d["notesList"] = boost::json::array{};
    d["createdBy"] = "inventory@eastpier.yard";
    d["weightCapacity"] = pallet ? 2500.0 : 55.0;
    return d;
}

ServedReply materialInventory(const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString itemId = textAt(*body, "itemId").value_or(QString());
    const QString yard = textAt(*body, "yardLocation").value_or(QString());
    if (itemId.isEmpty() || yard.isEmpty())
        return errorReply(400, QStringLiteral("itemId and yardLocation are required."));
    boost::json::array rows;
    // An item id with another first letter is no error: the reply reports success with a
    // totalCount of 0. The letter test is case-sensitive.
    if (itemId.startsWith(QLatin1Char('k')) || itemId.startsWith(QLatin1Char('p'))) {
        for (int n = 0; n < 2; ++n)
            rows.push_back(inventoryRecord(itemId, yard, itemId.startsWith(QLatin1Char('p')), n));
    }
    // Taken before rows is moved into the reply below, which empties the array.
    const auto total = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", total},
                                              {"data", std::move(rows)}});
}

ServedReply packagingIssues()
{
    boost::json::array issues;
    int n = 0;
    // The ids follow the order of this list, from pi-1 to pi-5, so a name put in the middle shifts
    // the ids after it.
    for (const char *name : {"Torn bag", "Wet bag", "Broken pallet", "Loose strapping", "Contaminated bag"}) {
        issues.push_back(boost::json::object{{"type", "PackagingIssue"},
                                             {"id", toJsonString(QStringLiteral("pi-%1").arg(++n))},
                                             {"name", name},
                                             {"description", nullptr}});
    }
    return jsonReply(200, issues);
}

} // namespace

// The handlers keep no state, so nothing has to outlive this call and no store is needed.
void addTransactionSourceRoutes(StandinServer &server)
{
    server.addRoute("POST", QStringLiteral("/MaterialInventory/GetAllMaterialInventory"), StandinServer::Access::SignedIn,
                    [](const StandinCall &call, StandinData &) { return materialInventory(call); });
    server.addRoute("GET", QStringLiteral("/ConfigCache/PackagingIssue"), StandinServer::Access::SignedIn,
                    [](const StandinCall &, StandinData &) { return packagingIssues(); });
}

} // namespace yard::standin
