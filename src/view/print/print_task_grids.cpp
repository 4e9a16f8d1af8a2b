/*
 * Turns rows of the inbound and storage print lists into cards and opens a tapped row's loading
 * instructions. Each constructor gives the base grid its list and two static functions, one that
 * makes a card from a row and one that handles the tap, so neither may depend on a screen object.
 */
#include "view/print/print_task_grids.h"

#include "controller/task_list/task_list_controller.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_card_text.h"

namespace yard {

namespace {

// A number as written, everything from its first "." on dropped.
QString wholePart(double value)
{
    // Six decimals are written before the cut, so 120.9 becomes "120.900000" and then "120". A
    // value within rounding reach of the next whole number goes up: 119.9999999 is written
    // "120.000000" and gives "120".
    QString text = QString::number(value, 'f', 6);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.truncate(dot);
    return text;
}

} // namespace

QString InboundPrintTaskGridCardScreen::amountText(const InboundRow &row)
{
    // The match is exact, so a missing service or "bag" in small letters counts in kg.
    const bool bags = row.transloadService && *row.transloadService == QLatin1String("BAG");
    const QString unit = bags ? QStringLiteral(" bag") : QStringLiteral(" kg");
    if (row.cargo.empty())
        return QStringLiteral("0") + unit;
    const auto &first = row.cargo.front();
    // Only the first cargo counts: with service "BAG" and an amount of 120.5 the text is "120
    // bag", and a missing value gives "0 bag".
    const std::optional<double> value = bags ? first.cargoAmount : first.cargoWeight;
    return (value ? wholePart(*value) : QStringLiteral("0")) + unit;
}

TaskCardContent InboundPrintTaskGridCardScreen::buildCard(const InboundRow &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("print");
    // A missing equipment number leaves the title empty.
    card.title = row.equipmentNumber.value_or(QString());
    card.lines = {
        {{QStringLiteral("person"), orNa(row.customer)}, {QStringLiteral("local_shipping"), orNa(row.transloadService)}},
        {{QStringLiteral("place"), orNa(row.currentLocation)}, {QStringLiteral("all_inbox"), orNa(row.commodityType)}},
        {{QStringLiteral("scale"), amountText(row)}, {QStringLiteral("info"), orNa(row.equipmentStatus)}},
    };
    return card;
}

void InboundPrintTaskGridCardScreen::openRow(const InboundRow &row)
{
    // The inbound row is passed on as its record, whereas the storage row below goes as it is.
    openLoadingInstruction(row.record(), true);
}

InboundPrintTaskGridCardScreen::InboundPrintTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(TaskListController::to().inboundPrint, &buildCard, &openRow, false, parent)
{
    setObjectName(QStringLiteral("inboundPrintTaskGridCardScreen"));
}

TaskCardContent StoragePrintTaskGridCardScreen::buildCard(const StorageDatum &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("place");
    card.title = orNa(row.locationCode);
    card.lines = {
        {{QStringLiteral("person"), orNa(row.customer)}, {QStringLiteral("map"), orNa(row.yardLocation)}},
        {{QStringLiteral("spa"), orNa(row.commodityType)}, {QStringLiteral("view_in_ar"), orNa(row.commodityName)}},
        {{QStringLiteral("star"), orNaWhenEmpty(row.commodityGrade)},
         {QStringLiteral("local_shipping"), orNa(row.locationType)}},
        {{QStringLiteral("monitor_weight"), orNa(row.remainingAmount)},
         {QStringLiteral("tag"), orNaWhenEmpty(row.lotNumber)}},
    };
    return card;
}

void StoragePrintTaskGridCardScreen::openRow(const StorageDatum &row)
{
    openLoadingInstruction(row, true);
}

StoragePrintTaskGridCardScreen::StoragePrintTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(TaskListController::to().storagePrint, &buildCard, &openRow, false, parent)
{
    setObjectName(QStringLiteral("storagePrintTaskGridCardScreen"));
}

} // namespace yard
