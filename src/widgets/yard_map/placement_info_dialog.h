#pragma once

#include "controller/yard_map/placement_finder.h"
#include "model/yard_map/placement_model.h"
#include "widgets/overlays/overlay_manager.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace yard {

// The status a placement's header tag shows: "Outgated" once on a truck
// (whatever else it says), "In Operation", "In Yard" while in position,
// else "On Machine".
QString placementStatusText(const Placement &placement);
// The header's tags, in order: the size ("40 ft"), "Loaded" or "Empty", the
// status and, over further bays, "Oversized".
QStringList placementInfoTags(const Placement &placement);
// The last four characters of a text, or the whole of a shorter one.
QString lastFour(const QString &text);

// The tier stack of a placement's row, painted: one box per tier from the
// top down ("T3" …), the placement's own dark, an empty tier "—", another
// container's last four characters on its state colour; "ROW n" below.
class RowStackDrawing : public QWidget
{
    Q_OBJECT
public:
    RowStackDrawing(RowStack stack, QWidget *parent = nullptr);
    const RowStack &stack() const { return m_stack; }
    // The box texts from the top tier down ("T3 —", "T2 OTHU"…), and the caption.
    QStringList cellTexts() const;
    QString caption() const { return QStringLiteral("ROW %1").arg(m_stack.row); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowStack m_stack;
};

// One placement in full: its header (number to copy, tags), where it stands
// (slot badge, yard, when, what is stacked above it, its row's stack), the
// terminal's data, its weights, a timeline (placed, each step of its
// history with the note it was made with, outgated or still in the yard)
// and its notes. It shows
// the placement as given and does not follow later changes; the stack is
// read from the yard map as the card is built.
class PlacementInfoCard : public OverlayCard
{
    Q_OBJECT
public:
    explicit PlacementInfoCard(const Placement &placement, QWidget *parent = nullptr);

    const Placement &placement() const { return m_placement; }
    // The texts of the card, for the tests: the header's tags, the fact
    // lines ("Yard: EASTPIER"), the section headings, the detail lines
    // ("Booking: BK1"), the weight tiles ("TARE: 3,800"), the timeline
    // stops ("Placed: …", "Moved: … · to Bay 4 · Row 2 · Tier 1 — its note")
    // and the notes.
    QStringList tags() const { return m_tags; }
    QStringList facts() const { return m_facts; }
    QStringList headings() const { return m_headings; }
    QStringList details() const { return m_details; }
    QStringList weights() const { return m_weights; }
    QStringList timeline() const { return m_timeline; }
    std::optional<QString> notes() const { return m_notes; }
    RowStackDrawing *stackDrawing() const { return m_stack; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *header();
    QWidget *locationBlock();
    QWidget *miniFact(const QString &icon, const QString &label, const QString &value, const QColor &tone = {});
    void containerSection(QVBoxLayout *body);
    void weightsSection(QVBoxLayout *body);
    QWidget *timelineBlock();
    void copyNumber();

    Placement m_placement;
    std::optional<RowStack> m_rowStack;
    RowStackDrawing *m_stack = nullptr;
    QStringList m_tags;
    QStringList m_facts;
    QStringList m_headings;
    QStringList m_details;
    QStringList m_weights;
    QStringList m_timeline;
    std::optional<QString> m_notes;
};

// Opens the card as a modal dialog that a tap outside it also closes.
QPointer<OverlayDialog> showPlacementInfoDialog(const Placement &placement);

} // namespace yard
