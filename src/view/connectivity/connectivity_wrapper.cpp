/*
 * Shows one of three stacked pages according to the state of a ConnectivityGate: a spinner until
 * the check ends, then the wrapped child or the offline page. The gate's two signals drive the
 * changes: both can lead to showPage, which swaps the page, emits pageChanged and may fade the new
 * page in. A restored connection also puts a floating notice over the pages, placed by hand and
 * removed by a timer. Both constructors end in init, which must connect to the gate before
 * starting it.
 */
#include "view/connectivity/connectivity_wrapper.h"

#include "controller/connectivity/connectivity_gate.h"
#include "view/connectivity/no_internet_screen.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace yard {


namespace {

QWidget *buildCheckPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("connectivityCheckPage"));
    auto *v = new QVBoxLayout(page);
    v->addStretch(1);
    v->addWidget(new CircularProgress(page), 0, Qt::AlignHCenter);
    v->addSpacing(16);
    auto *text = new QLabel(QStringLiteral("Checking connection..."), page);
    text->setObjectName(QStringLiteral("connectivityCheckingLabel"));
    text->setFont(theme::font(theme::TextStyle::subtitle));
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    v->addStretch(1);
    return page;
}

} // namespace

ConnectivityWrapper::ConnectivityWrapper(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    init(child);
}

ConnectivityWrapper::ConnectivityWrapper(const ChildFactory &makeChild, QWidget *parent)
    : QWidget(parent)
{
    // The wrapper is only partly built when the factory runs: m_pages and m_gate are still null,
    // so the factory must not call isChecking, isConnected or currentPage on it.
    init(makeChild(this));
}

void ConnectivityWrapper::init(QWidget *child)
{
    m_child = child;
    setObjectName(QStringLiteral("connectivityWrapper"));
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_checkPage = buildCheckPage(this);
    m_pages->addWidget(m_checkPage);
    m_pages->addWidget(child);
    m_pages->setCurrentWidget(m_checkPage);

    m_noticeTimer.setSingleShot(true);
    // The handler looks up m_notice when it fires, so restarting the timer gives a newer notice
    // its full time.
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        if (m_notice)
            m_notice->deleteLater();
    });

    m_gate = new ConnectivityGate(this);
    // The end of the check swaps the page without a fade. offlinePage() is called only when the
    // gate is not connected, so an online start does not build that page.
    connect(m_gate, &ConnectivityGate::checked, this,
            [this] { showPage(isConnected() ? m_child : offlinePage(), false); });
    connect(m_gate, &ConnectivityGate::connectionChanged, this, &ConnectivityWrapper::onConnectionChanged);
    m_gate->start();
}

ConnectivityWrapper::~ConnectivityWrapper() = default;

bool ConnectivityWrapper::isChecking() const
{
    return m_gate->isChecking();
}

bool ConnectivityWrapper::isConnected() const
{
    return m_gate->isConnected();
}

QWidget *ConnectivityWrapper::currentPage() const
{
    return m_pages->currentWidget();
}

QWidget *ConnectivityWrapper::restoredNotice() const
{
    return m_notice && m_notice->isVisible() ? m_notice.data() : nullptr;
}

QWidget *ConnectivityWrapper::offlinePage()
{
    // Built when first shown: most runs never show it, and the first frame
    // does not wait for it.
    if (!m_offline) {
        m_offline = new NoInternetScreen(this);
        m_pages->addWidget(m_offline);
    }
    return m_offline;
}

void ConnectivityWrapper::onConnectionChanged(bool connected, bool restored)
{
    // While the check still runs the page is left alone; the checked handler picks it from the
    // gate's state.
    if (!isChecking())
        showPage(connected ? m_child : offlinePage(), true);
    if (restored)
        showRestoredNotice();
}

void ConnectivityWrapper::showPage(QWidget *page, bool fade)
{
    if (m_pages->currentWidget() == page)
        return;
    // Stopping a running fade midway does not emit finished, so its clean-up does not run; the
    // loop below strips the effects instead, or a page could stay half transparent.
    if (m_fade) {
        m_fade->stop();
        m_fade->deleteLater();
    }
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setGraphicsEffect(nullptr);
    m_pages->setCurrentWidget(page);
    // QStackedLayout raises the page it makes current, which would cover the notice.
    if (m_notice)
        m_notice->raise();
    Q_EMIT pageChanged(page);
    if (!fade || Timings::current().connectivityFadeMs <= 0)
        return;

    // The new page fades in over the old one's place.
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0.0);
    page->setGraphicsEffect(effect);
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(Timings::current().connectivityFadeMs);
    QPointer<QWidget> target(page);
    // The effect is the connection's context: once setGraphicsEffect(nullptr) deletes it, no later
    // step can touch it.
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant &value) { effect->setOpacity(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, [target] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    m_fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConnectivityWrapper::showRestoredNotice()
{
    if (m_notice)
        m_notice->deleteLater();
    auto *notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("connectionRestoredNotice"));
    auto *h = new QHBoxLayout(notice);
    h->setContentsMargins(16, 12, 20, 12);
    h->setSpacing(12);
    auto *icon = new QLabel(QStringLiteral("wifi"), notice);
    icon->setObjectName(QStringLiteral("connectionRestoredIcon"));
    icon->setFont(theme::iconFont(24));
    h->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Connection Restored"), notice);
    title->setObjectName(QStringLiteral("connectionRestoredTitle"));
    title->setFont(theme::font(theme::TextStyle::leadStrong));
    auto *text = new QLabel(QStringLiteral("Internet connection has been restored."), notice);
    text->setObjectName(QStringLiteral("connectionRestoredText"));
    text->setFont(theme::font(theme::TextStyle::body));
    texts->addWidget(title);
    texts->addWidget(text);
    h->addLayout(texts);
    m_notice = notice;
    placeNotice();
    notice->show();
    notice->raise();
    m_noticeTimer.start(Timings::current().connectionRestoredNoticeMs);
}

void ConnectivityWrapper::placeNotice()
{
    if (!m_notice)
        return;
    m_notice->adjustSize();
    // The notice keeps at least 16 pixels free on each side. In a wrapper 400 wide, a hint of 500
    // becomes 368 and x becomes 16; a hint of 300 stays 300 and x becomes 50.
    const QSize size = m_notice->sizeHint().boundedTo(QSize(width() - 32, m_notice->sizeHint().height()));
    m_notice->setGeometry((width() - size.width()) / 2, 24, size.width(), size.height());
}

// The notice is in no layout, so it must be centred again at each new size.
void ConnectivityWrapper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

} // namespace yard
