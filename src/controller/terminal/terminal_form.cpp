/*
 * Holds the state behind the gate form: the container and chassis rows, the text boxes, the
 * selections and the submission. Rows are owned here and addressed by index, while what belongs to
 * a row beyond its boxes sits in maps keyed by that index, so rows and maps have to change
 * together. Look-ups and searches run as coroutines that carry a counter value; a reply is applied
 * if the form still exists and the counter has not moved on. A release reference fills in the
 * container size and, at gate-in, "From Location", and a lock per row records that so it can be
 * undone. Submission validates, sends one snapshot of the form and clears what was sent once the
 * move is known to be saved.
 */
#include "controller/terminal/terminal_form.h"

#include "controller/current_yard.h"
#include "controller/terminal/terminal_controller.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/redaction.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace yard {

namespace {

// The movement type and the statuses are compared with these texts exactly, upper and lower case
// included. A movement type that matches neither of the first two fills in no location.
constexpr QLatin1String kIngate{"INGATE"};
constexpr QLatin1String kOutgate{"OUTGATE"};
constexpr QLatin1String kEmpty{"EMPTY"};
constexpr QLatin1String kLoaded{"LOADED"};

// Follows the removal of a row in a map keyed by row index: the removed row's entry is dropped and
// higher keys move down by one. With keys 0, 1 and 2 and row 1 removed, 0 stays and the old 2
// becomes 1. A row without an entry stays without one.
template <typename T>
void shiftKeysDown(QMap<int, T> &map, int removed)
{
    // The result is built in a second map because renaming keys in place would disturb the
    // iteration.
    QMap<int, T> shifted;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() == removed)
            continue;
        shifted.insert(it.key() > removed ? it.key() - 1 : it.key(), it.value());
    }
    map = std::move(shifted);
}

} // namespace

ContainerRow::ContainerRow(quint64 rowKey, QObject *parent)
    : QObject(parent)
    , key(rowKey)
{
}

// Begins with one chassis box and one container row, and the remove methods keep at least one of
// each, so index 0 can be relied on.
TerminalForm::TerminalForm(QObject *parent)
    : QObject(parent)
{
    m_chassis.push_back(std::make_unique<TextController>());
    appendContainerRow();
    // A new form starts without a driver: the search has to find one again.
    TerminalController::to().resetDriver();
}

TerminalForm::~TerminalForm() = default;

// Starts the list loads side by side without waiting for them, so the lists may still be empty
// while the operator works. The release terminal and size matching read the lists at the moment
// they are called.
void TerminalForm::start()
{
    TerminalController &c = TerminalController::to();
    launch(c.getAllCompany(), QStringLiteral("trucking companies"));
    launch(c.getAllCustomer(), QStringLiteral("customers"));
    launch(c.getShippingLines(), QStringLiteral("shipping lines"));
    launch(c.getAllContainerTerminal(), QStringLiteral("container terminals"));
    launch(c.getContainerSizes(), QStringLiteral("container sizes"));
    // The empty line asks for nothing and just empties the references, so those of a line chosen
    // on an earlier visit are not offered to a row that has no line yet.
    launch(c.getReference(QString()), QStringLiteral("release references"));
    setInOutLocation(selectedMovementType.value());
    containerStatuses[0] = kEmpty;
    // The search text stays from an earlier visit while the driver it found
    // does not: the driver is looked up again for the text the box shows.
    if (const QString search = c.driverSearchController.text(); !search.isEmpty())
        searchDriver(search);
}

// Gives null for an index outside the rows, which the callers use as their range check. The form
// keeps ownership, and the pointer ends with the row, so it must not be held across a removal or
// an await.
ContainerRow *TerminalForm::containerRow(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(row)].get();
}

// Finds where a row stands now. An index changes when a row above is removed but the key does not,
// so work that finishes later keeps the key and asks here again; -1 means the row is gone.
int TerminalForm::rowIndexOf(quint64 key) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->key == key)
            return int(i);
    }
    return -1;
}

// --- Own yard and chips ------------------------------------------------------

void TerminalForm::setInOutLocation(const QString &movementType)
{
    // The own yard is the destination of a gate-in and the origin of a gate-out; the opposite box
    // is emptied for the operator or a prefill to fill.
    if (movementType == kIngate) {
        toLocationController.setText(CurrentYard::value());
        fromLocationController.clear();
    } else if (movementType == kOutgate) {
        fromLocationController.setText(CurrentYard::value());
        toLocationController.clear();
    }
}

