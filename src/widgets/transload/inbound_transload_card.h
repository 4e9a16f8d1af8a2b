#pragma once

#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/task_list/loading_task_record.h"
#include "widgets/chrome/screen_fragments.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace yard {

class OverlayDialog;

// Whether the full view of a section box is open: while it is, every section
// box shows its rows' values whole.
QProperty<bool> &sectionBoxExpandedView();

// What one section of the inbound card shows.
struct InboundCardSection
{
    QString name;  // object-name stem: "cargoDetails", "bookingDetails", "loadingDetails"
    QString title;
    QString icon;
    QString chip;  // header chip; empty: none
    QList<RichTextLine> rows;
};

// What the card reads: the source, whether it is an inbound one, the
// selection and the loaded cargo amounts.
struct InboundCardInput
{
    LoadingTaskRecord source;
    bool isInboundSource = true;
    LoadingInstructionDatum instruction;
    Bookings booking;
    CargoAssigned cargo;
    std::optional<double> cargoAmount;
    std::optional<double> cargoAmountInitial;
};

// The sections of the card with their rows for `expanded`.
QList<InboundCardSection> inboundCardSections(const InboundCardInput &input, bool expanded);

// An amount to the nearest whole number; "--" when there is none.
QString wholeAmount(const std::optional<double> &amount);

// A white card section: icon, bold title, header chip at the right and an
// expand button; under a divider, the rows for the current expanded flag.
// The expand button sets the flag, opens the rows in a dialog half as wide
// as the window, and clears the flag when the dialog closes.
class SectionBox : public QWidget
{
    Q_OBJECT
public:
    SectionBox(InboundCardSection section, std::function<QList<RichTextLine>(bool)> rowsBuilder,
               QWidget *parent = nullptr);

    // Opens the full view; returns its handle.
    QPointer<OverlayDialog> openFullView();

private:
    InboundCardSection m_section;
    std::function<QList<RichTextLine>(bool)> m_rowsBuilder;
};

// The summary card of the Transload screen: cargo, booking (not for an
// instruction into storage) and loading details. For an inbound source it
// loads the cargo amounts when it is built; it is redrawn when the
// selection, the amounts or the expanded flag change.
class InboundTransloadCardView : public QWidget
{
    Q_OBJECT
public:
    explicit InboundTransloadCardView(LoadingTaskRecord source, QWidget *parent = nullptr);

    bool isInboundSource() const { return m_isInboundSource; }
    const QList<InboundCardSection> &sections() const { return m_sections; }

private:
    InboundCardInput input() const;
    void rebuild();

    LoadingTaskRecord m_source;
    bool m_isInboundSource = false;
    QList<InboundCardSection> m_sections;
    QWidget *m_row = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

} // namespace yard
