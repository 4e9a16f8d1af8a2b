#include "widgets/overlays/overlay_manager.h"

#include "widgets/box_shadow.h"
#include "widgets/focus_mark.h"
#include "widgets/overlays/dialog_keys.h"
#include "widgets/overlays/backdrop_picture.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace yard {

namespace {

// Room the card keeps from the window's edges.
constexpr QMargins kDialogInset{40, 24, 40, 24};
constexpr qreal kPopInFrom = 0.9;
constexpr int kPopInMs = 220;

QEasingCurve popInCurve()
{
    // An ease-out that overshoots slightly before it settles.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

// --- OverlayCard -------------------------------------------------------------

OverlayCard::OverlayCard(QWidget *parent)
    : QWidget(parent)
    , m_fill(theme::cardFill)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void OverlayCard::setFill(const QColor &fill)
{
    m_fill = fill;
    updateShadow();
    update();
}

void OverlayCard::setBorder(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    updateShadow();
    update();
}

void OverlayCard::setRadius(qreal radius)
{
    m_radius = radius;
    updateShadow();
    update();
}

void OverlayCard::setShadow(const QColor &color, qreal offsetY, qreal blur)
{
    m_shadow = new BoxShadowEffect(color, offsetY, blur, this);
    updateShadow();
    setGraphicsEffect(m_shadow);
}

void OverlayCard::updateShadow()
{
    if (!m_shadow)
        return;
    // The card is a rounded box, so its shadow is the kept shadow of one,
    // drawn under it without rendering the card off screen or blurring
    // anything.
    m_shadow->setBox(m_radius, m_fill, m_border, m_borderWidth);
}

void OverlayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_borderWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(area, m_radius, m_radius);
    painter.fillPath(outline, m_fill);
    if (m_borderWidth > 0 && m_border.isValid()) {
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.drawPath(outline);
    }
}

// --- FitScrollArea -----------------------------------------------------------

FitScrollArea::FitScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // setWidget() makes the content paint its own background; the card's
    // fill shows through instead.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
}

int FitScrollArea::contentHeightAt(int width) const
{
    const QWidget *content = widget();
    if (!content)
        return 0;
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    return height >= 0 ? height : content->sizeHint().height();
}

QSize FitScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return {0, 0};
    const int frame = 2 * frameWidth();
    // Until the area has been laid out, its content's own width is the guess.
    // While the scroll bar shows, the content has only the width beside it:
    // asked at the full width, content that wraps (a flow of chips) would
    // give the height of fewer rows than it shows, the area would stay too
    // short by those rows, and the scroll bar would never go. At the narrower
    // width the area grows until the bar goes, then fits its content again.
    int width = content->sizeHint().width();
    if (testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_LaidOut))
        width = verticalScrollBar()->isVisible() ? viewport()->width() : qMax(0, this->width() - frame);
    return {content->sizeHint().width() + frame, contentHeightAt(width) + frame};
}

QSize FitScrollArea::minimumSizeHint() const
{
    // May shrink to a few lines; the scroll bar then takes over.
    return {0, qMin(sizeHint().height(), 3 * fontMetrics().height())};
}

void FitScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

bool FitScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

// --- OverlayDialog -----------------------------------------------------------

OverlayDialog::OverlayDialog(QWidget *card, bool barrierDismissible, QWidget *host)
    : QWidget(nullptr)
    , m_card(card)
    , m_barrierDismissible(barrierDismissible)
{
    setObjectName(QStringLiteral("overlayBarrier"));
    // The picture is taken before this dialog joins the window, so it shows
    // what lies underneath, including the dialogs already open.
    captureBackdrop(host);
    setParent(host);
    setFocusPolicy(Qt::StrongFocus);
    // The barrier covers the window: the card's controls show the focus.
    setProperty(focus_mark::kNoMark, true);
    setAttribute(Qt::WA_NoMousePropagation);
    if (QWidget *focused = QApplication::focusWidget(); focused && host && host->isAncestorOf(focused))
        m_previousFocus = focused;

    if (m_card) {
        m_card->setParent(this);
        m_card->installEventFilter(this);
        m_card->show();
    }

    m_popIn = new QVariantAnimation(this);
    m_popIn->setEasingCurve(popInCurve());
    connect(m_popIn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setCardScale(value.toReal()); });
    setPopIn(kPopInFrom, kPopInMs);
}