// The releases are cleared before the locations because clearing a lock can itself write "From
// Location". The remembered "To Location" prefills are dropped without being undone, since both
// boxes are filled afresh right after; kept, they could later put back a text from the previous
// movement type.
void TerminalForm::selectMovementType(const QString &movementType)
{
    selectedMovementType = movementType;
    clearAllReferenceSelections();
    for (const auto &row : m_rows)
        row->prefilledToLocation.reset();
    fromLocationController.clear();
    toLocationController.clear();
    setInOutLocation(movementType);
    Q_EMIT changed();
}

void TerminalForm::selectServiceType(const QString &serviceType)
{
    selectedServiceType = serviceType;
    clearAllReferenceSelections();
    for (const auto &row : m_rows)
        row->prefilledToLocation.reset();
    fromLocationController.clear();
    toLocationController.clear();
    setInOutLocation(selectedMovementType.value());
    Q_EMIT changed();
}

void TerminalForm::setMultipleEquipment(bool multiple)
{
    if (isMultipleEquipment.value() == multiple)
        return;
    // Set before the sync, which reads the mode to decide which locks count. With a lock on row 1
    // alone, switching to single empties "From Location" but keeps the lock, so switching back to
    // multiple brings its terminal back.
    isMultipleEquipment = multiple;
    // "From Location" follows the releases of the rows the mode works on.
    if (!referenceLocationLocks.isEmpty() && selectedMovementType.value() == kIngate)
        syncReferenceLocation();
    Q_EMIT changed();
}

// --- Release references ------------------------------------------------------

void TerminalForm::chooseShippingLine(int row, const ShippingLine &line)
{
    ContainerRow *r = containerRow(row);
    if (!r)
        return;
    // A line without a code counts as the empty text, for which the references are emptied and
    // nothing is asked for. The row's old reference goes in either case, as it belonged to the
    // line before.
    const QString code = line.companyCode.value_or(QString());
    r->shippingLine.setText(code);
    clearReferenceSelection(row);
    launch(TerminalController::to().getReference(code), QStringLiteral("release references"));
    Q_EMIT changed();
}

void TerminalForm::clearShippingLine(int row)
{
    if (ContainerRow *r = containerRow(row))
        r->shippingLine.clear();
    clearReferenceSelection(row);
    launch(TerminalController::to().getReference(QString()), QStringLiteral("release references"));
    Q_EMIT changed();
}

void TerminalForm::chooseContainerStatus(int row, const QString &status)
{
    ContainerRow *r = containerRow(row);
    if (!r)
        return;
    r->containerStatus.setText(status);
    containerStatuses[row] = status;
    // A release reference is kept with an empty container only. Any other status drops it,
    // together with the size and location it had filled in.
    if (status != kEmpty)
        clearReferenceSelection(row);
    Q_EMIT changed();
}

void TerminalForm::chooseReference(int row, const MovingRefDatum &reference)
{
    ContainerRow *r = containerRow(row);
    if (!r)
        return;
    r->referenceNumber.setText(reference.referenceNumber.value_or(QString()));
    selectedReferences[row] = reference;
    applyReferencePrefill(row, reference);
    Q_EMIT changed();
}

// Copies what the release knows into the form and takes a lock for each value written, so that
// clearing the reference later removes those values and not ones the operator entered. The size is
// filled for both movement types, the terminal at gate-in only, where "From Location" is not the
// own yard.
void TerminalForm::applyReferencePrefill(int row, const MovingRefDatum &reference)
{
    const QString size = reference.equipmentSize.value_or(QString()).trimmed();
    // Empty when the release names no terminal or one the loaded list cannot match. The second
    // case is told to the operator at gate-in, because the box then has to be filled by hand.
    const std::optional<QString> terminal = releaseTerminalName(reference.releaseTerminal);
    const bool ingate = selectedMovementType.value() == kIngate;
    if (!terminal && !reference.releaseTerminal.value_or(QString()).trimmed().isEmpty() && ingate)
        notices::warning(QStringLiteral("Release terminal ") + reference.releaseTerminal.value_or(QString())
                         + QStringLiteral(" is not in the terminal list - pick From Location manually"));
    if (size.isEmpty() && !terminal)
        return;
    const QString number = reference.referenceNumber.value_or(QString());
    if (!size.isEmpty()) {
        if (ContainerRow *r = containerRow(row)) {
            r->containerSize.setText(matchContainerSize(size));
            referenceSizeLocks[row] = number;
        }
    }
    if (terminal && ingate) {
        // Warns only when another row that counts in the present mode holds a lock and the box
        // shows a different terminal. If row 0 had put in "A" and row 1 now brings "B", the
        // operator is told and the box becomes "B"; two releases from "A" pass silently.
        bool otherRowLocked = false;
        for (int locked : activeLocationLocks())
            otherRowLocked = otherRowLocked || locked != row;
        const QString from = fromLocationController.text().trimmed();
        if (otherRowLocked && !from.isEmpty() && from != *terminal)
            notices::warning(QStringLiteral("References release from different terminals - From Location is now ")
                             + *terminal);
        fromLocationController.setText(*terminal);
        referenceLocationLocks[row] = number;
    }
    Q_EMIT changed();
}

