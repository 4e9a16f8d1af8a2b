#include "view/task_list/inbound/transload_screen.h"

#include "widgets/common/customized_app_bar.h"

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
    column->addWidget(new CustomizedAppBar(QStringLiteral("Transload")));
    column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RightSideContainer(body, this));
}

} // namespace yard
