/*
 * Runs the New Placement form from the typed number to the saved placement. A number leads to
 * delayed suggestions or an explicit search; either way applyEquipment() makes one record the
 * chosen container and launches the check for a placement it already has. The slot setters then
 * fill in the rest, and submit() runs refusal() before it creates or moves anything through the
 * map. Requests are coroutines that outlive a change of the form, so after each wait they test
 * that the form still exists, and the look-ups compare a counter to drop outdated answers.
 */
#include "controller/yard_map/new_placement_form.h"

#include "controller/yard_map/yard_map_controller.h"
#include "net/notices.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/timings.h"

namespace yard {

namespace {

constexpr QLatin1String kLoaded{"LOADED"};

bool knownSize(int feet)
{
    return feet == 20 || feet == 40 || feet == 53;
}

} // namespace

QString stateWord(const QString &state)
{
    return state == kLoaded ? QStringLiteral("Loaded") : QStringLiteral("Empty");
}

std::optional<QString> matchYardLocation(const QString &location, const QStringList &yards)
{
    const QString upper = location.trimmed().toUpper();
    if (upper.isEmpty())
        return std::nullopt;
    for (const QString &yard : yards) {
        const QString code = yard.toUpper();
        // Every string contains the empty one, so a blank entry in the list would otherwise match
        // any location.
        if (code.isEmpty())
            continue;
        // The first hit in list order wins. "Bayside Gate 2" becomes "BAYSIDE GATE 2", which
        // contains "BAYSIDE", so that entry is returned.
        if (upper == code || upper.contains(code))
            return yard;
    }
    return std::nullopt;
}

NewPlacementForm::NewPlacementForm(YardMapController &map, QObject *parent)
    : QObject(parent)
    , m_map(&map)
    , m_placementDate(Clock::now())
    , m_suggestTimer(new ClockTimer(this))
{
    m_suggestTimer->setSingleShot(true);
    connect(m_suggestTimer, &ClockTimer::timeout, this, [this] {
        const QString query = m_number.trimmed().toUpper();
        // Nothing is looked up in these cases and the list is emptied. The suggesting flag has to
        // be cleared here too: scheduleSuggestions() outdated the look-up that set it, and an
        // outdated look-up returns without touching the flag.
        if (m_equipment || query.size() < 2 || !m_map) {
            ++m_suggestGeneration;
            m_suggesting = false;
            m_suggestions.clear();
            m_suggestionsFailure.clear();
            Q_EMIT suggestionsChanged();
            return;
        }
        launch(loadSuggestions(query), QStringLiteral("container suggestions"));
    });
}

NewPlacementForm::~NewPlacementForm() = default;

// The limit counts the characters kept, not those typed, so separators use up no room: "mscu
// 123456-7" gives the 11 characters "MSCU1234567".
QString NewPlacementForm::cleanNumber(const QString &text)
{
    QString out;
    out.reserve(kMaxNumberLength);
    for (const QChar c : text) {
        if (out.size() == kMaxNumberLength)
            break;
        // ASCII letters and digits only: what a container number is made of.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c.toUpper());
    }
    return out;
}

void NewPlacementForm::setNumberText(const QString &text)
{
    if (m_equipment)
        return;
    const QString cleaned = cleanNumber(text);
    // The cleaned text is compared, so typing a dash or a space neither restarts the suggestions
    // nor emits changed().
    if (cleaned == m_number)
        return;
    m_number = cleaned;
    scheduleSuggestions();
    Q_EMIT changed();
}

void NewPlacementForm::scheduleSuggestions()
{
    // A look-up under way is for a text that is gone.
    ++m_suggestGeneration;
    m_suggestTimer->start(Timings::current().placementSuggestDelayMs);
}

// The query is taken by value, so the coroutine holds its own copy while it waits and later edits
// of the number do not touch it.
QCoro::Task<void> NewPlacementForm::loadSuggestions(QString query)
{
    // This look-up's own number. A later edit, choice or reset raises the counter, and the
    // comparison after the wait then fails.
    const quint64 generation = ++m_suggestGeneration;
    m_suggesting = true;
    Q_EMIT suggestionsChanged();
    QPointer<NewPlacementForm> self(this);
    auto call = m_map->searchEquipmentInventory(query);
    InventorySearch found = co_await std::move(call);
    // The form must be tested first, since the counter is a member of it. An outdated answer
    // changes nothing, not even the suggesting flag, which by then belongs to whatever raised the
    // counter.
    if (!self || generation != m_suggestGeneration)
        co_return;
    m_suggesting = false;
    m_suggestions = m_equipment ? QList<EquipmentOnYard>() : std::move(found.hits);
    m_suggestionsFailure = found.failure;
    Q_EMIT suggestionsChanged();
}

QString NewPlacementForm::suggestionsHint() const
{
    if (m_number.trimmed().size() < 2)
        return QStringLiteral("Type at least 2 characters for suggestions…");
    // A failed look-up also leaves the list empty, so it is reported ahead of the line that says
    // nothing matched.
    if (!m_suggestionsFailure.isEmpty())
        return QStringLiteral("The search failed: ") + m_suggestionsFailure;
    return QStringLiteral("No matching equipment in this yard.");
}

QCoro::Task<bool> NewPlacementForm::search()
{
    const QString text = m_number.trimmed().toUpper();
    // One search at a time, and none while a container is chosen; the caller gets false without a
    // notice in these cases.
    if (text.isEmpty() || m_searching || m_equipment || !m_map)
        co_return false;
    m_searching = true;
    Q_EMIT changed();
    QPointer<NewPlacementForm> self(this);
    auto call = m_map->searchEquipmentInventory(text);
    InventorySearch found = co_await std::move(call);
    if (!self)
        co_return false;
    // Cleared ahead of the outcomes below, so the form is no longer searching whichever way the
    // answer is judged.
    m_searching = false;
    Q_EMIT changed();
    // A suggestion chosen meanwhile stands.
    if (m_equipment)
        co_return false;
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    if (!found.failure.isEmpty()) {
        notices::error(QStringLiteral("The search for %1 failed: %2").arg(quoted, found.failure));
        co_return false;
    }
    // Points into found.hits, which stays in place until the coroutine ends.
    const EquipmentOnYard *chosen = nullptr;
    for (const EquipmentOnYard &record : found.hits) {
        if (record.equipmentNumber.toUpper() == text) {
            chosen = &record;
            break;
        }
    }
    // Without an exact match a single hit is good enough: "MSCU12" chooses "MSCU1234567" if that
    // is all that came back. With two or more hits the choice is left to the operator.
    if (!chosen && found.hits.size() == 1)
        chosen = &found.hits.constFirst();
    if (!chosen) {
        if (found.hits.isEmpty())
            notices::error(QStringLiteral("No equipment found for ") + quoted);
        else
            notices::error(QStringLiteral("%1 containers match %2 — pick one from the suggestions.")
                               .arg(found.hits.size())
                               .arg(quoted));
        co_return false;
    }
    applyEquipment(*chosen);
    co_return true;
}

void NewPlacementForm::applyEquipment(const EquipmentOnYard &record)
{
    // Stopping the timer ends a look-up that has not started, and raising the counter outdates one
    // already sent; without both, suggestions could come back after the choice.
    m_suggestTimer->stop();
    ++m_suggestGeneration;
    m_suggesting = false;
    m_suggestions.clear();
    m_suggestionsFailure.clear();

    m_equipment = record;
    // Raised even when the same container is chosen again, so the answer to the earlier check is
    // not taken for this one.
    ++m_choice;
    m_number = record.equipmentNumber.toUpper();
    m_containerId = record.id.isEmpty() ? std::nullopt : std::optional<QString>(record.id);
    if (const std::optional<int> size = record.sizeFeet())
        m_containerSize = size;
    m_state = record.derivedState();
    if (m_map) {
        if (const std::optional<QString> yard = matchYardLocation(record.lastYardLocation, m_map->yards.value()))
            m_yard = yard;
    }
    m_activePlacement.reset();
    m_respotting = false;
    // Follows from the size: 20 ft starts as not oversized, 40 and 53 ft as oversized. The
    // operator can still change it through setOversized().
    m_oversized = oversizedByDefault(m_containerSize);
    m_additionalBays.clear();
    m_bay.reset();
    m_row.reset();
    m_tier.reset();
    // The slot was cleared from here and not by the slot picker, so the picker has to be told to
    // follow.
    ++m_formGeneration;
    Q_EMIT suggestionsChanged();
    Q_EMIT changed();
    // Launched last, because the check reads the container, its id and its yard as set above. The
    // caller does not wait for it.
    launch(lookupActivePlacement(), QStringLiteral("check a container's placement"));
}

QCoro::Task<void> NewPlacementForm::lookupActivePlacement()
{
    if (!m_equipment || !m_map)
        co_return;
    const quint64 choice = m_choice;
    // Copied before the wait, as the chosen container may be replaced or cleared while the request
    // is out.
    const QString number = m_equipment->equipmentNumber;
    m_checkingPlacement = true;
    Q_EMIT changed();
    QPointer<NewPlacementForm> self(this);
    auto call = m_map->findActivePlacement(number, m_containerId, m_yard);
    std::optional<Placement> found = co_await std::move(call);
    // Gone, or another container (or none) chosen meanwhile: not ours.
    if (!self || !m_equipment || m_choice != choice)
        co_return;
    // Only the check of the present choice gets here. An outdated one leaves the flag alone, since
    // it now belongs to the newer check or was cleared by resetForm().
    m_checkingPlacement = false;
    m_activePlacement = std::move(found);
    m_respotting = false;
    // An existing placement outranks the inventory record: its state replaces the derived one, its
    // yard is taken if the map lists it, and its size if it is 20, 40 or 53.
    if (m_activePlacement) {
        if (m_map && m_map->yards.value().contains(m_activePlacement->yard))
            m_yard = m_activePlacement->yard;
        if (knownSize(m_activePlacement->containerSize))
            m_containerSize = m_activePlacement->containerSize;
        m_state = m_activePlacement->stateDuringPlacement;
    }
    Q_EMIT changed();
}

void NewPlacementForm::setYard(const QString &yard)
{
    if (!m_equipment)
        return;
    // Taken as given, even when the map shows another yard; yardMismatch() then keeps the form
    // from being sent.
    m_yard = yard;
    Q_EMIT changed();
}

void NewPlacementForm::setContainerSize(int feet)
{
    if (!m_equipment || !knownSize(feet))
        return;
    m_containerSize = feet;
    // A new size overrides what the operator had set for oversized. Going from 40 to 53 ft keeps
    // the further bays, going to 20 ft drops them.
    m_oversized = oversizedByDefault(feet);
    if (!m_oversized)
        m_additionalBays.clear();
    Q_EMIT changed();
}

// Emits nothing; the callers emit changed() themselves once the rest of their update is done.
void NewPlacementForm::clearSlot()
{
    m_bay.reset();
    m_row.reset();
    m_tier.reset();
}

void NewPlacementForm::startRespot()
{
    if (!m_activePlacement)
        return;
    m_respotting = true;
    // A placement that is already oversized stays so on the move, whatever its size. Its further
    // bays are not carried over, so refusal() asks for at least one to be picked again.
    m_oversized = m_activePlacement->isOversized() || oversizedByDefault(m_containerSize);
    m_additionalBays.clear();
    clearSlot();
    ++m_formGeneration;
    Q_EMIT changed();
}

void NewPlacementForm::cancelRespot()
{
    // The active placement is kept, so showsSlotForm() turns false again and the panel is back at
    // the choice of what to do with the placed container.
    m_respotting = false;
    m_oversized = false;
    m_additionalBays.clear();
    clearSlot();
    ++m_formGeneration;
    Q_EMIT changed();
}

void NewPlacementForm::resetForm()
{
    m_suggestTimer->stop();
    // Outdates a suggestion look-up under way, as raising the choice counter further down does for
    // a placement check.
    ++m_suggestGeneration;
    m_suggesting = false;
    m_suggestions.clear();
    m_suggestionsFailure.clear();

    m_number.clear();
    m_notes.clear();
    m_equipment.reset();
    ++m_choice;
    m_containerId.reset();
    m_yard.reset();
    m_containerSize.reset();
    m_activePlacement.reset();
    m_state = QStringLiteral("EMPTY");
    m_respotting = false;
    // Has to be cleared here, because the check that set it now finds its choice outdated and
    // returns without doing so.
    m_checkingPlacement = false;
    m_placementDate = Clock::now();
    clearSlot();
    m_oversized = false;
    m_additionalBays.clear();
    ++m_formGeneration;
    Q_EMIT suggestionsChanged();
    Q_EMIT changed();
}

void NewPlacementForm::setPlacementDay(const QDate &day)
{
    // An invalid day leaves the earlier date standing.
    if (!day.isValid())
        return;
    m_placementDate = QDateTime(day, QTime(0, 0));
    Q_EMIT changed();
}

void NewPlacementForm::setSlot(std::optional<int> bay, std::optional<int> row, std::optional<int> tier)
{
    // The form generation is not raised here: the choice came from the slot picker, which need not
    // be told of it.
    if (bay && row && tier) {
        m_bay = bay;
        m_row = row;
        m_tier = tier;
    } else {
        clearSlot();
    }
    Q_EMIT changed();
}

void NewPlacementForm::setOversized(bool on)
{
    m_oversized = on;
    // Bays left in the list would otherwise come back when oversized is turned on again.
    if (!on)
        m_additionalBays.clear();
    Q_EMIT changed();
}

void NewPlacementForm::setAdditionalBays(const QList<AdjacentBay> &bays)
{
    // A repeated report of the same bays stops here, so a listener that sets them again in answer
    // to changed() does not loop.
    if (bays == m_additionalBays)
        return;
    m_additionalBays = bays;
    Q_EMIT changed();
}

void NewPlacementForm::autoPickSlot()
{
    if (!m_map)
        return;
    // A container already on the yard has its own placement named as the one to leave out of the
    // search for a free slot.
    const std::optional<QString> exclude =
        m_activePlacement ? std::optional<QString>(m_activePlacement->id) : std::nullopt;
    const std::optional<BayRowTier> slot = m_map->suggestNearestSlot(currentSlot(), m_containerSize, exclude, m_state);
    if (!slot) {
        notices::error(QStringLiteral("No free slot available in this yard."));
        return;
    }
    m_bay = slot->bay;
    m_row = slot->row;
    m_tier = slot->tier;
    // Unlike in setSlot(), the slot was not chosen in the picker, so the generation is raised to
    // make it follow.
    ++m_formGeneration;
    Q_EMIT changed();
}

std::optional<BayRowTier> NewPlacementForm::currentSlot() const
{
    // A placement on a machine has no position and therefore no current slot.
    if (!m_activePlacement || !m_activePlacement->bayNumber || !m_activePlacement->position)
        return std::nullopt;
    return BayRowTier{*m_activePlacement->bayNumber, m_activePlacement->position->row,
                      m_activePlacement->position->tier};
}

bool NewPlacementForm::sameAsCurrentSlot() const
{
    if (!m_activePlacement || !m_activePlacement->position || !m_bay || !m_row || !m_tier)
        return false;
    // The bays are compared as optionals, so a placement without a bay number never equals the
    // chosen one. Further bays are not compared: changing those alone still counts as the same
    // slot.
    return m_activePlacement->bayNumber == m_bay && m_activePlacement->position->row == *m_row
           && m_activePlacement->position->tier == *m_tier;
}

QString NewPlacementForm::yardMismatch() const
{
    // With no yard set there is nothing to compare yet; refusal() reports the missing yard by
    // itself.
    if (!m_yard || !m_map || *m_yard == m_map->selectedYard.value())
        return {};
    return QStringLiteral("This container's yard (%1) is not the yard shown (%2)").arg(*m_yard, m_map->selectedYard.value());
}

// A quick test on the form's own values. It looks at neither the further bays nor the cells taken
// on the map, so submit() may still refuse a form that passes here.
bool NewPlacementForm::canSubmit() const
{
    return m_equipment && m_yard && m_containerSize && m_bay && m_row && m_tier && showsSlotForm()
           && !sameAsCurrentSlot() && yardMismatch().isEmpty();
}

bool NewPlacementForm::showPreview() const
{
    return (m_bay && m_row && m_tier) || (m_activePlacement && m_activePlacement->bayNumber);
}

QString NewPlacementForm::slotText(int bay, int row, int tier)
{
    return QStringLiteral("Bay %1 · Row %2 · Tier %3").arg(bay).arg(row).arg(tier);
}

QString NewPlacementForm::footerLine() const
{
    // For a new 40 ft container with one further bay the line reads "MSCU1234567 · 40ft · Loaded
    // →   Bay 5 · Row 2 · Tier 1  (+1 adjacent)".
    if (canSubmit()) {
        const QString suffix = m_oversized && !m_additionalBays.isEmpty()
                                   ? QStringLiteral("  (+%1 adjacent)").arg(m_additionalBays.size())
                                   : QString();
        const QString target = QStringLiteral("   →   ") + slotText(*m_bay, *m_row, *m_tier) + suffix;
        // Move mode is entered only with an active placement, and whatever clears the placement
        // also leaves the mode, so it can be dereferenced here.
        if (m_respotting) {
            // Where it stands, every bay it covers named.
            const QString from = m_activePlacement->slotText().value_or(QStringLiteral("On machine"));
            return m_activePlacement->containerNumber + QStringLiteral("   ") + from + target;
        }
        return QStringLiteral("%1 · %2ft · %3").arg(m_number.toUpper()).arg(*m_containerSize).arg(stateWord(m_state))
               + target;
    }
    // The hints go from the specific to the general: a wrong slot or yard is named before the
    // plain request to complete the form.
    if (showsSlotForm()) {
        if (sameAsCurrentSlot())
            return QStringLiteral("That is the slot it is already in — pick a different one.");
        const QString mismatch = yardMismatch();
        if (!mismatch.isEmpty())
            return mismatch + QLatin1Char('.');
        if (m_respotting)
            return QStringLiteral("Choose the bay, row and tier to move it to.");
        return QStringLiteral("Complete the form to create the placement.");
    }
    return QStringLiteral("This container is already on the yard — pick an option above.");
}

bool NewPlacementForm::footerWarns() const
{
    return !canSubmit() && showsSlotForm() && (sameAsCurrentSlot() || !yardMismatch().isEmpty());
}

// The order of the tests matters: slotRefusal() reads the bay, row, tier and size without testing
// them, so it comes after the tests that they are set. The list behind `adjacent` is written only
// when all tests pass, and may be null.
QString NewPlacementForm::refusal(QList<AdjacentBay> *adjacent) const
{
    if (!m_equipment)
        return QStringLiteral("Search and select a container from the yard inventory first.");
    if (m_activePlacement && !m_respotting)
        return m_number.trimmed().toUpper()
               + QStringLiteral(" is already on the yard — choose \"Move it to a new bay\" to relocate it.");
    if (!m_yard || !m_containerSize)
        return QStringLiteral("Set the yard and container size before creating a placement.");
    if (!m_bay || !m_row || !m_tier)
        return m_respotting ? QStringLiteral("Select the bay, row and tier to move it to.")
                            : QStringLiteral("Select a bay, row and tier.");
    if (sameAsCurrentSlot())
        return QStringLiteral("That is the slot it is already in — pick a different one.");
    QList<AdjacentBay> bays;
    if (m_oversized) {
        for (const AdjacentBay &bay : m_additionalBays) {
            // Entries not yet filled in are skipped: of bay 6 row 2 and bay 0 row 0, only the
            // first is sent. If none is left, the oversized form is refused.
            if (bay.bay > 0 && bay.row > 0)
                bays.append(bay);
        }
        if (bays.isEmpty())
            return QStringLiteral("Pick at least one adjacent bay + row, or turn off oversized.");
    }
    const QString mismatch = yardMismatch();
    if (!mismatch.isEmpty())
        return mismatch;
    const QString slot = slotRefusal(bays);
    if (!slot.isEmpty())
        return slot;
    if (adjacent)
        *adjacent = bays;
    return {};
}

// Expects the bay, row, tier and size to be set and the further bays to have numbers above 0, as
// refusal() ensures. The first test that fails gives the message.
QString NewPlacementForm::slotRefusal(const QList<AdjacentBay> &adjacent) const
{
    if (!m_map)
        return QStringLiteral("The yard map is not available.");
    const YardMapController &map = *m_map;
    const int bayNumber = *m_bay;
    const int row = *m_row;
    const int tier = *m_tier;
    // On a move the container gives up its present cell, so its own placement is named as the one
    // to leave out of the tests below. A new placement has none.
    const std::optional<QString> exclude =
        m_respotting && m_activePlacement ? std::optional<QString>(m_activePlacement->id) : std::nullopt;

    const Spot *bay = map.bayByNumber(bayNumber);
    if (!bay)
        return QStringLiteral("Bay %1 is no longer on the yard map.").arg(bayNumber);
    if (row < 1 || row > bay->numberOfRows)
        return QStringLiteral("Bay %1 has no row %2.").arg(bayNumber).arg(row);
    QList<PlacementPosition> further;
    for (const AdjacentBay &extra : adjacent) {
        const Spot *other = map.bayByNumber(extra.bay);
        if (!other)
            return QStringLiteral("Bay %1 is no longer on the yard map.").arg(extra.bay);
        // Only the upper end is tested, as refusal() has already dropped rows below 1.
        if (extra.row > other->numberOfRows)
            return QStringLiteral("Bay %1 has no row %2.").arg(extra.bay).arg(extra.row);
        further.append(PlacementPosition{extra.bay, extra.row, 0});
    }
    // The limit depends on the container's state as well as on the bay. With a limit of 3, tiers 1
    // to 3 pass and tier 4 is refused.
    const int limit = bay->tierLimitFor(m_state);
    if (tier < 1 || tier > limit)
        return QStringLiteral("Bay %1 takes %2 tiers for a container in state %3; tier %4 is over the limit.")
            .arg(bayNumber)
            .arg(limit)
            .arg(m_state)
            .arg(tier);
    // The cell found may lie in one of the further bays, so the message names that cell and not
    // the main slot.
    if (const std::optional<BayRowTier> taken =
            map.slots().firstTakenCell(BayRowTier{bayNumber, row, tier}, further, exclude))
        return QStringLiteral("Bay %1 is already taken at row %2, tier %3.").arg(taken->bay).arg(taken->row).arg(taken->tier);
    if (!map.isStackContiguous(bayNumber, row, tier, exclude))
        return QStringLiteral("Tier %1 would leave a gap under the container in bay %2, row %3.")
            .arg(tier)
            .arg(bayNumber)
            .arg(row);
    if (!bay->accepts(m_containerSize))
        return QStringLiteral("Bay %1 does not take %2 ft containers.").arg(bayNumber).arg(*m_containerSize);
    return {};
}

QCoro::Task<std::optional<PlacementSaved>> NewPlacementForm::submit()
{
    // A second submit while the first is still out does nothing, so one form cannot send the same
    // placement twice.
    if (m_submitting.isBusy() || !m_map)
        co_return std::nullopt;
    QList<AdjacentBay> adjacent;
    const QString refused = refusal(&adjacent);
    if (!refused.isEmpty()) {
        notices::error(refused);
        co_return std::nullopt;
    }

    // The texts for the closing dialog are gathered before the request, because resetForm() clears
    // the fields they are made from.
    const QString number = m_number.trimmed().toUpper();
    const bool move = m_respotting && m_activePlacement;
    // The slot it leaves, every bay of it: an oversized container leaves
    // its further bays as well ("Bays 5+6 · Row 2 · Tier 1").
    const std::optional<QString> oldSlot = move ? m_activePlacement->slotText() : std::nullopt;
    const QString newSlot = slotText(*m_bay, *m_row, *m_tier);
    const std::optional<QString> notes =
        m_notes.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(m_notes.trimmed());

    auto submitting = m_submitting.begin();
    Q_EMIT changed();
    QPointer<NewPlacementForm> self(this);
    bool saved = false;
    if (move) {
        PlacementMove body;
        body.bayNumber = *m_bay;
        body.row = *m_row;
        body.tier = *m_tier;
        body.additionalBays = adjacent;
        body.notes = notes;
        auto call = m_map->respot(m_activePlacement->id, std::move(body));
        saved = co_await std::move(call);
    } else {
        NewPlacement body;
        body.containerNumber = number;
        body.yard = *m_yard;
        body.containerSize = *m_containerSize;
        body.stateDuringPlacement = m_state;
        body.placementDate = m_placementDate;
        body.bayNumber = *m_bay;
        body.row = *m_row;
        body.tier = *m_tier;
        body.additionalBays = adjacent;
        body.containerId = m_containerId;
        body.notes = notes;
        auto call = m_map->createPlacement(std::move(body));
        saved = co_await std::move(call);
    }
    // With the form gone no dialog data is answered, even if the placement was saved.
    if (!self)
        co_return std::nullopt;
    if (saved)
        submitting.saved();
    submitting.end();
    Q_EMIT changed();
    // A failed request ends here, ahead of the reset, so the operator can correct the form and
    // send it again.
    if (!saved)
        co_return std::nullopt;

    // From here on only local values are read; the members are already back to those of an empty
    // form.
    resetForm();
    PlacementSaved done;
    done.title = move ? QStringLiteral("Container moved") : QStringLiteral("Placement created");
    done.message = number
                   + (move ? QStringLiteral(" now sits in its new slot. The old one is free.")
                           : QStringLiteral(" has been placed in the yard."));
    done.rows.append({QStringLiteral("Container"), number});
    // A container that stood on a machine may have no slot text, and then the dialog leaves this
    // row out.
    if (oldSlot)
        done.rows.append({QStringLiteral("Moved from"), *oldSlot});
    done.rows.append({move ? QStringLiteral("Moved to") : QStringLiteral("Placed at"), newSlot});
    // Reads "1 adjacent bay" for one and "2 adjacent bays" for two.
    if (!adjacent.isEmpty())
        done.rows.append({QStringLiteral("Also covers"), QStringLiteral("%1 adjacent bay%2")
                                                              .arg(adjacent.size())
                                                              .arg(adjacent.size() == 1 ? QString() : QStringLiteral("s"))});
    co_return done;
}

} // namespace yard
