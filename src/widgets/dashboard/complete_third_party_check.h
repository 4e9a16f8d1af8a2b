#pragma once

#include "model/third_party_check.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace yard {

class OverlayDialog;

// The dialog that records an outside certifier's inspection of one
// equipment: the operator confirms the inspector is on site, names the
// inspector and may comment. Each opening starts unconfirmed, with an empty
// comment and the current time; the inspector's name carries over.
class CompleteThirdPartyCheck : public QWidget
{
    Q_OBJECT
public:
    CompleteThirdPartyCheck(InspectionEquipment equipment, ThirdPartyInspectionData request,
                            QWidget *parent = nullptr);

    void setDialog(QPointer<OverlayDialog> dialog) { m_dialog = std::move(dialog); }
    void toggleConfirmed();
    QCoro::Task<void> save();
    bool isSaving() const { return m_saving; }

private:
    void redraw();

    InspectionEquipment m_equipment;
    ThirdPartyInspectionData m_request;
    QDateTime m_date;
    bool m_confirmed = false;
    bool m_saving = false;
    QPointer<OverlayDialog> m_dialog;
    QLineEdit *m_inspector;
    QTextEdit *m_comment;
    QPushButton *m_confirm;
    QPushButton *m_button;
};

// Opens the dialog for a pending equipment of a request.
void completeThirdPartyInspectionFromDashboard(const InspectionEquipment &equipment,
                                               const ThirdPartyInspectionData &request, int windowWidth);

} // namespace yard
