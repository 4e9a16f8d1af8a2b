/*
 * Reads and writes the values that task-list records hold loosely: JSON kept as it came, real
 * numbers and dates. The readers take an object and a key; the writers turn an empty optional into
 * JSON null.
 */
#include "model/task_list_json.h"

#include "utils/date_time_utils.h"

namespace yard::task_list_json {

using namespace json;

boost::json::value any(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v)
        return nullptr;
    // A copy of its own: the reply's arena goes with the reply.
    return boost::json::value(*v, boost::json::storage_ptr());
}

boost::json::array anyList(const boost::json::object &o, std::string_view key)
{
    const boost::json::array *items = optArray(o, key);
    if (!items)
        return {};
    // The default storage_ptr names the default memory resource, so the elements are copied deeply
    // and the list may outlive the parsed document.
    return boost::json::array(*items, boost::json::storage_ptr());
}

std::optional<double> real(const boost::json::object &o, std::string_view key)
{
    if (const auto n = optNumber(o, key))
        return n->toDouble();
    return std::nullopt;
}

std::optional<QDateTime> date(const boost::json::object &o, std::string_view key)
{
    return DateTimeUtils::fromUtcString(optText(o, key));
}

boost::json::value realValue(const std::optional<double> &v)
{
    if (!v)
        return nullptr;
    return *v;
}

boost::json::value dateValue(const std::optional<QDateTime> &v)
{
    // An invalid date has no text to write, so it becomes null just as an empty optional does.
    if (!v || !v->isValid())
        return nullptr;
    return toValue(v->toString(Qt::ISODateWithMs));
}

} // namespace yard::task_list_json
