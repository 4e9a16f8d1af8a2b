#pragma once

#include "controller/save_state.h"
#include "controller/yard_map/slot_rules.h"
#include "controller/yard_map/yard_map_controller.h"
#include "model/yard_map/equipment_on_yard_model.h"
#include "model/yard_map/placement_model.h"
#include "model/yard_map/placement_request.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

class ClockTimer;

// What the closing dialog of a saved placement shows.
struct PlacementSaved
{
    QString title;
    QString message;
    QList<QPair<QString, QString>> rows;
};

// The form of the New Placement panel: the container looked up in the yard
// inventory, whether it already stands on the yard (then it may be moved),
// the slot, date, oversized bays and notes, and the submit that creates or
// moves the placement through the yard map.
//
// It lives as long as the panel that owns it: an answer that arrives after
// it is gone changes nothing, and a placement check answers only while its
// container is still the chosen one. Every change of what the panel shows
// emits changed(); a change that imposes a new slot on the slot picker also
// raises formGeneration().
//
// The slots are those of the yard the map shows, so a container of another
// yard is refused before anything is sent. At submit every cell the
// placement would take (its main slot and its further bays) is checked again
// against the map as it stands then, since the live channel may have filled
// one since it was picked.
class NewPlacementForm : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxNumberLength = 11;

    explicit NewPlacementForm(YardMapController &map, QObject *parent = nullptr);
    ~NewPlacementForm() override;

    YardMapController &map() const { return *m_map; }

    // --- The container ------------------------------------------------------
    // The number field's text: letters and digits only, at most 11. Ignored
    // while a container is chosen (the field is read-only then).
    QString numberText() const { return m_number; }
    void setNumberText(const QString &text);
    // What a typed or pasted text leaves in the field.
    static QString cleanNumber(const QString &text);

    // Looks the field's number up: an exact match, else the only hit, is
    // chosen; otherwise the operator is told why nothing was. Answers
    // whether a container was chosen.
    QCoro::Task<bool> search();
    // Makes the record the chosen container, then checks whether it stands
    // on the yard already.
    void applyEquipment(const EquipmentOnYard &record);
    // Clears the whole form: no container, no yard, the date back to now.
    void resetForm();
    // Enters and leaves move mode of a placed container.
    void startRespot();
    void cancelRespot();

    // The suggestions of the field: looked up a while after the last change
    // while no container is chosen and the number has 2 characters or more.
    const QList<EquipmentOnYard> &suggestions() const { return m_suggestions; }
    bool suggesting() const { return m_suggesting; }
    // Why the last look-up of suggestions failed; empty when it did not.
    QString suggestionsFailure() const { return m_suggestionsFailure; }
    // The text the empty list shows.
    QString suggestionsHint() const;

    const std::optional<EquipmentOnYard> &equipment() const { return m_equipment; }
    const std::optional<QString> &containerId() const { return m_containerId; }
    const std::optional<QString> &yard() const { return m_yard; }
    void setYard(const QString &yard);
    std::optional<int> containerSize() const { return m_containerSize; }
    // 20, 40 or 53; anything else is ignored. Sets oversized as the size
    // gives it.
    void setContainerSize(int feet);
    QString stateDuringPlacement() const { return m_state; }
    const std::optional<Placement> &activePlacement() const { return m_activePlacement; }
    bool respotting() const { return m_respotting; }
    bool checkingPlacement() const { return m_checkingPlacement; }
    bool searching() const { return m_searching; }
    bool submitting() const { return m_submitting.isBusy(); }
    int formGeneration() const { return m_formGeneration; }
    // Whether the placement has no position: it stands on a machine.
    bool activeInOperation() const { return m_activePlacement && !m_activePlacement->position; }

    // --- The slot and schedule ---------------------------------------------
    QDateTime placementDate() const { return m_placementDate; }
    // The day picked: its local midnight.
    void setPlacementDay(const QDate &day);
    std::optional<int> bayNumber() const { return m_bay; }
    std::optional<int> row() const { return m_row; }
    std::optional<int> tier() const { return m_tier; }
    // What the slot picker reports. A choice with a part missing clears the
    // whole slot, so nothing half-chosen can be sent.
    void setSlot(std::optional<int> bay, std::optional<int> row, std::optional<int> tier);
    bool oversized() const { return m_oversized; }
    void setOversized(bool on);
    const QList<AdjacentBay> &additionalBays() const { return m_additionalBays; }
    void setAdditionalBays(const QList<AdjacentBay> &bays);
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }
    // Fills the slot with the nearest free one; tells the operator when the
    // yard has none.
    void autoPickSlot();

    // The slot the container stands in now, when its placement has one.
    std::optional<BayRowTier> currentSlot() const;
    bool sameAsCurrentSlot() const;
    // Whether the slot section (date, slot, oversized, notes) is shown.
    bool showsSlotForm() const { return !m_activePlacement || m_respotting; }
    bool canSubmit() const;
    bool showPreview() const;
    // The refusal of a container whose yard is not the one the map shows;
    // empty when there is none.
    QString yardMismatch() const;
    // The footer's line: the summary when the form can be sent, else a hint.
    QString footerLine() const;
    // Whether the footer's hint warns (the current slot was picked again).
    bool footerWarns() const;

    // Tests the form, then creates or moves the placement. Answers what the
    // closing dialog shows after a success (the form is empty again by
    // then); nothing when a test refused or the request failed, leaving
    // every value as it was.
    QCoro::Task<std::optional<PlacementSaved>> submit();
    // The first test of the form that fails, with its message; empty when
    // all pass. `adjacent` receives the further bays to send.
    QString refusal(QList<AdjacentBay> *adjacent = nullptr) const;

    static bool oversizedByDefault(std::optional<int> size) { return size && *size > 20; }
    static QString slotText(int bay, int row, int tier);

Q_SIGNALS:
    void changed();
    void suggestionsChanged();

private:
    QCoro::Task<void> lookupActivePlacement();
    QCoro::Task<void> loadSuggestions(QString query);
    void scheduleSuggestions();
    void clearSlot();
    QString slotRefusal(const QList<AdjacentBay> &adjacent) const;

    QPointer<YardMapController> m_map;
    QString m_number;
    QString m_notes;
    std::optional<EquipmentOnYard> m_equipment;
    // Raised with each choice of a container, so that a check's answer is
    // applied only to the choice it was asked for.
    quint64 m_choice = 0;
    std::optional<QString> m_containerId;
    std::optional<QString> m_yard;
    std::optional<int> m_containerSize;
    QString m_state = QStringLiteral("EMPTY");
    QDateTime m_placementDate;
    std::optional<int> m_bay;
    std::optional<int> m_row;
    std::optional<int> m_tier;
    bool m_oversized = false;
    QList<AdjacentBay> m_additionalBays;
    std::optional<Placement> m_activePlacement;
    bool m_respotting = false;
    bool m_checkingPlacement = false;
    bool m_searching = false;
    SaveState m_submitting;
    int m_formGeneration = 0;

    ClockTimer *m_suggestTimer = nullptr;
    quint64 m_suggestGeneration = 0;
    QList<EquipmentOnYard> m_suggestions;
    bool m_suggesting = false;
    QString m_suggestionsFailure;
};

// The first yard of `yards` whose code (upper-cased) equals the location or
// is contained in it (upper-cased), spelt as in the list; none for an empty
// location or one that names no yard.
std::optional<QString> matchYardLocation(const QString &location, const QStringList &yards);

// How a container's state reads to the operator: "Loaded" for "LOADED",
// "Empty" for anything else.
QString stateWord(const QString &state);

} // namespace yard
