/*
 * Supplies a geolocation that reports the service on and permission granted, yet leaves whoever
 * awaits a position suspended.
 */
#include "location_support.h"

#include "platform/geolocation.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

namespace yard::test {

namespace {

class NeverAnswers : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

class QuietGeolocation final : public Geolocation
{
public:
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<GeoPosition> getCurrentPosition() override
    {
        // Nothing emits this signal, so the coroutine stays suspended here and the return below
        // only satisfies its type.
        co_await qCoro(&m_never, &NeverAnswers::answered);
        co_return GeoPosition{};
    }

private:
    NeverAnswers m_never;
};

} // namespace

void installQuietGeolocation()
{
    // Static because its address is handed over and must outlive this call.
    static QuietGeolocation quiet;
    if (!Geolocation::isReplaced())
        Geolocation::setInstance(&quiet);
}

} // namespace yard::test

#include "location_support.moc"
