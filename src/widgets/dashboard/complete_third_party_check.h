#pragma once

#include "controller/save_state.h"
#include "model/dashboard/third_party_check.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QTextEdit;

namespace yard {

class AnimatedButton;
class OverlayDialog;
class TappableBox;

// The dialog that records an outside certifier's inspection of one
// equipment: the operator confirms the inspector is on site, names the
// inspector, may comment and may pick another date and time. Each opening
// starts unconfirmed, with an empty comment and the current time; the
// inspector's name carries over.
class CompleteThirdPartyCheck : public QWidget
{
    Q_OBJECT
public:
    CompleteThirdPartyCheck(InspectionEquipment equipment, ThirdPartyInspectionData request,
                            QWidget *parent = nullptr);

    void setDialog(QPointer<OverlayDialog> dialog) { m_dialog = std::move(dialog); }
    void toggleConfirmed();
    bool isConfirmed() const { return m_confirmed; }
    // Opens the date and time picker; a picked moment becomes this
    // dialog's date and time.
    void pickDate();
    void setDate(const QDateTime &date);
    QDateTime date() const { return m_date; }
    // True when the inspection was saved and the requests reloaded; false
    // when a check, the server or the reload refused it (the operator has
    // been told).
    QCoro::Task<bool> save();
    bool isSaving() const { return m_saving.isBusy(); }
    AnimatedButton *saveButton() const { return m_button; }

private:
    QLayout *buildHeader();
    QWidget *buildEquipmentCard();
    QWidget *buildCertifierCard();
    QWidget *buildConfirmRow();
    void redraw();

    InspectionEquipment m_equipment;
    ThirdPartyInspectionData m_request;
    QDateTime m_date;
    bool m_confirmed = false;
    SaveState m_saving;
    QPointer<OverlayDialog> m_dialog;
    QLabel *m_dateValue = nullptr;
    QLineEdit *m_inspector = nullptr;
    QTextEdit *m_comment = nullptr;
    TappableBox *m_confirm = nullptr;
    QCheckBox *m_confirmBox = nullptr;
    QLabel *m_confirmText = nullptr;
    QLabel *m_confirmedBadge = nullptr;
    AnimatedButton *m_button = nullptr;
};

// Opens the dialog for a pending equipment of a request.
void completeThirdPartyInspectionFromDashboard(const InspectionEquipment &equipment,
                                               const ThirdPartyInspectionData &request, int windowWidth);

} // namespace yard
