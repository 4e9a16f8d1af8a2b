/*
 * Checks a gate move and turns it into the JSON body that is submitted, working only from the
 * `GateEntry` passed in and keeping no state between calls. `refusal` runs the checks in a fixed
 * order and answers the first message, or an empty string when the move may go. `formBody` then
 * builds the body by mode, and it checks nothing itself, so a refused entry would still produce a
 * body. In multiple mode the service type is ignored throughout; in single mode it selects the
 * checks, the fields and the rows used. The last two functions match a release's terminal and
 * container size against lists the caller supplies.
 */
#include "controller/terminal/terminal_rules.h"

#include "utils/seal_numbers.h"
#include "utils/typed_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace yard::terminal_rules {

namespace {

// Statuses and movement types are compared with these spellings exactly, including case.
constexpr QLatin1String kIngate{"INGATE"};
constexpr QLatin1String kOutgate{"OUTGATE"};
constexpr QLatin1String kEmpty{"EMPTY"};
constexpr QLatin1String kLoaded{"LOADED"};

// Spaces alone count as nothing typed, so a field holding only blanks fails a required check and
// its row is skipped.
bool isBlank(const QString &typed)
{
    return typed.trimmed().isEmpty();
}

// A weight as typed: none when it is not empty and not a number.
std::optional<double> weightOf(const QString &typed)
{
    // An empty weight is a valid 0, which keeps it apart from text that is not a number; only the
    // latter gives no value.
    if (typed.trimmed().isEmpty())
        return 0.0;
    return typedNumber(typed);
}

// A number of the body: whole values as whole numbers.
json::value numberValue(const QString &typed)
{
    // Text that is not a number would go out as 0 here. `wrongWeight` has to run first so that
    // such a typo is refused instead of being sent as a zero weight.
    const double value = weightOf(typed).value_or(0.0);
    // The bound keeps the cast inside the range of a 64-bit integer, where a larger double would
    // be undefined behaviour. So 2200.0 is sent as 2200, while 2200.5 stays a fraction.
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return json::value(static_cast<std::int64_t>(value));
    return json::value(value);
}

// A blank field keeps its key in the body with the value null, and other text loses its
// surrounding spaces. `textValue` differs on both points: it sends the text as it stands, and an
// empty text as "".
json::value textOrNull(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return nullptr;
    return json::value(json::toStd(text));
}

json::value textValue(const QString &text)
{
    return json::value(json::toStd(text));
}

// Every other movement type, including an empty one, takes the outgate path in the checks and in
// the bodies.
bool isIngate(const GateEntry &entry)
{
    return entry.movementType == kIngate;
}

// The container rows the mode works on: all of them, or the first.
qsizetype activeContainerRows(const GateEntry &entry)
{
    // The minimum covers a form without container rows: single mode then works on 0 rows instead
    // of reading a first row that is not there.
    return entry.multiple ? entry.containers.size() : std::min<qsizetype>(1, entry.containers.size());
}

// The row, or an empty one where the form has none.
ContainerEntry containerAt(const GateEntry &entry, qsizetype row)
{
    // Answers a copy, so callers can read the fields of a missing row as defaults without testing
    // the list first.
    return row < entry.containers.size() ? entry.containers.at(row) : ContainerEntry{};
}

// The first of the checks that name the equipment the move needs.
QString missingEquipment(const GateEntry &entry)
{
    const QString &service = entry.serviceType;
    // Multiple mode needs a truck and a driver whatever service type is still selected, because
    // `multipleEquipmentBody` always sends a truck object.
    if (entry.multiple || service == QLatin1String("TRUCK")) {
        if (isBlank(entry.truckNumber))
            return QStringLiteral("Truck number is required");
        // A typed name is not enough: the body takes the driver's id, name and phone from the
        // record found by the search.
        if (!entry.driverSelected)
            return QStringLiteral("Please select a valid driver");
        // A driver without a company of their own goes with the company
        // chosen under "Company Name".
        if (entry.driver.company.value_or(QString()).trimmed().isEmpty() && isBlank(entry.driverCompany))
            return QStringLiteral("Driver company information is required");
    }
    if (entry.multiple) {
        // One filled row of either kind is enough. Blank rows beside it are no error, since the
        // body leaves them out.
        const bool any = std::any_of(entry.chassis.cbegin(), entry.chassis.cend(),
                                     [](const QString &chassis) { return !isBlank(chassis); })
                         || std::any_of(entry.containers.cbegin(), entry.containers.cend(),
                                        [](const ContainerEntry &row) { return !isBlank(row.containerNumber); });
        if (!any)
            return QStringLiteral("At least one equipment (chassis or container) is required");
    } else if (service == QLatin1String("CHASSIS")) {
        // The test for an empty list has to come first, because `front()` on an empty list is
        // undefined.
        if (entry.chassis.isEmpty() || isBlank(entry.chassis.front()))
            return QStringLiteral("Chassis number is required");
    } else if (service == QLatin1String("TRAILER")) {
        if (isBlank(entry.trailerNumber))
            return QStringLiteral("Trailer number is required");
    } else if (service == QLatin1String("CONTAINER")) {
        if (entry.containers.isEmpty() || isBlank(entry.containers.front().containerNumber))
            return QStringLiteral("Container number is required");
        // Only an outgate needs the trucking details of a container; an ingate sends them too, but
        // they may be blank.
        if (!isIngate(entry)) {
            if (isBlank(entry.truckingCompanyCode))
                return QStringLiteral("Trucking company is required for outgate container");
            if (isBlank(entry.truckingTruckNumber))
                return QStringLiteral("Truck number is required for outgate container");
        }
    }
    return QString();
}

// Multiple mode asks only for the side the move's direction needs: "To" for an ingate, "From" for
// an outgate. A single container needs both sides. The other single services are not checked,
// because their bodies send `ownYard` and not these two fields.
QString missingLocation(const GateEntry &entry)
{
    const bool ingate = isIngate(entry);
    if (entry.multiple) {
        if (ingate && isBlank(entry.toLocation))
            return QStringLiteral("To location is required for INGATE multiple equipment");
        if (!ingate && isBlank(entry.fromLocation))
            return QStringLiteral("From location is required for OUTGATE multiple equipment");
    } else if (entry.serviceType == QLatin1String("CONTAINER")) {
        const QString move = ingate ? kIngate : kOutgate;
        if (isBlank(entry.fromLocation))
            return QStringLiteral("From location is required for %1 container").arg(move);
        if (isBlank(entry.toLocation))
            return QStringLiteral("To location is required for %1 container").arg(move);
    }
    return QString();
}

// The weights a gate-in sends: numbers of at least 0, and an empty weight
// below what the container may weigh at most.
QString wrongWeight(const GateEntry &entry)
{
    // Outgate containers are sent with their number alone, so weights left in their fields must
    // not block the move.
    if (!isIngate(entry) || !(entry.multiple || entry.serviceType == QLatin1String("CONTAINER")))
        return QString();
    const qsizetype rows = activeContainerRows(entry);
    for (qsizetype i = 0; i < rows; ++i) {
        const ContainerEntry &row = entry.containers.at(i);
        // Skipped just as `multipleEquipmentBody` skips it, so a weight typed in a row without a
        // container number cannot refuse the move. The row still counts in the numbering of the
        // messages.
        if (isBlank(row.containerNumber))
            continue;
        const QString where = entry.multiple ? QStringLiteral(" of container %1").arg(i + 1) : QString();
        const std::optional<double> max = weightOf(row.maxWeight);
        const std::optional<double> tare = weightOf(row.tareWeight);
        if (!max)
            return QStringLiteral("Max Weight%1 must be a number").arg(where);
        if (!tare)
            return QStringLiteral("Tare Weight%1 must be a number").arg(where);
        if (*max < 0)
            return QStringLiteral("Max Weight%1 must be at least 0").arg(where);
        if (*tare < 0)
            return QStringLiteral("Tare Weight%1 must be at least 0").arg(where);
        // Compared only when both weights are typed, since a blank one reads as 0: a tare of 2200
        // with a blank maximum passes here. Equal weights are refused, so 30000 against 30000
        // fails and 2200 against 30000 passes.
        if (!isBlank(row.maxWeight) && !isBlank(row.tareWeight) && *tare >= *max)
            return QStringLiteral("Tare Weight%1 must be less than its Max Weight").arg(where);
    }
    return QString();
}

json::object truckObject(const GateEntry &entry)
{
    const User &driver = entry.driver;
    json::object truck;
    truck["equipmentNumber"] = textValue(entry.truckNumber);
    const QString ownCompany = driver.company.value_or(QString());
    // The company on the driver's record wins, and the typed one stands in only when that is
    // blank. `missingEquipment` has made sure that one of the two is filled.
    truck["transportationCompanyName"] = textValue(ownCompany.trimmed().isEmpty() ? entry.driverCompany : ownCompany);
    truck["transportationCompanyCode"] = textValue(driver.companyCode.value_or(QString()));
    bool whole = false;
    // The id is held as text but sent as a number. An absent id, one with other characters such as
    // "12a", or one too large for 64 bits leaves `whole` false and is sent as 0.
    const qint64 companyId = driver.companyId.value_or(QString()).toLongLong(&whole);
    truck["transportationCompanyId"] = whole ? companyId : 0;
    truck["transportationNumber"] = "";
    truck["driverId"] = textValue(driver.id.value_or(QString()));
    // The driver as the search found them, not as a field shows them.
    truck["driverName"] = textValue(driver.firstName.value_or(QString()) + QLatin1Char(' ')
                                    + driver.lastName.value_or(QString()));
    truck["driverPhoneNumber"] = textValue(driver.phoneNumber.value_or(QString()));
    return truck;
}

// The seals typed for a container, as a list; none when none is typed.
void putSeals(json::object &container, const QString &typed)
{
    json::array seals;
    for (const QString &seal : splitSealNumbers(typed))
        seals.push_back(textValue(seal));
    // Without seals the key is left out altogether, unlike the outgate trailer, which sends an
    // empty list.
    if (!seals.empty())
        container["sealNumbers"] = std::move(seals);
}

// Used for an ingate container whose status is EMPTY. Its text keys are always present, with ""
// for a blank field, and it is the only container object that carries the reference and release
// type.
json::object emptyContainerObject(const ContainerEntry &row)
{
    json::object container;
    container["equipmentNumber"] = textValue(row.containerNumber);
    container["referenceNumber"] = textValue(row.referenceNumber);
    container["equipmentSize"] = textValue(row.containerSize);
    container["line"] = textValue(row.shippingLine);
    container["releaseType"] = textValue(releaseType(row.reference));
    container["tare"] = numberValue(row.tareWeight);
    container["maxWeight"] = numberValue(row.maxWeight);
    putSeals(container, row.sealNumber);
    container["invalidFields"] = json::array();
    return container;
}

// A loaded container also carries the size, line and seals the form asks
// for, each only when it is filled.
json::object loadedContainerObject(const ContainerEntry &row)
{
    json::object container;
    container["equipmentId"] = textValue(row.equipmentId);
    container["equipmentNumber"] = textValue(row.containerNumber);
    // Tested after trimming, so a field of spaces leaves the key out instead of sending an empty
    // size.
    if (const QString size = row.containerSize.trimmed(); !size.isEmpty())
        container["equipmentSize"] = textValue(size);
    if (const QString line = row.shippingLine.trimmed(); !line.isEmpty())
        container["line"] = textValue(line);
    container["tare"] = numberValue(row.tareWeight);
    container["maxWeight"] = numberValue(row.maxWeight);
    putSeals(container, row.sealNumber);
    container["invalidFields"] = json::array();
    return container;
}

// An outgate names the container by number only; its weights, seals, size and line stay in the
// form and are not sent.
json::object outgateContainerObject(const ContainerEntry &row)
{
    json::object container;
    container["equipmentNumber"] = textValue(row.containerNumber);
    container["invalidFields"] = json::array();
    return container;
}

json::object trailerObject(const GateEntry &entry)
{
    // A blank status counts as EMPTY, so an ingate trailer without one is sent as not loaded.
    const QString status = isBlank(entry.trailerStatus) ? kEmpty : entry.trailerStatus.trimmed();
    json::object trailer;
    trailer["equipmentNumber"] = textValue(entry.trailerNumber.trimmed());
    trailer["licensePlate"] = textOrNull(entry.licensePlate);
    // The two directions send different keys: customer, reference and load flag on the way in;
    // status, trucking company, truck and seals on the way out. A field added to one branch does
    // not reach the other.
    if (isIngate(entry)) {
        trailer["customerName"] = textOrNull(entry.customer);
        trailer["referenceNumber"] = textOrNull(entry.trailerReference);
        trailer["isLoaded"] = status == kLoaded;
    } else {
        trailer["equipmentStatus"] = textValue(status);
        trailer["truckingCompanyCode"] = textOrNull(entry.truckingCompanyCode);
        trailer["truckNumber"] = textOrNull(entry.truckingTruckNumber);
        json::array seals;
        for (const QString &seal : splitSealNumbers(entry.trailerSeal))
            seals.push_back(textValue(seal));
        trailer["sealNumbers"] = std::move(seals);
        trailer["invalidFields"] = json::array();
    }
    return trailer;
}

} // namespace

