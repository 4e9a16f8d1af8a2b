// Scanned pallets booked into temporary storage (scan-in); the scan-out is a
// transload transaction (transaction_routes.cpp). Each pallet number books
// in once; a pallet booked out leaves the booked-in set. Also writes sample pallet-tag
// payloads for a tester to type as a scanner would.

#include "loading_instruction_data.h"
#include "standin_server.h"
#include "transload_data.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// The pallet numbers booked into temporary storage since the start.
class ScanStore : public QObject
{
public:
    using QObject::QObject;
    QSet<QString> bookedIn;
};

// A refusal by rule still goes out as status 200, with success false and the reason in errors;
// status 400 is kept for a body that is not a JSON object.
ServedReply refused(const QString &text)
{
    return jsonReply(200, boost::json::object{{"success", false}, {"errors", boost::json::array{toJsonString(text)}}});
}

// The errors array is sent empty rather than left out, so a success and a refusal can both be read
// through the same key.
ServedReply saved(const QString &message)
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"messages", boost::json::array{toJsonString(message)}},
                                              {"errors", boost::json::array{}}});
}

// Boost.JSON keeps 40 as an int64 but 40.0 as a double and "40" as a string, so of these three
// just the first passes. Zero passes, -1 and a missing key do not.
bool isCount(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_int64() && value->get_int64() >= 0;
}

// Folds absent, not a string and empty into one empty result, so that callers need a single
// isEmpty() test for a required field.
QString text(const boost::json::object &object, std::string_view key)
{
    return textAt(object, key).value_or(QString());
}

// Books in all pallets of a call or none. The checks run from the body to the employee to each
// pallet, and the first failure ends the call with the store untouched. The employee's name must
// be present but is not stored.
ServedReply scanIn(ScanStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const boost::json::value *employee = body->if_contains("employee");
    if (!employee || !employee->is_object() || text(employee->get_object(), "name").isEmpty())
        return refused(QStringLiteral("An employee is required."));
    const boost::json::value *pallets = body->if_contains("palletDetails");
    if (!pallets || !pallets->is_array() || pallets->get_array().empty())
        return refused(QStringLiteral("palletDetails must list at least one pallet."));
    QStringList numbers;
    for (const boost::json::value &entry : pallets->get_array()) {
        if (!entry.is_object())
            return refused(QStringLiteral("Each pallet must be an object."));
        const boost::json::object &pallet = entry.get_object();
        // Read before the other checks because the refusals further down name the pallet by this
        // number.
        const QString number = text(pallet, "palletNumber");
        if (number.isEmpty() || text(pallet, "transloadOrderId").isEmpty() || text(pallet, "inboundEquipmentId").isEmpty())
            return refused(QStringLiteral("A pallet lacks its number, order or inbound equipment."));
        if (!isCount(pallet, "packagingQty"))
            return refused(QStringLiteral("Pallet %1: packagingQty must be a whole number.").arg(number));
        // The second test catches a number listed twice in one call, which the store cannot know
        // yet: with 101, 101 the second entry is refused and neither is booked.
        if (store.bookedIn.contains(number) || numbers.contains(number))
            return refused(QStringLiteral("Pallet %1 is already in temporary storage.").arg(number));
        numbers << number;
    }
    // Kept apart from the checking loop: inserting there would leave the earlier pallets booked
    // when a later one is refused, and a corrected retry would then be refused for them.
    for (const QString &number : numbers)
        store.bookedIn.insert(number);
    return saved(QStringLiteral("%1 pallets booked into temporary storage.").arg(numbers.size()));
}

// Nothing is quoted or escaped, so a comma inside a field would shift the position of the fields
// after it.
QString payload(const QStringList &fields) { return fields.join(QLatin1Char(',')); }

} // namespace

void addScanRoutes(StandinServer &server)
{
    // The server owns the store as its child. The handler holds a QPointer, which turns null when
    // the store is deleted, and then answers 503 instead of using a dead object.
    auto *store = new ScanStore(&server);
    store->setObjectName(QStringLiteral("scanStore"));
    QPointer<ScanStore> guard(store);
    server.addRoute("POST", QStringLiteral("/TemporaryTransaction/LoadInTemporaryTransaction"),
                    StandinServer::Access::SignedIn, [guard](const StandinCall &call, StandinData &) {
                        return guard ? scanIn(*guard, call) : errorReply(503, QStringLiteral("Not available."));
                    });
}

void forgetScannedPallets(StandinServer &server, const QStringList &palletNumbers)
{
    // ScanStore has no Q_OBJECT macro, so it is looked up as a plain QObject by its object name
    // and then cast. The cast holds only while no other object below the server carries that name.
    // Before addScanRoutes has run there is no store and the call does nothing.
    auto *store = static_cast<ScanStore *>(server.findChild<QObject *>(QStringLiteral("scanStore")));
    if (!store)
        return;
    for (const QString &number : palletNumbers)
        store->bookedIn.remove(number);
}

