/*
 * Reads and writes the configured container sizes. The kind is an enum with a fixed text, so it
 * has its own reader and writer, while the other three fields are listed by name. A list is read
 * entry by entry.
 */
#include "model/terminal/container_size.h"

#include "model/record_fields.h"

namespace yard::container_size {

namespace {

Type readType(const boost::json::object &o, std::string_view key)
{
    const QString text = json::text(o, key); // absent, null or not a text fails
    const std::optional<Type> type = typeFromText(text);
    if (!type)
        throw JsonParseError(QStringLiteral("\"type\" is \"%1\", not a container size").arg(text));
    return *type;
}

boost::json::value writeType(Type type)
{
    return json::toValue(typeText(type));
}

// Pairs the "type" key with readType and writeType, which rely on typeFromText and typeText. A new
// kind must be added to both of those.
constexpr auto kSizeFields = records::table(records::custom("type", &ContainerSize::type, &readType, &writeType),
                                            YARD_FIELDS(ContainerSize, id, name, description));

} // namespace

QString typeText(Type type)
{
    switch (type) {
    case Type::CONTAINER_SIZE:
        return QStringLiteral("ContainerSize");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

std::optional<Type> typeFromText(const QString &text)
{
    // The match is exact and case-sensitive: "containersize" gives none, which readType turns into
    // an error.
    if (text == QLatin1String("ContainerSize"))
        return Type::CONTAINER_SIZE;
    return std::nullopt;
}

YARD_RECORD_JSON(ContainerSize, "container size", kSizeFields)

std::vector<ContainerSize> containerSizeFromJson(const boost::json::value &document)
{
    if (!document.is_array())
        throw JsonParseError(QStringLiteral("the container sizes are not a list"));
    std::vector<ContainerSize> sizes;
    sizes.reserve(document.get_array().size());
    for (const boost::json::value &entry : document.get_array())
        sizes.push_back(ContainerSize::fromJson(entry));
    return sizes;
}

} // namespace yard::container_size
