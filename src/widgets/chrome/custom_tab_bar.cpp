/*
 * Replaces the style's look of a tab bar with its own painting, while QTabBar still handles
 * clicks, the keyboard and the current index.
 */
#include "widgets/chrome/custom_tab_bar.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace yard {

CustomTabBar::CustomTabBar(const QStringList &tabs, QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("customTabBar"));
    setExpanding(true);
    setDrawBase(false);
    setFont(theme::font(theme::TextStyle::lead));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const QString &tab : tabs)
        addTab(tab);
}

// In a bar 400 wide with 4 tabs each gets at least 100, but one whose text needs 130 keeps 130.
// The lower bound of 1 avoids a division by zero when there are no tabs.
QSize CustomTabBar::tabSizeHint(int index) const
{
    const int tabs = qMax(1, count());
    const QSize base = QTabBar::tabSizeHint(index);
    return {qMax(base.width(), width() / tabs), 44};
}

void CustomTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    for (int i = 0; i < count(); ++i) {
        const QRect area = tabRect(i);
        const bool chosen = i == currentIndex();
        if (chosen) {
            QPainterPath path;
            path.addRoundedRect(QRectF(area).adjusted(4, 4, -4, -4), 10, 10);
            painter.fillPath(path, theme::lightPrimary);
        }
        // Set anew for each tab, since the painter keeps the pen of the tab before.
        painter.setPen(chosen ? theme::white : QColor(Qt::black));
        painter.drawText(area, Qt::AlignCenter, tabText(i));
    }
}

} // namespace yard
