#pragma once

#include "widgets/theme.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

class OverlayDialog;
class TappableBox;

// The face of a picture-slot button ("Gallery", "Camera"): a light grey,
// outlined box with the icon above the label. It does not answer taps itself;
// each slot or picker dialog wraps it in its own tap area.
QWidget *imagePickerButton(const QString &icon, const QString &label);

// The "Add Image" dialog, open over the screen (a tap beside it closes it):
// its title over the gallery and camera buttons. The caller gives the
// buttons their taps, and so decides what a pick, or a cancelled one, does.
struct AddImageChooser
{
    QPointer<OverlayDialog> dialog;
    TappableBox *gallery = nullptr;
    TappableBox *camera = nullptr;
};
// `buttonSize`: both buttons at that size; none, each as large as its face.
AddImageChooser openAddImageChooser(std::optional<QSize> buttonSize = std::nullopt);
// The picture the camera takes (`camera`) or the operator picks from the
// gallery; none when the pick was cancelled. Asked for the camera when there
// is none, it says so in a snackbar.
QCoro::Task<std::optional<QString>> pickPictureFile(bool camera);

// A label in bold over its value, the value in a chip tinted with `color`
// ("Eq No.", "Yard Location").
QWidget *inspectionInfoCardColumn(const QString &label, const QString &value,
                                  const QColor &color = theme::accentRed);

// One chip tinted with `color` holding "label: value", the value in bold.
QWidget *infoCardSingle(const QString &label, const QString &value, const QColor &color = theme::accentRed);

} // namespace yard
