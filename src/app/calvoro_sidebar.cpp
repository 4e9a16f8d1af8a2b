#include "app/calvoro_sidebar.h"

#include "app/global_init.h"
#include "controller/section_failure.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/launch.h"
#include "view/dashboard/dashboard_screen.h"
#include "view/inventory/inventory_screen.h"
#include "view/ocean_booking/ocean_booking_list.h"
#include "view/print/print_home.h"
#include "view/profile/profile_screen.h"
#include "view/scan_in_out/scan_in_out.h"
#include "view/schedule/schedule_view.h"
#include "view/street_turn/street_turn_request_screen.h"
#include "view/task_list/task_list.h"
#include "view/terminal/terminal_screen.h"
#include "view/yard/yard_view.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/sidebar/section_placeholder.h"
#include "widgets/theme.h"
#include "controller/update/update_controller.h"
#include "utils/picture_pages.h"
#include "platform/process_setup.h"
#include "utils/timings.h"
#include "utils/turn_queue.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

#include <cstring>
#include <utility>

namespace yard {


// --- ShellBody ---------------------------------------------------------------

// The old screen's picture fading out over the new screen's. It covers the
// new screen and paints every pixel of it, so the new screen is not painted
// on each frame of the fade: a frame draws the two pictures and builds
// nothing. Until the new screen's picture is taken it shows the old one
// alone. Where a screen paints nothing, the window's background shows.
class ScreenFade : public QWidget
{
public:
    explicit ScreenFade(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("shellBodyFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        m_under = QImage();
        m_opacity = 1.0;
        update();
    }
    const QImage &picture() const { return m_picture; }
    const QImage &under() const { return m_under; }
    // The new screen's picture, under the old one.
    void setUnder(const QImage &under)
    {
        m_under = under;
        update();
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        if (!m_under.isNull())
            p.drawImage(0, 0, m_under);
        if (m_picture.isNull())
            return;
        p.setOpacity(m_opacity);
        p.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
    QImage m_under;
    qreal m_opacity = 1.0;
};

ShellBody::ShellBody(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shellBody"));
    m_fade = new ScreenFade(this);
    m_fade->hide();
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setStartValue(1.0);
    m_fadeAnimation->setEndValue(0.0);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_fade->setOpacity(value.toReal()); });
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] {
        m_fade->hide();
        m_fade->setPicture(QImage());
        discardLeaving();
        m_restTimer->start(Timings::current().shellRestMs);
    });
    // The old screen and its pictures are gone and the new screen has read
    // its first replies: what they freed goes back to the system instead of
    // staying resident, kept for the next reply, while nothing reads.
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    connect(m_restTimer, &QTimer::timeout, this, [] { giveFreedMemoryBack(); });
}

void ShellBody::schedulePicture()
{
    // One piece of the pictures a turn, taking turns with the work of the
    // screens (a screen building itself in steps).
    if (m_pictureQueued)
        return;
    m_pictureQueued = true;
    nextTurn(this, [this, generation = m_pictureGeneration] {
        if (generation != m_pictureGeneration)
            return;
        m_pictureQueued = false;
        takeMoreOfPicture();
    });
}

void ShellBody::stopPicture()
{
    ++m_pictureGeneration;
    m_pictureQueued = false;
}

QImage ShellBody::fadingPicture() const
{
    return m_fade->isVisible() ? m_fade->picture() : QImage();
}

QImage ShellBody::arrivingPicture() const
{
    return m_fade->isVisible() ? m_fade->under() : QImage();
}

bool ShellBody::isFading() const
{
    return isTakingPicture() || m_nextPictureRows >= 0 || m_fadeAnimation->state() == QAbstractAnimation::Running;
}

bool ShellBody::isSettled() const
{
    return !isFading();
}

void ShellBody::show(QWidget *screen)
{
    stopPicture();
    m_restTimer->stop();
    m_picture = QImage();
    m_nextPicture = QImage();
    m_nextPictureRows = -1;
    // A screen still waiting for the old one's picture is never shown: this
    // one takes its place.
    if (QWidget *waiting = m_next) {
        m_next = nullptr;
        if (waiting != screen)
            waiting->deleteLater();
    }
    m_fadeAnimation->stop();
    m_fade->hide();
    m_fade->setPicture(QImage());
    discardLeaving();

    QWidget *old = m_screen;
    if (screen && old && Timings::current().shellFadeMs > 0 && old->isVisible() && isVisible()) {
        // Built now, shown once the old screen's picture is taken.
        m_next = screen;
        screen->setParent(this);
        place();
        m_pictureRows = -1;
        schedulePicture();
        return;
    }
    QImage picture;
    if (old && Timings::current().shellFadeMs > 0 && old->isVisible() && isVisible())
        picture = old->grab().toImage();
    swapTo(screen, std::move(picture));
}

