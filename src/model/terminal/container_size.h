#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard::container_size {

// The kinds of configured entry a size list may hold: only container sizes.
enum class Type { CONTAINER_SIZE };

// "ContainerSize" for CONTAINER_SIZE.
QString typeText(Type type);
// The kind named by a JSON text; none for any other text.
std::optional<Type> typeFromText(const QString &text);

// One container size the yard is configured with ("40HC", "40' High
// Cube"). Its `type` must be "ContainerSize": any other kind fails the
// reading.
struct ContainerSize
{
    Type type = Type::CONTAINER_SIZE;
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> description;

    static ContainerSize fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ContainerSize &, const ContainerSize &) = default;
};

// A JSON list of sizes in the server's order; one entry that does not read
// fails the whole list.
std::vector<ContainerSize> containerSizeFromJson(const boost::json::value &document);

} // namespace yard::container_size
