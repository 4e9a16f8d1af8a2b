#pragma once

#include <QPointer>
#include <QString>

namespace yard {

class OverlayDialog;

// Opens a white card with a bold title and a Close button, for a dialog
// whose content is still to come. `name` starts its object names:
// "<name>Dialog" for the card, "<name>Title" and "<name>Close". A tap
// outside closes it as well.
QPointer<OverlayDialog> openTitleOnlyDialog(const QString &name, const QString &title);

} // namespace yard
