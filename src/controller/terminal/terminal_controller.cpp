/*
 * Backs the terminal's gate forms: it fills the choice lists, finds a driver, sends gate moves and
 * checks afterwards whether a move was saved. Look-ups share one coroutine that stores a reply
 * only while it is the newest for its list, and the driver search keeps the same rule with a
 * counter. A move is routed by direction and service type to one service call, and its reply or
 * exception becomes a GateOutcome instead of being thrown. The read-back asks for each unit's yard
 * status and sums the answers up in one sentence. Coroutines that use the controller after a wait
 * hold a QPointer and test it first.
 */
#include "controller/terminal/terminal_controller.h"

#include "net/failure_report.h"
#include "net/service_error.h"
#include "utils/clock.h"
#include "utils/settle.h"

#include <QDebug>

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>

#include <exception>
#include <stdexcept>

namespace yard {

namespace {

// The failure of a look-up, told unless the call told it already (a reply
// that does not read tells nothing by itself): the list is named, so the
// operator knows which choices are missing or out of date.
QString tellLookUpFailure(const std::exception_ptr &error, const QString &list)
{
    // The list name opens both texts: for "Customers" they read "Customers not loaded" and
    // "Customers could not be loaded".
    return reportFailure(error, list + QStringLiteral(" not loaded"), list + QStringLiteral(" could not be loaded"));
}

QString textOf(const json::object &object, std::string_view key)
{
    // A missing key and a value that is no string both give the empty text, so a number such as 12
    // is not converted.
    const json::value *v = object.if_contains(boost::json::string_view(key.data(), key.size()));
    return v && v->is_string() ? json::fromStd(std::string_view(v->get_string())) : QString();
}

std::optional<QString> optTextOf(const json::object &object, std::string_view key)
{
    // Keeps apart what textOf merges: a missing or non-string value is nullopt, while a string
    // that is present but empty stays an empty string.
    const json::value *v = object.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || !v->is_string())
        return std::nullopt;
    return json::fromStd(std::string_view(v->get_string()));
}

// The query of a single move, taken now: the date, both locations (a
// missing one as the empty text) and the trucking texts; each call keeps
// what its endpoint takes.
GateQuery singleQuery(const json::object &formData)
{
    GateQuery query;
    query.movementDate = TerminalController::formatMovementDate(Clock::now());
    query.fromLocation = textOf(formData, "fromLocation");
    query.toLocation = textOf(formData, "toLocation");
    // Only an object counts as trucking data. If the key is missing or holds null, query.trucking
    // is left as GateQuery creates it.
    if (const json::value *trucking = formData.if_contains("trucking"); trucking && trucking->is_object()) {
        const json::object &t = trucking->get_object();
        query.trucking = TruckingTexts{optTextOf(t, "companyCode"), optTextOf(t, "companyName"),
                                       optTextOf(t, "truckNumber")};
    }
    return query;
}

json::value bodyOf(const json::object &formData, std::string_view key)
{
    // A form without this part sends an empty object, not null. The value is copied, so the form
    // stays intact.
    const json::value *v = formData.if_contains(boost::json::string_view(key.data(), key.size()));
    return v ? *v : json::value(json::object());
}

} // namespace

// One look-up into its list: stored only while the load is still the newest
// one of that list. A failure leaves the list, is told, and fails to the
// caller.
template <typename T>
QCoro::Task<void> TerminalController::lookUp(QPointer<TerminalController> self, Load<T, TerminalController> *list,
                                             QCoro::Task<T> call, QString what)
{
    // The load is registered before the wait, so a later look-up of the same list makes this one
    // outdated. `self` is tested before the load because the list is a member of the controller.
    // An outdated look-up ends quietly even if it failed, since its error is examined only after
    // that test.
    auto load = list->begin();
    auto settling = settle(std::move(call));
    Settled<T> reply = co_await std::move(settling);
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        // The text is stored before the rethrow, because a getContainerSizes call waiting for this
        // look-up reads it to fail in the same way.
        list->setFailure(tellLookUpFailure(reply.error, what));
        std::rethrow_exception(reply.error);
    }
    list->set(std::move(*reply.value));
}

QCoro::Task<void> TerminalController::getAllCompany()
{
    // Repeated calls each send a request, and the newest one decides what the list holds; only the
    // container sizes make callers share a running request.
    return lookUp(QPointer<TerminalController>(this), &truckingCompanies, TerminalService::getAllCompany(),
                  QStringLiteral("Trucking companies"));
}

