/*
 * Builds the dialog that takes one picture of a given type for an equipment and uploads it.
 * uploadSinglePhoto() clears the picture and sets the date in the shared InspectionController
 * before it creates the dialog. On save, only the equipment and the picture type are handed over,
 * so the picture, crew and date have to be in the controller by then.
 */
#include "widgets/equipment_check/single_photo_dialog.h"

#include "controller/equipment_check/check_controller.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/theme.h"
#include "utils/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

SinglePhotoDialog::SinglePhotoDialog(QString equipmentId, QString equipmentNumber, QString pictureType,
                                     QWidget *parent)
    : CheckDialogCard("singlePhotoDialog", 0.8, parent)
    , m_equipmentId(std::move(equipmentId))
    , m_equipmentNumber(std::move(equipmentNumber))
    , m_pictureType(std::move(pictureType))
{
    QWidget *body = content();
    QVBoxLayout *column = checkContentColumn(body);
    // The type's text serves three times: in this title ("Upload photo - SEALED DOOR"), as the
    // label above the picture, and as the type sent by save(). Rewording it for display would also
    // change what is sent.
    column->addWidget(checkTitleRow(QStringLiteral("Upload photo - ") + m_pictureType, [this] { close(); }, body));
    column->addWidget(checkDivider(body));

    QHBoxLayout *facts = checkEquipmentFacts(m_equipmentNumber);
    facts->addStretch(1);
    column->addLayout(facts);

    column->addWidget(checkBoldLabel(QStringLiteral("Selected Employee"), "selectedEmployeeLabel", body));
    column->addWidget(new SelectedEmployeesView(SelectedEmployeesView::Options{}, body));

    column->addWidget(checkBoldLabel(QStringLiteral("Date and Time"), "dateAndTimeLabel", body));
    column->addWidget(new InspectionDateBox(body));

    auto *typeLabel = checkBoldLabel(m_pictureType, "pictureTypeLabel", body);
    column->addWidget(typeLabel);
    column->addWidget(new PictureBox(220, body));

    auto *save = checkActionButton(QStringLiteral("Save"), theme::accentRed, theme::actionRedDark,
                                   "savePhotoButton", body);
    // Written with this-> because the local button save hides the method of that name.
    save->setAction([this] { return this->save(); });
    column->addWidget(save);
}

QCoro::Task<bool> SinglePhotoDialog::save()
{
    // This is the controller's method, which sends the picture. The free function of the same name
    // below only opens the dialog.
    auto task = closeWhenTaken(handle(), InspectionController::to().uploadSinglePhoto(m_equipmentId, m_equipmentNumber,
                                                                                       m_pictureType));
    // A finished upload may have closed and deleted the dialog, so after the wait only the local
    // task is used.
    co_return co_await std::move(task);
}

QPointer<OverlayDialog> uploadSinglePhoto(QString equipmentId, QString equipmentNumber, QString pictureType)
{
    InspectionController &controller = InspectionController::to();
    // A picture left by a dialog closed without saving must not be sent
    // under another type.
    controller.pictureFiles = QStringList();
    // Also renewed for each opening, or the photo would carry the date of an earlier dialog.
    controller.inspectionDate = Clock::now();
    auto *dialog = new SinglePhotoDialog(std::move(equipmentId), std::move(equipmentNumber), std::move(pictureType));
    return dialog->open();
}

} // namespace yard
