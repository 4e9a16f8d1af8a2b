/*
 * Shows the inventory records of one material item as a table with an amount field at the end of
 * each row. The constructor picks the bag or the pallet property of the transload controller,
 * watches it, draws once and then starts the request. When that property changes, the notifier
 * runs rebuild(), which throws the old table away and makes a new one from the current records.
 * The typed amounts live in the caller's controller list, which is held by reference and must
 * outlive the section.
 */
#include "widgets/transaction/bag/material_inventory_sections.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/launch.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// The narrowest the amount field of an inventory row gets.
constexpr int kNarrowAmountWidth = 110;

// A missing text is written out as the word null, so an empty record field still shows something
// in its cell.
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
    // This layout stays for the life of the section, while rebuild() swaps the single table widget
    // inside it.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    column->addLayout(m_rows);
    auto &transload = InboundTransloadController::to();
    QProperty<MaterialInventory> &inventory = kind == Kind::bag ? transload.bagInventory : transload.palletInventory;
    // The notifier reports later changes only, so the first drawing needs its own call. The
    // returned handle has to be kept in the member, because destroying it ends the watch.
    m_watch = inventory.addNotifier([this] { rebuild(); });
    rebuild();
    // Started after the watch is in place, so that records arriving from this request reach
    // rebuild().
    launch(transload.getMaterialInventory(itemId, kind == Kind::bag ? QStringLiteral("bag") : QStringLiteral("pallet")),
           QStringLiteral("material inventory"));
}

int MaterialInventorySection::rowCount() const
{
    return m_rowCount;
}

QList<QLineEdit *> MaterialInventorySection::amountFields() const
{
    return findChildren<QLineEdit *>(QStringLiteral("inventoryAmountField"));
}

void MaterialInventorySection::rebuild()
{
    // The rows are one grid, so their columns line up as a table.
    if (m_table) {
        m_rows->removeWidget(m_table);
        // Deletion waits for the event loop, so the old table is hidden at once and does not show
        // beside its replacement.
        m_table->hide();
        m_table->deleteLater();
    }
    m_table = new QWidget(this);
    m_table->setObjectName(QStringLiteral("inventoryRows"));
    auto *grid = new QGridLayout(m_table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    m_rows->addWidget(m_table);
    auto &transload = InboundTransloadController::to();
    // Held as a local value, so the record references taken in the loop stay valid until the table
    // is complete.
    const MaterialInventory inventory =
        m_kind == Kind::bag ? transload.bagInventory.value() : transload.palletInventory.value();
    const bool bag = m_kind == Kind::bag;
    m_rowCount = int(inventory.data.size());
    for (int i = 0; i < m_rowCount; ++i) {
        const material_inventory::Datum &record = inventory.data.at(i);
        int column = 0;
        // Each call fills the next cell of row i and moves the shared column counter on. The
        // counter is captured by reference, so after the six calls below it is 6, the column the
        // amount field takes.
        auto add = [this, grid, i, &column](const QString &label, const QString &value) {
            QWidget *cell = inspectionInfoCardColumn(label, value, theme::blueGrey);
            cell->setParent(m_table);
            cell->setObjectName(QStringLiteral("inventoryCell"));
            grid->addWidget(cell, i, column++, Qt::AlignLeft | Qt::AlignTop);
        };
        add(QStringLiteral("Type"), orNull(record.item));
        add(QStringLiteral("Material & Color"),
            orNull(record.packagingMaterial) + QStringLiteral(" - ") + orNull(record.packagingColor));
        add(QStringLiteral("Dimension"), orNull(record.height) + QStringLiteral(" x ") + orNull(record.width)
                                             + QStringLiteral(" x ") + orNull(record.length) + QLatin1Char(' ')
                                             + orNull(record.sizeUnit));
        // The two kinds read different record fields here and for the available quantity, though
        // the column titles are the same.
        add(QStringLiteral("Location"), bag ? orNull(record.locationCode) : orNull(record.yardLocation));
        add(QStringLiteral("Capacity"),
            JsonNumber::real(record.weightCapacity).toString() + QLatin1Char(' ') + orNull(record.weightUnit));
        add(QStringLiteral("Available Qty"), bag ? orNull(record.remainingAmount) : orNull(record.availableAmount));
        // Row i is tied to controller i by position alone, so the order of the records decides
        // which amount belongs to which record.
        QLineEdit *amount = transactionField(m_amounts.at(i), QStringLiteral("Enter Amount"), m_table, 200);
        amount->setObjectName(QStringLiteral("inventoryAmountField"));
        amount->setFixedHeight(45);
        // Up to 200 px where there is room; on a narrow window it gives way
        // first, so that the row stays inside the page.
        amount->setMinimumWidth(kNarrowAmountWidth);
        amount->setMaximumWidth(200);
        amount->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(amount, i, column, Qt::AlignVCenter);
    }
    // Column 6 holds the amount fields and is the only one with a stretch factor, so spare width
    // goes there and not between the text columns.
    grid->setColumnStretch(6, 1);
}

} // namespace yard
