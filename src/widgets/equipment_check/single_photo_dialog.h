#pragma once

#include "widgets/equipment_check/check_dialog_parts.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// One typed picture of an equipment ("SEALED DOOR", "BULK HEAD" ...), with the
// crew who took it and when.
class SinglePhotoDialog : public CheckDialogCard
{
    Q_OBJECT
public:
    SinglePhotoDialog(QString equipmentId, QString equipmentNumber, QString pictureType, QWidget *parent = nullptr);
    QCoro::Task<bool> save();

private:
    QString m_equipmentId;
    QString m_equipmentNumber;
    QString m_pictureType;
};

// Opens the single photo dialog and returns at once. It starts with no
// picture and the date at now; the crew stays from the previous dialog.
QPointer<OverlayDialog> uploadSinglePhoto(QString equipmentId, QString equipmentNumber, QString pictureType);

} // namespace yard