std::optional<QString> TerminalForm::releaseTerminalName(const std::optional<QString> &releaseTerminal) const
{
    return terminal_rules::releaseTerminalName(TerminalController::to().containerTerminals.value(), releaseTerminal);
}

QString TerminalForm::matchContainerSize(const QString &size) const
{
    return terminal_rules::matchContainerSize(TerminalController::to().containerSizes.value(), size);
}

void TerminalForm::clearReferenceSelection(int row)
{
    if (ContainerRow *r = containerRow(row))
        r->referenceNumber.clear();
    clearReferencePrefill(row);
}

// Undoes a reference's prefill by its locks: remove() gives the number of entries taken out, so
// the size is emptied only where a reference had set it. The reference number box is left alone,
// which lets applyContainerDetails write its own number there.
void TerminalForm::clearReferencePrefill(int row)
{
    selectedReferences.remove(row);
    if (referenceSizeLocks.remove(row) > 0) {
        if (ContainerRow *r = containerRow(row))
            r->containerSize.clear();
    }
    // Another row may hold a lock too, so the location is worked out again from the remaining ones
    // instead of simply being emptied.
    if (referenceLocationLocks.remove(row) > 0)
        syncReferenceLocation();
    Q_EMIT changed();
}

void TerminalForm::clearAllReferenceSelections()
{
    for (int row = int(m_rows.size()) - 1; row >= 0; --row)
        clearReferenceSelection(row);
}

// Gives the rows whose release may decide "From Location", in ascending order because a QMap lists
// its keys sorted; syncReferenceLocation depends on that to find the lowest. In single mode only
// row 0 counts: locks on 0 and 2 give just 0.
QList<int> TerminalForm::activeLocationLocks() const
{
    QList<int> rows = referenceLocationLocks.keys();
    if (!isMultipleEquipment.value())
        rows.removeIf([](int row) { return row != 0; });
    return rows;
}

// Works "From Location" out again after locks or the mode have changed. The lowest active row
// decides: with rows 0 and 2 locked and row 0's reference cleared, the box takes row 2's terminal.
// With no active lock it is emptied, while locks outside the present mode stay.
void TerminalForm::syncReferenceLocation()
{
    const QList<int> active = activeLocationLocks();
    if (active.isEmpty()) {
        fromLocationController.clear();
        return;
    }
    const int lowest = active.first();
    std::optional<QString> terminal;
    if (selectedReferences.contains(lowest))
        terminal = releaseTerminalName(selectedReferences.value(lowest).releaseTerminal);
    if (terminal) {
        fromLocationController.setText(*terminal);
        return;
    }
    // The deciding release no longer gives a terminal name, so the active locks are given up with
    // the text they stood for and the operator picks the location.
    for (int row : active)
        referenceLocationLocks.remove(row);
    fromLocationController.clear();
}

void TerminalForm::chooseTruckingCompany(const AllCompany &company)
{
    truckingCompanyController.setText(company.companyCode.value_or(QString()));
    selectedTruckingCompany = company;
    Q_EMIT changed();
}

// Drops the chosen company but leaves the text in truckingCompanyController as it is.
void TerminalForm::clearTruckingCompany()
{
    selectedTruckingCompany = AllCompany{};
    Q_EMIT changed();
}

// --- Rows ------------------------------------------------------------------

