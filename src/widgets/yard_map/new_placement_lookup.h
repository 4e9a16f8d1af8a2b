#pragma once

#include "widgets/theme.h"

#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QLabel;
class QWidget;

namespace yard {

class NewPlacementForm;

// What the New Placement pane's lookup area shows under the container number
// field, built afresh when what it shows changes.

// The grey banner while no container is chosen, or while the chosen one's
// placement is being checked (`checking`).
QWidget *lookupWaitBanner(bool checking);
// The card of a container loaded from the yard inventory: its tags, and a
// dropdown for the yard (from `yardChoices`) or the size when it could not
// be told.
QWidget *containerCard(NewPlacementForm *form, const QStringList &yardChoices);
// The banner of a container already placed on the yard: where it stands and
// the choice to move it (or set it down), or, while it is being moved, the
// way back; "Pick another container" runs `pickAnother`.
QWidget *onYardBanner(NewPlacementForm *form, const std::function<void()> &pickAnother);

// A text of the pane that wraps, on no background or border of its own.
QLabel *wrappedText(const QString &text, theme::TextStyle style, const QColor &color, const QString &name,
                    QWidget *parent, bool italic = false);
// The style sheet of one of the pane's buttons: its fill, text and outline.
QString buttonStyle(const QColor &fill, const QColor &text, const QColor &line);

} // namespace yard