OverlayDialog::~OverlayDialog()
{
    // Gone with its window rather than closed: whoever waits still hears of it.
    if (!m_closing) {
        m_closing = true;
        Q_EMIT closed();
    }
}

void OverlayDialog::setPopIn(qreal fromScale, int durationMs)
{
    m_popIn->stop();
    m_popIn->setStartValue(fromScale);
    m_popIn->setEndValue(1.0);
    m_popIn->setDuration(qMax(1, durationMs));
    setCardScale(fromScale);
    m_popIn->start();
}

bool OverlayDialog::isPoppingIn() const
{
    return m_popIn->state() == QAbstractAnimation::Running;
}

void OverlayDialog::setCardScale(qreal scale)
{
    m_scale = scale;
    placeCard();
}

QRect OverlayDialog::cardRectAtFullSize() const
{
    if (!m_card)
        return {};
    if (m_fillsHost)
        return rect();
    QRect available = rect().marginsRemoved(kDialogInset);
    if (available.width() <= 0 || available.height() <= 0)
        available = rect();
    int width = m_card->maximumWidth() < QWIDGETSIZE_MAX ? m_card->maximumWidth()
                                                          : m_card->sizeHint().width();
    width = qMin(qMax(width, m_card->minimumWidth()), available.width());
    int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : -1;
    if (height < 0)
        height = m_card->sizeHint().height();
    height = qBound(m_card->minimumHeight(), height, m_card->maximumHeight());
    height = qMin(height, available.height());
    QRect full(0, 0, qMax(0, width), qMax(0, height));
    full.moveCenter(rect().center());
    return full;
}

void OverlayDialog::setFillsHost(bool fills)
{
    m_fillsHost = fills;
    placeCard();
}

void OverlayDialog::placeCard()
{
    if (!m_card)
        return;
    const QRect full = cardRectAtFullSize();
    // Within the card's own bounds: a card of a fixed size keeps it as it
    // pops in, and stays centred instead of sliding into place.
    const QSize scaled = QSize(qRound(full.width() * m_scale), qRound(full.height() * m_scale))
                             .expandedTo(m_card->minimumSize())
                             .boundedTo(m_card->maximumSize());
    QRect area(QPoint(0, 0), scaled);
    area.moveCenter(full.center());
    m_card->setGeometry(area);
    // The bar on show keeps clear of the top dialog's header.
    if (const QPointer<Snackbar> bar = OverlayManager::instance().currentSnackbar())
        bar->relayout();
}

OverlayDialog *OverlayDialog::containing(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<OverlayDialog *>(const_cast<QWidget *>(w)))
            return dialog;
    }
    return nullptr;
}

void OverlayDialog::dismiss()
{
    OverlayManager::instance().closeDialog(this);
}

