/*
 * Warns about railcars that are not empty, confirms the switch delivery on request and then
 * reports its completion. Both faces are built at construction and stacked; two flags, one for a
 * running confirmation and one for a finished one, decide what is shown. Whoever changes a flag
 * calls redraw() afterwards, which brings face, width and spinner into line. The confirmation runs
 * as a coroutine that may outlast the dialog, so it checks that the dialog still exists before
 * touching it again.
 */
#include "widgets/rail_spotting/non_empty_railcars_dialog.h"

#include "controller/schedule/rail_spotting_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace yard {

// The comparison ignores case, so "Loaded" is red too. Any other status, an empty one included,
// gets the orange.
QColor NonEmptyRailcarsDialog::statusColor(const QString &status)
{
    return status.toUpper() == QLatin1String("LOADED") ? theme::accentRed : theme::railNonEmptyOrange;
}

// The handle exists only after the constructor has run. The button handlers therefore read
// m_dialog when they are tapped, not while the faces are built.
QPointer<OverlayDialog> NonEmptyRailcarsDialog::open(std::vector<NonEmptyEquipment> railcars, std::function<void()> done)
{
    auto *dialog = new NonEmptyRailcarsDialog(std::move(railcars), std::move(done));
    dialog->m_dialog = OverlayManager::instance().openDialog(dialog, /*barrierDismissible=*/false);
    return dialog->m_dialog;
}

// The railcars are read only while the warning is built and are not kept; the callback is. The
// first redraw() must come last, as it uses both faces and the spinner that buildWarning()
// creates.
NonEmptyRailcarsDialog::NonEmptyRailcarsDialog(std::vector<NonEmptyEquipment> railcars, std::function<void()> done,
                                               QWidget *parent)
    : OverlayCard(parent)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("nonEmptyRailcarsDialog"));
    setFill(theme::white);
    setRadius(16);
    setShadow(theme::softShadow, 8, 24);
    m_faces = new QStackedLayout(this);
    m_warning = buildWarning(railcars);
    m_completedFace = buildCompleted();
    m_faces->addWidget(m_warning);
    m_faces->addWidget(m_completedFace);
    redraw();
}

QWidget *NonEmptyRailcarsDialog::buildWarning(const std::vector<NonEmptyEquipment> &railcars)
{
    auto *face = new QWidget;
    face->setObjectName(QStringLiteral("nonEmptyWarning"));
    auto *column = new QVBoxLayout(face);
    // No side margins here, so that the band reaches both edges of the card; the grid and the
    // buttons bring their own 18.
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(12);

    // The orange band: icon, title, count and the close cross.
    auto *band = new TappableBox(face);
    band->setFill(theme::railNonEmptyOrange);
    band->setRadius(16);
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(18, 14, 12, 14);
    bandRow->setSpacing(12);
    bandRow->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::white, 30, band));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(theme::textLabel(QStringLiteral("Non-Empty Railcars Detected"), theme::TextStyle::title, theme::white,
                                       QStringLiteral("nonEmptyTitle"), band));
    titles->addWidget(theme::textLabel(QString::number(railcars.size())
                                           + QStringLiteral(" railcar(s) are not empty and will be released"),
                                       theme::TextStyle::body, theme::white, QStringLiteral("nonEmptyCount"), band));
    bandRow->addLayout(titles, 1);
    auto *cross = new TappableBox(band);
    cross->setObjectName(QStringLiteral("nonEmptyClose"));
    (new QHBoxLayout(cross))->addWidget(new GlyphLabel(QStringLiteral("close"), theme::white, 22, cross));
    // Also while confirming.
    cross->setOnTap([this] { OverlayManager::instance().closeDialog(m_dialog); });
    bandRow->addWidget(cross, 0, Qt::AlignTop);
    column->addWidget(band);

    // The railcars, three a row, each tile 3.2 times as wide as high.
    auto *tiles = new QWidget;
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(18, 0, 18, 0);
    grid->setSpacing(10);
    // From the face's 700, the side margins (2 x 18) and the two gaps (2 x 10) leave 644, which
    // gives 214 per tile in whole numbers. The height is 214 / 3.2 = 66.875, cut to 66. A change
    // of the face's width, the grid's margins or its spacing has to be repeated here.
    constexpr int kTileWidth = (700 - 36 - 20) / 3;
    constexpr int kTileHeight = int(kTileWidth / 3.2);
    int index = 0;
    for (const NonEmptyEquipment &railcar : railcars) {
        auto *tile = new TappableBox(tiles);
        tile->setObjectName(QStringLiteral("nonEmptyTile"));
        tile->setFill(theme::railNonEmptyTint);
        tile->setRadius(10);
        tile->setFixedSize(kTileWidth, kTileHeight);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        row->addWidget(new GlyphLabel(QStringLiteral("train"), theme::railNonEmptyOrange, 22, tile));
        const QColor color = statusColor(railcar.equipmentStatus);
        // The chip is finished before the number, although it stands to its right, because its
        // size hint decides how much room the number gets.
        auto *chip = new TappableBox(tile);
        chip->setObjectName(QStringLiteral("nonEmptyChip"));
        chip->setFill(color);
        chip->setRadius(8);
        chip->setFixedHeight(22);
        chip->setMinimumWidth(24);
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 0, 8, 0);
        chipRow->addWidget(theme::textLabel(railcar.equipmentStatus.toUpper(), theme::TextStyle::captionStrong, theme::white,
                                            QStringLiteral("nonEmptyStatus"), chip));
        // The number takes what the icon and the chip leave, cut when longer.
        const int room = kTileWidth - 20 - 22 - 16 - chip->sizeHint().width();
        auto *number = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::textNearBlack,
                                        QStringLiteral("nonEmptyNumber"), tile);
        // The room is the tile's 214 less the margins (20), the icon (22), two gaps (16) and the
        // chip: a chip 70 wide leaves 86. The label is created empty first so that the cut is
        // measured in its own font, and the tooltip keeps the full number.
        number->setText(number->fontMetrics().elidedText(railcar.equipmentNumber, Qt::ElideRight, room));
        number->setToolTip(railcar.equipmentNumber);
        row->addWidget(number, 1);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        // Fills row by row: the fifth railcar has index 4 and lands in row 1, column 1.
        grid->addWidget(tile, index / 3, index % 3);
        ++index;
    }
    auto *scroll = new FitScrollArea(tiles, face);
    // The scroll area alone has a stretch, so it gets the spare height while the band and the
    // buttons stay in view.
    column->addWidget(scroll, 1);

    // The buttons, stacked at full width.
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(18, 0, 18, 0);
    buttons->setSpacing(8);
    TappableBox *confirmButton = dialog_parts::solidButton(QStringLiteral("check_circle"), QStringLiteral("Confirm & Release"),
                                                         theme::railNonEmptyOrange, [this] { confirm(); },
                                                         QStringLiteral("nonEmptyConfirm"), face);
    m_confirmSpinner = new CircularProgress(confirmButton, 16);
    m_confirmSpinner->setObjectName(QStringLiteral("nonEmptyConfirmSpinner"));
    // The spinner takes the second place in the button's row. If the button had another kind of
    // layout, it would remain a child that no layout places.
    if (auto *row = qobject_cast<QHBoxLayout *>(confirmButton->layout()))
        row->insertWidget(1, m_confirmSpinner);
    buttons->addWidget(confirmButton);
    buttons->addWidget(dialog_parts::outlinedButton(QStringLiteral("Cancel"), [this] { cancel(); },
                                                  QStringLiteral("nonEmptyCancel"), face));
    column->addLayout(buttons);
    // Must match the width redraw() gives the card for this face and the 700 in the tile
    // arithmetic.
    face->setFixedWidth(700);
    face->setMaximumHeight(650);
    return face;
}

