#include "controller/current_yard.h"

#include "model/sites.h"
#include "net/notices.h"

#include <utility>

namespace yard {

CurrentYard &CurrentYard::instance()
{
    // Never destroyed: the registry's controllers feed and follow it until
    // they are destroyed at exit, which would be after a static of its own.
    static CurrentYard *const yard = new CurrentYard;
    return *yard;
}

QString CurrentYard::value()
{
    const CurrentYard &yard = instance();
    return yard.m_read ? yard.m_read() : QString();
}

QMetaObject::Connection CurrentYard::follow(QObject *context, std::function<void(const QString &yard)> onChange)
{
    return connect(&instance(), &CurrentYard::changed, context, std::move(onChange));
}

bool CurrentYard::isReal(const QString &yard)
{
    return !sites::isAway(yard);
}

std::optional<QString> CurrentYard::realOrRefuse()
{
    QString yard = value();
    if (isReal(yard))
        return yard;
    notices::error(QString::fromLatin1(kNoYardText));
    return std::nullopt;
}

void CurrentYard::setSource(const LocationController *source, std::function<QString()> read)
{
    m_source = source;
    m_read = std::move(read);
}

void CurrentYard::announce(const QString &yard)
{
    Q_EMIT changed(yard);
}

} // namespace yard
