#pragma once

#include "model/transload/packaging_issue.h"
#include "model/picture_model.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace yard {

// What one "Modify Container" save changes of a container, as the operator
// left it: the weights as typed, the seal text as typed and the picture
// slots (only those holding a file are sent).
struct ContainerUpdate
{
    QString equipmentId;
    QString equipmentNumber;
    QString equipmentSize;
    QString maxWeight;
    QString tareWeight;
    QString equipmentStatus;
    QString sealText;
    QList<PictureModel> pictures;
};

// How a container update the server answered with HTTP 200 ended: accepted
// or refused (its errors were shown).
struct ContainerUpdateReply
{
    bool success = false;
    QString text;
};

// The calls that change a container's master data and the transactions of
// an order. Each builds its whole request. The sizes "Modify Container"
// offers come from TerminalController.
class ContainerChangeService
{
public:
    static constexpr auto kUpdateEquipmentPath = "/Equipment/UpdateEquipmentFromMobile";
    static constexpr auto kDeleteTransactionPath = "/TransloadTransaction/DeleteTransloadTransaction";

    // The seal text split at every ",", each piece trimmed; empty pieces are
    // kept (a trailing comma sends an empty last seal). An empty text gives
    // an empty list.
    static QStringList sealList(const QString &sealText);
    // The body of an update, keys in the server's order. Each picture is
    // read from its file now and sent as stored (standard Base64, not
    // compressed); `pictures` is left out when no slot holds a file. A file
    // that cannot be read fails with a Local ServiceError.
    static QByteArray updateBody(const ContainerUpdate &update);

    // POST the update. HTTP 200 gives the reply: accepted shows the
    // server's messages as the success bar, refused shows its errors. A 200
    // reply without a true or false `success` fails without a popup.
    // Another status shows "Failed to modify container data" and fails.
    static QCoro::Task<ContainerUpdateReply> updateEquipment(ContainerUpdate update);

    // PUT the removal of one transaction. Accepted: the success bar
    // "Successfully deleted". Refused (another status, or `success` false):
    // the popup "Failed: " with the server's errors in double quotation
    // marks, then fails. A 200 reply without a true or false `success` fails
    // without a popup.
    static QCoro::Task<void> deleteTransaction(QString transloadOrderId, QString loadingInstructionId,
                                               QString transloadTransactionId);
};

} // namespace yard
