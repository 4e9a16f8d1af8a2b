#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace yard::booking_model {

// One container size a booking asks for ("40HC"), with how many containers
// of that size were requested and how many are assigned so far.
struct ContainerSize
{
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<JsonNumber> quantityOfContainerRequested;
    std::optional<JsonNumber> quantityOfContainerAssigned;

    static ContainerSize fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ContainerSize &, const ContainerSize &) = default;
};

} // namespace yard::booking_model
