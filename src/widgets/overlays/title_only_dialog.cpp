/*
 * Opens a modal card with just a centred title and a "Close" button, and returns its handle
 * without waiting. The button and a tap outside the card both close it.
 */
#include "widgets/overlays/title_only_dialog.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

QPointer<OverlayDialog> openTitleOnlyDialog(const QString &name, const QString &title)
{
    auto *card = new OverlayCard;
    // The name is a prefix for the object names: "about" gives "aboutDialog", "aboutTitle" and
    // "aboutClose".
    card->setObjectName(name + QStringLiteral("Dialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(20);
    auto *titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(theme::font(theme::TextStyle::titleLarge));
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    auto *close = new QPushButton(QStringLiteral("Close"), card);
    close->setObjectName(name + QStringLiteral("Close"));
    close->setFixedHeight(44);
    close->setCursor(Qt::PointingHandCursor);
    column->addWidget(close);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    // Connected after opening because the handle does not exist before. The lambda keeps its own
    // QPointer, which turns null if the dialog is destroyed.
    QObject::connect(close, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    return handle;
}

} // namespace yard
