#pragma once

#include "controller/save_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

// The upload of a scale ticket, the ticket dialog's work: the ticket's
// picture (drawn by the dialog, which shows the ticket) sent as the
// equipment's inspection picture. Weighed into the warehouse (no equipment
// id) nothing is uploaded. The dialog owns it; while an upload runs,
// `uploading` is busy and the dialog neither closes nor uploads again.
class ScaleTicketUpload : public QObject
{
    Q_OBJECT
public:
    ScaleTicketUpload(std::optional<QString> equipmentId, std::optional<QString> containerNumber,
                      QObject *parent = nullptr);

    // Whether the ticket goes anywhere: not without an equipment id.
    bool uploads() const;
    SaveState uploading;

    // Draws the ticket with `capture` (its PNG bytes; empty when it could
    // not be drawn) and uploads it. Answers true once it is uploaded (and
    // at once, drawing nothing, when nothing is uploaded); false when it
    // could not be drawn ("Failed to generate ticket image"), when the
    // server refused it or the call failed (told by the call), and while
    // another upload runs.
    QCoro::Task<bool> upload(std::function<QCoro::Task<QByteArray>()> capture);

private:
    std::optional<QString> m_equipmentId;
    std::optional<QString> m_containerNumber;
};

} // namespace yard
