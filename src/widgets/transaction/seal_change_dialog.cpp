/*
 * Asks the user to confirm that a recorded seal number will be replaced, and gives the answer as
 * an awaited bool. The card sets the recorded and the entered number one above the other, is
 * opened through OverlayManager, and the coroutine then sleeps until the dialog reports that it
 * has closed. The answer travels in a shared flag that starts as false and that the "Replace"
 * button alone sets.
 */
#include "widgets/transaction/seal_change_dialog.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

// The fixed caption width makes the values of stacked rows start at the same place, while the
// value takes the remaining width and wraps.
QWidget *sealRow(const QString &caption, const QString &value, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sealRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *captionLabel = new QLabel(caption, row);
    captionLabel->setObjectName(QStringLiteral("sealRowCaption"));
    captionLabel->setFont(theme::font(theme::TextStyle::body));
    captionLabel->setFixedWidth(130);
    theme::setTextColor(captionLabel, theme::textSecondary);
    layout->addWidget(captionLabel);
    // The test is for an empty string, so a value made of spaces is shown as it is.
    auto *valueLabel = new QLabel(value.isEmpty() ? QStringLiteral("--") : value, row);
    valueLabel->setObjectName(QStringLiteral("sealRowValue"));
    // Seal numbers are data and must not be read as rich text.
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setWordWrap(true);
    valueLabel->setFont(theme::font(theme::TextStyle::bodyStrong));
    theme::setTextColor(valueLabel, colour);
    layout->addWidget(valueLabel, 1);
    return row;
}

QCoro::Task<bool> confirmSealNumberChange(QString entered, QString onRecord)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("sealChangeDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(12);

    auto *title = new QLabel(QStringLiteral("Change Seal Number?"), card);
    title->setObjectName(QStringLiteral("sealChangeTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(title, theme::navy);
    column->addWidget(title);
    auto *text = new QLabel(
        QStringLiteral("This container already has a seal number entered. Saving will replace it."), card);
    text->setObjectName(QStringLiteral("sealChangeText"));
    text->setWordWrap(true);
    text->setFont(theme::font(theme::TextStyle::body));
    theme::setTextColor(text, theme::textSecondary);
    column->addWidget(text);
    column->addSpacing(4);
    column->addWidget(sealRow(QStringLiteral("Already entered"), onRecord, theme::textNearBlack, card));
    column->addWidget(sealRow(QStringLiteral("You entered"), entered, theme::accentRed, card));
    column->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("sealChangeCancel"));
    cancel->setProperty("variant", QStringLiteral("secondary"));
    cancel->setFixedHeight(44);
    auto *replace = new QPushButton(QStringLiteral("Replace"), card);
    replace->setObjectName(QStringLiteral("sealChangeReplace"));
    replace->setProperty("variant", QStringLiteral("accent"));
    replace->setFixedHeight(44);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(replace, 1);
    column->addLayout(buttons);

    // Shared between this coroutine and the click handler, so the flag lives until the last of
    // them lets go of it, whichever ends first.
    auto result = std::make_shared<bool>(false);
    const QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    // Without a dialog there is no closing to wait for; false tells the caller not to replace.
    if (!handle)
        co_return false;
    // Wired after opening because the handlers need the handle. No event loop runs between the two
    // steps, so a click cannot arrive too early.
    QObject::connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    // The flag is set before the close, since closing can resume the waiting coroutine, which
    // reads it straight away.
    QObject::connect(replace, &QPushButton::clicked, card, [handle, result] {
        *result = true;
        OverlayManager::instance().closeDialog(handle);
    });
    auto closed = qCoro(handle.data(), &OverlayDialog::closed);
    co_await std::move(closed);
    co_return *result;
}

} // namespace yard
