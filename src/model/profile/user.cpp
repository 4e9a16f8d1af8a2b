#include "model/profile/user.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;

namespace {

constexpr auto kAbilityFields = YARD_FIELDS(Ability, action, subject);

} // namespace

YARD_RECORD_JSON(Ability, "ability", kAbilityFields)

namespace {

// Reads one text field; a value of another type names the key.
void readText(std::optional<QString> &field, std::string_view key, const boost::json::value &v)
{
    if (v.is_null())
        return;
    if (!v.is_string())
        throw JsonParseError(QStringLiteral("\"%1\" must be a text, not %2").arg(fromStd(key), kindName(v)));
    const auto &s = v.get_string();
    field = QString::fromUtf8(s.data(), qsizetype(s.size()));
}

using TextField = std::optional<QString> User::*;

// The text fields by key, for one pass over the reply's object.
TextField textField(std::string_view key)
{
    static const std::pair<std::string_view, TextField> fields[] = {
        {"id", &User::id},
        {"username", &User::username},
        {"firstName", &User::firstName},
        {"lastName", &User::lastName},
        {"email", &User::email},
        {"phoneNumber", &User::phoneNumber},
        {"role", &User::role},
        {"jobTitle", &User::jobTitle},
        {"department", &User::department},
        {"company", &User::company},
        {"companyId", &User::companyId},
        {"companyCode", &User::companyCode},
        {"punchType", &User::punchType},
        {"siteLocation", &User::siteLocation},
        {"avatar", &User::avatar},
        {"driverCode", &User::driverCode},
        {"driverLicenseNumber", &User::driverLicenseNumber},
        {"portPass", &User::portPass},
        {"deviceName", &User::deviceName},
    };
    for (const auto &[name, field] : fields)
        if (name == key)
            return field;
    return nullptr;
}

} // namespace

User User::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("userData"));
    User u;
    // One pass over the object: replies of many users are read here.
    for (const auto &entry : o) {
        const std::string_view key(entry.key().data(), entry.key().size());
        if (TextField field = textField(key)) {
            readText(u.*field, key, entry.value());
        } else if (key == "pid") {
            u.pid = optNumber(o, key);
        } else if (key == "ability") {
            if (optArray(o, key))
                u.ability = list<Ability>(o, key, &Ability::fromJson);
        }
    }
    return u;
}

boost::json::object User::toJson() const
{
    boost::json::object o;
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

QString User::fullName() const
{
    return (firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString())).trimmed();
}

bool User::isEmpty() const
{
    return *this == User{};
}

} // namespace yard
