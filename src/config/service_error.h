#pragma once

#include <QString>

#include <stdexcept>

namespace yard {

// A service call that failed after the operator was told (popup or dialog).
// Its text is the service's own ("Failed to load data, status code: 404").
class ServiceError : public std::runtime_error
{
public:
    explicit ServiceError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace yard
