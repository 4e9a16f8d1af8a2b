#pragma once

#include "widgets/theme.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace yard {

// The face of a picture-slot button ("Camera", "Gallery"): a light grey,
// outlined box with the icon above the label. It does not answer taps itself;
// each slot or picker dialog wraps it in its own tap area.
QWidget *imagePickerButton(const QString &icon, const QString &label);

// A label in bold over its value, the value in a chip tinted with `color`
// ("Eq No.", "Yard Location").
QWidget *inspectionInfoCardColumn(const QString &label, const QString &value,
                                  const QColor &color = theme::accentRed);

// One chip tinted with `color` holding "label: value", the value in bold.
QWidget *infoCardSingle(const QString &label, const QString &value, const QColor &color = theme::accentRed);

} // namespace yard
