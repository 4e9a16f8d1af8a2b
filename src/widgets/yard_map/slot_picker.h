#pragma once

#include "controller/yard_map/slot_rules.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace yard {

class DropdownField;
template <typename T>
class CustomDropdownField;
class YardMapController;

// Chooses the main slot of a placement among the bays of the yard map: a
// bay, a row of it and a tier, each tier marked as free, occupied, the
// container's own or a stack gap (only free ones can be chosen). Choosing a
// bay preselects its first free row and tier, choosing a row its lowest
// free tier; the container's present slot is never preselected.
//
// It reads the map when it is built and on refresh(); it keeps its own
// choice from then on (an owner that imposes another builds a new one). A
// refresh changes the fields where they stand, so that a list the operator
// has open stays open while the yard changes.
// Every choice is reported, a partial one too.
class SlotPicker : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        YardMapController *controller = nullptr;
        std::optional<int> initialBay;
        std::optional<int> initialRow;
        std::optional<int> initialTier;
        std::optional<QString> ignorePlacementId;
        std::optional<BayRowTier> currentSlot;
        QString state;
        std::function<void(std::optional<int>, std::optional<int>, std::optional<int>)> onChanged;
    };

    explicit SlotPicker(Options options, QWidget *parent = nullptr);

    // Draws the fields again from the map as it stands.
    void refresh();

    void chooseBay(int bay);
    void chooseRow(int row);
    void chooseTier(int tier);

    std::optional<int> bay() const { return m_bay; }
    std::optional<int> row() const { return m_row; }
    std::optional<int> tier() const { return m_tier; }

    DropdownField *bayField() const;
    DropdownField *rowField() const;
    DropdownField *tierField() const;
    QString infoText() const;

private:
    void emitChoice();

    Options m_options;
    std::optional<int> m_bay;
    std::optional<int> m_row;
    std::optional<int> m_tier;
    // What the row and tier fields were made for: a bay, its rows and its
    // tier limit for the state.
    struct FieldsFor
    {
        int bay = 0;
        int rows = 0;
        int tierLimit = 0;
        friend bool operator==(const FieldsFor &, const FieldsFor &) = default;
    };
    CustomDropdownField<int> *m_bays = nullptr;
    QList<int> m_offeredBays;
    std::optional<FieldsFor> m_fieldsFor;
    QWidget *m_slotLine = nullptr;
    CustomDropdownField<int> *m_rows = nullptr;
    CustomDropdownField<int> *m_tiers = nullptr;
    QLabel *m_info = nullptr;
    QWidget *m_infoBox = nullptr;
};

} // namespace yard
