/*
 * Turns one equipment record into the ordered list of actions offered for it, from its assignment,
 * its status and its first cargo type. The order of the appends is the order of the result, so
 * moving a line here moves the action.
 */
#include "controller/yard/yard_actions.h"

namespace yard {

QList<YardAction> yardActionsFor(const YardEqDatum &record)
{
    const QString assignment = record.currentAssignmentType.value_or(QString());
    const QString statusText = record.equipmentStatus.value_or(QString());
    // Compared before the lowering below: AVAILABLE with LOADED is inbound, while AVAILABLE with
    // Loaded takes the other branch and still counts as loaded there.
    const bool inbound = assignment == QLatin1String("INBOUND")
                         || (assignment == QLatin1String("AVAILABLE") && statusText == QLatin1String("LOADED"));
    const QString status = statusText.toLower();
    const bool empty = status.contains(QLatin1String("empty"));
    const bool loaded = status.contains(QLatin1String("loaded"));
    const bool partial = status.contains(QLatin1String("partial"));
    // front() must not be called on an empty list, so the emptiness test comes first.
    const QString cargo = record.cargo.empty() || !record.cargo.front().cargoType ? QString()
                                                                                  : *record.cargo.front().cargoType;
    QList<YardAction> actions;
    if (inbound) {
        actions << YardAction::LoadedInspection << YardAction::EmptyPicture << YardAction::Samples << YardAction::Hold
                << YardAction::Release;
        if (empty)
            actions << YardAction::Outgate;
        actions << YardAction::UploadInboundPhotos;
    } else {
        actions << YardAction::ModifyUnit;
        if (empty)
            actions << YardAction::EmptyInspection;
        if (loaded)
            actions << YardAction::SealedDoor << YardAction::SealNumber;
        actions << YardAction::ScaleTicket;
        // cargo is one string, so bagged and bulk never hold together. An empty BAG unit gets
        // ModifyUnit, EmptyInspection, ScaleTicket, Partial, the four tag and packaging pictures,
        // UploadOutboundPhotos and Scale.
        const bool bagged = (empty || partial) && cargo == QLatin1String("BAG");
        const bool bulk = cargo == QLatin1String("BLK");
        if (bulk)
            actions << YardAction::BulkHead;
        if (bagged)
            actions << YardAction::Partial;
        if (bulk)
            actions << YardAction::BulkHeadLabel;
        if (bagged)
            actions << YardAction::TagBefore << YardAction::TagAfter << YardAction::PackagingBefore
                    << YardAction::PackagingAfter;
        actions << YardAction::UploadOutboundPhotos;
    }
    actions << YardAction::Scale;
    return actions;
}

} // namespace yard
