#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

namespace yard {

// Sends one inspection of the "Complete pending inspection" dialog, whose
// body (with its picture, or the third party's provider) the dialog builds.
class PendingCheckService
{
public:
    static constexpr auto kInspectionPath = "/Equipment/AddEquipmentInspectionBase64";

    // True for HTTP 200 with `success` true. A refusal shows "Failed to save
    // inspection , " with the reply's text and gives false without throwing;
    // a transport failure or a reply of 500 and above fails as the client
    // failed.
    static QCoro::Task<bool> saveInspection(QByteArray body);
};

} // namespace yard
