#pragma once

#include "model/yard/yard_equipment.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

class OverlayDialog;

// The buttons of the yard details' Actions card for `record`, in the order
// of yardActionsFor() (controller/yard/yard_actions.h). Each action reads the
// record it was built for; one without an `id` says "This container has no
// equipment id" and opens nothing ("Scale" says its own text).
QList<QWidget *> buildActionButtons(QWidget *context, const YardEqDatum &record);
// One action button: 180 by 50, a white icon and a bold white label; the
// whole box is the tap target.
QWidget *actionButton(const QString &icon, const QString &label, std::function<void()> onTap);

// The sample types of the "Samples" chooser, in its order.
QStringList yardSampleTypes();
// "Select Sample Type": a row per sample type; a tap closes the chooser and
// opens the single photo upload of that type for the unit.
QPointer<OverlayDialog> openSampleChooser(QString equipmentId, QString equipmentNumber);

// The scale reader for the record, standalone; its details are read again
// only after a saved scaled tare. A record without `id` is refused with
// "This container has no equipment id to scale against".
QCoro::Task<void> weighYardRecord(YardEqDatum record);

// Whether the record's first cargo is resin (any letter case).
bool yardRecordIsResin(const YardEqDatum &record);

} // namespace yard
