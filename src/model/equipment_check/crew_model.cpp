/*
 * Maps a crew member to and from JSON through one field table and builds the member's display
 * text.
 */
#include "model/equipment_check/crew_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kCrewFields = YARD_FIELDS(CrewModel, profileId, userId, fullName, aliasName, workType);

} // namespace

YARD_RECORD_JSON(CrewModel, "crew member", kCrewFields)

QString CrewModel::displayName() const
{
    // Trimming comes before the tests, so an alias of only spaces counts as none and leaves no
    // dangling dash.
    const QString full = fullName.value_or(QString()).trimmed();
    const QString alias = aliasName.value_or(QString()).trimmed();
    if (alias.isEmpty())
        return full;
    if (!full.isEmpty())
        return full + QStringLiteral(" - ") + alias;
    return alias;
}

} // namespace yard
