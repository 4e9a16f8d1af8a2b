#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFrame;
class QStackedLayout;
class QVariantAnimation;

namespace yard {

class ConnectivityGate;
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
    explicit ConnectivityWrapper(QWidget *child, QWidget *parent = nullptr);
    // Builds the child with the wrapper as its parent. A widget tree built
    // where it will live is styled once; a tree moved under a new parent is
    // styled again, every widget of it, at each move.
    using ChildFactory = std::function<QWidget *(QWidget *parent)>;
    explicit ConnectivityWrapper(const ChildFactory &makeChild, QWidget *parent = nullptr);
    ~ConnectivityWrapper() override;

    QWidget *child() const { return m_child; }
    bool isChecking() const;
    bool isConnected() const;
    // The page on show: the check page, the child or the offline page.
    QWidget *currentPage() const;
    QWidget *checkPage() const { return m_checkPage; }
    // The offline page, once it has been shown (it is built then).
    NoInternetScreen *noInternetScreen() const { return m_offline; }
    // The "Connection Restored" notice while it shows, else null.
    QWidget *restoredNotice() const;

Q_SIGNALS:
    // The page on show changed (after the check, or with the connection).
    void pageChanged(QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void init(QWidget *child);
    QWidget *offlinePage();
    void onConnectionChanged(bool connected, bool restored);
    void showPage(QWidget *page, bool fade);
    void showRestoredNotice();
    void placeNotice();

    QWidget *m_child = nullptr;
    QWidget *m_checkPage = nullptr;
    NoInternetScreen *m_offline = nullptr;
    QStackedLayout *m_pages = nullptr;
    ConnectivityGate *m_gate = nullptr;
    QPointer<QFrame> m_notice;
    QTimer m_noticeTimer;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace yard
