#pragma once

#include "model/outbound_equipment_model.h"
#include "widgets/task_list/task_card_delegate.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

namespace yard {

// What a container card shows: the task-card content (title and lines) and
// the header's buttons, in order: "warning" (pending actions), "edit",
// "pictures", "remove" (only for an EMPTY container).
struct ContainerCardContent
{
    TaskCardContent card;
    QStringList buttons;
};

ContainerCardContent containerCardContent(const OutboundEquipementDatum &container);

// The assigned containers as card rows; `placeholders` rows of shimmer
// while the list loads.
class ContainerCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setContainers(std::vector<OutboundEquipementDatum> containers);
    void setPlaceholders(int count);
    const OutboundEquipementDatum *containerAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<OutboundEquipementDatum> m_containers;
    int m_placeholders = 0;
};

// Paints a container card: the task card with its header buttons at the
// right; a tap on a button is that button's part, anywhere else "card".
class ContainerCardDelegate : public TaskCardDelegate
{
    Q_OBJECT
public:
    using TaskCardDelegate::TaskCardDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // Where each header button of a card with `buttons` goes.
    static QList<QRect> buttonRects(const QRect &card, int buttons);
};

} // namespace yard