void OverlayDialog::markClosing()
{
    m_closing = true;
    m_popIn->stop();
    // Focus goes back to where it was only when this dialog holds it; a
    // dialog closed under another one leaves the top one alone.
    const QWidget *focused = QApplication::focusWidget();
    const bool holdsFocus = !focused || focused == this || isAncestorOf(focused);
    hide();
    if (holdsFocus && m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    deleteLater();
}

void OverlayDialog::captureBackdrop(QWidget *host)
{
    // A window that is not on screen has nothing worth blurring.
    if (!host || !host->isVisible() || host->size().isEmpty()) {
        m_backdrop.clear();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        return;
    }
    if (paintUnderWay(host)) {
        // Opened from inside a paint: the picture is taken once that paint
        // is over.
        scheduleBackdrop();
        return;
    }
    m_backdropDue = false;
    m_backdrop.take(host, widgetsUnder(host), theme::overlayVeil);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

QList<QWidget *> OverlayDialog::widgetsUnder(QWidget *host)
{
    // The window's children below this dialog in the stack (the screens, the
    // dialogs opened before). Not this dialog, nor what is above it, nor the
    // bars, which show over every dialog.
    QList<QWidget *> under;
    for (QObject *child : host->children()) {
        if (child == this)
            break;
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isHidden() || w->isWindow() || qobject_cast<Snackbar *>(w))
            continue;
        // A dialog below that is still popping in is shown at its full size:
        // this dialog covers it from now on.
        if (auto *dialog = qobject_cast<OverlayDialog *>(w)) {
            if (dialog->isClosing())
                continue;
            if (dialog->isPoppingIn()) {
                dialog->m_popIn->stop();
                dialog->setCardScale(1.0);
            }
        }
        under.append(w);
    }
    return under;
}

void OverlayDialog::scheduleBackdrop()
{
    if (m_backdropDue)
        return;
    m_backdropDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_backdropDue || m_closing)
                return;
            m_backdropDue = false;
            captureBackdrop(parentWidget());
        },
        Qt::QueuedConnection);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The backdrop comes veiled; without one, the veil alone.
    if (const QPixmap &picture = m_backdrop.picture(); !picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), picture);
        return;
    }
    painter.fillRect(rect(), theme::overlayVeil);
}

void OverlayDialog::resizeEvent(QResizeEvent *)
{
    placeCard();
    // A picture of the window at another size would be stretched over this
    // one: the window is pictured again once it is laid out at its new size.
    if (!m_backdrop.takenAt().isEmpty() && m_backdrop.takenAt() != size())
        scheduleBackdrop();
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnBarrier = !(m_card && m_card->geometry().contains(event->position().toPoint()));
    event->accept();
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool outside = !(m_card && m_card->geometry().contains(event->position().toPoint()));
    const bool tapped = m_pressedOnBarrier && outside && event->button() == Qt::LeftButton;
    m_pressedOnBarrier = false;
    if (tapped && m_barrierDismissible)
        dismiss();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys stop here: nothing under a modal dialog reacts to them.
    event->accept();
    if (m_closing || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->isAutoRepeat())
            break;
        if (QWidget *button = dialogKeyButton(m_card, DialogKey::Accept))
            pressDialogButton(button);
        break;
    case Qt::Key_Escape:
        if (QWidget *button = dialogKeyButton(m_card, DialogKey::Cancel))
            pressDialogButton(button);
        else if (m_barrierDismissible)
            dismiss();
        break;
    default:
        break;
    }
}

void OverlayDialog::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    // Tab cycles within the dialog only.
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            chain.append(w);
    }
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : chain.size() - 1;
    else
        target = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::LayoutRequest)
        placeCard();
    return QWidget::eventFilter(watched, event);
}

// --- OverlayManager ----------------------------------------------------------

OverlayManager::OverlayManager(QObject *parent)
    : QObject(parent)
{
}

OverlayManager &OverlayManager::instance()
{
    // Lives as long as the application object; a later application gets a
    // fresh manager.
    static QPointer<OverlayManager> manager;
    if (!manager)
        manager = new OverlayManager(QCoreApplication::instance());
    return *manager;
}

