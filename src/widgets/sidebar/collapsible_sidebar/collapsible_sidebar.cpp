/*
 * Builds the side menu and keeps its layout in step with one number, _currWidth. Animation ticks,
 * drags and resizes all end in applyWidth(), which places every part of the panel from that width
 * and the widget's height. _isCollapsed holds the state aimed at or last settled on, while
 * m_wantedCollapsed holds the last wish, against which setCollapsed() compares. Mouse events reach
 * the drag code through an event filter on the panel and its descendants, so a drag may begin on a
 * row and take the press away from it. A tap on an entry runs the owner's callbacks first and
 * moves the selection afterwards.
 */
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_motion.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScroller>
#include <QStyle>
#include <QVariantAnimation>

#include <cmath>

namespace yard {


namespace {

constexpr int kAvatarTop = 10;
constexpr int kAvatarHeight = 40;
constexpr int kAvatarGap = 20;
constexpr int kDividerIndent = 5;

QPixmap logoPixmap(int height)
{
    theme::initResources();
    const QPixmap logo = QPixmap::fromImage(theme::bundledImage(theme::logoImagePath));
    if (logo.isNull())
        return {};
    // Twice the wanted height, matched by the device pixel ratio of 2 set in the constructor: a
    // request for 32 gives 64 pixels shown 32 high, which stays sharp on dense screens.
    return logo.scaledToHeight(height * 2, Qt::SmoothTransformation);
}

// The small application icon: the logo's emblem, without the word mark.
QPixmap smallIconPixmap(int height)
{
    theme::initResources();
    const QPixmap logo = QPixmap::fromImage(theme::bundledImage(theme::logoImagePath));
    if (logo.isNull())
        return {};
    const int side = logo.height();
    // Takes the left part, nine tenths as wide as the logo is high. A logo 100 pixels high gives a
    // 90 by 100 crop, scaled to 72 by 80 for a height of 40 and shown as 36 by 40.
    return logo.copy(0, 0, side * 9 / 10, side).scaledToHeight(height * 2, Qt::SmoothTransformation);
}

} // namespace

QEasingCurve CollapsibleSidebar::curve()
{
    return collapsible_motion::curve();
}

// Entries must not be null, since the list is read at once; the body may be. Rows are matched to
// entries by index from here on, and the panel starts at the collapsed width whatever state is
// asked for.
CollapsibleSidebar::CollapsibleSidebar(Items entries, QWidget *body, bool collapsed,
                                       std::function<void(bool)> onCollapsedChanged, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(entries))
    , m_body(body)
    , m_onCollapsedChanged(std::move(onCollapsedChanged))
    , m_wantedCollapsed(collapsed)
{
    setObjectName(QStringLiteral("collapsibleSidebar"));
    if (m_body)
        m_body->setParent(this);

    m_panel = new CollapsibleContainer(this);

    m_avatarIcon = new QLabel(m_panel);
    m_avatarIcon->setObjectName(QStringLiteral("sidebarIcon"));
    QPixmap icon = smallIconPixmap(kAvatarHeight);
    icon.setDevicePixelRatio(2);
    m_avatarIcon->setPixmap(icon);
    m_avatarLogo = new QLabel(m_panel);
    m_avatarLogo->setObjectName(QStringLiteral("sidebarLogo"));
    m_avatarLogo->setScaledContents(true);
    QPixmap logo = logoPixmap(32);
    logo.setDevicePixelRatio(2);
    m_avatarLogo->setPixmap(logo);
    m_avatarLogo->hide();

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("sidebarEntries"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // applyWidth() sizes the entry column itself, so the scroll area must not resize it.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_entryArea = new QWidget;
    m_entryArea->setObjectName(QStringLiteral("sidebarEntryColumn"));
    m_entryArea->setAttribute(Qt::WA_TranslucentBackground);
    m_selection = new CollapsibleItemSelection(m_entryArea);
    const QFont entryFont = theme::font(theme::TextStyle::subtitleStrong);
    for (int i = 0; i < int(m_items->size()); ++i) {
        const CollapsibleItem &item = (*m_items)[i];
        auto *row = new CollapsibleItemWidget(item.icon, item.label, entryFont, m_entryArea);
        row->setObjectName(QStringLiteral("sidebarEntry%1").arg(i));
        row->setProperty("label", item.label);
        row->setHasLongPress(bool(item.onLongPress));
        connect(row, &CollapsibleItemWidget::tapped, this, [this, i] { onEntryTapped(i); });
        // The action is looked up in the shared list when the press fires, while whether the row
        // has a long press at all is settled here. A long press does not change the selection.
        connect(row, &CollapsibleItemWidget::longPressed, this, [this, i] {
            if (i < int(m_items->size()) && (*m_items)[i].onLongPress)
                (*m_items)[i].onLongPress();
        });
        m_rows.push_back(row);
    }
    m_scroll->setWidget(m_entryArea);
    connect(m_selection, &CollapsibleItemSelection::offsetChanged, this, [this] { placeHighlight(); });
    // Only touch scrolls the entries this way; mouse drags are left to the event filter, which
    // uses them for the width.
    QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);

    m_divider = new QWidget(m_panel);
    m_divider->setObjectName(QStringLiteral("sidebarDivider"));
    m_divider->setAutoFillBackground(true);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, theme::sidebarSlate);
    m_divider->setPalette(dividerPalette);

