#pragma once

#include "model/yard_map/placement_model.h"
#include "widgets/yard_map/yard_pill.h"

#include <QColor>
#include <QString>

#include <optional>

namespace yard {

// What a value that is missing shows.
inline constexpr QStringView kNoValue = u"—";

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

} // namespace yard
