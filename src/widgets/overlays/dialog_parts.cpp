/*
 * Builds the pieces of a dialog as plain widgets, leaving the caller to put them together: the
 * card hands out its column, into which header, divider and buttons can be added. The two button
 * builders also mark what they make for the keyboard, so dialogKeyButton() finds them without
 * further setup. Object names derive from the caller's `name`, so a distinct name per dialog keeps
 * its parts distinguishable.
 */
#include "widgets/overlays/dialog_parts.h"

#include "widgets/overlays/dialog_keys.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace yard::dialog_parts {

// For the name "release" the box is called "release" and its text "releaseLabel". An empty `icon`
// leaves the glyph out, and the stretches on both sides keep the content centred.
TappableBox *solidButton(const QString &icon, const QString &text, const QColor &color, std::function<void()> onTap,
                         const QString &name, QWidget *parent)
{
    auto *button = new TappableBox(parent);
    button->setObjectName(name);
    button->setFill(color);
    button->setRadius(8);
    button->setMinimumHeight(44);
    button->setOnTap(std::move(onTap));
    setDialogKey(button, DialogKey::Accept);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    row->addStretch(1);
    if (!icon.isEmpty())
        row->addWidget(new GlyphLabel(icon, theme::white, 18, button));
    row->addWidget(theme::textLabel(text, theme::TextStyle::bodyStrong, theme::white, name + QStringLiteral("Label"), button));
    row->addStretch(1);
    return button;
}

TappableBox *outlinedButton(const QString &text, std::function<void()> onTap, const QString &name, QWidget *parent)
{
    auto *button = new TappableBox(parent);
    button->setObjectName(name);
    button->setFill(theme::white);
    button->setOutline(theme::inputBorder, 1);
    button->setRadius(8);
    button->setMinimumHeight(44);
    button->setOnTap(std::move(onTap));
    // Used twice in one card, this leaves two Cancel marks showing, and Escape then finds no
    // button.
    setDialogKey(button, DialogKey::Cancel);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->addStretch(1);
    row->addWidget(theme::textLabel(text, theme::TextStyle::bodyStrong, theme::textNearBlack, name + QStringLiteral("Label"), button));
    row->addStretch(1);
    return button;
}

// The card is made without a parent, so the caller owns it until it is given one. `column` is
// written unconditionally and must not be null.
OverlayCard *dialogCard(int width, const QString &name, QVBoxLayout **column)
{
    auto *card = new OverlayCard;
    card->setObjectName(name);
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(width);
    auto *content = new QVBoxLayout(card);
    content->setContentsMargins(20, 18, 20, 18);
    content->setSpacing(14);
    *column = content;
    return card;
}

// The header has no parent until the caller adds it to a layout.
QWidget *dialogHeader(const QString &icon, const QColor &color, const QString &title, const QString &subtitle,
                      std::function<void()> onClose, const QString &name)
{
    auto *header = new QWidget;
    header->setObjectName(name + QStringLiteral("Header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *tile = new TappableBox(header);
    // The tile is a 15% tint of the colour that its glyph shows in full.
    QColor tint = color;
    tint.setAlphaF(0.15f);
    tile->setFill(tint);
    tile->setRadius(10);
    tile->setFixedSize(44, 44);
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new GlyphLabel(icon, color, 24, tile);
    glyph->setAlignment(Qt::AlignCenter);
    tileRow->addWidget(glyph);
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(theme::textLabel(title, theme::TextStyle::heading, theme::textNearBlack, name + QStringLiteral("Title"), header));
    // Only a null subtitle drops the line: an empty but non-null string still adds a label.
    if (!subtitle.isNull())
        texts->addWidget(theme::textLabel(subtitle, theme::TextStyle::detail, theme::textSecondary, name + QStringLiteral("Subtitle"), header));
    row->addLayout(texts, 1);
    auto *close = new TappableBox(header);
    // The cross carries no dialog key, so it does not compete with an outlined button for Escape.
    close->setObjectName(name + QStringLiteral("Close"));
    close->setFixedSize(32, 32);
    // Half of the 32 pixel side, which rounds the box into a circle.
    close->setRadius(16);
    close->setOnTap(std::move(onClose));
    auto *closeRow = new QHBoxLayout(close);
    closeRow->setContentsMargins(0, 0, 0, 0);
    auto *cross = new GlyphLabel(QStringLiteral("close"), theme::closeGrey, 22, close);
    cross->setAlignment(Qt::AlignCenter);
    closeRow->addWidget(cross);
    // Aligned to the top, the cross stays in the corner when the texts make the header taller.
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // A plain QFrame line is drawn in the WindowText colour, so the divider's colour is set
    // through a changed copy of the palette.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, theme::divider);
    line->setPalette(palette);
    return line;
}

} // namespace yard::dialog_parts
