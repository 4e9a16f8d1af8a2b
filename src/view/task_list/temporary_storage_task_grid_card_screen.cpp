/*
 * Turns a temporary-storage row into the text of its grid card and sends a tap on that card to the
 * transload options. The constructor hands the controller's list and the two static functions for
 * this to the page base, so both work from the row they are given and keep no state between calls.
 */
#include "view/task_list/temporary_storage_task_grid_card_screen.h"

#include "controller/task_list/task_list_controller.h"
#include "view/task_list/temporary_storage/transload_options_dialog.h"

namespace yard {

namespace {

QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("--");
}

// An empty string counts as absent here, while orDash shows it as it is.
QString orDashWhenEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("--");
}

} // namespace

QString TemporaryStorageTaskGridCardScreen::_bagAmountLabel(const temporary_storage::Datum &row)
{
    const qint64 a = row.bagAmount.value_or(0);
    const qint64 b = row.bagAmountFirstInbound.value_or(0);
    const qint64 c = row.bagAmountSecondInbound.value_or(0);
    // Two absent or zero inbound counts drop the brackets; one real count is enough to keep them,
    // so 120 with 80 and no second count reads "120 (80+0)".
    if (b == 0 && c == 0)
        return QString::number(a);
    return QStringLiteral("%1 (%2+%3)").arg(a).arg(b).arg(c);
}

TaskCardContent TemporaryStorageTaskGridCardScreen::cardContent(const temporary_storage::Datum &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("inventory_2");
    card.title = orDash(row.inboundEquipmentNumber);
    card.trailing = row.palletAmount ? QString::number(*row.palletAmount) : QStringLiteral("--");
    // Zero pallets show as "--" in this line, though the card's trailing text above shows "0".
    const QString pallets = row.palletAmount && *row.palletAmount != 0 ? QString::number(*row.palletAmount)
                                                                      : QStringLiteral("--");
    card.lines = {
        {{QStringLiteral("person"), orDash(row.customer)},
         {QStringLiteral("assignment_turned_in"), orDashWhenEmpty(row.grade)}},
        {{QStringLiteral("spa"), orDash(row.commodity)}, {QStringLiteral("sell"), orDashWhenEmpty(row.lotNumber)}},
        {{QStringLiteral("scale"), pallets}, {QStringLiteral("inventory"), _bagAmountLabel(row)}},
    };
    return card;
}

void TemporaryStorageTaskGridCardScreen::openRow(const temporary_storage::Datum &row)
{
    showTransloadOptions(row);
}

TemporaryStorageTaskGridCardScreen::TemporaryStorageTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(TaskListController::to().temporaryStorage, &cardContent, &openRow, /*centreSearchedEmpty=*/true, parent)
{
    setObjectName(QStringLiteral("temporaryStorageTaskGridCardScreen"));
}

} // namespace yard
