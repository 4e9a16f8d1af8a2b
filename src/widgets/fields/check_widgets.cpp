/*
 * Builds the small widgets for picture slots and labelled values, and fetches a picture from the
 * camera or the gallery. The builders return new widgets with layout and colours already set, and
 * the caller places them. openAddImageChooser() wraps two imagePickerButton() faces in tappable
 * boxes and shows them in a dialog, but connects no taps. A caller can join the halves by giving
 * those boxes taps that await pickPictureFile(), which gets its file from InspectionController. No
 * state is kept here between calls.
 */
#include "widgets/fields/check_widgets.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/camera/camera_controller.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr qreal kChipOpacity = 0.20;
constexpr qreal kChipRadius = 18;

// The tinted chip both info cards draw their value in: 12 of space left and
// right, 6 above and below.
TappableBox *tintedChip(const QColor &color, const char *name, QWidget *parent = nullptr)
{
    auto *chip = new TappableBox(parent);
    chip->setObjectName(QLatin1String(name));
    // Only the hue of the caller's colour counts: setAlphaF() replaces any alpha it came with, so
    // an opaque and a half-transparent red give the same chip.
    QColor fill = color;
    fill.setAlphaF(kChipOpacity);
    chip->setFill(fill);
    chip->setRadius(kChipRadius);
    // Maximum makes the size hint the upper limit of the width, so the chip stays as wide as its
    // text in a wider column instead of stretching across it.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

} // namespace

QWidget *imagePickerButton(const QString &icon, const QString &label)
{
    auto *box = new TappableBox;
    box->setObjectName(QStringLiteral("imagePickerButton"));
    box->setFill(theme::pickerFill);
    box->setOutline(theme::pickerOutline, 1);
    box->setRadius(10);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);
    // This stretch and the one after the label share the spare height equally, which keeps icon
    // and label together in the middle of a taller box: with 40 to spare, 20 goes above and 20
    // below.
    column->addStretch(1);
    auto *glyph = new GlyphLabel(icon, theme::pickerContent, 28, box);
    glyph->setObjectName(QStringLiteral("imagePickerIcon"));
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    auto *text = new QLabel(label, box);
    text->setObjectName(QStringLiteral("imagePickerLabel"));
    // Shows the label literally; by default QLabel guesses from the content whether it is rich
    // text.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::font(theme::TextStyle::bodyMedium));
    theme::setTextColor(text, theme::pickerContent);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *inspectionInfoCardColumn(const QString &label, const QString &value, const QColor &color)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("inspectionInfoCardColumn"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(theme::textLabel(label, theme::TextStyle::bodyStrong, theme::textNearBlack, QStringLiteral("infoCardLabel"), holder), 0, Qt::AlignLeft);
    TappableBox *chip = tintedChip(color, "infoCardChip", holder);
    auto *inside = new QHBoxLayout(chip);
    inside->setContentsMargins(12, 6, 12, 6);
    inside->addWidget(theme::textLabel(value, theme::TextStyle::body, theme::textNearBlack, QStringLiteral("infoCardValue"), chip));
    column->addWidget(chip, 0, Qt::AlignLeft);
    return holder;
}

QWidget *infoCardSingle(const QString &label, const QString &value, const QColor &color)
{
    // No parent is passed: the chip is itself the returned widget, and the caller owns it until it
    // is placed.
    TappableBox *chip = tintedChip(color, "infoCardSingle");
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 6, 12, 6);
    // The separator text already carries its own gap, so the layout adds none: "Bay" and "4" read
    // as "Bay: 4".
    row->setSpacing(0);
    row->addWidget(theme::textLabel(label, theme::TextStyle::body, theme::textNearBlack, QStringLiteral("infoCardLabel"), chip));
    row->addWidget(theme::textLabel(QStringLiteral(": "), theme::TextStyle::body, theme::textNearBlack, QStringLiteral("infoCardSeparator"), chip));
    row->addWidget(theme::textLabel(value, theme::TextStyle::bodyStrong, theme::textNearBlack, QStringLiteral("infoCardValue"), chip));
    return chip;
}

AddImageChooser openAddImageChooser(std::optional<QSize> buttonSize)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("addImageDialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::softShadow, 8, 24);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(20);
    auto *title = new QLabel(QStringLiteral("Add Image"), card);
    title->setObjectName(QStringLiteral("addImageTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::title));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The box is a child of the card and takes the face over through its layout, so both are
    // destroyed with the card.
    auto wrap = [card, buttonSize](QWidget *face, const QString &name) {
        auto *box = new TappableBox(card);
        box->setObjectName(name);
        box->setCursor(Qt::PointingHandCursor);
        // The size is set on the wrapper, whose layout has no margins and so hands the face the
        // same area. Without a size the wrapper follows the face's own size hint.
        if (buttonSize)
            box->setFixedSize(*buttonSize);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        // Lets presses pass through the face, with its icon and label, to the wrapper that carries
        // the tap. The face covers the whole wrapper and would otherwise be the widget under the
        // pointer.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(face);
        return box;
    };
    // The two buttons are plain pointers into the card and are not cleared when it is destroyed,
    // unlike the QPointer to the dialog, so give them their taps while the card is still there.
    AddImageChooser chooser;
    chooser.gallery = wrap(imagePickerButton(QStringLiteral("photo"), QStringLiteral("Pick from Gallery")),
                           QStringLiteral("pickFromGalleryButton"));
    chooser.camera = wrap(imagePickerButton(QStringLiteral("camera_alt"), QStringLiteral("Take Picture")),
                          QStringLiteral("takePictureButton"));
    buttons->addWidget(chooser.gallery);
    buttons->addWidget(chooser.camera);
    column->addLayout(buttons);
    chooser.dialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return chooser;
}

QCoro::Task<std::optional<QString>> pickPictureFile(bool camera)
{
    if (camera) {
        // The task is held in a local, and so in the coroutine's frame, for as long as the wait
        // lasts.
        auto take = InspectionController::to().inspectionPictureFromCamera();
        std::optional<QString> file = co_await std::move(take);
        // Without a camera the preview never opened: the operator is told
        // why nothing happened, and can pick from the gallery instead.
        if (!file && CameraController::availableCameras().isEmpty())
            showWarningSnackBar(QStringLiteral("No camera was found."));
        // The snackbar does not alter the result: with no camera the file is still empty, and the
        // caller sees the same as for a cancelled pick. Cancelling with a camera present shows no
        // message.
        co_return file;
    }
    auto pick = InspectionController::to().inspectionPictureFromGallery();
    co_return co_await std::move(pick);
}

} // namespace yard
