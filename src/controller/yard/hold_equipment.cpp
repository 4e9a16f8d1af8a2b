/*
 * Holds the choice made in one hold dialog and sends it as a hold of one unit. Toggling changes
 * the local list alone; save() checks it, sends it and hands the outcome to YardController, which
 * rereads the selected record, shows the notice or sorts out an unclear failure. This object may
 * be destroyed while the server answers, so save() uses no member after its first wait.
 */
#include "controller/yard/hold_equipment.h"

#include "controller/yard/yard_controller.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/settle.h"

namespace yard {

HoldEquipment::HoldEquipment(QString equipmentId, QString equipmentNumber, QObject *parent)
    : QObject(parent)
    , m_equipmentId(std::move(equipmentId))
    , m_equipmentNumber(std::move(equipmentNumber))
{
}

void HoldEquipment::loadReasons()
{
    launch(YardController::to().getHoldReason(), QStringLiteral("load hold reasons"));
}

void HoldEquipment::toggle(const QString &name)
{
    QStringList chosen = chosenReasons.value();
    // removeOne() is false when the name is not in the list, so one call both tests and removes.
    // From A, B a tap on A leaves B, and a second tap gives B, A.
    if (!chosen.removeOne(name))
        chosen.append(name);
    chosenReasons = chosen;
}

QCoro::Task<bool> HoldEquipment::save()
{
    if (chosenReasons.value().isEmpty()) {
        notices::error(QString::fromLatin1(kNoReasonText));
        co_return false;
    }
    if (m_equipmentId.trimmed().isEmpty()) {
        notices::error(QString::fromLatin1(kNoIdText));
        co_return false;
    }
    HoldRequest hold;
    hold.holdDate = Clock::now();
    hold.equipmentIds = {m_equipmentId};
    hold.holdReasons = chosenReasons.value();
    // Copied before the wait, because the members go with this object when the dialog closes.
    const QString equipmentId = m_equipmentId;
    const QString equipmentNumber = m_equipmentNumber;
    auto call = settle(YardService::placeHold(std::move(hold)));
    // The dialog (and this with it) may be gone by now: the outcome is told
    // all the same, and nothing of this is read any more.
    Settled<std::optional<QStringList>> reply = co_await std::move(call);
    YardController &yard = YardController::to();
    if (reply.error) {
        auto answer = yard.answerFailedChange(reply.error, QStringLiteral("hold"), equipmentId, equipmentNumber,
                                              YardController::holdReadBack(), QStringLiteral("Error placing on hold"));
        co_await std::move(answer);
        co_return false;
    }
    // No error and yet no message list means the server refused the hold.
    if (!*reply.value) {
        // The details show what the server holds, which may not be what
        // they showed.
        yard.rereadIfSelected(equipmentId);
        co_return false;
    }
    yard.tellActionDone(equipmentId, (*reply.value)->join(QStringLiteral(", ")),
                                        QString::fromLatin1(kSavedText));
    co_return true;
}

} // namespace yard
