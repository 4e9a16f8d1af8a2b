#pragma once

#include "widgets/equipment_check/check_dialog_parts.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

// Opens the special-inspection web form (its address is the setting
// inspection/resinFormUrl) with the system's handler. Only an https address
// is opened; gives the error "Could not launch <address>" otherwise, or when
// the system cannot open it.
std::optional<QString> launchSpecialInspectionForm();

// The loaded inbound inspection of resin: it is filled in on an external web
// form. The operator records it as done, opens the form, or skips it.
class ResinInspectionDialog : public CheckDialogCard
{
    Q_OBJECT
public:
    static constexpr auto kNotice = "This special inspection must be completed in Power Apps.";

    // `openJob` is what SKIP does after closing the dialog: the task list
    // passes the opening of its inbound job; without one SKIP only closes.
    ResinInspectionDialog(QString equipmentId, QString equipmentNumber, std::function<void()> openJob,
                          QWidget *parent = nullptr);

    QCoro::Task<bool> alreadyCompleted();
    QCoro::Task<bool> openForm();
    QCoro::Task<bool> skip();

private:
    QString m_equipmentId;
    QString m_equipmentNumber;
    std::function<void()> m_openJob;
};

// Opens the resin dialog and returns at once. It starts with no picture,
// seal or comment, the condition at "Good Order" and the date at now.
QPointer<OverlayDialog> resinInspection(QString equipmentId, QString equipmentNumber,
                                        std::function<void()> openJob = {});

} // namespace yard