void TerminalForm::appendContainerRow()
{
    // The count before the row is added is the new row's index. Entries still stored under that
    // index are removed below, so the new row cannot inherit an equipment id, a reference or a
    // lock.
    const int n = int(m_rows.size());
    auto row = std::make_unique<ContainerRow>(m_nextRowKey++);
    ContainerRow *r = row.get();
    // The handler is given the row itself and not its index, which would be wrong after a row
    // above is removed. The pointer cannot outlive the row, because the signal comes from a
    // controller that is part of it.
    connect(&r->containerNumber, &TextController::textChanged, this,
            [this, r](const QString &text) { onContainerNumberEdited(r, text); });
    m_rows.push_back(std::move(row));
    containerStatuses[n] = kEmpty;
    equipmentIds.remove(n);
    selectedReferences.remove(n);
    referenceSizeLocks.remove(n);
    referenceLocationLocks.remove(n);
}

bool TerminalForm::addContainerControllers()
{
    // At the limit nothing is added and the caller gets false after the operator has been told.
    if (int(m_rows.size()) >= kMaxRows) {
        notices::warning(QStringLiteral("Limit Reached!!! You can add maximum 3 container!!!"));
        return false;
    }
    appendContainerRow();
    Q_EMIT rowsChanged();
    Q_EMIT changed();
    return true;
}

