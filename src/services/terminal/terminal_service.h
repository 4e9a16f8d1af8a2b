#pragma once

#include "model/profile/user.h"
#include "model/terminal/company_entry.h"
#include "model/terminal/container_details_data.h"
#include "model/terminal/container_size.h"
#include "model/terminal/moving_reference.h"
#include "utils/json.h"

#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace yard {

// The three trucking texts a single gate move carries in its query.
struct TruckingTexts
{
    std::optional<QString> companyCode;
    std::optional<QString> companyName;
    std::optional<QString> truckNumber;
};

// The query of a single gate move: the movement date, the locations its
// endpoint takes (each sent even when empty) and, except for a truck, the
// trucking texts (trimmed, each only when not empty).
struct GateQuery
{
    QString movementDate;
    std::optional<QString> fromLocation;
    std::optional<QString> toLocation;
    std::optional<TruckingTexts> trucking;
};

// The REST calls of the terminal section. Holds no state: callers make one
// where they need it. Calls go through the shared API client, so transport
// failures and replies of 500 and above show the API error dialog there and
// reach the caller as its exception.
class TerminalService
{
public:
    static constexpr auto kSetScaledTarePath = "/Scale/SetScaledTare";
    static constexpr auto kTruckingCompaniesPath = "/CRMCompany/GetAllCompanyTypesSelect/drayageProvider";
    static constexpr auto kShippingLinesPath = "/CRMCompany/GetAllCompanyTypesSelect/steamshipLine";
    static constexpr auto kContainerTerminalsPath = "/CRMCompany/GetAllCompanyTypesSelect/containerTerminal";
    static constexpr auto kCustomersPath = "/CRMCompany/GetAllCompanyRolesSelect/customer";
    static constexpr auto kContainerSizesPath = "/ConfigCache";
    static constexpr auto kReferencesPath = "/Terminal/GetMovementReferences";
    static constexpr auto kContainerDetailsPath = "/Equipment/FindEquipmentOnSystem";
    static constexpr auto kDriverSearchPath = "/Auth/TerminalAccess";

    // Stores the weighed empty weight of a container: POST
    // {"equipmentId", "scaledTare"}. Another status than 200 shows "Failed to
    // save Scaled Tare Weight" and gives false. A 200 reply without a
    // readable object counts as saved; with one, `success` decides, and a
    // refusal shows the server's first error.
    static QCoro::Task<bool> setScaledTare(QString equipmentId, qint64 scaledTare);

    // The look-up lists, whole, in the server's order. Another status than
    // 200 shows the list's error popup and fails with its text and the
    // status; a reply of another shape fails without a popup.
    static QCoro::Task<std::vector<AllCompany>> getAllCompany();
    static QCoro::Task<std::vector<AllCustomer>> getAllCustomer();
    static QCoro::Task<std::vector<ShippingLine>> getAllShippingLine();
    static QCoro::Task<std::vector<ContainerTerminal>> getAllContainerTerminal();
    // An entry whose `type` is not "ContainerSize" fails the whole list.
    static QCoro::Task<std::vector<container_size::ContainerSize>> getContainerSizes();
    // POST the reference request (at most 1000 references in one page).
    static QCoro::Task<MovingReference> getMovingReference(boost::json::object body);
    // POST the one-container request list of the gate's container look-up.
    static QCoro::Task<ContainerDetailsData> getContainerDetails(boost::json::array body);
    // POST {"searchKey"}: the driver under `data.userData`; a reply without
    // that object fails without a popup.
    static QCoro::Task<User> getDriverBySearch(boost::json::object body);

    // The gate moves. Each posts its body with its query and gives back the
    // reply object whatever its `success` says; a refusal with errors shows
    // the first one. Another status below 500 shows the call's failure text
    // and fails with it, ", status code: " and the status; a 200 reply that
    // is no JSON object fails without a popup.
    static QCoro::Task<boost::json::object> ingateTruck(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> ingateChassis(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> ingateTrailer(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> ingateSingleEmptyContainer(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> ingateSingleLoadedContainer(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> ingateMultipleEquipment(boost::json::value body);
    static QCoro::Task<boost::json::object> outgateTruck(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> outgateChassis(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> outgateTrailer(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> outgateSingleEmptyContainer(boost::json::value body, GateQuery query);
    static QCoro::Task<boost::json::object> outgateMultipleEquipment(boost::json::value body);

    // The query items of a single gate move, in their order.
    static QUrlQuery gateQuery(const GateQuery &query);
    // Shows the first of `errors` in the error popup when `success` is false
    // and `errors` is a list that is not empty; otherwise does nothing.
    static void checkForApiErrors(const boost::json::object &reply);
    // The first of `errors` of a refusal as checkForApiErrors shows it;
    // empty when it would show nothing.
    static QString apiErrorText(const boost::json::object &reply);

private:
    static QCoro::Task<boost::json::object> gateCall(QString path, QString failureText, boost::json::value body,
                                                     QUrlQuery query);
};

} // namespace yard