QList<QPair<QString, QString>> samplePalletTags(StandinServer &server)
{
    QString order = QStringLiteral("order-1");
    QString bookingId = QStringLiteral("booking-1");
    QString bookingNumber = QStringLiteral("BK100");
    if (TransloadStore *transload = transloadStore(server); transload && !transload->bookings.isEmpty()) {
        const StandinTransloadBooking &booking = transload->bookings.first();
        order = booking.transloadOrderId;
        bookingId = textAt(booking.record, "id").value_or(bookingId);
        bookingNumber = textAt(booking.record, "bookingNumber").value_or(bookingNumber);
    }
    const QString instruction = order.left(8) + QStringLiteral("-li");
    // Builds the 17 fields of a tag for one car. Position matters, as the variants below overwrite
    // by index: 0 pallet, 1 bags in total, 2 to 4 first car with lot and bags, 5 to 7 the same for
    // a second car, 8 order, 9 and 10 instruction, 11 and 12 booking, 14 and 15 equipment of the
    // cars, 16 whether there are two cars.
    const auto tag = [&](const QString &pallet, const QString &car, const QString &bags) {
        return QStringList{pallet, bags, car, QStringLiteral("LOT-2405"), bags, QString(), QString(), QString(),
                           order, instruction, instruction + QStringLiteral("-p1"), bookingId, bookingNumber,
                           QStringLiteral("cargo-1"), QStringLiteral("eq-ttgx207729"), QString(), QStringLiteral("false")};
    };
    QList<QPair<QString, QString>> out;
    out.append({QStringLiteral("valid, pallet 101"), payload(tag(QStringLiteral("101"), QStringLiteral("TTGX207729"), QStringLiteral("40")))});
    out.append({QStringLiteral("valid, pallet 102"), payload(tag(QStringLiteral("102"), QStringLiteral("TTGX207729"), QStringLiteral("40")))});
    out.append({QStringLiteral("valid, pallet 103"), payload(tag(QStringLiteral("103"), QStringLiteral("TTGX207729"), QStringLiteral("35")))});
    QStringList twoCars = tag(QStringLiteral("104"), QStringLiteral("TTGX207729"), QStringLiteral("28"));
    // The total has to cover both cars: 28 bags from the first and 12 from the second make 40. The
    // flag in field 16 changes along with them.
    twoCars[1] = QStringLiteral("40");
    twoCars[5] = QStringLiteral("GATX118204");
    twoCars[6] = QStringLiteral("LOT-2406");
    twoCars[7] = QStringLiteral("12");
    twoCars[15] = QStringLiteral("eq-gatx118204");
    twoCars[16] = QStringLiteral("true");
    out.append({QStringLiteral("valid, pallet 104 of two cars"), payload(twoCars)});
    QStringList badBags = tag(QStringLiteral("105"), QStringLiteral("TTGX207729"), QStringLiteral("40"));
    // The second character is the letter O, not a zero, so the text does not parse as a number
    // while the total in field 1 stays a valid 40.
    badBags[4] = QStringLiteral("4O");
    out.append({QStringLiteral("invalid: bag count of car 1 is not a number"), payload(badBags)});
    QStringList sixteen = tag(QStringLiteral("106"), QStringLiteral("TTGX207729"), QStringLiteral("40"));
    // Drops the two-car flag at the end, leaving 16 of the 17 fields.
    sixteen.removeLast();
    out.append({QStringLiteral("invalid: 16 fields"), payload(sixteen)});
    out.append({QStringLiteral("refused: another railcar"), payload(tag(QStringLiteral("107"), QStringLiteral("UTLX990001"), QStringLiteral("40")))});
    // A pallet of the order's instruction into storage: it has no booking,
    // and scanned out it goes into a storage container or the warehouse.
    QString storageInstruction = order.left(8) + QStringLiteral("-st");
    QString storageNumber = QStringLiteral("ST-880");
    if (const LoadingInstructionStore *instructions = loadingInstructionStore(server)) {
        // Takes the first instruction whose isIntoStorage is a real JSON true; a missing key or
        // another type counts as no. Without a match the made-up id and ST-880 remain.
        for (const boost::json::object &candidate : instructions->instructionsByOrder.value(order)) {
            const boost::json::value *intoStorage = candidate.if_contains("isIntoStorage");
            if (!intoStorage || !intoStorage->is_bool() || !intoStorage->get_bool())
                continue;
            storageInstruction = text(candidate, "loadingInstructionId");
            storageNumber = text(candidate, "loadingInstructionStorageNumber");
            break;
        }
    }
    QStringList storage = tag(QStringLiteral("108"), QStringLiteral("TTGX207729"), QStringLiteral("40"));
    storage[9] = storageInstruction;
    storage[10] = storageInstruction + QStringLiteral("-p1");
    // The booking id is emptied and the booking number field carries the storage number behind a
    // prefix instead, for example into_storage+ST-880.
    storage[11] = QString();
    storage[12] = QStringLiteral("into_storage+") + storageNumber;
    out.append({QStringLiteral("valid, pallet 108 into storage (scan it alone)"), payload(storage)});
    return out;
}

} // namespace yard::standin