    m_toggle = new CollapsibleItemWidget(QStringLiteral("chevron_right"), QStringLiteral("Collapse"), theme::font(theme::TextStyle::lead), m_panel);
    m_toggle->setObjectName(QStringLiteral("sidebarToggle"));
    connect(m_toggle, &CollapsibleItemWidget::tapped, this, &CollapsibleSidebar::onToggle);

    m_widthAnimation = new QVariantAnimation(this);
    m_widthAnimation->setEasingCurve(curve());
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { onTick(v.toReal()); });
    connect(m_widthAnimation, &QVariantAnimation::finished, this, &CollapsibleSidebar::onAnimationFinished);

    // Start: the selected entry, then the owner's collapsed state.
    _selectedItemIndex = 0;
    // The first flagged entry wins. With none flagged, index 0 gets the highlight while its flag
    // stays false, so a tap on it still runs its action.
    for (int i = 0; i < int(m_items->size()); ++i) {
        if ((*m_items)[i].isSelected) {
            _selectedItemIndex = i;
            break;
        }
    }
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rows[i]->setSelected(i == _selectedItemIndex);
    m_selection->setTargetOffset(_selectedItemIndex * CollapsibleItemWidget::kHeight);

    // Set before _animateTo() so that onAnimationFinished() sees no change and the owner gets no
    // callback during construction. An expanded start opens from 70 to 270; a collapsed one is
    // already at its target and finishes at once.
    _isCollapsed = collapsed;
    _currWidth = collapsedWidth;
    watchForDrags(m_panel);
    applyWidth();
    _animateTo(_isCollapsed ? collapsedWidth : expandedWidth);
}

CollapsibleSidebar::~CollapsibleSidebar()
{
    // The animation is a child object, destroyed only after this class's members are gone, so it
    // must not tick in between.
    m_widthAnimation->stop();
}

