#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace yard {

// One member of the crew clocked in at a yard, as the crew list returns it.
struct CrewModel
{
    std::optional<JsonNumber> profileId;
    std::optional<QString> userId;
    std::optional<QString> fullName;
    std::optional<QString> aliasName;
    std::optional<QString> workType;

    // Reads the five keys; a value of another JSON type is a parse error.
    static CrewModel fromJson(const json::value &value);
    // The same five keys in the same order, null where a value is absent.
    json::object toJson() const;

    // What chips show and selections hold: "Full Name - Alias", the full
    // name alone without an alias, the alias alone without a full name;
    // both trimmed. Empty when the member has neither.
    QString displayName() const;

    friend bool operator==(const CrewModel &, const CrewModel &) = default;
};

} // namespace yard
