/*
 * Turns a crash event and its parts into the JSON object that CrashReportClient::envelope() sends
 * as the event item. CrashEvent::toJson() builds the outer object and calls the toJson() of the
 * user and of each breadcrumb, while text passes through one UTF-8 helper. Most parts that are
 * unset or empty are left out rather than written as null. Nothing is checked or filled in here,
 * so the id and timestamp must be set beforehand, as captureEvent() does.
 */
#include "net/crash_report/crash_event.h"

#include "utils/date_time_utils.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

namespace yard {

namespace {

boost::json::string js(const QString &s)
{
    // The size is passed along, so the text is not cut at an embedded null character; utf8 has to
    // outlive the view taken of it.
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

boost::json::string isoUtc(const QDateTime &time)
{
    return js(DateTimeUtils::toUtcString(time));
}

} // namespace

// Fatal leaves the switch by break and shares the last return, so a value outside the enumeration
// also comes out as "fatal".
QString crashLevelName(CrashLevel level)
{
    switch (level) {
    case CrashLevel::Debug:
        return QStringLiteral("debug");
    case CrashLevel::Info:
        return QStringLiteral("info");
    case CrashLevel::Warning:
        return QStringLiteral("warning");
    case CrashLevel::Error:
        return QStringLiteral("error");
    case CrashLevel::Fatal:
        break;
    }
    return QStringLiteral("fatal");
}

boost::json::object Breadcrumb::toJson() const
{
    boost::json::object out;
    out["timestamp"] = isoUtc(timestamp);
    out["type"] = js(type);
    out["category"] = js(category);
    // An empty message is left out, while data is written even when it is an empty object.
    if (!message.isEmpty())
        out["message"] = js(message);
    out["level"] = js(crashLevelName(level));
    out["data"] = data;
    return out;
}

boost::json::object CrashUser::toJson() const
{
    boost::json::object out;
    // An id that is set but empty is still written; only an unset one is left out.
    if (id)
        out["id"] = js(*id);
    if (username)
        out["username"] = js(*username);
    if (email)
        out["email"] = js(*email);
    out["name"] = js(name);
    out["data"] = data;
    return out;
}

boost::json::object CrashEvent::toJson() const
{
    boost::json::object out;
    out["event_id"] = js(eventId);
    out["timestamp"] = isoUtc(timestamp);
    out["platform"] = "native";
    if (level)
        out["level"] = js(crashLevelName(*level));
    if (!environment.isEmpty())
        out["environment"] = js(environment);
    if (!release.isEmpty())
        out["release"] = js(release);
    if (message) {
        boost::json::object m;
        m["formatted"] = js(message->formatted);
        // Template and parameters go together: without a template the parameters are dropped and
        // the formatted text stands alone.
        if (!message->templ.isEmpty()) {
            m["message"] = js(message->templ);
            boost::json::array params;
            for (const auto &p : message->params)
                params.push_back(js(p));
            m["params"] = std::move(params);
        }
        out["message"] = std::move(m);
    }
    if (!exceptions.isEmpty()) {
        boost::json::array values;
        for (const auto &e : exceptions)
            values.push_back(boost::json::object{{"type", js(e.type)}, {"value", js(e.value)}});
        out["exception"] = boost::json::object{{"values", std::move(values)}};
    }
    if (!fingerprint.isEmpty()) {
        boost::json::array parts;
        for (const auto &p : fingerprint)
            parts.push_back(js(p));
        out["fingerprint"] = std::move(parts);
    }
    if (!tags.isEmpty()) {
        boost::json::object t;
        for (auto it = tags.cbegin(); it != tags.cend(); ++it)
            t[js(it.key())] = js(it.value());
        out["tags"] = std::move(t);
    }
    if (!contexts.empty())
        out["contexts"] = contexts;
    if (user)
        out["user"] = user->toJson();
    if (!breadcrumbs.isEmpty()) {
        boost::json::array values;
        for (const auto &b : breadcrumbs)
            values.push_back(b.toJson());
        out["breadcrumbs"] = boost::json::object{{"values", std::move(values)}};
    }
    return out;
}

} // namespace yard
