#pragma once

#include "model/yard_map/placement_model.h"

#include <QColor>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;

namespace yard {

// How a pane of Yard Placement is built: whole, or its first part now and
// the rest by the pane's buildRest(), which the screen calls in a turn of
// its own, so that no turn of the UI thread builds it all.
enum class PaneBuild { Whole, RestLater };

// The small display parts of the Yard Placement panels and dialog, each
// both painted (for the rows of a painted list) and as a widget.

// A tag: bold text in `color` (none: the neutral grey) on the colour at
// 12 % (`onDark`: white on white at 18 %, for coloured headers); `dense`
// is a small box, else a pill.
QSize yardTagSize(const QString &text, bool dense);
// Paints the tag with its top-left corner at `at`; gives its width.
int paintYardTag(QPainter &painter, QPoint at, const QString &text, const QColor &color, bool dense,
                 bool onDark = false);

class YardTag : public QWidget
{
    Q_OBJECT
public:
    YardTag(const QString &text, const QColor &color = {}, bool dense = false, bool onDark = false,
            QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    QSize sizeHint() const override { return yardTagSize(m_text, m_dense); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    bool m_dense;
    bool m_onDark;
};

// Where a placement stands, as its slot badge reads it: "Bay 12", or
// "Bays 12+13+14" over further bays, then "Row 2" and "Tier 1"; "On
// machine" without a bay or a position.
struct SlotBadgeText
{
    QString bays;
    QString row;
    QString tier;
    bool onMachine = false;
    QColor color;

    static SlotBadgeText of(const Placement &placement);
    // The badge in one line ("Bay 12 · Row 2 · Tier 1", "On machine").
    QString line() const;
};
QSize slotBadgeSize(const Placement &placement, bool large);
// Paints the badge in `rect`, left aligned and vertically centred, scaled
// down when the rect is narrower than the badge.
void paintSlotBadge(QPainter &painter, const QRect &rect, const Placement &placement, bool large);

class SlotBadge : public QWidget
{
    Q_OBJECT
public:
    explicit SlotBadge(const Placement &placement, bool large = false, QWidget *parent = nullptr);
    QString text() const { return SlotBadgeText::of(m_placement).line(); }
    QSize sizeHint() const override { return slotBadgeSize(m_placement, m_large); }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Placement m_placement;
    bool m_large;
};

// A section's heading: the title in small bold grey, a hairline filling the
// rest of the line, then `trailing` when given.
class SectionHeading : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHeading(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);
    QString title() const;
    void setTitle(const QString &title);

private:
    QLabel *m_title = nullptr;
};

// A form control under its label (small bold grey).
class Field : public QWidget
{
    Q_OBJECT
public:
    Field(const QString &label, QWidget *child, QWidget *parent = nullptr);
    QString label() const;
    QWidget *child() const { return m_child; }

private:
    QLabel *m_label = nullptr;
    QWidget *m_child = nullptr;
};

// The section's outlined text field: the hint, rounded corners, a light
// outline (lighter when disabled) and the primary colour when focused.
void applyInputDecoration(QLineEdit *field, const QString &hint = {});

// The section's card: white, rounded, on a soft grey shadow, outlined in
// `border` when one is given.
class YardCard : public QWidget
{
    Q_OBJECT
public:
    explicit YardCard(QWidget *parent = nullptr, const QColor &border = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};

} // namespace yard