// First gathers the numbers that this mode and service send, then tests them in that order, so the
// message names the earliest faulty one. The gathering has to follow the body builders: a number
// sent but not listed here goes out untested, and one listed but not sent could block a move for a
// field that plays no part in it.
QString identifierFault(const GateEntry &entry)
{
    const bool multiple = entry.multiple;
    const QString &service = entry.serviceType;
    // The typed numbers the move sends, each with the name the operator
    // knows it by.
    QList<std::pair<QString, QString>> sent;
    if (multiple || service == QLatin1String("TRUCK"))
        sent.append({QStringLiteral("Truck #"), entry.truckNumber});
    if (multiple || service == QLatin1String("CHASSIS")) {
        const qsizetype rows = multiple ? entry.chassis.size() : std::min<qsizetype>(1, entry.chassis.size());
        for (qsizetype i = 0; i < rows; ++i)
            sent.append({QStringLiteral("Chassis %1").arg(i + 1), entry.chassis.at(i)});
    }
    if (!multiple && service == QLatin1String("TRAILER")) {
        sent.append({QStringLiteral("Trailer #"), entry.trailerNumber});
        sent.append({QStringLiteral("License Plate"), entry.licensePlate});
        // The reference is part of the trailer object for an ingate only.
        if (isIngate(entry))
            sent.append({QStringLiteral("Reference #"), entry.trailerReference});
    }
    if (multiple || service == QLatin1String("CONTAINER")) {
        const qsizetype rows = activeContainerRows(entry);
        for (qsizetype i = 0; i < rows; ++i) {
            // Multiple mode adds the row number, counted from 1, so the second row reads
            // "Container # of container 2"; single mode has one row and needs no number.
            const QString where = multiple ? QStringLiteral(" of container %1").arg(i + 1) : QString();
            sent.append({QStringLiteral("Container #") + where, entry.containers.at(i).containerNumber});
        }
    }
    // Each single service other than TRUCK sends `truckingData`, which carries this number, so it
    // is tested for both directions.
    if (!multiple && service != QLatin1String("TRUCK"))
        sent.append({QStringLiteral("Truck Number"), entry.truckingTruckNumber});

    for (const auto &[name, text] : sent) {
        // The length is taken from the text as typed, surrounding spaces included, because several
        // numbers are sent untrimmed. Blank entries pass both tests; whether a number is required
        // is decided in `missingEquipment`.
        if (text.size() > kIdentifierMaxLength)
            return QStringLiteral("%1 must be at most %2 characters").arg(name).arg(kIdentifierMaxLength);
        // Tabs and line breaks, which can come in with pasted text, belong to this category;
        // ordinary spaces do not.
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return QStringLiteral("%1 must not contain control characters").arg(name);
    }
    return QString();
}

