#include "view/yard/yard_details.h"

#include "controller/yard/yard_controller.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/sidebar/section_placeholder.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

YardDetails::YardDetails(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yardDetails"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new CustomizedAppBar(QStringLiteral("Yard Details"), {}, true, {}, content));
    const YardEqDatum selected = YardController::to().selectedYardEq.value();
    auto *equipment = new QLabel(selected.equipmentNumber.value_or(QStringLiteral("--")), content);
    equipment->setObjectName(QStringLiteral("yardDetailsEquipment"));
    equipment->setTextFormat(Qt::PlainText);
    equipment->setFont(theme::font(theme::TextStyle::titleLarge));
    column->addWidget(equipment);
    column->addWidget(SectionPlaceholder::notice(content));
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RightSideContainer(content, this));
}

} // namespace yard
