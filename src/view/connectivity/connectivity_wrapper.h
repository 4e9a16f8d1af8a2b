#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QFrame;
class QStackedLayout;
class QVariantAnimation;

namespace yard {

class DeviceService;
class NoInternetScreen;

// The connectivity gate around the first screen: a check page until the first
// probe answers, then its child while the internet is reachable and the
// offline page while it is not, switching with each changed status of its
// own connectivity stream. While offline it probes again on a timer, so it
// never stays offline once a probe succeeds; every probe has a time limit,
// so the check page cannot stay either.
class ConnectivityWrapper : public QWidget
{
    Q_OBJECT
public:
    // Timings; tests shorten them.
    static int reprobeIntervalMs;   // while offline
    static int fadeMs;              // between the child and the offline page
    static int restoredNoticeMs;    // how long "Connection Restored" stays

    explicit ConnectivityWrapper(QWidget *child, QWidget *parent = nullptr);
    ~ConnectivityWrapper() override;

    QWidget *child() const { return m_child; }
    bool isChecking() const { return m_isChecking; }
    bool isConnected() const { return m_isConnected; }
    // The page on show: the check page, the child or the offline page.
    QWidget *currentPage() const;
    QWidget *checkPage() const { return m_checkPage; }
    NoInternetScreen *noInternetScreen() const { return m_offline; }
    // The "Connection Restored" notice while it shows, else null.
    QWidget *restoredNotice() const;

Q_SIGNALS:
    // The page on show changed (after the check, or with the connection).
    void pageChanged(QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> checkInitialConnection();
    QCoro::Task<void> reprobe();
    void onStatus(const QString &status);
    void setConnected(bool connected);
    void showPage(QWidget *page, bool fade);
    void updateReprobeTimer();
    void showRestoredNotice();
    void placeNotice();

    QWidget *m_child;
    QWidget *m_checkPage = nullptr;
    NoInternetScreen *m_offline = nullptr;
    QStackedLayout *m_pages = nullptr;
    DeviceService *m_service = nullptr;
    QMetaObject::Connection m_subscription;
    QTimer m_reprobeTimer;
    QPointer<QFrame> m_notice;
    QTimer m_noticeTimer;
    QPointer<QVariantAnimation> m_fade;
    bool m_isChecking = true;
    bool m_isConnected = true;
    bool m_reprobing = false;
    // Bumped by every status of the stream: a failed first probe does not
    // overrule a status that came while it ran.
    quint64 m_statusGeneration = 0;
};

} // namespace yard
