#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace yard {

// One entry of a server-side lookup list (yard tracks, hold reasons,
// packaging issues).
struct ConfigCache
{
    QString type;
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> description;

    static ConfigCache fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ConfigCache &, const ConfigCache &) = default;
};

} // namespace yard
