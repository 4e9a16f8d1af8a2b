/*
 * Picks the transaction screen by transload type and gives it the id of the selected outbound
 * equipment.
 */
#include "view/transload/transaction_screen_for.h"

#include "controller/transload/inbound_transload_controller.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "view/transload/blk_transaction.h"

namespace yard {

QWidget *transactionScreenFor(const QString &transloadType, QWidget *parent)
{
    // Read once: a later change of selection does not alter the id given to a screen already made.
    const QString equipmentId =
        InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId.value_or(QString());
    if (transloadType == QLatin1String("BLK"))
        return new BlkTransaction(equipmentId, parent);
    return new BagOrBgrTransaction(equipmentId, parent);
}

} // namespace yard
