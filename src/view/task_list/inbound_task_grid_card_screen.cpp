/*
 * Builds the cards of the inbound task grid and decides what a tap on one starts. The constructor
 * hands cardContent and openRow to the TaskGridPage base; both are static, so they work from the
 * row they are given and not from a screen instance. openRow reads the full record back, then
 * either starts an inspection or goes on through openJob to the loading instructions.
 */
#include "view/task_list/inbound_task_grid_card_screen.h"

#include "controller/task_list/task_list_controller.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_card_text.h"
#include "widgets/equipment_check/resin_check_dialog.h"
#include "widgets/equipment_check/single_check_dialog.h"

#include <cmath>

namespace yard {

QString InboundTaskGridCardScreen::_cargoTotalLabel(const InboundRow &row)
{
    const bool bags = row.transloadService && *row.transloadService == QLatin1String("BAG");
    double sum = 0;
    for (const auto &cargo : row.cargo)
        sum += (bags ? cargo.cargoAmount : cargo.cargoWeight).value_or(0.0);
    // Cut after summing, not per cargo: weights of 10.6 and 10.6 make 21.2 and show "21 kg". A
    // missing figure counts as 0, and a row without a service is shown by weight.
    const auto whole = static_cast<long long>(std::trunc(sum));
    return QString::number(whole) + (bags ? QStringLiteral(" bag") : QStringLiteral(" kg"));
}

QString InboundTaskGridCardScreen::lotLabel(const InboundRow &row)
{
    if (!row.cargo.empty()) {
        // A blank lot here gives "--" even if a later cargo has one. Trimming serves the test
        // alone; the lot is returned as stored.
        const auto &lot = row.cargo.front().lotNumber;
        if (lot && !lot->trimmed().isEmpty())
            return *lot;
    }
    return QStringLiteral("--");
}

TaskCardContent InboundTaskGridCardScreen::cardContent(const InboundRow &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("inventory_2");
    card.title = row.equipmentNumber.value_or(QString());
    card.pending = row.pendingInspection;
    card.lines = {
        {{QStringLiteral("person"), orNa(row.customer)}, {QStringLiteral("local_shipping"), orNa(row.transloadService)}},
        {{QStringLiteral("sell"), lotLabel(row)}, {QStringLiteral("all_inbox"), orNa(row.commodityType)}},
        {{QStringLiteral("scale"), _cargoTotalLabel(row)}, {QStringLiteral("info"), orNa(row.equipmentStatus)}},
    };
    return card;
}

void InboundTaskGridCardScreen::openRow(const InboundRow &shown)
{
    const InboundDatum row = shown.record();
    if (!row.pendingInspections.empty()) {
        // The unit needs its inspection first; the loading instructions
        // wait until it is done.
        const QString id = row.id.value_or(QString());
        const QString number = row.equipmentNumber.value_or(QString());
        // The match ignores case, so "RESIN" takes this branch too. The callback holds its own
        // copy of the record, since it may run after this function has returned.
        if (row.commodityType && row.commodityType->toLower() == QLatin1String("resin"))
            resinInspection(id, number, [row] { openJob(row); });
        else
            doInspectionSingle(id, number, QStringLiteral("LOADED INBOUND EQUIPMENT"), inspectedRecordOf(row));
        return;
    }
    openJob(row);
}

void InboundTaskGridCardScreen::openJob(const InboundDatum &row)
{
    openLoadingInstruction(row);
}

InboundTaskGridCardScreen::InboundTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(TaskListController::to().inbound, &cardContent, &openRow, false, parent)
{
    setObjectName(QStringLiteral("inboundTaskGridCardScreen"));
}

} // namespace yard