void ShellBody::startPicture()
{
    const qreal dpr = m_screen->devicePixelRatioF();
    // Rows are filled as they are drawn, so the picture's memory is first
    // touched a band at a time too.
    m_picture = pictureOnOwnPages((QSizeF(m_screen->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(dpr);
    m_pictureRows = 0;
    schedulePicture();
}

void ShellBody::takeMoreOfPicture()
{
    if (m_nextPictureRows >= 0) {
        takeMoreOfNextPicture();
        return;
    }
    QWidget *old = m_screen;
    if (!m_next) {
        m_picture = QImage();
        return;
    }
    if (!old || !old->isVisible() || !isVisible()) {
        // Nothing left to picture: the change happens without a fade.
        QWidget *next = m_next;
        m_next = nullptr;
        swapTo(next, QImage());
        return;
    }
    if (m_pictureRows < 0) {
        // A turn of its own for the new screen's style and layout, before
        // the picture.
        m_next->ensurePolished();
        if (QLayout *layout = m_next->layout())
            layout->activate();
        startPicture();
        return;
    }
    const qreal dpr = m_picture.devicePixelRatio();
    if (m_picture.size() != (QSizeF(old->size()) * dpr).toSize()) {
        // The old screen changed size meanwhile: its picture starts again.
        startPicture();
        return;
    }
    if (m_pictureRows >= old->height()) {
        // The picture is complete: the change has a turn of its own.
        QWidget *next = m_next;
        m_next = nullptr;
        swapTo(next, std::exchange(m_picture, QImage()));
        return;
    }
    renderBands(old, m_picture, m_pictureRows);
    schedulePicture();
}

void ShellBody::renderBands(QWidget *screen, QImage &picture, int &rows)
{
    // Bands as QWidget::grab renders the whole: the window's background where
    // the screen paints one, over transparency elsewhere.
    constexpr int kBandRows = 32;
    const QWidget::RenderFlags flags =
        QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask;
    const qreal dpr = picture.devicePixelRatio();
    QElapsedTimer spent;
    spent.start();
    while (rows < screen->height()) {
        const QRect band(0, rows, screen->width(), qMin(kBandRows, screen->height() - rows));
        const int firstLine = qFloor(band.top() * dpr);
        const int endLine = qMin(picture.height(), qCeil((band.bottom() + 1) * dpr));
        for (int line = firstLine; line < endLine; ++line)
            std::memset(picture.scanLine(line), 0, std::size_t(picture.bytesPerLine()));
        screen->render(&picture, band.topLeft(), QRegion(band), flags);
        rows = band.bottom() + 1;
        if (spent.elapsed() >= Timings::current().shellPictureSliceMs)
            break;
    }
}

void ShellBody::takeMoreOfNextPicture()
{
    QWidget *screen = m_screen;
    if (!screen || !screen->isVisible() || !isVisible() || !m_fade->isVisible()) {
        // Nothing to picture: the old screen fades out over the live one.
        m_nextPicture = QImage();
        m_nextPictureRows = -1;
        startFade();
        return;
    }
    const qreal dpr = screen->devicePixelRatioF();
    const QSize size = (QSizeF(screen->size()) * dpr).toSize();
    if (m_nextPicture.size() != size) {
        // First, or the screen changed size meanwhile: its picture starts again.
        m_nextPicture = pictureOnOwnPages(size, QImage::Format_ARGB32_Premultiplied);
        m_nextPicture.setDevicePixelRatio(dpr);
        m_nextPictureRows = 0;
    }
    if (m_nextPictureRows >= screen->height()) {
        m_nextPictureRows = -1;
        m_fade->setUnder(std::exchange(m_nextPicture, QImage()));
        startFade();
        return;
    }
    renderBands(screen, m_nextPicture, m_nextPictureRows);
    schedulePicture();
}

void ShellBody::startFade()
{
    m_fadeAnimation->setDuration(Timings::current().shellFadeMs);
    m_fadeAnimation->start();
}

void ShellBody::swapTo(QWidget *screen, QImage picture)
{
    QWidget *old = m_screen;
    m_screen = screen;
    if (screen) {
        screen->setParent(this);
        place();
        screen->show();
    }
    if (old) {
        old->hide();
        if (picture.isNull()) {
            old->deleteLater();
            m_restTimer->start(Timings::current().shellRestMs);
        } else {
            m_leaving = old;
        }
    }
    if (!picture.isNull()) {
        // The old screen's picture covers the new screen while the new
        // screen's picture is taken, a band a turn; then the fade runs.
        m_fade->setGeometry(screen ? screen->geometry() : rect());
        m_fade->setPicture(picture);
        m_fade->show();
        m_fade->raise();
        m_nextPicture = QImage();
        m_nextPictureRows = 0;
        schedulePicture();
    }
}

void ShellBody::discardLeaving()
{
    if (QWidget *leaving = m_leaving) {
        m_leaving = nullptr;
        leaving->deleteLater();
    }
}

void ShellBody::setShellGeometry(int shellWidth, bool expanded)
{
    m_shellWidth = shellWidth;
    m_expanded = expanded;
    place();
}

void ShellBody::setBottomReserve(int height)
{
    if (m_bottomReserve == height)
        return;
    m_bottomReserve = height;
    place();
}

void ShellBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ShellBody::place()
{
    // Right-aligned: the window's width less the expanded panel's room, never
    // more than the space right of the sidebar's strip.
    const int wanted = m_expanded ? m_shellWidth - CalvoroSidebar::kExpandedBodyInset : m_shellWidth;
    const int w = qMax(0, qMin(wanted, width()));
    const QRect area(width() - w, 0, w, qMax(0, height() - m_bottomReserve));
    for (QWidget *screen : {m_screen.data(), m_next.data()}) {
        if (screen)
            screen->setGeometry(area);
    }
    if (m_screen && m_fade->isVisible())
        m_fade->setGeometry(m_screen->geometry());
}

// --- UpdatePendingButton -----------------------------------------------------

UpdatePendingButton::UpdatePendingButton(QWidget *parent)
    : QPushButton(QStringLiteral("UPDATE PENDING"), parent)
{
    setObjectName(QStringLiteral("updatePendingButton"));
    setToolTip(QStringLiteral("Update Available"));
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(theme::TextStyle::leadStrong));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(theme::updateShadow);
    shadow->setBlurRadius(14);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

QSize UpdatePendingButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return {textWidth + 22 + 8 + 2 * 18, 40};
}

void UpdatePendingButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, theme::updateOrange);
    fill.setColorAt(1, theme::updateDeepOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
    if (isDown()) {
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
    }

    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    const int iconSize = 22;
    const int total = iconSize + 8 + textWidth;
    int x = (width() - total) / 2;
    p.setPen(theme::white);
    p.setFont(theme::iconFont(iconSize));
    p.drawText(QRect(x, 0, iconSize, height()), Qt::AlignCenter, QStringLiteral("system_update"));
    x += iconSize + 8;
    p.setFont(font());
    p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// --- CalvoroSidebar ----------------------------------------------------------

namespace {

// Tells the sections that the operator left the section titled `left` once
// `leaving`, the screen it showed, is gone (after its fade, before the
// memory it freed goes back at rest), unless the operator came back to it
// meanwhile.
void tellSectionLeftOnceGone(const QString &left, QWidget *leaving)
{
    const auto tell = [left] {
        if (shownSection() != left)
            tellSectionLeft(left);
    };
    if (leaving)
        QObject::connect(leaving, &QObject::destroyed, tell);
    else
        tell();
}

} // namespace

CalvoroSidebar::CalvoroSidebar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calvoroSidebar"));
    // The sections look up the controllers that need a signed-in operator.
    GlobalInit::initAfterLogin();

    _items = std::make_shared<std::vector<CollapsibleItem>>(_generateItems());
    _currentScreen = [](QWidget *parent) { return new DashboardScreen(parent); };

    m_body = new ShellBody;
    m_sidebar = new CollapsibleSidebar(_items, m_body, _collapsed, [this](bool collapsed) { onCollapsedChanged(collapsed); }, this);
    // A screen with work of its own (unsaved moves) may ask before it is
    // left for another section; the entry is selected once it agreed.
    m_sidebar->beforeSelect = [sidebar = QPointer<CollapsibleSidebar>(m_sidebar)](int index) {
        return SidebarController::to().mayLeaveNow([sidebar, index] {
            if (sidebar)
                sidebar->selectEntry(index);
        });
    };
    m_body->show(_currentScreen(m_body));

    m_update = new UpdatePendingButton(this);
    connect(m_update, &QPushButton::clicked, this, [] {
        launch(UpdateController::instance().checkAgainAfterPostponement(),
               QStringLiteral("update check from the shell"));
    });

    m_snack = new QLabel(this);
    m_snack->setObjectName(QStringLiteral("shellSnackbar"));
    m_snack->setTextFormat(Qt::PlainText);
    m_snack->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_snack->hide();
    m_snackTimer = new QTimer(this);
    m_snackTimer->setObjectName(QStringLiteral("shellSnackbarTimer"));
    m_snackTimer->setSingleShot(true);
    connect(m_snackTimer, &QTimer::timeout, m_snack, &QWidget::hide);

    SidebarController &nav = SidebarController::to();
    m_stackNotifier = nav.stackRevision.addNotifier([this] {
        if (!m_switching)
            showTop();
    });
    m_updateNotifier = UpdateController::instance().updateSkipped.addNotifier([this] { updateButtonVisibility(); });
    // A section chosen from elsewhere (a booking badge opens the Yard) is
    // selected as a tap on its entry would.
    m_selecting = true;
    nav.selectedIndex = 0;
    setShownSection(QStringLiteral("Dashboard"));
    m_selecting = false;
    m_sectionNotifier = nav.selectedIndex.addNotifier([this] {
        const int index = SidebarController::to().selectedIndex.value();
        if (!m_selecting && index != m_sidebar->selectedItemIndex())
            m_sidebar->selectEntry(index);
    });
    updateButtonVisibility();
    // A stack left from before (there should be none) shows its top.
    if (!nav.screenStack.isEmpty())
        showTop();
}

CalvoroSidebar::~CalvoroSidebar() = default;

std::vector<CollapsibleItem> CalvoroSidebar::_generateItems()
{
    auto entry = [this](QString label, QString icon, SidebarController::ScreenFactory factory, QString longPress) {
        CollapsibleItem item;
        item.label = std::move(label);
        item.icon = std::move(icon);
        item.onSelect = [this, factory] { selectSection(factory); };
        if (!longPress.isNull())
            item.onLongPress = [this, longPress] { showSnack(longPress); };
        return item;
    };
    std::vector<CollapsibleItem> items;
    items.push_back(entry(QStringLiteral("Dashboard"), QStringLiteral("dashboard"), [](QWidget *parent) { return new DashboardScreen(parent); }, QStringLiteral("Dashboard")));
    items.push_back(entry(QStringLiteral("Task List"), QStringLiteral("list_alt"), [](QWidget *parent) { return new TaskList(parent); }, QStringLiteral("Task List")));
    items.push_back(entry(QStringLiteral("Yard"), QStringLiteral("precision_manufacturing"),
                          [](QWidget *parent) {
                              return new YardView([](QWidget *under) { return new StreetTurnRequestScreen(under); }, parent);
                          }, QStringLiteral("Yard")));
    items.push_back(entry(QStringLiteral("Yard Placement"), QStringLiteral("edit_location_alt"), [](QWidget *parent) { return new YardPlacementView(parent); }, QStringLiteral("Yard Placement")));
    items.push_back(entry(QStringLiteral("Planning"), QStringLiteral("event_note"), [](QWidget *parent) { return new OceanBookingList(parent); }, QStringLiteral("Planning")));
    items.push_back(entry(QStringLiteral("Scan In/Out"), QStringLiteral("qr_code_scanner"), [](QWidget *parent) { return new ScanInOut(parent); }, QString()));
    CollapsibleItem print = entry(QStringLiteral("Print & Label"), QStringLiteral("print"), [](QWidget *parent) { return new PrintHome(parent); }, QStringLiteral("Print & Label"));
    print.onSelect = [this] {
        // A leftover inbound-print search is cleared so the print screen
        // opens on the whole list.
        if (auto *tasks = Registry::instance().find<TaskListController>()) {
            if (!tasks->inboundPrint.search.value().isEmpty()) {
                tasks->inboundPrint.search = QString();
                tasks->inboundPrint.searchChanged(QString());
            }
        }
        selectSection([](QWidget *parent) { return new PrintHome(parent); });
    };
    items.push_back(std::move(print));
    items.push_back(entry(QStringLiteral("Terminal Operations"), QStringLiteral("local_shipping"), [](QWidget *parent) { return new TerminalScreen(parent); }, QStringLiteral("Terminal Operations")));
    items.push_back(entry(QStringLiteral("Schedule"), QStringLiteral("schedule"), [](QWidget *parent) { return new ScheduleView(parent); }, QStringLiteral("Schedule")));
    items.push_back(entry(QStringLiteral("Inventory"), QStringLiteral("inventory_2"), [](QWidget *parent) { return new InventoryScreen(parent); }, QStringLiteral("inventory")));
    items.push_back(entry(QStringLiteral("Profile"), QStringLiteral("account_circle"), [](QWidget *parent) { return new ProfileScreen(parent); }, QStringLiteral("Logout")));
    items.front().isSelected = true;
    Q_ASSERT(items[kYardSection].label == QLatin1String("Yard"));
    // Every choice of a section is told to the navigation as its place.
    for (int i = 0; i < int(items.size()); ++i) {
        items[i].onSelect = [this, i, title = items[i].label, select = std::move(items[i].onSelect)] {
            const QString left = shownSection();
            QPointer<QWidget> leaving = shownScreen();
            m_selecting = true;
            SidebarController::to().selectedIndex = i;
            setShownSection(title);
            m_selecting = false;
            if (select)
                select();
            if (!left.isEmpty() && left != title)
                tellSectionLeftOnceGone(left, leaving);
        };
    }
    return items;
}

void CalvoroSidebar::selectSection(SidebarController::ScreenFactory factory)
{
    _currentScreen = std::move(factory);
    SidebarController &nav = SidebarController::to();
    if (!nav.screenStack.isEmpty()) {
        m_switching = true;
        nav.resetStack();
        m_switching = false;
    }
    showTop();
}

QWidget *CalvoroSidebar::shownScreen() const
{
    return m_body->screen();
}

void CalvoroSidebar::showTop()
{
    const auto &stack = SidebarController::to().screenStack;
    const SidebarController::ScreenFactory &factory = stack.isEmpty() ? _currentScreen : stack.last();
    m_body->show(factory ? factory(m_body) : nullptr);
    m_update->raise();
    m_snack->raise();
}

void CalvoroSidebar::onCollapsedChanged(bool collapsed)
{
    _collapsed = collapsed;
    qInfo().noquote() << (collapsed ? "true" : "false");
    m_sidebar->setCollapsed(collapsed);
    m_body->setShellGeometry(width(), !_collapsed);
}

void CalvoroSidebar::showSnack(const QString &text)
{
    m_snack->setText(text);
    m_snack->show();
    m_snack->raise();
    placeOverlays();
    m_snackTimer->start(Timings::current().shellSnackMs);
}

void CalvoroSidebar::updateButtonVisibility()
{
    const bool shown = UpdateController::instance().updateSkipped.value();
    m_update->setVisible(shown);
    // The button floats in a band of its own below the screen, so it covers
    // no control and no row of it.
    m_body->setBottomReserve(shown ? kUpdateBandHeight : 0);
    placeOverlays();
}

void CalvoroSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sidebar->setGeometry(rect());
    m_body->setShellGeometry(width(), !_collapsed);
    placeOverlays();
}

void CalvoroSidebar::placeOverlays()
{
    const QSize hint = m_update->sizeHint();
    const int bandTop = height() - CollapsibleSidebar::kMargin - kUpdateBandHeight;
    m_update->setGeometry((width() - hint.width()) / 2, bandTop + (kUpdateBandHeight - hint.height()) / 2,
                          hint.width(), hint.height());
    m_update->raise();
    if (m_snack->isVisible()) {
        const int left = qRound(1.1 * CollapsibleSidebar::collapsedWidth) + 12;
        m_snack->setGeometry(left, height() - 56, qMax(0, width() - left - 12), 48);
        m_snack->raise();
    }
}

} // namespace yard
