/*
 * Sends a scale ticket's picture as an inspection upload: without an equipment id it answers true
 * at once, otherwise it waits first for the picture and then for ScaleReader's upload call. The
 * `uploading` state is taken before the first wait, so a second call meanwhile answers false.
 */
#include "controller/scale/scale_ticket_upload.h"

#include "controller/scale/scale_reader.h"
#include "net/notices.h"

#include <QLoggingCategory>
#include <QPointer>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScalePicker)

ScaleTicketUpload::ScaleTicketUpload(std::optional<QString> equipmentId, std::optional<QString> containerNumber,
                                     QObject *parent)
    : QObject(parent)
    , m_equipmentId(std::move(equipmentId))
    , m_containerNumber(std::move(containerNumber))
{
}

bool ScaleTicketUpload::uploads() const
{
    return m_equipmentId && !m_equipmentId->isEmpty();
}

QCoro::Task<bool> ScaleTicketUpload::upload(std::function<QCoro::Task<QByteArray>()> capture)
{
    if (uploading.isBusy())
        co_return false;
    if (!uploads()) {
        qCInfo(lcScalePicker) << "Scale ticket: weighed into the warehouse, nothing uploaded";
        co_return true;
    }
    QPointer<ScaleTicketUpload> self(this);
    auto ticket = uploading.begin();
    // Drawn by the dialog, encoded on a worker: the event loop goes on
    // meanwhile.
    auto drawing = capture();
    const QByteArray png = co_await std::move(drawing);
    if (!self)
        co_return false;
    if (png.isEmpty()) {
        qCWarning(lcScalePicker) << "Image capture error: the ticket could not be drawn";
        notices::error(QStringLiteral("Failed to generate ticket image"));
        co_return false;
    }
    auto sending = ScaleReader::uploadTicket(m_equipmentId, m_containerNumber, png);
    const bool uploaded = co_await std::move(sending);
    // The dialog may have destroyed this object during the wait; the state is marked saved only
    // while it still exists, and an upload that outlived it answers false even when it succeeded.
    if (uploaded && self)
        ticket.saved();
    co_return uploaded && self;
}

} // namespace yard
