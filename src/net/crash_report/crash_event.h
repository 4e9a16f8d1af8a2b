#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {

enum class CrashLevel { Debug, Info, Warning, Error, Fatal };

// "debug", "info", "warning", "error", "fatal".
QString crashLevelName(CrashLevel level);

// One step the application took before a failure; the client keeps the most
// recent ones and sends them with the next event.
struct Breadcrumb
{
    QDateTime timestamp; // UTC; the client fills it in when empty
    QString type = QStringLiteral("default");
    QString category;
    QString message;
    CrashLevel level = CrashLevel::Info;
    boost::json::object data;

    boost::json::object toJson() const;
};

struct CrashException
{
    QString type;  // the exception's kind ("ApiFailure", "RequestFailure", ...)
    QString value; // its text
};

struct CrashMessage
{
    QString formatted;
    QString templ;      // "API %s failed: %s"; empty when there is none
    QStringList params;
};

struct CrashUser
{
    std::optional<QString> id;
    std::optional<QString> username;
    std::optional<QString> email;
    QString name;
    boost::json::object data;

    boost::json::object toJson() const;
};

// One report. What the capture site sets is its own; the client adds the
// scope (user, breadcrumbs, environment, release) before the processors run.
struct CrashEvent
{
    QString eventId;     // 32 hexadecimal digits; the client fills it in when empty
    QDateTime timestamp; // UTC; the client fills it in when empty
    std::optional<CrashLevel> level;
    std::optional<CrashMessage> message;
    QList<CrashException> exceptions;
    QStringList fingerprint;
    QMap<QString, QString> tags;
    boost::json::object contexts;

    std::optional<CrashUser> user;
    QList<Breadcrumb> breadcrumbs;
    QString environment;
    QString release;

    boost::json::object toJson() const;
};

// What the capture site knows beyond the event.
struct CrashHint
{
    QString origin; // "api", "task", "manual", ...
};

} // namespace yard
