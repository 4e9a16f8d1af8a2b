#pragma once

#include "widgets/sidebar/collapsible_sidebar/collapsible_item.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace yard {

class CollapsibleContainer;
class CollapsibleItemSelection;
class CollapsibleItemWidget;

// The shell's side menu: a rounded panel at the left edge, 70 px collapsed
// (icons) or 270 px expanded (icons and titles), animated between the two and
// draggable to any width in between, after which it snaps by a quarter of the
// travel. It lays the owner's body out beside itself (77 px left margin) and
// draws the panel over it.
class CollapsibleSidebar : public QWidget
{
    Q_OBJECT
public:
    using Items = std::shared_ptr<std::vector<CollapsibleItem>>;

    static constexpr qreal collapsedWidth = 70;
    static constexpr qreal expandedWidth = 270;
    static constexpr int kMargin = 4;
    static QEasingCurve curve();

    CollapsibleSidebar(Items entries, QWidget *body, bool collapsed,
                       std::function<void(bool)> onCollapsedChanged, QWidget *parent = nullptr);
    ~CollapsibleSidebar() override;

    // The owner's wish; a value different from the last one animates there.
    void setCollapsed(bool collapsed);

    qreal currentWidth() const { return _currWidth; }
    bool isCollapsed() const { return _isCollapsed; }
    bool isAnimating() const;
    int selectedItemIndex() const { return _selectedItemIndex; }
    // The fraction of the travel the panel is open (0 collapsed, 1 expanded).
    qreal fraction() const { return (_currWidth - collapsedWidth) / _delta; }
    bool showsLogo() const;

    // A horizontal drag on the panel: one update per move, then the end.
    void _onHorizontalDragUpdate(qreal dx);
    void _onHorizontalDragEnd();

    // Selects an entry as a tap on it does (nothing when it is selected).
    void selectEntry(int index) { onEntryTapped(index); }
    // Asked before an entry is selected: false leaves the selection as it
    // is (the owner may select the entry later).
    std::function<bool(int index)> beforeSelect;

    CollapsibleItemWidget *entryRow(int index) const;
    CollapsibleItemWidget *toggleRow() const { return m_toggle; }
    QWidget *panel() const;
    CollapsibleItemSelection *selection() const { return m_selection; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _animateTo(qreal target);
    void onTick(qreal width);
    void onAnimationFinished();
    void onToggle();
    void onEntryTapped(int index);
    void relayout();
    void applyWidth();
    void placeHighlight();
    void watchForDrags(QWidget *widget);

    Items m_items;
    QPointer<QWidget> m_body;
    std::function<void(bool)> m_onCollapsedChanged;
    bool m_wantedCollapsed;

    qreal _currWidth = collapsedWidth;
    bool _isCollapsed = true;
    const qreal _delta = expandedWidth - collapsedWidth;
    const qreal _delta1By4 = _delta / 4;
    const qreal _delta3by4 = _delta * 3 / 4;
    int _selectedItemIndex = 0;

    QVariantAnimation *m_widthAnimation = nullptr;
    CollapsibleContainer *m_panel = nullptr;
    QLabel *m_avatarIcon = nullptr;
    QLabel *m_avatarLogo = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_entryArea = nullptr;
    CollapsibleItemSelection *m_selection = nullptr;
    std::vector<CollapsibleItemWidget *> m_rows;
    CollapsibleItemWidget *m_toggle = nullptr;
    QWidget *m_divider = nullptr;

    // Drag tracking over the panel and its rows.
    bool m_pressed = false;
    bool m_dragging = false;
    qreal m_lastX = 0;
    qreal m_pressX = 0;
};

} // namespace yard
