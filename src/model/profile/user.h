#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One permission entry of a user.
struct Ability
{
    std::optional<QString> action;
    std::optional<QString> subject;

    static Ability fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Ability &, const Ability &) = default;
};

// The signed-in operator as the sign-in reply gives them and the store keeps
// them; also a driver found by the terminal's driver search.
struct User
{
    std::optional<QString> id;
    std::optional<JsonNumber> pid;
    std::optional<QString> username;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> phoneNumber;
    std::optional<QString> role;
    std::optional<QString> jobTitle;
    std::optional<QString> department;
    std::optional<QString> company;
    std::optional<QString> companyId;
    std::optional<QString> companyCode;
    std::optional<QString> punchType;
    std::optional<QString> siteLocation;
    std::optional<QString> avatar;
    std::optional<QString> driverCode;
    std::optional<QString> driverLicenseNumber;
    std::optional<QString> portPass;
    std::optional<QString> deviceName;
    std::optional<std::vector<Ability>> ability;

    static User fromJson(const boost::json::value &v);
    boost::json::object toJson() const;

    // "First Last", trimmed; empty when neither is known.
    QString fullName() const;
    // Compares with an empty record; in the .cpp, so that the units
    // that include this header do not build the comparison.
    bool isEmpty() const;
    friend bool operator==(const User &, const User &) = default;
};

} // namespace yard
