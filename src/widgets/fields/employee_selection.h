#pragma once

#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace yard {

class AnimatedButton;
class BasicSearchField;

// A layout that places its items left to right and wraps them onto more
// lines when the width runs out (chips).
class ChipFlowLayout : public QLayout
{
public:
    explicit ChipFlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

// One crew member's chip: the display name, with a check mark and a light
// red tint when selected.
class EmployeeChip : public TappableBox
{
    Q_OBJECT
public:
    EmployeeChip(const QString &name, bool selected, QWidget *parent = nullptr);
    QString name() const { return m_name; }
    bool isSelected() const { return m_selected; }

private:
    QString m_name;
    bool m_selected;
};

// The chosen crew as chips (all shown selected), or the grey pill "No
// employee selected. Click to select." when none is chosen. A tap on either
// opens the crew selection. Follows the controller's selection.
class SelectedEmployeesView : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        bool isPWRequired = false;
        bool isSingleSelection = false;
        // The pill's text; the resin inspection says "Tap" instead of "Click".
        QString emptyText = QStringLiteral("No employee selected. Click to select.");
        bool boldEmptyText = true;
    };

    explicit SelectedEmployeesView(Options options, QWidget *parent = nullptr);
    SelectedEmployeesView() : SelectedEmployeesView(Options{}) {}

    QList<EmployeeChip *> chips() const;

private:
    void rebuild();

    Options m_options;
    ChipFlowLayout *m_flow = nullptr;
    QPropertyNotifier m_selection;
};

// The crew card of forms: "Employee" over the chosen crew (or the pill);
// a tap opens the crew selection with the card's settings.
class EmployeeSelection : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeeSelection(std::optional<bool> isSingleSelection = std::nullopt, bool isPWRequired = false,
                               QWidget *parent = nullptr);

    bool isSingleSelection() const { return m_isSingleSelection.value_or(false); }
    bool isPWRequired() const { return m_isPWRequired; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<bool> m_isSingleSelection;
    bool m_isPWRequired;
};

// The crew selection dialog: "Available Employee" with its search, the
// fetched crew as chips, and "CONFIRM SELECTION". Every tap changes the
// selection at once; closing the dialog in any way keeps it.
class EmployeeSelectionDialog : public OverlayCard
{
    Q_OBJECT
public:
    static constexpr auto kLoadingText = "Fetching available Crew List in this Yard Location";
    static constexpr auto kNoEmployeeText = "No Employee found in the Yard. Contact Admin. ";
    static constexpr auto kSingleSelectionWarning = "You can only select one employee at this transaction.";

    explicit EmployeeSelectionDialog(bool isSingleSelection, QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = handle; }
    QList<EmployeeChip *> chips() const;
    // The tap on a chip: adds or removes the name; with single selection a
    // second name is refused with the warning.
    static void toggle(const QString &name, bool isSingleSelection);

private:
    void rebuild();

    bool m_isSingleSelection;
    QPointer<OverlayDialog> m_handle;
    QLabel *m_status = nullptr;
    QWidget *m_chipHolder = nullptr;
    ChipFlowLayout *m_flow = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// Fetches the crew of the current yard again (without waiting) and opens the
// selection dialog. Callers read the outcome from the controller's
// selectedEmployees.
void selectEmployee(bool isPWRequired = false, bool isSingleSelection = false);

} // namespace yard