QWidget *NonEmptyRailcarsDialog::buildCompleted()
{
    auto *face = new QWidget;
    face->setObjectName(QStringLiteral("nonEmptyCompleted"));
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(new GlyphLabel(QStringLiteral("check_circle"), theme::buttonSuccess, 64, face), 0, Qt::AlignHCenter);
    column->addWidget(theme::textLabel(QStringLiteral("Switch Delivery Completed"), theme::TextStyle::title,
                                       theme::textNearBlack, QStringLiteral("completedTitle"), face),
                      0, Qt::AlignHCenter);
    auto *text = theme::textLabel(QStringLiteral("All railcars have been processed successfully."), theme::TextStyle::body,
                                  theme::textSecondary, QStringLiteral("completedText"), face);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addWidget(dialog_parts::solidButton(QString(), QStringLiteral("Close"), theme::buttonSuccess, [this] {
        // Closing can destroy this object and m_done with it, so the callback is copied first and
        // no member is used after the close. It is called last, with the dialog already told to
        // close, and may be empty.
        const std::function<void()> done = m_done;
        OverlayManager::instance().closeDialog(m_dialog);
        if (done)
            done();
    }, QStringLiteral("completedClose"), face));
    face->setFixedWidth(400);
    return face;
}

// Derives everything visible from the two flags. The widths repeat the fixed widths of the faces,
// and the card is resized at the end because the completed face is much smaller than the warning.
void NonEmptyRailcarsDialog::redraw()
{
    m_faces->setCurrentWidget(m_completed ? m_completedFace : m_warning);
    setFixedWidth(m_completed ? 400 : 700);
    m_confirmSpinner->setVisible(m_confirming);
    adjustSize();
}

// A tap during a running confirmation or after a successful one does nothing, so the delivery is
// not confirmed twice from this dialog.
void NonEmptyRailcarsDialog::confirm()
{
    if (m_confirming || m_completed)
        return;
    launch(runConfirm(), QStringLiteral("confirm switch delivery"));
}

// Ignored while the confirmation runs, unlike the close cross, which works at any time.
void NonEmptyRailcarsDialog::cancel()
{
    if (m_confirming)
        return;
    OverlayManager::instance().closeDialog(m_dialog);
}

QCoro::Task<void> NonEmptyRailcarsDialog::runConfirm()
{
    // Taken before the first suspension, since the cross can close the dialog while the answer is
    // awaited. In that case the coroutine ends without touching a member.
    QPointer<NonEmptyRailcarsDialog> self(this);
    // Set before anything is awaited, so the next tap on either button already finds the
    // confirmation running.
    m_confirming = true;
    redraw();
    auto call = RailSpottingController::to().switchDelivery().confirm();
    const SwitchDeliveryResult result = co_await std::move(call);
    if (!self)
        co_return;
    m_confirming = false;
    // On success the completed face replaces the warning. On failure the flag stays false, the
    // warning remains without its spinner, and the operator can confirm again or cancel.
    m_completed = result.success;
    redraw();
}

} // namespace yard
