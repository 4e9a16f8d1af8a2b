/*
 * Reads the current position through Qt Positioning and measures the distance between two
 * positions. Callers reach the service through Geolocation::instance(), which prefers an installed
 * replacement over the built-in system one. The system service creates its Qt source on first need
 * and shares it among its calls. A position request turns the source's signals into one awaited
 * result: a position is returned, while an error or the loss of the source is thrown.
 */
#include "platform/geolocation.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace yard {

namespace {

// Ends one position request.
class Waiter : public QObject
{
    Q_OBJECT
public:
    GeoPosition position;
    // Empty means success, so each failure has to put a non-empty text here.
    QString error;
Q_SIGNALS:
    void done();
};

// Qt Positioning. This Qt has no permission interface of its own: a source
// that refuses access counts as denied forever, anything else as granted.
class SystemGeolocation final : public Geolocation
{
public:
    QCoro::Task<bool> isLocationServiceEnabled() override
    {
        QGeoPositionInfoSource *src = source();
        co_return src && src->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    }

    QCoro::Task<LocationPermission> checkPermission() override
    {
        QGeoPositionInfoSource *src = source();
        // Without a source there is no error to see, so the answer is whileInUse and the missing
        // source shows only when a position is requested.
        if (src && src->error() == QGeoPositionInfoSource::AccessError)
            co_return LocationPermission::deniedForever;
        co_return LocationPermission::whileInUse;
    }

    // Asks the user nothing; it reports the same state as checkPermission().
    QCoro::Task<LocationPermission> requestPermission() override { co_return co_await checkPermission(); }

    QCoro::Task<GeoPosition> getCurrentPosition() override
    {
        QPointer<QGeoPositionInfoSource> src = source();
        if (!src)
            throw std::runtime_error("no position source");
        src->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);

        // One waiter per request, so answers of an earlier request do not
        // end this one.
        auto waiter = std::make_unique<Waiter>();
        // The waiter is also the context object of these connections, so destroying it disconnects
        // the lambdas before their raw pointer can dangle.
        QObject::connect(src, &QGeoPositionInfoSource::positionUpdated, waiter.get(),
                         [w = waiter.get()](const QGeoPositionInfo &info) {
                             w->position = GeoPosition{info.coordinate().latitude(), info.coordinate().longitude()};
                             Q_EMIT w->done();
                         });
        QObject::connect(src, &QGeoPositionInfoSource::errorOccurred, waiter.get(),
                         [w = waiter.get()](QGeoPositionInfoSource::Error error) {
                             w->error = describe(error);
                             Q_EMIT w->done();
                         });
        // Without this a source destroyed during the wait would leave the coroutine suspended, as
        // neither other signal would come.
        QObject::connect(src, &QObject::destroyed, waiter.get(), [w = waiter.get()] {
            w->error = QStringLiteral("the position source closed");
            Q_EMIT w->done();
        });
        // Zero leaves the timeout to the source. The connections come first so that an early
        // answer is not missed.
        src->requestUpdate(0);
        co_await qCoro(waiter.get(), &Waiter::done);
        if (!waiter->error.isEmpty())
            throw std::runtime_error(waiter->error.toStdString());
        co_return waiter->position;
    }

private:
    static QString describe(QGeoPositionInfoSource::Error error)
    {
        switch (error) {
        case QGeoPositionInfoSource::AccessError: return QStringLiteral("access to the position was refused");
        case QGeoPositionInfoSource::ClosedError: return QStringLiteral("the position source closed");
        case QGeoPositionInfoSource::UpdateTimeoutError: return QStringLiteral("no position arrived in time");
        // Even NoError gets a text, since an empty one would pass for success.
        case QGeoPositionInfoSource::NoError: return QStringLiteral("no position");
        default: return QStringLiteral("the position could not be read");
        }
    }

    QGeoPositionInfoSource *source()
    {
        // The QPointer turns null when the source is destroyed, so the next call creates a new
        // one; a failed creation is also tried again.
        if (!m_source)
            m_source = QGeoPositionInfoSource::createDefaultSource(nullptr);
        return m_source;
    }

    QPointer<QGeoPositionInfoSource> m_source;
};

// Returns a reference to the pointer itself, so that setInstance() can assign through it.
Geolocation *&installedGeolocation()
{
    static Geolocation *current = nullptr;
    return current;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

Geolocation &Geolocation::instance()
{
    if (auto *replacement = installedGeolocation())
        return *replacement;
    static SystemGeolocation system;
    return system;
}

// The replacement is not owned and must outlive its use; null brings the system service back.
void Geolocation::setInstance(Geolocation *replacement)
{
    installedGeolocation() = replacement;
}

bool Geolocation::isReplaced()
{
    return installedGeolocation() != nullptr;
}

// Haversine formula, with the result in metres. One degree of latitude along a meridian gives c =
// 0.01745, the angle in radians.
double distanceBetween(const GeoPosition &from, const GeoPosition &to)
{
    const double dLat = radians(to.latitude - from.latitude);
    // Crossing the 180th meridian needs no special case: from 179 to -179 the difference is -358
    // degrees, whose squared half-angle sine equals that of 2 degrees.
    const double dLon = radians(to.longitude - from.longitude);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(radians(from.latitude)) * std::cos(radians(to.latitude)) * std::sin(dLon / 2)
                           * std::sin(dLon / 2);
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    return kEarthRadiusMeters * c;
}

} // namespace yard

#include "geolocation.moc"
