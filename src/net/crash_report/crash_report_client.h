#pragma once

#include "net/crash_report/crash_event.h"
#include "utils/timings.h"

#include <QObject>
#include <QSize>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QWidget;

namespace yard {

class HttpClient;

struct CrashReportOptions
{
    // https://<public key>@<host>/<project>; empty turns reporting off.
    QString address;
    QString environment;
    QString release;
    // Share of performance traces to send; no traces are recorded yet.
    double tracesSampleRate = 0;
    int maxBreadcrumbs = 100;

    bool attachScreenshot = false;
    QSize screenshotFit{1280, 1280};
    // Pictures the window, fitted into the size with the operator's entries
    // masked (PNG); none, or no picture, means no screenshot.
    std::function<std::optional<QByteArray>(QSize fit)> screenshot;
    // Whether this event gets a screenshot; `debouncing` is true for a capture
    // less than screenshotDebounceMs after the previous one.
    std::function<bool(const CrashEvent &, const CrashHint &, bool debouncing)> beforeScreenshot;
    int screenshotDebounceMs = Timings::current().crashReportScreenshotDebounceMs;

    // True drops the event before it is sent.
    std::function<bool(const CrashEvent &)> isIgnored;
    // Run in order on every event; none drops it.
    std::vector<std::function<std::optional<CrashEvent>(CrashEvent, const CrashHint &)>> eventProcessors;

    // Diagnostic log lines of the client itself.
    bool debug = false;
    int sendTimeoutMs = Timings::current().crashReportSendTimeoutMs;
};

// The crash-report client: a scope (user, recent breadcrumbs), the capture of
// events through processors and the before-send filter, screenshots, and
// delivery as envelopes POSTed to https://<host>/api/<project>/envelope/.
//
// Delivery uses a client of its own without interceptors, so reporting never
// reports on itself. Without a usable address the client stays off and sends
// nothing; breadcrumbs and the user are kept all the same.
class CrashReportClient : public QObject
{
    Q_OBJECT
public:
    static CrashReportClient &instance();
    ~CrashReportClient() override;

    // Starts with these options, replacing earlier ones; false when the
    // address is empty or unusable (reporting is then off).
    bool start(CrashReportOptions options);
    // Turns reporting off and forgets the scope (tests start afresh).
    void reset();
    bool isEnabled() const { return m_transport != nullptr; }
    const CrashReportOptions &options() const { return m_options; }
    QUrl envelopeUrl() const { return m_envelopeUrl; }

    // The envelope address for a crash-report address; none when it is not of
    // the form https://<public key>@<host>/<project> (http only for a
    // loopback host).
    static std::optional<QUrl> envelopeUrlFor(const QString &address);

    void addBreadcrumb(Breadcrumb breadcrumb);
    QList<Breadcrumb> breadcrumbs() const { return m_breadcrumbs; }
    void setUser(std::optional<CrashUser> user);
    const std::optional<CrashUser> &user() const { return m_user; }

    // Fills in the scope, runs the processors and the filter, adds a
    // screenshot when wanted and sends the event. Returns its id, or an empty
    // text when nothing is sent.
    QString captureEvent(CrashEvent event, CrashHint hint = {});

    // Envelopes handed to the network and not finished yet.
    int pendingSends() const { return m_pending; }
    // Events handed to delivery since the client started.
    int capturedEvents() const { return m_captured; }

    // The clock of crash reporting (breadcrumb times, durations, throttles);
    // tests replace it.
    static QDateTime now();
    static void setClock(std::function<QDateTime()> clock);

    // The envelope for an event: header, event item, optional screenshot item.
    QByteArray envelope(const CrashEvent &event, const std::optional<QByteArray> &screenshot) const;

Q_SIGNALS:
    void envelopeSent(const QString &eventId, bool delivered);

private:
    CrashReportClient();
    QCoro::Task<void> deliver(QByteArray envelope, QString eventId);

    CrashReportOptions m_options;
    QUrl m_envelopeUrl;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpClient> m_transport;
    QList<Breadcrumb> m_breadcrumbs;
    std::optional<CrashUser> m_user;
    std::optional<QDateTime> m_lastScreenshot;
    int m_pending = 0;
    int m_captured = 0;
};

} // namespace yard
