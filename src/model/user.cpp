/*
 * Converts a user and the user's abilities between JSON and typed records, and builds the display
 * name. Reading and writing name the same keys by hand, so a field added to one side has to be
 * added to the other or it is lost on a round trip. The ability list is kept optional, which lets
 * a user without one be told from a user whose list is empty.
 */
#include "model/user.h"

namespace yard {

using namespace json;

Ability Ability::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("ability"));
    return Ability{optText(o, "action"), optText(o, "subject")};
}

boost::json::object Ability::toJson() const
{
    boost::json::object o;
    o["action"] = toValue(action);
    o["subject"] = toValue(subject);
    return o;
}

User User::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("userData"));
    User u;
    u.id = optText(o, "id");
    u.pid = optNumber(o, "pid");
    u.username = optText(o, "username");
    u.firstName = optText(o, "firstName");
    u.lastName = optText(o, "lastName");
    u.email = optText(o, "email");
    u.phoneNumber = optText(o, "phoneNumber");
    u.role = optText(o, "role");
    u.jobTitle = optText(o, "jobTitle");
    u.department = optText(o, "department");
    u.company = optText(o, "company");
    u.companyId = optText(o, "companyId");
    u.companyCode = optText(o, "companyCode");
    u.punchType = optText(o, "punchType");
    u.siteLocation = optText(o, "siteLocation");
    u.avatar = optText(o, "avatar");
    u.driverCode = optText(o, "driverCode");
    u.driverLicenseNumber = optText(o, "driverLicenseNumber");
    u.portPass = optText(o, "portPass");
    u.deviceName = optText(o, "deviceName");
    // Assigned only when an array is there, so an absent list stays unset; toJson() then writes
    // null for it, but [] for an empty list.
    if (optArray(o, "ability"))
        u.ability = list<Ability>(o, "ability", &Ability::fromJson);
    return u;
}

boost::json::object User::toJson() const
{
    boost::json::object o;
    // Room for the twenty plain keys and "ability"; raise it along with any key added below.
    o.reserve(21);
    o["id"] = toValue(id);
    o["pid"] = toValue(pid);
    o["username"] = toValue(username);
    o["firstName"] = toValue(firstName);
    o["lastName"] = toValue(lastName);
    o["email"] = toValue(email);
    o["phoneNumber"] = toValue(phoneNumber);
    o["role"] = toValue(role);
    o["jobTitle"] = toValue(jobTitle);
    o["department"] = toValue(department);
    o["company"] = toValue(company);
    o["companyId"] = toValue(companyId);
    o["companyCode"] = toValue(companyCode);
    o["punchType"] = toValue(punchType);
    o["siteLocation"] = toValue(siteLocation);
    o["avatar"] = toValue(avatar);
    o["driverCode"] = toValue(driverCode);
    o["driverLicenseNumber"] = toValue(driverLicenseNumber);
    o["portPass"] = toValue(portPass);
    o["deviceName"] = toValue(deviceName);
    if (ability) {
        boost::json::array a;
        for (const auto &entry : *ability)
            a.push_back(entry.toJson());
        o["ability"] = std::move(a);
    } else {
        o["ability"] = nullptr;
    }
    return o;
}

// Trimming drops the joining space when a name is missing: no first name and "Lee" gives " Lee",
// then "Lee"; with neither name the result is empty.
QString User::fullName() const
{
    return (firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString())).trimmed();
}

} // namespace yard
