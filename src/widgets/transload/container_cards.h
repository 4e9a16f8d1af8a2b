#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/task_card_delegate.h"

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

// The transload controller's assigned containers as card rows; while they
// load, `placeholders` rows of shimmer.
class ContainerCardModel : public LoadCardModel
{
    Q_OBJECT
public:
    // The header buttons of a card (a QStringList).
    static constexpr int ButtonsRole = Qt::UserRole + 10;

    explicit ContainerCardModel(int placeholders, QObject *parent = nullptr);

    // The container of a card shown now, if any.
    const OutboundEquipementDatum *containerAt(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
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
