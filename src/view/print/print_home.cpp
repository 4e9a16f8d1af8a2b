/*
 * Stacks the title "Print Tasks" and the tab panel in the container's body. The tab controller is
 * made first, because the panel takes it in its constructor; both are kept so that callers can
 * reach them.
 */
#include "view/print/print_home.h"

#include "view/print/print_tab_view.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

PrintHome::PrintHome(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printHome"));
    // The count matches the three tabs that PrintTabView lists, and 0 is the first of them.
    m_tabController = new TabController(3, 0, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    layout->addWidget(container);
    QWidget *body = container->body();
    body->setObjectName(QStringLiteral("printHomeBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Print Tasks"), body);
    title->setObjectName(QStringLiteral("printTasksTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    column->addWidget(title);
    m_tabView = new PrintTabView(m_tabController, body);
    column->addWidget(m_tabView, 1);
}

} // namespace yard
