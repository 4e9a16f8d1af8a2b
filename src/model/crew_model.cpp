#include "model/crew_model.h"

namespace yard {

CrewModel CrewModel::fromJson(const json::value &value)
{
    const json::object &o = json::asObject(value, QStringLiteral("crew member"));
    CrewModel crew;
    crew.profileId = json::optNumber(o, "profileId");
    crew.userId = json::optText(o, "userId");
    crew.fullName = json::optText(o, "fullName");
    crew.aliasName = json::optText(o, "aliasName");
    crew.workType = json::optText(o, "workType");
    return crew;
}

json::object CrewModel::toJson() const
{
    json::object o;
    o["profileId"] = json::toValue(profileId);
    o["userId"] = json::toValue(userId);
    o["fullName"] = json::toValue(fullName);
    o["aliasName"] = json::toValue(aliasName);
    o["workType"] = json::toValue(workType);
    return o;
}

QString CrewModel::displayName() const
{
    const QString full = fullName.value_or(QString()).trimmed();
    const QString alias = aliasName.value_or(QString()).trimmed();
    if (alias.isEmpty())
        return full;
    if (!full.isEmpty())
        return full + QStringLiteral(" - ") + alias;
    return alias;
}

} // namespace yard
