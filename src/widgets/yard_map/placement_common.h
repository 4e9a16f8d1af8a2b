#pragma once

#include "model/yard_map/placement_model.h"
#include "widgets/yard_map/yard_pill.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

namespace yard {

// The colour of a container's state: exactly "LOADED" (case counts) is the
// loaded blue, anything else the empty blue grey.
QColor placementStateColor(const QString &state);
// The colour of what a placement is doing: deep orange once on a truck,
// amber in operation, else the colour of its state.
QColor placementActionColor(const Placement &placement);

// A server date as local time: "dd MMM, yyyy - hh:mm a", "dd MMM, yyyy" and
// "hh:mm a" in the application's locale. A text without a zone is UTC. An
// absent, empty or unreadable text gives "—".
QString yardDateTime(const std::optional<QString> &text);
QString yardDate(const std::optional<QString> &text);
QString yardTime(const std::optional<QString> &text);

// A weight with groups of three digits and at most three decimals
// ("12,345.679", "0"); "—" without one.
QString yardWeight(const std::optional<double> &weight);

// A yard location as a pill: a place icon and the location in the primary
// colour on a faint tint of it.
class LocationChip : public YardPill
{
    Q_OBJECT
public:
    explicit LocationChip(const QString &location = QString(), QWidget *parent = nullptr);
    void setLocation(const QString &location) { setText(location); }
    QString location() const { return text(); }
};

// A section's heading in a placement form: the title in small bold
// capitals, a hairline after it, and an optional part at its right end.
class SectionHeading : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHeading(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;

private:
    QLabel *m_title = nullptr;
};

// A labelled control of a placement form: the label over the control.
class Field : public QWidget
{
    Q_OBJECT
public:
    Field(const QString &label, QWidget *control, QWidget *parent = nullptr);
    QString label() const;
    QWidget *control() const { return m_control; }

private:
    QLabel *m_label = nullptr;
    QWidget *m_control = nullptr;
};

// A small fact about a container as a tag: its text in the colour on a
// faint tint of it.
class YardTag : public YardPill
{
    Q_OBJECT
public:
    YardTag(const QString &text, const QColor &color, QWidget *parent = nullptr);
};

// Where a placement stands: "Bay 12 · Row 3 · Tier 1" (its further bays as
// "Bays 12+13"), or "On machine" without a position.
class SlotBadge : public YardPill
{
    Q_OBJECT
public:
    explicit SlotBadge(const Placement &placement, QWidget *parent = nullptr);
    static QString textFor(const Placement &placement);
};

} // namespace yard
