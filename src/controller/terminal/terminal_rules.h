#pragma once

#include "model/profile/user.h"
#include "model/terminal/company_entry.h"
#include "model/terminal/container_size.h"
#include "model/terminal/moving_reference.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace yard {

// The gate form's rules as functions of what the form holds: the checks
// before a submission and the bodies it sends. `TerminalForm` reads its
// fields into a `GateEntry` and asks these; nothing here reads a field, a
// controller or the clock.
namespace terminal_rules {

// One container row as typed, with the values the form keeps for it.
struct ContainerEntry
{
    QString containerNumber;
    QString shippingLine;
    QString containerStatus = QStringLiteral("EMPTY");
    QString referenceNumber;
    QString containerSize;
    QString maxWeight;
    QString tareWeight;
    // Seal numbers, comma separated.
    QString sealNumber;
    // The yard's id of the container a look-up found.
    QString equipmentId;
    // The release reference chosen for the row, if one was.
    std::optional<MovingRefDatum> reference;
};

// The gate form as typed and chosen, the driver the search found, and where
// and when the move happens.
struct GateEntry
{
    bool multiple = false;
    QString movementType = QStringLiteral("INGATE");
    QString serviceType = QStringLiteral("TRUCK");

    QString truckNumber;
    QString driverCompany;
    bool driverSelected = false;
    User driver;

    AllCompany truckingCompany;
    QString truckingCompanyCode;
    QString truckingTruckNumber;

    QString trailerNumber;
    QString licensePlate;
    QString trailerStatus = QStringLiteral("EMPTY");
    QString trailerReference;
    QString customer;
    QString trailerSeal;

    QString fromLocation;
    QString toLocation;

    QStringList chassis;
    QList<ContainerEntry> containers;

    // The current yard: where a single truck, chassis or trailer moves in
    // to or out from.
    QString ownYard;
    QDateTime movementDate;
};

// The longest typed number the gate takes.
inline constexpr int kIdentifierMaxLength = 64;

// What is wrong with the first typed number the move would send (too long,
// or holding a control character), naming its field; empty when nothing is.
QString identifierFault(const GateEntry &entry);
// The message of the first check before a submission that fails; empty when
// the form may be sent.
QString refusal(const GateEntry &entry);

// The units the move sends, in the order of its body: each number trimmed,
// with its kind of equipment ("TRUCK", "CHASSIS", "TRAILER", "CONTAINER").
QList<std::pair<QString, QString>> sentUnits(const GateEntry &entry);

// The body of the move, in the form's mode.
boost::json::object formBody(const GateEntry &entry);
boost::json::object singleEquipmentBody(const GateEntry &entry);
boost::json::object multipleEquipmentBody(const GateEntry &entry);
// The trucking company and truck a chassis, trailer or container move names.
boost::json::object truckingData(const GateEntry &entry);
// The release type a container row sends: its reference's, or "RELEASE".
QString releaseType(const std::optional<MovingRefDatum> &reference);
// The body's date: UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ".
QString formatBodyDate(const QDateTime &at);

// The name of the terminal a release names by code or by name (any letter
// case); none when it names none of `terminals`.
std::optional<QString> releaseTerminalName(const std::vector<ContainerTerminal> &terminals,
                                           const std::optional<QString> &releaseTerminal);
// The id of the configured size `size` names by id or by name (any letter
// case); `size` itself when none matches.
QString matchContainerSize(const std::vector<container_size::ContainerSize> &sizes, const QString &size);

} // namespace terminal_rules

} // namespace yard
