#include "view/task_list/temporary_storage_task_grid_card_screen.h"

#include "controller/task_list_controller.h"
#include "view/task_list/temporary_storage/transload_options_dialog.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/task_list/task_list_grid.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("--");
}

QString orDashWhenEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("--");
}

QWidget *headerRow(const temporary_storage::Datum &row)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("gridRowHeader"));
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(8);
    auto *icon = new GlyphLabel(QStringLiteral("inventory_2"), theme::cardIcon, 16);
    icon->setObjectName(QStringLiteral("rowHeaderIcon"));
    layout->addWidget(icon);
    auto *title = new ElidedLabel(orDash(row.inboundEquipmentNumber));
    title->setObjectName(QStringLiteral("rowHeaderTitle"));
    title->setFont(theme::font(14, 700));
    layout->addWidget(title, 1);
    auto *pallets = new QLabel(row.palletAmount ? QString::number(*row.palletAmount) : QStringLiteral("--"));
    pallets->setObjectName(QStringLiteral("rowHeaderPallets"));
    pallets->setTextFormat(Qt::PlainText);
    pallets->setFont(theme::font(14, 400));
    layout->addWidget(pallets);
    return rowWidget;
}

} // namespace

QString TemporaryStorageTaskGridCardScreen::_bagAmountLabel(const temporary_storage::Datum &row)
{
    const qint64 a = row.bagAmount.value_or(0);
    const qint64 b = row.bagAmountFirstInbound.value_or(0);
    const qint64 c = row.bagAmountSecondInbound.value_or(0);
    if (b == 0 && c == 0)
        return QString::number(a);
    return QStringLiteral("%1 (%2+%3)").arg(a).arg(b).arg(c);
}

QWidget *TemporaryStorageTaskGridCardScreen::buildCard(const temporary_storage::Datum &row, std::function<void()> onTap)
{
    auto *card = new TaskCard(std::move(onTap));
    card->setObjectName(QStringLiteral("temporaryStorageTaskCard"));
    auto *column = new QVBoxLayout(card);
    column->setSpacing(4);
    column->addWidget(headerRow(row));
    column->addWidget(gridRowDivider());
    column->addWidget(gridRowTwoColumn(QStringLiteral("person"), orDash(row.customer),
                                       QStringLiteral("assignment_turned_in"), orDashWhenEmpty(row.grade)));
    column->addWidget(gridRowTwoColumn(QStringLiteral("spa"), orDash(row.commodity), QStringLiteral("sell"),
                                       orDashWhenEmpty(row.lotNumber)));
    const QString pallets = row.palletAmount && *row.palletAmount != 0 ? QString::number(*row.palletAmount)
                                                                      : QStringLiteral("--");
    column->addWidget(gridRowTwoColumn(QStringLiteral("scale"), pallets, QStringLiteral("inventory"),
                                       _bagAmountLabel(row)));
    return card;
}

void TemporaryStorageTaskGridCardScreen::openRow(const temporary_storage::Datum &row)
{
    showTransloadOptions(row);
}

TemporaryStorageTaskGridCardScreen::TemporaryStorageTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(parent)
{
    setObjectName(QStringLiteral("temporaryStorageTaskGridCardScreen"));
    showList(TaskListController::to().temporaryStorage, &buildCard, &openRow, /*centreSearchedEmpty=*/true);
}

} // namespace yard