void OverlayManager::setHost(QWidget *window)
{
    if (window == m_host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = window;
    if (m_host)
        m_host->installEventFilter(this);

    prune();
    for (const auto &dialog : std::as_const(m_dialogs))
        adopt(dialog);
    for (const auto &bar : std::as_const(m_queue))
        adopt(bar);
    if (m_current)
        adopt(m_current);
    restack();
}

QWidget *OverlayManager::host() const
{
    return effectiveHost();
}

QWidget *OverlayManager::effectiveHost() const
{
    if (m_host)
        return m_host;
    if (!m_standInHost) {
        // Never shown: overlays opened before the window exists, or without
        // one at all, still come to life and can be closed.
        m_standInHost = new QWidget;
        m_standInHost->setObjectName(QStringLiteral("overlayStandInHost"));
        m_standInHost->resize(1280, 800);
    }
    return m_standInHost;
}

void OverlayManager::adopt(QWidget *overlay)
{
    if (!overlay)
        return;
    QWidget *target = effectiveHost();
    if (overlay->parentWidget() == target)
        return;
    const bool wasShown = !overlay->isHidden();
    overlay->setParent(target);
    if (auto *dialog = qobject_cast<OverlayDialog *>(overlay))
        dialog->setGeometry(target->rect());
    if (auto *bar = qobject_cast<Snackbar *>(overlay))
        bar->relayout();
    if (wasShown)
        overlay->show();
}

void OverlayManager::restack()
{
    for (const auto &dialog : std::as_const(m_dialogs)) {
        if (dialog)
            dialog->raise();
    }
    if (m_current)
        m_current->raise();
}

void OverlayManager::prune()
{
    m_dialogs.removeAll(QPointer<OverlayDialog>());
    m_queue.removeAll(QPointer<Snackbar>());
}

QPointer<OverlayDialog> OverlayManager::openDialog(QWidget *card, bool barrierDismissible)
{
    QWidget *target = effectiveHost();
    auto *dialog = new OverlayDialog(card, barrierDismissible, target);
    dialog->setGeometry(target->rect());
    prune();
    m_dialogs.append(dialog);
    dialog->show();
    restack();
    dialog->setFocus(Qt::OtherFocusReason);
    // A dialog that goes with its window instead of being closed says so from
    // its own destructor, while it is still a whole dialog; by the time
    // QObject::destroyed() comes it is only a QWidget, and no pointer to it
    // may be read as a dialog any more.
    connect(dialog, &OverlayDialog::closed, this, [this, dialog] {
        const auto removed = m_dialogs.removeIf([dialog](const QPointer<OverlayDialog> &listed) {
            return listed.isNull() || listed.data() == dialog;
        });
        if (removed > 0)
            Q_EMIT dialogClosed();
    });
    Q_EMIT dialogOpened(dialog);
    return dialog;
}

void OverlayManager::closeDialog(const QPointer<OverlayDialog> &handle)
{
    if (!handle || handle->isClosing() || !m_dialogs.contains(handle))
        return;
    m_dialogs.removeAll(handle);
    prune();
    handle->markClosing();
    if (m_current)
        m_current->relayout();
    Q_EMIT dialogClosed();
}

QList<QPointer<OverlayDialog>> OverlayManager::openDialogs() const
{
    QList<QPointer<OverlayDialog>> open;
    for (const auto &dialog : m_dialogs) {
        if (dialog && !dialog->isClosing())
            open.append(dialog);
    }
    return open;
}

QPointer<Snackbar> OverlayManager::enqueueSnackbar(Snackbar *bar)
{
    if (!bar)
        return {};
    bar->hide();
    bar->setParent(effectiveHost());
    bar->setKeepClear(&snackbarKeepClear);
    m_queue.append(bar);
    connect(bar, &Snackbar::finished, this, [this, bar] { onSnackbarGone(bar); });
    connect(bar, &QObject::destroyed, this, [this] {
        // Gone with its window: move on to the next one once it is gone for good.
        QMetaObject::invokeMethod(this, &OverlayManager::showNextSnackbar, Qt::QueuedConnection);
    });
    showNextSnackbar();
    return bar;
}

void OverlayManager::closeSnackbar(const QPointer<Snackbar> &handle)
{
    if (!handle)
        return;
    if (handle == m_current) {
        handle->dismiss();
        return;
    }
    if (m_queue.removeAll(handle) > 0)
        handle->deleteLater();
}

QPointer<Snackbar> OverlayManager::currentSnackbar() const
{
    return m_current;
}

int OverlayManager::queuedSnackbars() const
{
    int count = 0;
    for (const auto &bar : m_queue) {
        if (bar)
            ++count;
    }
    return count;
}

void OverlayManager::setSnackbarDurationMs(int durationMs)
{
    m_snackbarDurationMs = qMax(1, durationMs);
}

void OverlayManager::showNextSnackbar()
{
    prune();
    if (m_current || m_queue.isEmpty())
        return;
    Snackbar *bar = m_queue.takeFirst();
    m_current = bar;
    adopt(bar);
    // The manager's duration is the longest a bar stays.
    bar->present(std::min(m_snackbarDurationMs, bar->stayMs().value_or(m_snackbarDurationMs)));
    restack();
    Q_EMIT snackbarShown(bar);
}

void OverlayManager::onSnackbarGone(Snackbar *bar)
{
    if (bar != m_current)
        return;
    m_current = nullptr;
    bar->hide();
    bar->deleteLater();
    showNextSnackbar();
}

bool OverlayManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
            for (const auto &dialog : std::as_const(m_dialogs)) {
                if (dialog)
                    dialog->setGeometry(m_host->rect());
            }
            if (m_current) {
                m_current->relayout();
                // Once more when the window's content is laid out at its new
                // size: the bar keeps clear of what moved.
                QMetaObject::invokeMethod(
                    this, [this] { if (m_current) m_current->relayout(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::ChildAdded: {
            // A screen added to the window later must not cover the overlays.
            auto *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && !qobject_cast<OverlayDialog *>(child) && !qobject_cast<Snackbar *>(child))
                QMetaObject::invokeMethod(this, &OverlayManager::restack, Qt::QueuedConnection);
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// A title row taller than this is no title row: the rest is the body.
constexpr int kMaxTitleRow = 96;

int titleRowBottomIn(const QLayout *layout);

// The bottom of the title row of `widget`, in its own coordinates: the first
// row of its layout, or the whole widget when it lays nothing out (a label,
// a button, a scroll area).
int titleRowBottomOf(const QWidget *widget)
{
    if (const QLayout *layout = widget->layout()) {
        const int bottom = titleRowBottomIn(layout);
        if (bottom >= 0)
            return bottom;
    }
    return widget->height() - 1;
}

// The bottom of the first row that `layout` shows, in the coordinates of the
// widget it lays out; -1 when it shows nothing. A row laid out side by side
// is a row as a whole; a column's first row is looked into, down to the
// innermost first row, so that content wrapped in a frame, a page or a
// column of its own is not taken for the title row.
int titleRowBottomIn(const QLayout *layout)
{
    if (const auto *box = qobject_cast<const QBoxLayout *>(layout);
        box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)) {
        return layout->geometry().isValid() ? layout->geometry().bottom() : -1;
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item || item->isEmpty() || item->spacerItem())
            continue;
        if (const QWidget *widget = item->widget())
            return widget->y() + titleRowBottomOf(widget);
        if (const QLayout *inner = item->layout()) {
            const int bottom = titleRowBottomIn(inner);
            if (bottom >= 0)
                return bottom;
            continue;
        }
        return item->geometry().bottom();
    }
    return -1;
}

} // namespace

QRect dialogTitleRow(const QWidget *card, const QWidget *window)
{
    if (!card || !window)
        return {};
    const QRect whole(card->mapTo(window, QPoint(0, 0)), card->size());
    const int bottom = titleRowBottomOf(card);
    const int height = std::clamp(bottom + 1, 0, std::min(card->height(), kMaxTitleRow));
    return QRect(whole.left(), whole.top(), whole.width(), height);
}

QList<QRect> snackbarKeepClear(const QWidget *window)
{
    QList<QRect> clear;
    if (!window)
        return clear;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->property(kKeepClearOfSnackbars).toBool() && w->isVisibleTo(window) && w->window() == window->window())
            clear << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        const OverlayDialog *dialog = it->data();
        if (!dialog || dialog->parentWidget() != window || !dialog->isVisible() || !dialog->card())
            continue;
        clear << dialogTitleRow(dialog->card(), window);
        break;
    }
    return clear;
}

} // namespace yard