void TerminalForm::removeContainerControllers(int row)
{
    if (m_rows.size() <= 1 || !containerRow(row))
        return;
    // Read before the maps are shifted, as afterwards the same index stands for the row that moved
    // up.
    const bool heldLocation = referenceLocationLocks.contains(row);
    // Needs the row's remembered location, so it comes before the erase, which destroys the row.
    forgetPrefilledLocation(*m_rows[std::size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    // Each map keyed by row index has to shift here, and a new one must be added to this list;
    // otherwise the rows behind the removed one would show and send a neighbour's data. The
    // location sync comes last because it reads the shifted maps.
    shiftKeysDown(containerStatuses, row);
    shiftKeysDown(equipmentIds, row);
    shiftKeysDown(selectedReferences, row);
    shiftKeysDown(referenceSizeLocks, row);
    shiftKeysDown(referenceLocationLocks, row);
    if (heldLocation)
        syncReferenceLocation();
    Q_EMIT rowsChanged();
    Q_EMIT changed();
}

bool TerminalForm::addChassisRow()
{
    if (int(m_chassis.size()) >= kMaxRows) {
        notices::warning(QStringLiteral("Limit Reached!!! You can add maximum 3 chassis!!!"));
        return false;
    }
    m_chassis.push_back(std::make_unique<TextController>());
    Q_EMIT rowsChanged();
    return true;
}

void TerminalForm::removeChassisRow(int row)
{
    if (m_chassis.size() <= 1 || row < 0 || row >= int(m_chassis.size()))
        return;
    m_chassis.erase(m_chassis.begin() + row);
    Q_EMIT rowsChanged();
}

// --- Container look-up ---------------------------------------------------------

void TerminalForm::forgetPrefilledLocation(ContainerRow &row)
{
    // Takes back a "To Location" that a container look-up wrote, provided the box still shows that
    // text. If the box held "A" and the look-up wrote "B", a "B" goes back to "A", but a "C"
    // entered since then is kept.
    if (!row.prefilledToLocation)
        return;
    // This copies the pair, so both texts survive the reset on the next line.
    const auto [before, written] = *row.prefilledToLocation;
    row.prefilledToLocation.reset();
    if (toLocationController.text() == written)
        toLocationController.setText(before);
}

void TerminalForm::onContainerNumberEdited(ContainerRow *row, const QString &text)
{
    const int index = rowIndexOf(row->key);
    if (index < 0)
        return;
    // What belonged to the number before the edit goes with it.
    ++row->lookups;
    // The id came with the earlier number, and left in place it would be sent with the new one.
    // The counter raised just before makes a reply still under way for the old number outdated.
    equipmentIds.remove(index);
    // Only a row filled by a look-up is emptied; details the operator typed into a row without a
    // prefill survive an edit of its number.
    if (row->prefilled) {
        row->prefilled = false;
        forgetPrefilledLocation(*row);
        clearReferenceSelection(index);
        row->shippingLine.clear();
        row->containerStatus.setText(kEmpty);
        containerStatuses[index] = kEmpty;
        row->containerSize.clear();
        row->sealNumber.clear();
        row->maxWeight.clear();
        row->tareWeight.clear();
        Q_EMIT changed();
    }
    const QString trimmed = text.trimmed();
    // The length counts the raw text, blanks included, while the trimmed number is looked up.
    // Typing an 11-character number starts look-ups at 8, 9, 10 and 11 characters, and only the
    // last one's reply still matches the row.
    if (text.size() >= 8 && !trimmed.isEmpty())
        prefillContainerData(trimmed, index);
}

// A look-up on request has no minimum length, so a short number that typing does not trigger can
// still be asked for.
void TerminalForm::lookUpContainer(int row)
{
    ContainerRow *r = containerRow(row);
    if (!r)
        return;
    const QString text = r->containerNumber.text();
    if (text.isEmpty()) {
        notices::warning(QStringLiteral("Please enter container number first!"));
        return;
    }
    prefillContainerData(text, row);
}

void TerminalForm::prefillContainerData(const QString &containerNumber, int row)
{
    ContainerRow *r = containerRow(row);
    if (!r)
        return;
    const quint64 key = r->key;
    // Raising the counter makes this the row's newest look-up, so an earlier one for the same
    // number is outdated too.
    const quint64 lookup = ++r->lookups;
    // The lambda captures nothing and takes its values as parameters: parameters are copied into
    // the coroutine's frame, whereas captures would end with the lambda object, before the reply
    // arrives.
    auto run = [](QPointer<TerminalForm> self, quint64 rowKey, quint64 lookupId, QString number) -> QCoro::Task<void> {
        auto call = settle(TerminalController::to().fetchContainerDetailsData(number));
        Settled<ContainerDetailsData> reply = co_await std::move(call);
        // The form may have been destroyed during the wait, so nothing of it is touched before
        // this check.
        if (!self)
            co_return;
        if (reply.error) {
            // Told while the row still waits for this answer; a superseded
            // look-up's failure is only logged.
            if (self->isCurrentLookup(rowKey, lookupId, number))
                reportFailure(reply.error, QStringLiteral("Error fetching container data"),
                              QStringLiteral("Container details could not be loaded"));
            else
                logFailure(reply.error, QStringLiteral("Error fetching container data"));
            co_return;
        }
        self->applyContainerDetails(rowKey, lookupId, number, *reply.value);
    };
    launch(run(QPointer<TerminalForm>(this), key, lookup, containerNumber), QStringLiteral("container look-up"));
}

// A reply counts if its row still exists, no newer look-up or edit has raised the counter, and the
// box still holds the number asked for. Blanks around the number are ignored, because the look-up
// on request passes the text untrimmed.
bool TerminalForm::isCurrentLookup(quint64 rowKey, quint64 lookup, const QString &containerNumber) const
{
    const int index = rowIndexOf(rowKey);
    if (index < 0)
        return false;
    const ContainerRow &row = *m_rows[std::size_t(index)];
    return row.lookups == lookup && row.containerNumber.text().trimmed() == containerNumber.trimmed();
}

void TerminalForm::applyContainerDetails(quint64 rowKey, quint64 lookup, const QString &containerNumber,
                                         const ContainerDetailsData &details)
{
    if (!isCurrentLookup(rowKey, lookup, containerNumber))
        return;
    const int index = rowIndexOf(rowKey);
    ContainerRow &row = *m_rows[std::size_t(index)];
    // At gate-in a unit already on a yard is refused with a warning, and the row's details stay as
    // they were.
    if (details.isOnYard.value_or(false) && selectedMovementType.value() == kIngate) {
        notices::warning(QStringLiteral("Equipment is already in one of the KVL facilities"));
        return;
    }
    if (details.data.empty())
        return;
    const container_details_data::Datum &record = details.data.front();
    // Has to come before the fields are written: it empties a size that a reference had set and
    // would otherwise wipe the one from this record. It also gives up the row's hold on "From
    // Location".
    clearReferencePrefill(index);
    const QString line = record.line.value_or(QString());
    row.shippingLine.setText(line);
    launch(TerminalController::to().getReference(line), QStringLiteral("release references"));
    const QString status = record.equipmentStatus.value_or(kEmpty);
    row.containerStatus.setText(status);
    containerStatuses[index] = status;
    row.containerSize.setText(record.equipmentSize.value_or(QString()));
    row.sealNumber.setText(record.currentSealNumber.value_or(QString()));
    row.referenceNumber.setText(record.lastReferenceNumber ? json::displayText(*record.lastReferenceNumber)
                                                           : QString());
    row.maxWeight.setText(record.maxWeight ? record.maxWeight->toString() : QString());
    row.tareWeight.setText(record.tare ? record.tare->toString() : QString());
    equipmentIds[index] = record.id.value_or(QString());
    // A loaded container leaving with a transload booking gets the terminal of its first booking
    // as "To Location".
    if (status == kLoaded && selectedMovementType.value() == kOutgate && !record.transloadBookings.empty()) {
        const QString terminal = record.transloadBookings.front().terminalCode.value_or(QString());
        // A repeated look-up keeps the text from before the first prefill and updates only what
        // was written. With "A" in the box and prefills "B" and then "C", the pair is "A" and "C",
        // so undoing still returns to "A".
        if (!row.prefilledToLocation)
            row.prefilledToLocation = std::make_pair(toLocationController.text(), terminal);
        else
            row.prefilledToLocation->second = terminal;
        toLocationController.setText(terminal);
    }
    // From here on an edit of the number empties the row again.
    row.prefilled = true;
    Q_EMIT changed();
}

// --- Driver search -------------------------------------------------------------

void TerminalForm::searchDriver(const QString &text)
{
    // Each search takes the next number, and only the reply carrying the newest one fills the
    // boxes, so a slow answer to "SMI" cannot overwrite the one to "SMITH". An empty user empties
    // the driver boxes.
    const quint64 search = ++m_driverSearches;
    auto run = [](QPointer<TerminalForm> self, quint64 searchId, QString searchText) -> QCoro::Task<void> {
        auto call = TerminalController::to().driverSearchKeyOnChanged(searchText);
        const User user = co_await std::move(call);
        if (!self || searchId != self->m_driverSearches)
            co_return;
        self->firstNameController.setText(user.firstName.value_or(QString()));
        self->lastNameController.setText(user.lastName.value_or(QString()));
        self->driverLicenseController.setText(user.driverLicenseNumber.value_or(QString()));
        self->portPassController.setText(user.portPass.value_or(QString()));
        self->phoneNumberController.setText(user.phoneNumber.value_or(QString()));
        self->driverCompanyController.setText(user.company.value_or(QString()));
        Q_EMIT self->changed();
    };
    launch(run(QPointer<TerminalForm>(this), search, text), QStringLiteral("driver search"));
}

// --- Validation ------------------------------------------------------------------

terminal_rules::GateEntry TerminalForm::entry() const
{
    const TerminalController &c = TerminalController::to();
    terminal_rules::GateEntry entry;
    entry.multiple = isMultipleEquipment.value();
    entry.movementType = selectedMovementType.value();
    entry.serviceType = selectedServiceType.value();
    entry.truckNumber = truckNumberController.text();
    entry.driverCompany = driverCompanyController.text();
    entry.driverSelected = c.isDriverSelected.value();
    entry.driver = c.driver.value();
    entry.truckingCompany = selectedTruckingCompany;
    entry.truckingCompanyCode = truckingCompanyController.text();
    entry.truckingTruckNumber = truckingTruckNumberController.text();
    entry.trailerNumber = trailerNumberController.text();
    entry.licensePlate = licensePlateController.text();
    entry.trailerStatus = trailerStatusController.text();
    entry.trailerReference = trailerReferenceController.text();
    entry.customer = customerController.text();
    entry.trailerSeal = trailerSealController.text();
    entry.fromLocation = fromLocationController.text();
    entry.toLocation = toLocationController.text();
    for (const auto &chassis : m_chassis)
        entry.chassis.append(chassis->text());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ContainerRow &row = *m_rows[i];
        const int index = int(i);
        // The row's boxes and its map entries are joined by index here. A row without a stored id
        // gets an empty one, and a row without a chosen release gets no reference.
        entry.containers.append({.containerNumber = row.containerNumber.text(),
                                 .shippingLine = row.shippingLine.text(),
                                 .containerStatus = row.containerStatus.text(),
                                 .referenceNumber = row.referenceNumber.text(),
                                 .containerSize = row.containerSize.text(),
                                 .maxWeight = row.maxWeight.text(),
                                 .tareWeight = row.tareWeight.text(),
                                 .sealNumber = row.sealNumber.text(),
                                 .equipmentId = equipmentIds.value(index),
                                 .reference = selectedReferences.contains(index)
                                                  ? std::optional(selectedReferences.value(index))
                                                  : std::nullopt});
    }
    entry.ownYard = CurrentYard::value();
    entry.movementDate = Clock::now();
    return entry;
}

QString TerminalForm::identifierFault() const
{
    return terminal_rules::identifierFault(entry());
}


// An empty refusal means the form can be sent; otherwise the operator is shown the refusal and the
// caller gets false.
bool TerminalForm::validateForm()
{
    const QString refusal = terminal_rules::refusal(entry());
    if (refusal.isEmpty())
        return true;
    notices::error(refusal);
    return false;
}

// --- Bodies ----------------------------------------------------------------------

QString TerminalForm::formatBodyDate(const QDateTime &at)
{
    return terminal_rules::formatBodyDate(at);
}

QString TerminalForm::releaseTypeFor(int row) const
{
    return terminal_rules::releaseType(selectedReferences.contains(row) ? std::optional(selectedReferences.value(row))
                                                                        : std::nullopt);
}

json::object TerminalForm::truckingData() const
{
    return terminal_rules::truckingData(entry());
}

// Takes a snapshot of its own at each call. The submission builds its body from the snapshot it
// keeps, so that the body and a later read-back name the same units.
json::object TerminalForm::buildFormData() const
{
    return terminal_rules::formBody(entry());
}

json::object TerminalForm::buildSingleEquipmentData() const
{
    return terminal_rules::singleEquipmentBody(entry());
}

json::object TerminalForm::buildMultipleEquipmentData() const
{
    return terminal_rules::multipleEquipmentBody(entry());
}

// --- Submission ----------------------------------------------------------------

QCoro::Task<bool> TerminalForm::submitTerminalData()
{
    // The form can be closed while the server answers, so after each await its fields are reached
    // through this pointer only.
    QPointer<TerminalForm> self(this);
    if (!CurrentYard::realOrRefuse())
        co_return false;
    if (!validateForm())
        co_return false;
    // Begins after both checks, so a refused form does not count as being submitted.
    auto save = isSubmitting.begin();
    bool done = false;
    try {
        // Mode, service and movement are fixed before the wait. The operator may switch them
        // meanwhile, and clearing by the new choice would empty fields that were not sent.
        const bool multiple = isMultipleEquipment.value();
        const QString service = selectedServiceType.value();
        const QString movement = selectedMovementType.value();
        const terminal_rules::GateEntry sent = entry();
        json::object data = terminal_rules::formBody(sent);
        auto call = TerminalController::to().submitTerminalOperation(std::move(data), multiple, movement, service);
        const GateOutcome outcome = co_await std::move(call);
        done = outcome.accepted;
        if (done) {
            save.saved();
            notices::success(QStringLiteral("Terminal operation submitted successfully"));
            // What was sent goes, in the mode it was sent in.
            if (self)
                self->clearSent(multiple, service);
        } else if (outcome.outcomeUnknown) {
            // The move may have been saved: the units are read back, and
            // what they show decides whether the form offers it again.
            const QString action =
                movement == kIngate ? QStringLiteral("gate-in") : QStringLiteral("gate-out");
            notices::warning(ServiceError::outcomeUnknownText(action));
            QList<GateUnit> units;
            for (const auto &[number, type] : terminal_rules::sentUnits(sent))
                units.append(GateUnit{number, type});
            auto reading = TerminalController::to().readBackGateMove(units, movement);
            const GateReadBack found = co_await std::move(reading);
            // Only a move found saved for every unit counts as done. For the other findings the
            // entries stay in the form: a move not saved is told as a warning, a partly saved or
            // unchecked one as an error.
            done = found.found == GateReadBack::Found::Saved;
            if (done) {
                save.saved();
                notices::success(found.text);
                // Saved after all: the unit is not offered for a second move.
                if (self)
                    self->clearSent(multiple, service);
            } else {
                save.refused(found.text);
                if (found.found == GateReadBack::Found::NotSaved)
                    notices::warning(found.text);
                else
                    notices::error(found.text);
            }
        } else {
            save.refused(outcome.reason);
            notices::warning(QStringLiteral("Failed to submit terminal operation: ") + outcome.reason);
        }
    } catch (...) {
        // A thrown failure ends as a message and a false result, so the caller does not have to
        // catch it. The log gets the scrubbed text.
        const QString text = ServiceError::textOf(std::current_exception());
        qWarning().noquote() << QStringLiteral("Terminal operation submission error: ") + redaction::scrubText(text);
        notices::error(QStringLiteral("Error: ") + text);
        save.refused(text);
        done = false;
    }
    co_return done;
}

void TerminalForm::clearRowFields(ContainerRow &row)
{
    // Both prefill marks go before the number is cleared, so an edit signal from that finds
    // nothing to undo. The raised counter keeps a look-up still under way from refilling the row.
    // Entries in the index maps are left to the caller, since the row does not know its index.
    row.prefilled = false;
    row.prefilledToLocation.reset();
    ++row.lookups;
    row.containerNumber.clear();
    row.shippingLine.clear();
    row.referenceNumber.clear();
    row.containerSize.clear();
    row.maxWeight.clear();
    row.tareWeight.clear();
    row.sealNumber.clear();
    row.containerStatus.setText(kEmpty);
}

void TerminalForm::clearTrucking()
{
    truckingCompanyController.clear();
    truckingTruckNumberController.clear();
    selectedTruckingCompany = AllCompany{};
}

void TerminalForm::clearDriver()
{
    // A search still under way is made outdated first, so its reply cannot fill the emptied boxes
    // again.
    ++m_driverSearches;
    firstNameController.clear();
    lastNameController.clear();
    driverLicenseController.clear();
    portPassController.clear();
    phoneNumberController.clear();
    driverCompanyController.clear();
    TerminalController &c = TerminalController::to();
    c.driverSearchController.clear();
    c.resetDriver();
}

void TerminalForm::clearTrailer()
{
    trailerNumberController.clear();
    licensePlateController.clear();
    trailerStatusController.setText(kEmpty);
    trailerReferenceController.clear();
    customerController.clear();
    trailerSealController.clear();
}

void TerminalForm::resetLocations()
{
    fromLocationController.clear();
    toLocationController.clear();
    // Puts the own yard back first, which at gate-in empties "From Location"; the sync afterwards
    // can then restore a release's terminal. After a single truck move, for instance, row 0 keeps
    // its release and its terminal returns to the box.
    setInOutLocation(selectedMovementType.value());
    // A release of a row the mode works on may still hold "From Location".
    if (!referenceLocationLocks.isEmpty() && selectedMovementType.value() == kIngate)
        syncReferenceLocation();
}

void TerminalForm::clearForm()
{
    clearSent(isMultipleEquipment.value(), selectedServiceType.value());
}

// Clears by the mode and service that were sent, not by what is selected now. A multiple move
// empties everything but keeps the number of rows, while a single move empties only its own part,
// so a chassis or container already entered stays after the truck was sent.
void TerminalForm::clearSent(bool multiple, const QString &service)
{
    if (multiple) {
        clearDriver();
        truckNumberController.clear();
        clearTrucking();
        clearTrailer();
        for (const auto &chassis : m_chassis)
            chassis->clear();
        for (const auto &row : m_rows)
            clearRowFields(*row);
        containerStatuses.clear();
        for (int i = 0; i < int(m_rows.size()); ++i)
            containerStatuses[i] = kEmpty;
        // The locks go before resetLocations runs, otherwise the sync there would bring back the
        // terminal of a release that has been sent.
        equipmentIds.clear();
        selectedReferences.clear();
        referenceSizeLocks.clear();
        referenceLocationLocks.clear();
    } else {
        if (service == QLatin1String("TRUCK")) {
            clearDriver();
            truckNumberController.clear();
        } else if (service == QLatin1String("CHASSIS")) {
            if (!m_chassis.empty())
                m_chassis.front()->clear();
            clearTrucking();
        } else if (service == QLatin1String("TRAILER")) {
            clearTrailer();
            clearTrucking();
        } else if (service == QLatin1String("CONTAINER")) {
            // A single container move works on row 0 alone, so the entries of further rows stay
            // for a later switch to multiple.
            if (!m_rows.empty())
                clearRowFields(*m_rows.front());
            containerStatuses[0] = kEmpty;
            equipmentIds.remove(0);
            selectedReferences.remove(0);
            referenceSizeLocks.remove(0);
            referenceLocationLocks.remove(0);
            clearTrucking();
        }
    }
    resetLocations();
    Q_EMIT changed();
}

} // namespace yard