QCoro::Task<void> TerminalController::getAllCustomer()
{
    return lookUp(QPointer<TerminalController>(this), &customers, TerminalService::getAllCustomer(),
                  QStringLiteral("Customers"));
}

QCoro::Task<void> TerminalController::getShippingLines()
{
    return lookUp(QPointer<TerminalController>(this), &shippingLines, TerminalService::getAllShippingLine(),
                  QStringLiteral("Shipping lines"));
}

QCoro::Task<void> TerminalController::getAllContainerTerminal()
{
    return lookUp(QPointer<TerminalController>(this), &containerTerminals, TerminalService::getAllContainerTerminal(),
                  QStringLiteral("Container terminals"));
}

QCoro::Task<void> TerminalController::getContainerSizes()
{
    // Needed in the waiting branch, where the controller may vanish between two signals; the loop
    // and the test after it both check it before reading the list.
    QPointer<TerminalController> self(this);
    // The loop tests the flag again after every signal, because busyChanged tells of a change and
    // not of its direction.
    if (containerSizes.isBusy()) {
        // One look-up at a time: a caller that comes while one runs ends
        // with it, and reads the list it stored.
        while (self && containerSizes.isBusy())
            co_await qCoro(&containerSizes, &LoadState::busyChanged);
        // The waiting caller gets the failure of the look-up it waited for, so it does not mistake
        // an old or empty list for a fresh one.
        if (self && !containerSizes.failure().isEmpty())
            throw ServiceError(ServiceError::Kind::Refused, containerSizes.failure(), std::nullopt, true);
        co_return;
    }
    auto load = lookUp(self, &containerSizes, TerminalService::getContainerSizes(),
                       QStringLiteral("Container sizes"));
    co_await std::move(load);
}

QCoro::Task<void> TerminalController::getReference(QString line)
{
    QPointer<TerminalController> self(this);
    // Begun even when the line is empty: clearing the line must also outdate a request still
    // running for the previous line, or its references would appear afterwards.
    auto load = movingReference.begin();
    // Emptied before the request goes out, so references of the previous line cannot be picked
    // while the new ones load. After a failure the list stays empty.
    movingReference.set(MovingReference::emptied());
    if (line.isEmpty())
        co_return;
    json::object body;
    body["type"] = "RELEASE";
    body["SSLineCode"] = json::toStd(line);
    auto settling = settle(TerminalService::getMovingReference(std::move(body)));
    Settled<MovingReference> reply = co_await std::move(settling);
    // When the line changes from one to another quickly, only the reply for the last one passes
    // this test.
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        movingReference.setFailure(tellLookUpFailure(reply.error, QStringLiteral("Release references")));
        std::rethrow_exception(reply.error);
    }
    movingReference.set(std::move(*reply.value));
}

QCoro::Task<ContainerDetailsData> TerminalController::fetchContainerDetailsData(QString containerNumber)
{
    // The container form of the general look-up, with the equipment type fixed.
    return fetchEquipmentOnSystem(std::move(containerNumber), QStringLiteral("CONTAINER"));
}

QCoro::Task<ContainerDetailsData> TerminalController::fetchEquipmentOnSystem(QString equipmentNumber,
                                                                         QString equipmentType)
{
    json::object item;
    item["equipmentNumber"] = json::toStd(equipmentNumber);
    item["equipmentType"] = json::toStd(equipmentType);
    // The service takes a list of equipment, so the single item is wrapped in an array of one.
    // Failures are not handled here and reach the caller.
    json::array body;
    body.push_back(std::move(item));
    auto call = TerminalService::getContainerDetails(std::move(body));
    co_return co_await std::move(call);
}

