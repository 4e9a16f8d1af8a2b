#pragma once

#include "model/transload/outbound_equipment_model.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace yard {

class CardGridView;
class ContainerCardModel;
class ListPanel;
class OverlayDialog;
class PictureThumbnails;

// The "Container" tab of the Transload screen: a card per container assigned
// to the booking (or storage instruction), in a panel that a pull refreshes.
// When it starts (and each time its tab is shown anew) it empties the
// container search, reloads the containers and clears the selected one. A
// tap on a card starts a transaction into that container once the pending
// inspections are done and the "Transload Information" is acknowledged;
// the card's buttons warn of pending actions, modify the container, show
// its pictures and, for an empty one, remove it from the booking.
class CardViewTransloadContainers : public QWidget
{
    Q_OBJECT
public:
    // `onStartTransaction` opens the transaction screen of the instruction's
    // type; the selected container is set when it is called.
    CardViewTransloadContainers(PictureThumbnails *thumbnails, std::function<void()> onStartTransaction,
                                QWidget *parent = nullptr);

    // "empty", "loading", "none" or "cards".
    QString state() const;
    CardGridView *grid() const { return m_grid; }
    ContainerCardModel *model() const { return m_model; }
    // The panel of the cards, which a pull refreshes.
    ListPanel *panel() const { return m_panel; }

    // A tap on the card at `row` (part "card") or on one of its buttons.
    void tap(int row, const QString &part);
    // Starts the tab again: an empty search, the containers reloaded,
    // nothing selected.
    void restart();

private:
    QCoro::Task<void> startTransaction(OutboundEquipementDatum container);
    void showPictures(const OutboundEquipementDatum &container);

    QPointer<PictureThumbnails> m_thumbnails;
    std::function<void()> m_onStartTransaction;
    ContainerCardModel *m_model = nullptr;
    ListPanel *m_panel = nullptr;
    CardGridView *m_grid = nullptr;
};

// The "Transload Information" dialog: the instruction's requirements, the
// acknowledgement and "Proceed to Transload". True when the operator
// proceeds; false when the dialog is closed otherwise.
QCoro::Task<bool> confirmPackagingIfRequired(PictureThumbnails *thumbnails);

// The remove confirmation of one container; returns its handle.
QPointer<OverlayDialog> removeEquipement(OutboundEquipementDatum equipment);

} // namespace yard
