#include "widgets/transaction/bag/material_inventory_sections.h"

#include "controller/inbound/inbound_transload_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/launch.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/equipment_check/check_widgets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

QString orNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

QString orNull(const std::optional<JsonNumber> &number)
{
    return number ? number->toString() : QStringLiteral("null");
}

} // namespace

MaterialInventorySection::MaterialInventorySection(Kind kind, TextControllerList &amounts, QString itemId,
                                                   QWidget *parent)
    : TransactionSection(kind == Kind::bag ? QStringLiteral("bagFromInventory") : QStringLiteral("palletFromInventory"),
                         parent)
    , m_kind(kind)
    , m_amounts(amounts)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);
    column->addWidget(sectionTitle(kind == Kind::bag ? QStringLiteral("Bag From Inventory")
                                                     : QStringLiteral("Pallet From Inventory"),
                                   this));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    column->addLayout(m_rows);
    auto &transload = InboundTransloadController::to();
    QProperty<MaterialInventory> &inventory = kind == Kind::bag ? transload.bagInventory : transload.palletInventory;
    m_watch = inventory.addNotifier([this] { rebuild(); });
    rebuild();
    launch(transload.getMaterialInventory(itemId, kind == Kind::bag ? QStringLiteral("bag") : QStringLiteral("pallet")),
           QStringLiteral("material inventory"));
}

int MaterialInventorySection::rowCount() const
{
    return m_rows->count();
}

QList<QLineEdit *> MaterialInventorySection::amountFields() const
{
    return findChildren<QLineEdit *>(QStringLiteral("inventoryAmountField"));
}

void MaterialInventorySection::rebuild()
{
    clearLayoutLater(m_rows);
    auto &transload = InboundTransloadController::to();
    const MaterialInventory inventory =
        m_kind == Kind::bag ? transload.bagInventory.value() : transload.palletInventory.value();
    const bool bag = m_kind == Kind::bag;
    for (int i = 0; i < int(inventory.data.size()); ++i) {
        const material_inventory::Datum &record = inventory.data.at(i);
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("inventoryRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(14);
        // Each column keeps one width, so the rows line up as a table.
        static constexpr int kWidths[] = {150, 200, 160, 100, 120, 110};
        int columnIndex = 0;
        auto add = [row, line, &columnIndex](const QString &label, const QString &value) {
            QWidget *cell = inspectionInfoCardColumn(label, value, theme::blueGrey);
            cell->setParent(row);
            cell->setMinimumWidth(kWidths[columnIndex++]);
            line->addWidget(cell, 0, Qt::AlignTop);
        };
        add(QStringLiteral("Type"), orNull(record.item));
        add(QStringLiteral("Material & Color"),
            orNull(record.packagingMaterial) + QStringLiteral(" - ") + orNull(record.packagingColor));
        add(QStringLiteral("Dimension"), orNull(record.height) + QStringLiteral(" x ") + orNull(record.width)
                                             + QStringLiteral(" x ") + orNull(record.length) + QLatin1Char(' ')
                                             + orNull(record.sizeUnit));
        add(QStringLiteral("Location"), bag ? orNull(record.locationCode) : orNull(record.yardLocation));
        add(QStringLiteral("Capacity"),
            JsonNumber::real(record.weightCapacity).toString() + QLatin1Char(' ') + orNull(record.weightUnit));
        add(QStringLiteral("Available Qty"), bag ? orNull(record.remainingAmount) : orNull(record.availableAmount));
        line->addStretch(1);
        QLineEdit *amount = transactionField(m_amounts.at(i), QStringLiteral("Enter Amount"), row, 200);
        amount->setObjectName(QStringLiteral("inventoryAmountField"));
        amount->setFixedHeight(45);
        line->addWidget(amount, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
    }
}

} // namespace yard
