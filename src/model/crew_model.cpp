/*
 * Converts crew members from and to JSON through one field table and composes the name to show.
 */
#include "model/crew_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::field;

constexpr auto kCrewFields = records::table(
    field("profileId", &CrewModel::profileId),
    field("userId", &CrewModel::userId),
    field("fullName", &CrewModel::fullName),
    field("aliasName", &CrewModel::aliasName),
    field("workType", &CrewModel::workType));

} // namespace

YARD_RECORD_JSON(CrewModel, "crew member", kCrewFields)

QString CrewModel::displayName() const
{
    // Trimming makes a blank name count as absent; with neither name the result is empty.
    const QString full = fullName.value_or(QString()).trimmed();
    const QString alias = aliasName.value_or(QString()).trimmed();
    if (alias.isEmpty())
        return full;
    // "Ann" with alias "A1" gives "Ann - A1".
    if (!full.isEmpty())
        return full + QStringLiteral(" - ") + alias;
    return alias;
}

} // namespace yard