QCoro::Task<GateReadBack> TerminalController::readBackGateMove(QList<GateUnit> units, QString movementType)
{
    QPointer<TerminalController> self(this);
    // Every movement type other than "INGATE" is treated as a gate-out, here and in
    // submitTerminalOperation.
    const bool ingate = movementType == QLatin1String("INGATE");
    const QString action = ingate ? QStringLiteral("gate-in") : QStringLiteral("gate-out");
    QStringList moved;
    QStringList stayed;
    // The units are asked for one after another. `units` is a by-value parameter and lives in the
    // coroutine's frame, so `unit` stays valid across the wait.
    for (const GateUnit &unit : units) {
        auto settling = settle(fetchEquipmentOnSystem(unit.number, unit.equipmentType));
        Settled<ContainerDetailsData> reply = co_await std::move(settling);
        if (!self)
            co_return GateReadBack{};
        // A single failed look-up ends the whole check as Unchecked, even if earlier units were
        // already sorted, because a partial answer could lead to a move being sent twice. The text
        // names the unit that could not be read.
        if (reply.error) {
            logFailure(reply.error, QStringLiteral("Reading back the %1").arg(action));
            co_return GateReadBack{GateReadBack::Found::Unchecked,
                                   QStringLiteral("Whether the %1 was saved could not be checked: look %2 up before "
                                                  "sending it again")
                                       .arg(action, unit.number)};
        }
        // A unit has moved when its yard status matches the direction: on the yard after a
        // gate-in, or off it after a gate-out. A reply without the status counts as not on the
        // yard, which means stayed for a gate-in and moved for a gate-out.
        const bool onYard = reply.value->isOnYard.value_or(false);
        (onYard == ingate ? moved : stayed) << unit.number;
    }
    // Joins the numbers and adds the fitting verb: one number gives "A1 is", two give "A1, B2
    // are".
    const auto listed = [](const QStringList &numbers) {
        return numbers.join(QStringLiteral(", ")) + (numbers.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are"));
    };
    // For a gate-in of A1 and B2 this reads "A1, B2 are on the yard now: the gate-in was saved".
    // Passing all texts to one arg call fills the places together, so a percent sign inside a
    // number is not taken for a place.
    if (stayed.isEmpty())
        co_return GateReadBack{GateReadBack::Found::Saved,
                               QStringLiteral("%1 %2: the %3 was saved")
                                   .arg(listed(moved), ingate ? QStringLiteral("on the yard now")
                                                              : QStringLiteral("no longer on the yard"),
                                        action)};
    // This is the result whose text allows sending the move again, since none of the units shows a
    // change.
    if (moved.isEmpty())
        co_return GateReadBack{GateReadBack::Found::NotSaved,
                               QStringLiteral("%1 %2: the %3 was not saved and can be sent again")
                                   .arg(listed(stayed), ingate ? QStringLiteral("not on the yard")
                                                               : QStringLiteral("still on the yard"),
                                        action)};
    // With a gate-out where only A1 left, the text is "A1 is no longer on the yard, B2 is still on
    // it: look them up before sending the gate-out again".
    co_return GateReadBack{GateReadBack::Found::Partly,
                           QStringLiteral("%1 %2, %3 %4: look them up before sending the %5 again")
                               .arg(listed(moved),
                                    ingate ? QStringLiteral("on the yard now") : QStringLiteral("no longer on the yard"),
                                    listed(stayed),
                                    ingate ? QStringLiteral("not") : QStringLiteral("still on it"), action)};
}

void TerminalController::resetDriver()
{
    // Raising the number outdates a search still running, so its reply cannot select a driver
    // after the reset.
    ++m_driverSearch;
    driver = User{};
    isDriverSelected = false;
}

QCoro::Task<User> TerminalController::driverSearchKeyOnChanged(QString searchText)
{
    QPointer<TerminalController> self(this);
    resetDriver();
    // Must be read after resetDriver, which raises the counter; a number read before it would
    // never match, and every reply would be dropped.
    const quint64 search = m_driverSearch;
    // A short text still clears the chosen driver and outdates the running search; it only sends
    // no request. "Jo" stops here, "Joe" is searched.
    if (searchText.size() < 3)
        co_return User{};
    json::object body;
    body["searchKey"] = json::toStd(searchText);
    auto settling = settle(TerminalService::getDriverBySearch(std::move(body)));
    Settled<User> reply = co_await std::move(settling);
    if (!self || search != m_driverSearch)
        co_return User{};
    // A failure is logged and ends like a search without a match, so the caller gets an empty User
    // and no exception.
    if (reply.error) {
        logFailure(reply.error, QStringLiteral("Error fetching user"));
        co_return User{};
    }
    // A reply without an id, or with an empty one, means no driver was found; the selection stays
    // cleared.
    if (!reply.value->id || reply.value->id->isEmpty())
        co_return User{};
    driver = *reply.value;
    isDriverSelected = true;
    co_return *reply.value;
}

QString TerminalController::formatMovementDate(const QDateTime &at)
{
    // Converted to UTC first, and the text carries no zone mark. 14:30:00 in a zone two hours
    // ahead becomes 12:30:00, and 01:00:00 there falls on the day before.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QCoro::Task<json::object> TerminalController::handleSingleIngate(QString serviceType, json::object formData)
{
    // Built once before the branches, so every service type sends the same movement time,
    // locations and trucking texts.
    const GateQuery query = singleQuery(formData);
    if (serviceType == QLatin1String("TRUCK"))
        co_return co_await TerminalService::ingateTruck(bodyOf(formData, "truck"), query);
    if (serviceType == QLatin1String("CHASSIS"))
        co_return co_await TerminalService::ingateChassis(bodyOf(formData, "chassis"), query);
    if (serviceType == QLatin1String("TRAILER"))
        co_return co_await TerminalService::ingateTrailer(bodyOf(formData, "trailer"), query);
    if (serviceType == QLatin1String("CONTAINER")) {
        // Only the exact text "EMPTY" selects the empty-container call; a missing or different
        // status is sent as loaded.
        if (textOf(formData, "containerStatus") == QLatin1String("EMPTY"))
            co_return co_await TerminalService::ingateSingleEmptyContainer(bodyOf(formData, "container"), query);
        co_return co_await TerminalService::ingateSingleLoadedContainer(bodyOf(formData, "container"), query);
    }
    // Reached for a type that matches no branch, before any request is sent.
    // submitTerminalOperation catches it and turns it into a failed outcome with this text.
    throw std::runtime_error(("Unknown service type: " + serviceType).toStdString());
}

QCoro::Task<json::object> TerminalController::handleSingleOutgate(QString serviceType, json::object formData)
{
    const GateQuery query = singleQuery(formData);
    if (serviceType == QLatin1String("TRUCK"))
        co_return co_await TerminalService::outgateTruck(bodyOf(formData, "truck"), query);
    if (serviceType == QLatin1String("CHASSIS"))
        co_return co_await TerminalService::outgateChassis(bodyOf(formData, "chassis"), query);
    if (serviceType == QLatin1String("TRAILER"))
        co_return co_await TerminalService::outgateTrailer(bodyOf(formData, "trailer"), query);
    if (serviceType == QLatin1String("CONTAINER"))
        co_return co_await TerminalService::outgateSingleEmptyContainer(bodyOf(formData, "container"), query);
    throw std::runtime_error(("Unknown service type: " + serviceType).toStdString());
}

QCoro::Task<GateOutcome> TerminalController::submitTerminalOperation(json::object formData, bool isMultipleEquipment,
                                                                     QString movementType, QString serviceType)
{
    const bool ingate = movementType == QLatin1String("INGATE");
    // Both the single and the multiple path are awaited inside the try, because a coroutine's
    // exception surfaces at its co_await and not where it is created.
    try {
        json::object reply;
        // The multiple calls take the whole form as it stands; the service type matters only for a
        // single move.
        if (isMultipleEquipment) {
            auto call = ingate ? TerminalService::ingateMultipleEquipment(std::move(formData))
                               : TerminalService::outgateMultipleEquipment(std::move(formData));
            reply = co_await std::move(call);
        } else {
            auto call = ingate ? handleSingleIngate(std::move(serviceType), std::move(formData))
                               : handleSingleOutgate(std::move(serviceType), std::move(formData));
            reply = co_await std::move(call);
        }
        // Only a boolean true counts as accepted. A missing key, or the text "true", goes on to
        // the refusal below.
        const json::value *success = reply.if_contains("success");
        if (success && success->is_bool() && success->get_bool())
            co_return GateOutcome{true, QString()};
        QString reason = TerminalService::apiErrorText(reply);
        // Guarantees that a refused move carries a reason the operator can read.
        if (reason.isEmpty())
            reason = QStringLiteral("the server did not accept it and gave no reason");
        co_return GateOutcome{false, reason};
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const QString text = logFailure(failure, QStringLiteral("Error submitting terminal operation"));
        // Stays false unless a ServiceError says the outcome is open. An unknown service type, for
        // example, is a plain failure, since nothing was sent.
        bool unknown = false;
        // Rethrown a second time just to sort it by type; the empty handler keeps other exceptions
        // from escaping, so the caller still gets an outcome.
        try {
            std::rethrow_exception(failure);
        } catch (const ServiceError &error) {
            unknown = error.outcomeUnknown();
        } catch (...) {
        }
        co_return GateOutcome{false, text, unknown};
    }
}

void TerminalController::resetForSignOut()
{
    // The fold calls drop on each load given, from left to right, whatever its value type.
    const auto drop = [](auto &...lists) { (lists.drop(), ...); };
    drop(truckingCompanies, shippingLines, containerTerminals, customers, containerSizes, movingReference);
    truckingCompanies.set({});
    shippingLines.set({});
    containerTerminals.set({});
    customers.set({});
    containerSizes.set({});
    movingReference.set(MovingReference{});
    // Also outdates a driver search still running, so a late reply cannot bring a driver back
    // after the sign-out.
    resetDriver();
    driverSearchController.clear();
}

} // namespace yard
