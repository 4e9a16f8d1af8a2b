#include "view/schedule/rail_spotting/switch_delivery_view.h"

#include "widgets/chrome/customized_app_bar.h"
#include "widgets/sidebar/section_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

SwitchDeliveryView::SwitchDeliveryView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("switchDeliveryView"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CustomizedAppBar(QStringLiteral("Switch Delivery")));
    QLabel *notice = SectionPlaceholder::notice(content);
    notice->setAlignment(Qt::AlignCenter);
    column->addWidget(notice, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RightSideContainer(content, this));
}

} // namespace yard
