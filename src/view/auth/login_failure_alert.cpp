/*
 * Shows a failed sign-in in a dialog whose text can be selected and copied. The function builds a
 * card from top to bottom (title, scrolling text, button), hands it to OverlayManager to open, and
 * returns the manager's handle. The button closes that same handle, so it and the caller refer to
 * one dialog.
 */
#include "view/auth/login_failure_alert.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/bundled_font.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

namespace {

// The trace marks failed steps with symbols (❌) that the interface's face
// lacks and that not every computer has a font for; a bundled symbol face
// (Noto Emoji, the part that holds them) follows the interface's.
QFont traceFont()
{
    // Looked up once, on the first alert, and kept for later ones.
    static const QString symbols = [] {
        return theme::bundledFontFamily(QStringLiteral(":/fonts/noto-emoji/noto-emoji-2-400-normal.ttf"));
    }();
    QFont font = theme::font(theme::TextStyle::body);
    // Order matters: a glyph is taken from the first family that has it, so the symbols only fill
    // gaps. When the font has no family list, one is made with its single family in front, or the
    // interface's face would be lost.
    if (!symbols.isEmpty())
        font.setFamilies(font.families().isEmpty() ? QStringList{font.family(), symbols}
                                                   : font.families() << symbols);
    return font;
}

} // namespace

QPointer<OverlayDialog> showLoginFailureAlert(const QString &title, const QString &message,
                                              const QStringList &trace)
{
    auto *card = new OverlayCard();
    card->setObjectName(QStringLiteral("loginFailureAlert"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(QColor(0, 0, 0, 40), 8, 24);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(14);

    auto *heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("loginFailureTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(theme::font(theme::TextStyle::title));
    layout->addWidget(heading);

    auto *scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("loginFailureScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The label follows the viewport's width, so long lines wrap and the text scrolls downwards.
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(400);
    scroll->setMaximumHeight(320);
    // Made without a parent, since setWidget() below takes ownership.
    auto *text = new QLabel(message + QStringLiteral("\n\n--- Debug Trace ---\n") + trace.join(QLatin1Char('\n')));
    text->setObjectName(QStringLiteral("loginFailureText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(traceFont());
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(text);
    layout->addWidget(scroll);

    auto *close = new QPushButton(QStringLiteral("Close"), card);
    close->setObjectName(QStringLiteral("loginFailureClose"));
    close->setProperty("flat", true);
    close->setCursor(Qt::PointingHandCursor);
    layout->addWidget(close, 0, Qt::AlignRight);

    // Opening comes before the connection because the button's lambda copies the handle.
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    QObject::connect(close, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    return handle;
}

} // namespace yard