QString refusal(const GateEntry &entry)
{
    // The order decides which message is shown when several things are wrong: a missing truck
    // number is reported before an overlong chassis number, and weights come last. Each check
    // answers an empty string when it has no objection, so a new one must do the same.
    for (const auto check : {missingEquipment, identifierFault, missingLocation, wrongWeight}) {
        if (QString why = check(entry); !why.isEmpty())
            return why;
    }
    return QString();
}

// Lists the units in the order truck, chassis, containers, each as its trimmed number and its
// type. Blank numbers are dropped, so the list may be empty, but a number typed in two rows
// appears twice.
QList<std::pair<QString, QString>> sentUnits(const GateEntry &entry)
{
    QList<std::pair<QString, QString>> units;
    const auto add = [&units](const QString &number, const char *type) {
        if (!isBlank(number))
            units.append({number.trimmed(), QString::fromLatin1(type)});
    };
    const QString &service = entry.serviceType;
    if (entry.multiple || service == QLatin1String("TRUCK"))
        add(entry.truckNumber, "TRUCK");
    if (entry.multiple) {
        for (const QString &chassis : entry.chassis)
            add(chassis, "CHASSIS");
        for (const ContainerEntry &row : entry.containers)
            add(row.containerNumber, "CONTAINER");
    } else if (service == QLatin1String("CHASSIS")) {
        // A form without chassis rows passes an empty number, which `add` drops.
        add(entry.chassis.isEmpty() ? QString() : entry.chassis.front(), "CHASSIS");
    } else if (service == QLatin1String("TRAILER")) {
        add(entry.trailerNumber, "TRAILER");
    } else if (service == QLatin1String("CONTAINER")) {
        add(containerAt(entry, 0).containerNumber, "CONTAINER");
    }
    return units;
}

