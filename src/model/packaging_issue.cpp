#include "model/packaging_issue.h"

namespace yard {

using namespace json;

ConfigCache ConfigCache::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("entry"));
    return ConfigCache{text(o, "type"), optText(o, "id"), optText(o, "name"), optText(o, "description")};
}

boost::json::object ConfigCache::toJson() const
{
    boost::json::object o;
    o.reserve(4);
    o["type"] = toValue(type);
    o["id"] = toValue(id);
    o["name"] = toValue(name);
    o["description"] = toValue(description);
    return o;
}

} // namespace yard
