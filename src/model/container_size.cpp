#include "model/container_size.h"

namespace yard::booking_model {

using namespace json;

ContainerSize ContainerSize::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("containerSizes"));
    return ContainerSize{
        optText(o, "code"),
        optText(o, "name"),
        optNumber(o, "quantityOfContainerRequested"),
        optNumber(o, "quantityOfContainerAssigned"),
    };
}

boost::json::object ContainerSize::toJson() const
{
    boost::json::object o;
    o.reserve(4);
    o["code"] = toValue(code);
    o["name"] = toValue(name);
    o["quantityOfContainerRequested"] = toValue(quantityOfContainerRequested);
    o["quantityOfContainerAssigned"] = toValue(quantityOfContainerAssigned);
    return o;
}

} // namespace yard::booking_model