// Filters the widget and its descendants at any depth. Calling it again for the same widget is
// harmless, as Qt keeps a filter object installed once.
void CollapsibleSidebar::watchForDrags(QWidget *widget)
{
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

QWidget *CollapsibleSidebar::panel() const
{
    return m_panel;
}

CollapsibleItemWidget *CollapsibleSidebar::entryRow(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[index] : nullptr;
}

bool CollapsibleSidebar::isAnimating() const
{
    return m_widthAnimation->state() == QAbstractAnimation::Running;
}

bool CollapsibleSidebar::showsLogo() const
{
    const qreal f = fraction();
    // 0.95 of the travel is a width of 70 + 190 = 260. When closing, _isCollapsed turns true up
    // front, so the logo gives way to the icon at the first tick. applyWidth() uses the same test,
    // and the two must agree.
    return !_isCollapsed && f >= 0.95;
}

void CollapsibleSidebar::setCollapsed(bool collapsed)
{
    // Compared with the last wish, not with the current width. onToggle() updates the wish before
    // it calls the owner, so an owner that echoes the new value back here starts no second
    // animation.
    if (collapsed == m_wantedCollapsed)
        return;
    m_wantedCollapsed = collapsed;
    // Set ahead of the animation, so its end finds nothing changed and does not report the owner's
    // own wish back.
    _isCollapsed = collapsed;
    _animateTo(collapsed ? collapsedWidth : expandedWidth);
}

void CollapsibleSidebar::_animateTo(qreal target)
{
    m_widthAnimation->stop();
    // With animations off or the width already there, the same two steps run directly, so callers
    // get the final layout before this returns.
    if (Timings::current().sidebarAnimationMs <= 0 || qFuzzyCompare(_currWidth, target)) {
        onTick(target);
        onAnimationFinished();
        return;
    }
    m_widthAnimation->setDuration(Timings::current().sidebarAnimationMs);
    // Starting from the current width lets a change of direction halfway continue without a jump.
    m_widthAnimation->setStartValue(_currWidth);
    m_widthAnimation->setEndValue(target);
    m_widthAnimation->start();
}

void CollapsibleSidebar::onTick(qreal width)
{
    _currWidth = width;
    applyWidth();
}

void CollapsibleSidebar::onAnimationFinished()
{
    // The state is read from the width reached. It differs from _isCollapsed after a drag that
    // snapped to the other side, since the drag leaves the flag alone until the panel arrives; the
    // owner is told here.
    const bool collapsed = qFuzzyCompare(_currWidth, collapsedWidth);
    if (collapsed != _isCollapsed) {
        _isCollapsed = collapsed;
        if (m_onCollapsedChanged)
            m_onCollapsedChanged(collapsed);
    }
    // Laid out again because the choice between icon and logo also depends on _isCollapsed, which
    // may just have changed at an unchanged width.
    applyWidth();
}

void CollapsibleSidebar::onToggle()
{
    _isCollapsed = !_isCollapsed;
    m_wantedCollapsed = _isCollapsed;
    if (m_onCollapsedChanged)
        m_onCollapsedChanged(_isCollapsed);
    _animateTo(_isCollapsed ? collapsedWidth : expandedWidth);
}

void CollapsibleSidebar::onEntryTapped(int index)
{
    if (index < 0 || index >= int(m_items->size()))
        return;
    CollapsibleItem &item = (*m_items)[index];
    if (item.isSelected)
        return;
    // The callbacks below belong to the owner and may destroy this sidebar, so each is followed by
    // a check of this pointer before a member is touched.
    QPointer<CollapsibleSidebar> self(this);
    if (beforeSelect && !beforeSelect(index))
        return;
    // The pointer is tested first, as m_items is gone with the sidebar. The index is tested again
    // because the callback could have changed the list.
    if (!self || index >= int(m_items->size()))
        return;
    // The action may rebuild the owner's body; the entries stay ours.
    if (item.onSelect)
        item.onSelect();
    if (!self)
        return;
    // Flags change only after the action has run, so during onSelect the previous entry is still
    // the selected one.
    item.isSelected = true;
    // The comparison with index matters when the highlighted entry was not flagged: without it,
    // the flag just set would be cleared again.
    if (_selectedItemIndex >= 0 && _selectedItemIndex < int(m_items->size()) && _selectedItemIndex != index)
        (*m_items)[_selectedItemIndex].isSelected = false;
    _selectedItemIndex = index;
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rows[i]->setSelected((*m_items)[i].isSelected);
    m_selection->setTargetOffset(index * CollapsibleItemWidget::kHeight);
}

void CollapsibleSidebar::_onHorizontalDragUpdate(qreal dx)
{
    // In a right-to-left layout a move to the left widens the panel.
    if (layoutDirection() == Qt::RightToLeft)
        dx = -dx;
    // A running animation would overwrite the dragged width at its next tick.
    m_widthAnimation->stop();
    // Clamping yields the exact end widths, which _onHorizontalDragEnd() relies on to recognise a
    // drag that went all the way.
    const qreal width = std::clamp(_currWidth + dx, collapsedWidth, expandedWidth);
    _currWidth = width;
    applyWidth();
}

void CollapsibleSidebar::_onHorizontalDragEnd()
{
    if (qFuzzyCompare(_currWidth, expandedWidth)) {
        // Both flags are set before the owner is called, so a setCollapsed() from the callback
        // with the same value does nothing.
        _isCollapsed = false;
        m_wantedCollapsed = false;
        if (m_onCollapsedChanged)
            m_onCollapsedChanged(false);
        applyWidth();
        return;
    }
    if (qFuzzyCompare(_currWidth, collapsedWidth)) {
        _isCollapsed = true;
        m_wantedCollapsed = true;
        if (m_onCollapsedChanged)
            m_onCollapsedChanged(true);
        applyWidth();
        return;
    }
    // A quarter of the 200 px travel decides, counted from the side the panel was on. From
    // collapsed, more than 50 px open (wider than 120) expands it; from expanded, it must stay
    // more than 150 px open (wider than 220) or it collapses.
    const qreal threshold = _isCollapsed ? _delta1By4 : _delta3by4;
    _animateTo(_currWidth - collapsedWidth > threshold ? expandedWidth : collapsedWidth);
}

bool CollapsibleSidebar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        auto *child = static_cast<QChildEvent *>(event)->child();
        // Widgets added to the panel later are watched too, so a drag can begin on them.
        if (child->isWidgetType())
            watchForDrags(static_cast<QWidget *>(child));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            // The press is only noted and still goes on to the row, as it may turn out to be a
            // tap.
            m_pressed = true;
            m_dragging = false;
            m_pressX = m_lastX = me->globalPosition().x();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton))
            break;
        const qreal x = me->globalPosition().x();
        if (!m_dragging && std::abs(x - m_pressX) >= QApplication::startDragDistance()) {
            m_dragging = true;
            // Counting from the press makes up for the distance spent on the threshold: a press at
            // 100 whose first far enough move is at 112 widens the panel by 12 at once.
            m_lastX = m_pressX;
            // Otherwise a long-press timer already running would fire in the middle of the drag.
            for (auto *row : m_rows)
                row->cancelPress();
            m_toggle->cancelPress();
        }
        if (m_dragging) {
            _onHorizontalDragUpdate(x - m_lastX);
            m_lastX = x;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        const bool wasDragging = m_dragging;
        m_pressed = false;
        m_dragging = false;
        // The release that ends a drag is swallowed here; any other goes on to the row, which
        // decides whether it is a tap.
        if (wasDragging) {
            _onHorizontalDragEnd();
            return true;
        }
        break;
    }
    default:
        break;
    }
    Q_UNUSED(watched);
    return QWidget::eventFilter(watched, event);
}

void CollapsibleSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CollapsibleSidebar::relayout()
{
    if (m_body) {
        // 1.1 times 70 is 77, a fixed margin: the body keeps its place while the panel opens over
        // it.
        const int left = qRound(1.1 * collapsedWidth);
        m_body->setGeometry(left, 0, qMax(0, width() - left), height());
        m_body->lower();
    }
    applyWidth();
}

void CollapsibleSidebar::placeHighlight()
{
    const QRect highlight(0, m_selection->currentOffset(), m_entryArea->width(), CollapsibleItemWidget::kHeight);
    for (CollapsibleItemWidget *row : m_rows)
        row->setHighlight(highlight.translated(0, -row->y()).intersected(row->rect()));
}

// Can be called at any time and as often as needed, since it derives everything from _currWidth,
// _isCollapsed and the height. The inner width is 250 for an open panel and 50 for a collapsed
// one.
void CollapsibleSidebar::applyWidth()
{
    const int panelWidth = qRound(_currWidth);
    const int panelHeight = qMax(0, height() - 2 * kMargin);
    m_panel->setGeometry(kMargin, kMargin, panelWidth, panelHeight);
    m_panel->raise();

    const qreal f = std::clamp(fraction(), 0.0, 1.0);
    const int pad = CollapsibleContainer::kPadding;
    const int inner = qMax(0, panelWidth - 2 * pad);

    // Avatar: the small icon until the panel is nearly open, then the logo.
    const bool logo = !_isCollapsed && f >= 0.95;
    m_avatarIcon->setVisible(!logo);
    m_avatarLogo->setVisible(logo);
    m_avatarIcon->setGeometry(pad + 5, pad + kAvatarTop, 40, kAvatarHeight);
    if (logo) {
        const qreal h = 32 * f;
        const QSize logoSize = m_avatarLogo->pixmap().deviceIndependentSize().toSize();
        // The logo keeps the picture's proportions, growing from 30.4 to 32 high over the last
        // twentieth of the travel. Without a picture the height is 0, and a 4 to 1 box avoids the
        // division.
        const qreal w = logoSize.height() > 0 ? h * logoSize.width() / logoSize.height() : h * 4;
        m_avatarLogo->setGeometry(pad + 5, pad + kAvatarTop + qRound((kAvatarHeight - h) / 2), qRound(w), qRound(h));
    }

    // The entries start at 10 + 10 + 40 + 20 = 80, and the toggle is placed from the bottom up. In
    // a panel 600 high the toggle is at 541, the divider at 540, and the entries get the 460
    // between.
    const int entriesTop = pad + kAvatarTop + kAvatarHeight + kAvatarGap;
    const int toggleHeight = CollapsibleItemWidget::kHeight;
    const int bottom = panelHeight - pad;
    const int toggleTop = bottom - toggleHeight;
    const int dividerTop = toggleTop - 1;
    m_scroll->setGeometry(pad, entriesTop, inner, qMax(0, dividerTop - entriesTop));
    const int rowsHeight = int(m_rows.size()) * CollapsibleItemWidget::kHeight;
    m_entryArea->resize(inner, rowsHeight);
    // Spans all the rows, as the highlight moves inside this widget, and is kept beneath them so
    // their text stays on top.
    m_selection->setGeometry(0, 0, inner, rowsHeight);
    m_selection->lower();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        m_rows[i]->setGeometry(0, i * CollapsibleItemWidget::kHeight, inner, CollapsibleItemWidget::kHeight);
        m_rows[i]->setFraction(f);
    }
    // Must follow the loop above, because each share is cut to the row's new geometry.
    placeHighlight();
    m_divider->setGeometry(pad + kDividerIndent, dividerTop, qMax(0, inner - 2 * kDividerIndent), 1);
    m_toggle->setGeometry(pad, toggleTop, inner, toggleHeight);
    m_toggle->setFraction(f);
    // The chevron points right when collapsed and has turned half a circle, to the left, when
    // expanded.
    m_toggle->setIconRotation(-180.0 * f);
}

} // namespace yard
