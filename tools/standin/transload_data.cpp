// Sample transload work of the EASTPIER yard, tied to the task lists: every
// transload order of an inbound unit gets its booking, each booking a few
// empty or partly loaded containers, and each order a couple of transactions.

#include "transload_data.h"

#include "loading_instruction_data.h"
#include "standin_data.h"
#include "standin_server.h"
#include "task_list_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <array>

namespace yard::standin {

namespace {

constexpr std::array<const char *, 5> kOwners{"MSCU", "MAEU", "CMAU", "HLXU", "ONEU"};
constexpr std::array<const char *, 4> kLines{"MSC", "MAERSK", "CMA CGM", "ONE"};
constexpr std::array<const char *, 4> kCrew{"Ann Lee", "Marcus Oyelaran", "Priya Raman", "Tom Becker"};

QString text(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

boost::json::array texts(const QStringList &items)
{
    boost::json::array a;
    for (const QString &item : items)
        a.push_back(toJsonString(item));
    return a;
}

QString utc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

boost::json::object bookingRecord(const boost::json::object &nested, int n, int assigned)
{
    const QString bookingId = text(nested, "bookingId");
    boost::json::object size;
    size["code"] = "40HC";
    size["name"] = "40' High Cube";
    size["quantityOfContainerRequested"] = 10;
    size["quantityOfContainerAssigned"] = assigned;

    boost::json::object row;
    row["id"] = toJsonString(bookingId);
    row["bookingId"] = toJsonString(bookingId);
    row["bookingNumber"] = toJsonString(text(nested, "bookingNumber"));
    row["customer"] = toJsonString(text(nested, "customer"));
    row["isFlexContainer"] = n % 5 == 0;
    row["shippingLine"] = kLines[std::size_t(n) % kLines.size()];
    row["priority"] = text(nested, "priority") == QLatin1String("High") ? 1 : 2;
    row["forwarder"] = "Gulf Forwarding Inc.";
    row["bookingType"] = "Export";
    row["containerSizes"] = boost::json::array{size};
    row["vesselName"] = toJsonString(text(nested, "vesselName"));
    row["voyageNumber"] = toJsonString(text(nested, "voyageNumber"));
    row["documentCutOffDate"] = toJsonString(text(nested, "documentCutOffDate"));
    row["latestReceivingDate"] = toJsonString(text(nested, "latestReceivingDate"));
    row["terminalName"] = toJsonString(text(nested, "terminalCode"));
    row["destination"] = n % 2 ? "Rotterdam" : "Singapore";
    row["status"] = "OPEN";
    row["quantityOfContainerRequested"] = 10;
    row["quantityOfContainerAssigned"] = assigned;
    row["loadedContainersAmount"] = assigned > 1 ? 1 : 0;
    return row;
}

boost::json::object containerRecord(const QString &bookingId, int n, int i)
{
    const bool loading = i == 0 && n % 2 == 0;
    boost::json::object row;
    row["equipmentId"] = toJsonString(QStringLiteral("%1-c%2").arg(bookingId.left(8)).arg(i + 1));
    row["bookingId"] = toJsonString(bookingId);
    row["equipmentNumber"] = toJsonString(containerNumber(kOwners[std::size_t(n + i) % kOwners.size()], 730100 + n * 61 + i * 7));
    row["shippingLine"] = kLines[std::size_t(n) % kLines.size()];
    row["lastLocation"] = "EASTPIER";
    row["equipmentSize"] = "40HC";
    row["sealNumber"] = loading ? texts({QStringLiteral("SL%1").arg(480100 + n * 3)}) : boost::json::array{};
    row["maxWeight"] = 67200;
    row["tareWeight"] = 8680 + i * 40;
    row["scaledTare"] = i == 1 ? boost::json::value(8725.5) : boost::json::value(nullptr);
    row["loadedAmount"] = loading ? 22000.0 : 0.0;
    row["netWeight"] = loading ? 22000.0 : 0.0;
    row["equipmentStatus"] = loading ? "LOADING" : "EMPTY";
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    row["actionsRequired"] = i == 2 ? texts({QStringLiteral("EMPTY CONTAINER INSPECTION")}) : boost::json::array{};
    return row;
}

boost::json::object transactionRecord(const QString &orderId, const QString &bookingId, const QString &inbound,
                                      const QString &outbound, const QDateTime &at, int n, int i)
{
    boost::json::object row;
    row["transloadOrderId"] = toJsonString(orderId);
    row["loadingInstructionId"] = toJsonString(QStringLiteral("%1-li").arg(orderId.left(8)));
    row["transloadTransactionId"] = toJsonString(QStringLiteral("%1-tx%2").arg(orderId.left(8)).arg(i + 1));
    row["transloadBookingId"] = toJsonString(bookingId);
    row["inboundEquipmentCode"] = toJsonString(inbound);
    row["outboundEquipmentCode"] = toJsonString(outbound);
    row["transactionDate"] = toJsonString(utc(at));
    row["sealNumber"] = texts({QStringLiteral("SL%1").arg(480100 + n * 3)});
    row["employees"] = texts({QString::fromLatin1(kCrew[std::size_t(n + i) % kCrew.size()]),
                              QString::fromLatin1(kCrew[std::size_t(n + i + 1) % kCrew.size()])});
    row["amount"] = toJsonString(QString::number(40 + 8 * i));
    row["palletNumbers"] = texts({QString::number(i * 2 + 1), QString::number(i * 2 + 2)});
    return row;
}

struct PalletSeed
{
    const char *source;
    const char *commodity;
    const char *grade;
    const char *locationCode;
    int bags;
};

constexpr std::array<PalletSeed, 8> kPallets{{
    {"TTGX 204137", "Polyethylene", "HDPE 5502", "WH-A-01", 22},
    {"TTGX 204137", "Polyethylene", "HDPE 5502", "WH-A-01", 18},
    {"DOWX 204174", "Polyethylene", "HDPE 5502", "WH-A-02", 31},
    {"NAHX 204211", "Polyethylene", "LLDPE 1002", "WH-B-04", 12},
    {"UTLX 204248", "Polypropylene", "PP 1024", "WH-B-05", 40},
    {"UTLX 204248", "Polypropylene", "PP 1024", "WH-B-05", 9},
    {"TTGX 204285", "Polystyrene", "GPPS 535", "WH-C-07", 27},
    {"DOWX 204322", "Polyethylene", "HDPE 5502", "WH-A-03", 15},
}};

} // namespace

TransloadStore::TransloadStore(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("transloadStore"));
}

void TransloadStore::seed(const TaskListStore *tasks, const LoadingInstructionStore *instructions, int scale)
{
    bookings.clear();
    containers.clear();
    transactions.clear();
    incompletePallets.clear();

    // The inbound unit and the scheduled time of each order's work.
    QHash<QString, const StandinInboundTask *> unitOfOrder;
    QStringList orderIds;
    QHash<QString, boost::json::object> nestedOfOrder;
    if (tasks) {
        for (const StandinInboundTask &task : tasks->inbound) {
            const auto *nested = task.record.if_contains("transloadBookings");
            if (!nested || !nested->is_array())
                continue;
            for (const auto &entry : nested->as_array()) {
                if (!entry.is_object())
                    continue;
                const QString orderId = text(entry.as_object(), "transloadOrderId");
                if (orderId.isEmpty() || unitOfOrder.contains(orderId))
                    continue;
                unitOfOrder.insert(orderId, &task);
                nestedOfOrder.insert(orderId, entry.as_object());
                orderIds.append(orderId);
            }
        }
    }
    if (instructions) {
        QStringList more = instructions->bookingsByOrder.keys();
        more.sort();
        for (const QString &orderId : more)
            if (!orderIds.contains(orderId))
                orderIds.append(orderId);
    }

    int n = 0;
    for (const QString &orderId : orderIds) {
        QList<boost::json::object> orderBookings;
        if (instructions && instructions->bookingsByOrder.contains(orderId))
            orderBookings = instructions->bookingsByOrder.value(orderId);
        else if (nestedOfOrder.contains(orderId))
            orderBookings.append(bookingRecord(nestedOfOrder.value(orderId), n, 3));
        QString firstInstruction;
        if (instructions && !instructions->instructionsByOrder.value(orderId).isEmpty())
            firstInstruction = text(instructions->instructionsByOrder.value(orderId).front(), "loadingInstructionId");

        for (const boost::json::object &booking : orderBookings) {
            const QString bookingId = text(booking, "id");
            bookings.append({orderId, booking});
            // Every fourth booking has no container yet.
            const int count = n % 4 == 3 ? 0 : 3;
            QList<boost::json::object> assigned;
            for (int i = 0; i < count; ++i)
                assigned.append(containerRecord(bookingId, n, i));
            containers.insert(bookingId, assigned);

            const StandinInboundTask *unit = unitOfOrder.value(orderId);
            if (unit && !assigned.isEmpty() && booking == orderBookings.front()) {
                const QString inbound = text(unit->record, "equipmentNumber");
                const QString outbound = text(assigned.front(), "equipmentNumber");
                for (int i = 0; i < 2 * std::max(1, scale); ++i) {
                    boost::json::object row = transactionRecord(orderId, bookingId, inbound, outbound,
                                                                unit->scheduled.addSecs(-3600 * (i + 1)), n, i);
                    if (!firstInstruction.isEmpty())
                        row["loadingInstructionId"] = toJsonString(firstInstruction);
                    transactions.append(std::move(row));
                }
            }
            ++n;
        }
    }

    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    int i = 0;
    for (const PalletSeed &seed : kPallets) {
        boost::json::object row;
        row["cargoInventoryId"] = toJsonString(QStringLiteral("ci-%1").arg(7301 + i));
        row["palletNumber"] = toJsonString(QString::number(100 + i));
        row["yardLocation"] = "EASTPIER";
        row["locationType"] = "Warehouse";
        row["locationCode"] = seed.locationCode;
        row["bagsPerPallet"] = seed.bags;
        row["sourceNumber"] = seed.source;
        row["commodityName"] = seed.commodity;
        row["grade"] = seed.grade;
        row["lotNumber"] = toJsonString(QStringLiteral("LOT-P%1").arg(6100 + i * 3));
        row["dateIn"] = toJsonString(utc(start.addSecs(i * 5400)));
        incompletePallets.append(std::move(row));
        ++i;
    }
}

boost::json::object *TransloadStore::container(const QString &equipmentId)
{
    for (auto it = containers.begin(); it != containers.end(); ++it) {
        for (boost::json::object &row : it.value()) {
            if (textAt(row, "equipmentId").value_or(QString()) == equipmentId)
                return &row;
        }
    }
    return nullptr;
}

void TransloadStore::addPicture(boost::json::object &container, const QString &pictureType,
                                const QString &pictureName, QByteArray bytes, const QUrl &base)
{
    const QString equipmentId = textAt(container, "equipmentId").value_or(QString());
    const QString key = QStringLiteral("%1-%2").arg(equipmentId).arg(pictures.size() + 1);
    pictures.insert(key, std::move(bytes));
    QUrl address = base;
    address.setPath(QStringLiteral("/container-pictures/") + key, QUrl::TolerantMode);
    boost::json::value &list = container["pictures"];
    if (!list.is_array())
        list = boost::json::array{};
    list.get_array().push_back(boost::json::object{{"pictureType", toJsonString(pictureType)},
                                                   {"pictureName", toJsonString(pictureName)},
                                                   {"picturePath", toJsonString(address.toString())}});
}

TransloadStore *transloadStore(StandinServer &server)
{
    return server.findChild<TransloadStore *>(QStringLiteral("transloadStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin
