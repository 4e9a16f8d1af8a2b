#include "view/task_list/inbound/transload_screen.h"

#include "widgets/chrome/customized_app_bar.h"
#include "widgets/sidebar/section_placeholder.h"

#include <QLabel>

#include <QVBoxLayout>

namespace yard {

TransloadScreen::TransloadScreen(LoadingTaskRecord source, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("transloadScreen"));
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("transloadBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new CustomizedAppBar(QStringLiteral("Transload")));
    // Until the workspace is built it says so, as the other unbuilt sections
    // do; the back arrow returns to the loading instruction.
    auto *notice = SectionPlaceholder::notice(body);
    notice->setContentsMargins(24, 0, 24, 0);
    column->addWidget(notice);
    column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RightSideContainer(body, this));
}

} // namespace yard