QString formatBodyDate(const QDateTime &at)
{
    // The conversion must come before formatting, since the "Z" is only appended as text:
    // 14:05:09.007 at two hours ahead of UTC becomes 12:05:09.007Z.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString releaseType(const std::optional<MovingRefDatum> &reference)
{
    // No reference, a reference without a type and a blank type all end as an empty text, and so
    // as "RELEASE".
    const QString type = reference ? reference->releaseType.value_or(QString()).trimmed() : QString();
    return type.isEmpty() ? QStringLiteral("RELEASE") : type;
}

json::object truckingData(const GateEntry &entry)
{
    const AllCompany &company = entry.truckingCompany;
    QString name = company.companyName.value_or(QString());
    // The label stands in only when the record has no company name at all; a name that is present
    // but empty is kept.
    if (!company.companyName)
        name = company.label.value_or(QString());
    json::object trucking;
    trucking["companyCode"] = textValue(entry.truckingCompanyCode.trimmed());
    trucking["companyName"] = textValue(name.trimmed());
    trucking["truckNumber"] = textValue(entry.truckingTruckNumber.trimmed());
    return trucking;
}

json::object formBody(const GateEntry &entry)
{
    return entry.multiple ? multipleEquipmentBody(entry) : singleEquipmentBody(entry);
}

json::object singleEquipmentBody(const GateEntry &entry)
{
    const bool ingate = isIngate(entry);
    const QString &service = entry.serviceType;
    json::object data;
    data["movementDate"] = textValue(formatBodyDate(entry.movementDate));
    // These services send one location only, under the key that fits the direction, and its value
    // is `ownYard`, not what the location fields hold. A single container sends both fields
    // instead.
    const auto ownYard = [&data, &entry, ingate] {
        data[ingate ? "toLocation" : "fromLocation"] = textValue(entry.ownYard);
    };
    if (service == QLatin1String("TRUCK")) {
        ownYard();
        data["truck"] = truckObject(entry);
    } else if (service == QLatin1String("CHASSIS")) {
        ownYard();
        json::object chassis;
        chassis["equipmentNumber"] = textValue(entry.chassis.isEmpty() ? QString() : entry.chassis.front());
        data["chassis"] = std::move(chassis);
        data["trucking"] = truckingData(entry);
    } else if (service == QLatin1String("TRAILER")) {
        ownYard();
        data["trailer"] = trailerObject(entry);
        data["trucking"] = truckingData(entry);
    } else if (service == QLatin1String("CONTAINER")) {
        data["fromLocation"] = textValue(entry.fromLocation);
        data["toLocation"] = textValue(entry.toLocation);
        data["trucking"] = truckingData(entry);
        const ContainerEntry row = containerAt(entry, 0);
        // Without a container row the status falls back to EMPTY, so that an ingate still builds
        // the matching object.
        const QString status = entry.containers.isEmpty() ? kEmpty : row.containerStatus;
        data["containerStatus"] = textValue(status);
        if (!ingate)
            data["container"] = outgateContainerObject(row);
        else if (status == kEmpty)
            data["container"] = emptyContainerObject(row);
        else
            data["container"] = loadedContainerObject(row);
    }
    return data;
}

json::object multipleEquipmentBody(const GateEntry &entry)
{
    const bool ingate = isIngate(entry);
    json::object data;
    data["movementDate"] = textValue(formatBodyDate(entry.movementDate));
    // Both locations are sent, although `missingLocation` requires just one of them here; the
    // other may go out as "".
    data["fromLocation"] = textValue(entry.fromLocation);
    data["toLocation"] = textValue(entry.toLocation);
    data["truck"] = truckObject(entry);
    json::array chassisList;
    for (const QString &chassis : entry.chassis) {
        if (isBlank(chassis))
            continue;
        json::object item;
        item["equipmentNumber"] = textValue(chassis);
        chassisList.push_back(std::move(item));
    }
    // Sent even when empty, while the container lists below are left out when they hold nothing.
    data["chassisList"] = std::move(chassisList);
    json::array containerList;
    json::array emptyList;
    json::array loadedList;
    for (const ContainerEntry &row : entry.containers) {
        if (isBlank(row.containerNumber))
            continue;
        // An outgate fills `containerList` alone, and an ingate splits its rows by status. Three
        // ingate rows that are EMPTY, without a number, and LOADED give one entry in the empty
        // list, one in the loaded list and no `containerList`.
        if (!ingate)
            containerList.push_back(outgateContainerObject(row));
        else if (row.containerStatus == kEmpty)
            emptyList.push_back(emptyContainerObject(row));
        else
            loadedList.push_back(loadedContainerObject(row));
    }
    if (!containerList.empty())
        data["containerList"] = std::move(containerList);
    if (!emptyList.empty())
        data["emptyContainerList"] = std::move(emptyList);
    if (!loadedList.empty())
        data["loadedContainerList"] = std::move(loadedList);
    return data;
}

std::optional<QString> releaseTerminalName(const std::vector<ContainerTerminal> &terminals,
                                           const std::optional<QString> &releaseTerminal)
{
    const QString text = releaseTerminal.value_or(QString()).trimmed();
    // Without this return a blank text would equal the missing code or name of a terminal, as both
    // are read as empty below.
    if (text.isEmpty())
        return std::nullopt;
    for (const ContainerTerminal &terminal : terminals) {
        const QString name = terminal.companyName.value_or(QString());
        const bool matches = terminal.companyCode.value_or(QString()).compare(text, Qt::CaseInsensitive) == 0
                             || name.compare(text, Qt::CaseInsensitive) == 0;
        // A terminal that matches by code but has no name is passed over and the search goes on,
        // so an answer is never an empty name.
        if (matches && !name.isEmpty())
            return name;
    }
    return std::nullopt;
}

QString matchContainerSize(const std::vector<container_size::ContainerSize> &sizes, const QString &size)
{
    for (const container_size::ContainerSize &entry : sizes) {
        // Matches the id or the name, ignoring case, and answers the id in the list's own
        // spelling: "20st" becomes "20ST" if that is the entry's id. An entry without an id, or no
        // match at all, gives back the size as it came in.
        if (entry.id.value_or(QString()).compare(size, Qt::CaseInsensitive) == 0
            || entry.name.value_or(QString()).compare(size, Qt::CaseInsensitive) == 0)
            return entry.id.value_or(size);
    }
    return size;
}

} // namespace yard::terminal_rules
