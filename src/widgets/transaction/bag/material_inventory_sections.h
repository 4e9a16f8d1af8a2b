#pragma once

#include "widgets/transaction/transaction_parts.h"

#include <QPropertyNotifier>

class QLineEdit;
class QVBoxLayout;

namespace yard {

class TextControllerList;

// One material inventory section: a card with one row per inventory record
// of the item at the current yard (type, material and colour, dimension,
// location, capacity, available quantity) and an amount field per row; field
// i edits entry i of the screen's list. It loads the records once, when it
// is made.
class MaterialInventorySection : public TransactionSection
{
    Q_OBJECT
public:
    enum class Kind { bag, pallet };

    MaterialInventorySection(Kind kind, TextControllerList &amounts, QString itemId, QWidget *parent = nullptr);

    QList<QLineEdit *> amountFields() const;
    int rowCount() const;

private:
    void rebuild();

    Kind m_kind;
    TextControllerList &m_amounts;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_table = nullptr;
    int m_rowCount = 0;
    QPropertyNotifier m_watch;
};

// "Bag From Inventory": the records of the instruction's packaging item.
class BagFromInventory : public MaterialInventorySection
{
    Q_OBJECT
public:
    BagFromInventory(TextControllerList &bagInventoryControllers, QString packagingId, QWidget *parent = nullptr)
        : MaterialInventorySection(Kind::bag, bagInventoryControllers, std::move(packagingId), parent)
    {
    }
};

// "Pallet From Inventory": the records of the instruction's pallet item.
class InventoryTransaction : public MaterialInventorySection
{
    Q_OBJECT
public:
    InventoryTransaction(TextControllerList &palletInventoryControllers, QString palletId, QWidget *parent = nullptr)
        : MaterialInventorySection(Kind::pallet, palletInventoryControllers, std::move(palletId), parent)
    {
    }
};

} // namespace yard
