#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "controller/text_controller.h"
#include "model/profile/user.h"
#include "model/terminal/company_entry.h"
#include "model/terminal/container_details_data.h"
#include "model/terminal/container_size.h"
#include "model/terminal/moving_reference.h"
#include "services/terminal/terminal_service.h"

#include <QDateTime>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace yard {

// How the server answered a gate move: taken, or refused and why (the
// server's first error, or what kept the answer from arriving or reading).
struct GateOutcome
{
    bool accepted = false;
    QString reason;
    // No answer came that tells: the move may have been saved (a time-out
    // once connected, a lost connection, a status of 500 or more).
    bool outcomeUnknown = false;
    explicit operator bool() const { return accepted; }
};

// One unit a gate move names: its number and its kind of equipment.
struct GateUnit
{
    QString number;
    QString equipmentType; // "TRUCK", "CHASSIS", "TRAILER" or "CONTAINER"
};

// What reading the units of a gate move back found, once the move's outcome
// was unknown.
struct GateReadBack
{
    enum class Found {
        Saved,    // every unit is where the move takes it
        NotSaved, // none is: the move can be sent again
        Partly,   // some are, some are not
        Unchecked // a look-up failed: nothing is known
    };
    Found found = Found::Unchecked;
    // What the operator is told.
    QString text;
};

// The Terminal Operations section's controller: the look-up lists the gate
// form offers, the release references of the steamship line asked for last,
// the driver found by the driver search, and the gate submission. It lives
// for the run, so its lists, references, driver and search text are shown
// again when the section reopens; they end at sign-out.
//
// The configured container sizes are the one size list of the program: the
// gate form, the transload workspace's "Modify Container" and the
// distribution plans' size filter all read `containerSizes`.
class TerminalController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(TerminalController)

    Load<std::vector<AllCompany>, TerminalController> truckingCompanies;
    Load<std::vector<ShippingLine>, TerminalController> shippingLines;
    Load<std::vector<ContainerTerminal>, TerminalController> containerTerminals;
    Load<std::vector<AllCustomer>, TerminalController> customers;
    Load<std::vector<container_size::ContainerSize>, TerminalController> containerSizes;
    Load<MovingReference, TerminalController> movingReference;
    QProperty<bool> isDriverSelected{false};
    QProperty<User> driver;
    TextController driverSearchController;

    // Each replaces its list as a whole when its reply reads; a failure
    // leaves the list as it was and fails to the caller, after the operator
    // has been told which list could not be loaded (by the call's own popup
    // where it has one). Of two loads of one list, only the one started last
    // stores.
    QCoro::Task<void> getAllCompany();
    QCoro::Task<void> getAllCustomer();
    QCoro::Task<void> getShippingLines();
    QCoro::Task<void> getAllContainerTerminal();
    // The size list: one look-up at a time; a call while one runs ends with
    // that one (its list, or its failure).
    QCoro::Task<void> getContainerSizes();
    // Empties the references at once; for a line that is not the empty text
    // it asks for that line's releases. A reply for a line asked before the
    // newest one is dropped; a failure leaves the references empty, is told
    // as the lists' are, and fails to the caller.
    QCoro::Task<void> getReference(QString line);

    // The container look-up: one request for that number as a container.
    QCoro::Task<ContainerDetailsData> fetchContainerDetailsData(QString containerNumber);
    // The same look-up for a unit of any kind.
    QCoro::Task<ContainerDetailsData> fetchEquipmentOnSystem(QString equipmentNumber, QString equipmentType);
    // After a gate move whose outcome is unknown: looks each unit up, one
    // after the other, and tells whether it is where the move takes it (on
    // the yard after a gate-in, off it after a gate-out). Never fails.
    QCoro::Task<GateReadBack> readBackGateMove(QList<GateUnit> units, QString movementType);

    // A change of the driver search text (or the search button with it):
    // the found driver is forgotten at once; with 3 characters or more the
    // driver is looked up, and a reply naming a driver with an id makes them
    // the found driver, unless a newer search has started since. Gives the
    // driver found, or an empty user; never fails.
    QCoro::Task<User> driverSearchKeyOnChanged(QString searchText);
    // Forgets the found driver.
    void resetDriver();

    // Routes a gate move to its endpoint and answers whether the server
    // took it (`success` true), and if not, why. Never fails: a failure is
    // logged (and told by the call where it tells) and answers a refusal
    // with the failure's text.
    QCoro::Task<GateOutcome> submitTerminalOperation(boost::json::object formData, bool isMultipleEquipment,
                                              QString movementType, QString serviceType);

    // The query date: the time in UTC as "yyyy-MM-dd HH:mm:ss".
    static QString formatMovementDate(const QDateTime &at);

    void resetForSignOut() override;

private:
    template <typename T>
    static QCoro::Task<void> lookUp(QPointer<TerminalController> self, Load<T, TerminalController> *list,
                                    QCoro::Task<T> call, QString what);
    QCoro::Task<boost::json::object> handleSingleIngate(QString serviceType, boost::json::object formData);
    QCoro::Task<boost::json::object> handleSingleOutgate(QString serviceType, boost::json::object formData);

    quint64 m_driverSearch = 0;
};

} // namespace yard
