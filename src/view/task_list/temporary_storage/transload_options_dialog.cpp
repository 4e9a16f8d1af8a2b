/*
 * Opens a dialog that asks where a temporary-storage row should go and pushes the matching
 * transfer screen. Each option closes the dialog and then hands the sidebar a function that builds
 * the screen with its own copy of the row. All the handlers share one handle to the dialog, which
 * is filled in when it opens.
 */
#include "view/task_list/temporary_storage/transload_options_dialog.h"

#include "controller/sidebar/sidebar_controller.h"
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// Works on its own copy, so the theme's colour stays as it is. Alpha runs from 0 to 255: the 18
// used for a tile's fill is about 7 percent, the 90 of its outline about 35.
QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// One option: the icon in a square tinted with the option's colour, the
// label in bold and a chevron at the right end.
TappableBox *buildOptionButton(const QColor &color, const QString &icon, std::function<void()> onTap,
                               const QString &label, const QString &name)
{
    // Has no parent until the caller adds it to the card's column, whose layout then gives it one.
    auto *tile = new TappableBox;
    tile->setObjectName(name);
    tile->setFill(withAlpha(color, 18));
    tile->setOutline(withAlpha(color, 90), 1.2);
    tile->setRadius(12);
    tile->setCursor(Qt::PointingHandCursor);
    // The tile keeps the function, so whatever it captures must stay valid until the tap.
    tile->setOnTap(std::move(onTap));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(14);
    auto *square = new QLabel(tile);
    square->setFixedSize(44, 44);
    // Built from the option's name, for example "transloadToOutboundOptionSquare", so the two
    // squares can be told apart.
    square->setObjectName(name + QStringLiteral("Square"));
    auto *squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new GlyphLabel(icon, color, 24, square), 0, Qt::AlignCenter);
    row->addWidget(square);
    auto *text = new QLabel(label, tile);
    text->setObjectName(QStringLiteral("transloadOptionLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(theme::TextStyle::subtitleStrong));
    theme::setTextColor(text, theme::navy);
    // Only the label stretches, which pushes the chevron to the right end whatever the length of
    // the text.
    row->addWidget(text, 1);
    row->addWidget(new GlyphLabel(QStringLiteral("chevron_right"), color, 24, tile));
    return tile;
}

} // namespace

// Returns as soon as the dialog is open, without waiting for a choice. The QPointer turns null
// once the dialog is destroyed, so callers must test it before use.
QPointer<OverlayDialog> showTransloadOptions(const temporary_storage::Datum &row)
{
    // Made without a parent and handed to the overlay manager at the end, after all its content is
    // in place.
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("transloadOptionsDialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::softShadow, 8, 24);
    // The side margins of 24 leave 352 of these 400 for the column; the longer line of text wraps
    // within that.
    card->setFixedWidth(400);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 16);
    // Gaps are set one by one with addSpacing(), as they differ from part to part.
    column->setSpacing(0);

    auto *badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("transloadOptionsBadge"));
    badge->setFixedSize(72, 72);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new GlyphLabel(QStringLiteral("swap_horiz"), theme::transferBlue, 36, badge), 0,
                           Qt::AlignCenter);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *title = new QLabel(QStringLiteral("Transload Options"), card);
    title->setObjectName(QStringLiteral("transloadOptionsTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::titleLarge));
    title->setAlignment(Qt::AlignCenter);
    theme::setTextColor(title, theme::navy);
    column->addWidget(title);
    column->addSpacing(8);
    auto *line = new QLabel(QStringLiteral("Choose where to transload this scanned item"), card);
    line->setObjectName(QStringLiteral("transloadOptionsText"));
    line->setTextFormat(Qt::PlainText);
    line->setFont(theme::font(theme::TextStyle::subtitle));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    theme::setTextColor(line, theme::textSecondary);
    column->addWidget(line);
    column->addSpacing(24);

    // The handle exists only once the dialog is open; the taps read it then.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    // `row` is captured by copy at both levels: the reference passed in may be gone by the time of
    // the tap, and the inner function must not depend on the outer one when it builds the screen.
    // The dialog is closed before the screen is pushed.
    auto *outbound = buildOptionButton(theme::transferOrange, QStringLiteral("local_shipping"), [handle, row] {
        OverlayManager::instance().closeDialog(*handle);
        SidebarController::to().pushScreen([row](QWidget *parent) { return new TemporaryStorageToOutbound(row, parent); });
    }, QStringLiteral("Transload to Outbound"), QStringLiteral("transloadToOutboundOption"));
    column->addWidget(outbound);
    column->addSpacing(12);
    // Same steps as the option above, leading to the permanent-storage screen.
    auto *permanent = buildOptionButton(theme::transferGreen, QStringLiteral("warehouse"), [handle, row] {
        OverlayManager::instance().closeDialog(*handle);
        SidebarController::to().pushScreen([row](QWidget *parent) { return new TemporaryStorageToPermanent(row, parent); });
    }, QStringLiteral("Transload to Per. Storage"), QStringLiteral("transloadToPermanentOption"));
    column->addWidget(permanent);
    column->addSpacing(12);

    // Leaves without pushing a screen, so the row stays as it was.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("transloadOptionsCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFont(theme::font(theme::TextStyle::leadStrong));
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    // With the card as context, the connection ends when the card is destroyed. The lambda shares
    // ownership of the handle, which therefore outlives this function.
    QObject::connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(*handle); });
    return *handle;
}

} // namespace yard
