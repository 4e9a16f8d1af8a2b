/*
 * Defines the JSON reading and writing of a user and their abilities from field tables, with a
 * custom pair of functions for the ability list, and two small queries on the record.
 */
#include "model/profile/user.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;

namespace {

constexpr auto kAbilityFields = YARD_FIELDS(Ability, action, subject);

} // namespace

YARD_RECORD_JSON(Ability, "ability", kAbilityFields)

namespace {

// The abilities: none when absent or null, else a list of records.
std::optional<std::vector<Ability>> readAbilities(const boost::json::object &o, std::string_view key)
{
    // Keeps a missing list apart from an empty one; abilitiesValue() writes the first as null.
    if (!optArray(o, key))
        return std::nullopt;
    return list<Ability>(o, key, &Ability::fromJson);
}

boost::json::value abilitiesValue(const std::optional<std::vector<Ability>> &abilities)
{
    return abilities ? records::recordListValue(*abilities) : boost::json::value(nullptr);
}

constexpr auto kUserFields = records::table(
    YARD_FIELDS(User, id, pid, username, firstName, lastName, email, phoneNumber, role, jobTitle, department, company,
                companyId, companyCode, punchType, siteLocation, avatar, driverCode, driverLicenseNumber, portPass,
                deviceName),
    records::custom("ability", &User::ability, &readAbilities, &abilitiesValue));

} // namespace

YARD_RECORD_JSON(User, "userData", kUserFields)

QString User::fullName() const
{
    // Trimming removes the joining space when one of the names is missing.
    return (firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString())).trimmed();
}

bool User::isEmpty() const
{
    // A single field that is set, even to an empty text, makes the record count as not empty.
    return *this == User{};
}

} // namespace yard
