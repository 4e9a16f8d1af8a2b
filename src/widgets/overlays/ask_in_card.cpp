/*
 * Wraps the caller's widget in a card, opens it as a dialog and suspends the coroutine until that
 * dialog has closed. The answer travels in a shared flag that starts as false and is set by OK
 * alone, so closing in another way counts as a no.
 */
#include "widgets/overlays/ask_in_card.h"

#include "widgets/overlays/dialog_keys.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

QCoro::Task<bool> askInCard(QWidget *content, const char *name, const char *okName, const char *cancelName)
{
    auto *card = new OverlayCard;
    card->setObjectName(QString::fromLatin1(name));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setFixedWidth(380);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 12);
    // The card becomes the owner of `content`, which is deleted with it; the caller should not use
    // it after the answer.
    content->setParent(card);
    column->addWidget(content);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), card);
    cancel->setObjectName(QString::fromLatin1(cancelName));
    cancel->setFlat(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), card);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setFlat(true);
    setDialogKey(cancel, DialogKey::Cancel);
    setDialogKey(ok, DialogKey::Accept);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    // Shared by the coroutine and the OK handler, so the flag outlives whichever of them goes
    // first.
    auto accepted = std::make_shared<bool>(false);
    const QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    if (!handle)
        co_return false;
    QObject::connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    // The flag is set before the dialog is closed, because the waiting coroutine reads it once
    // closed() arrives.
    QObject::connect(ok, &QPushButton::clicked, card, [handle, accepted] {
        *accepted = true;
        OverlayManager::instance().closeDialog(handle);
    });
    auto closed = qCoro(handle.data(), &OverlayDialog::closed);
    co_await std::move(closed);
    co_return *accepted;
}

} // namespace yard
