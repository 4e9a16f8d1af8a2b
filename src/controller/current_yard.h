#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace yard {

class LocationController;

// The current yard as the core reads it, in one place: the value of
// LocationController's `currentLocation` (empty while there is none),
// and one signal that tells every follower at once when it changes (the
// restore at start, a geolocation result, the operator's override, the
// sign-out's return to the stored yard). Requests read value() as they are
// built; lists that follow the yard connect through follow(), which hands
// them the new yard. A request that needs a real yard asks realOrRefuse().
class CurrentYard : public QObject
{
    Q_OBJECT
public:
    static CurrentYard &instance();

    // The yard requests are filtered by now.
    static QString value();
    // Runs `onChange` with the new yard after each change, for as long as
    // `context` lives.
    static QMetaObject::Connection follow(QObject *context, std::function<void(const QString &yard)> onChange);

    // Whether `yard` is a real yard: not empty, not "Away" (any letter case),
    // not "null".
    static bool isReal(const QString &yard);
    // The current yard when it is a real one. Otherwise the operator is told
    // "No yard location selected" and the answer is none: the caller sends
    // nothing.
    static std::optional<QString> realOrRefuse();
    static constexpr auto kNoYardText = "No yard location selected";

Q_SIGNALS:
    void changed(const QString &yard);

private:
    friend class LocationController;
    CurrentYard() = default;
    // The LocationController makes itself the source while it lives, and
    // announces each change of its yard.
    void setSource(const LocationController *source, std::function<QString()> read);
    void announce(const QString &yard);

    const LocationController *m_source = nullptr;
    std::function<QString()> m_read;
};

} // namespace yard
