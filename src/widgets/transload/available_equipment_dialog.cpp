#include "widgets/transload/available_equipment_dialog.h"

#include "config/theme.h"
#include "widgets/common/overlay_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

QPointer<OverlayDialog> showAllAvailableEquipement()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("availableEquipmentDialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(20);
    auto *title = new QLabel(QStringLiteral("All available equipment"), card);
    title->setObjectName(QStringLiteral("availableEquipmentTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(22, 700));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *close = new QPushButton(QStringLiteral("Close"), card);
    close->setObjectName(QStringLiteral("availableEquipmentClose"));
    close->setFixedHeight(44);
    close->setCursor(Qt::PointingHandCursor);
    column->addWidget(close);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    QObject::connect(close, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    return handle;
}

} // namespace yard
