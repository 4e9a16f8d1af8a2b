#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QWidget>

#include "controller/bulkhead_order_card.h"
#include "widgets/lists/load_card_model.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QStackedLayout;

namespace yard {

class CardGridView;
class RefreshableList;
struct TaskCardContent;

// A card's content: the heading, then customer and order number, services
// and commodities, shipping line and creation date.
TaskCardContent transloadOrderCardContent(const TransloadOrderCard &order);

// The cards of the controller's transload orders; while the list loads, 21
// placeholders take their place.
class TransloadOrderCardModel : public LoadCardModel
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderCards = 21;

    explicit TransloadOrderCardModel(QObject *parent = nullptr);

private:
    using Cards = std::shared_ptr<QList<TransloadOrderCard>>;
    TransloadOrderCardModel(Cards cards, QObject *parent);
};

// The "Tags & Bulkhead" tab of the Print & Label section: the transload
// orders that need tag or bulkhead printing, as cards that grow with the
// width (one, two or three a row). It loads nothing when shown; pulling down
// reloads, and the "Storage #" and "Booking #" searches reload on every
// change. Tapping a card opens the bulkhead printing of that order.
class TagsBulkheadTab : public QWidget
{
    Q_OBJECT
public:
    explicit TagsBulkheadTab(QWidget *parent = nullptr);

    // The tab's search controls for the section's tab strip: "Storage #"
    // and "Booking #" (with its search button), bound to the controller's
    // search texts.
    static QWidget *searchControls(QWidget *parent = nullptr);

    CardGridView *view() const { return m_view; }
    RefreshableList *list() const { return m_list; }
    TransloadOrderCardModel *model() const { return m_model; }
    // "cards", "placeholders", "empty" or "failed".
    QString state() const { return m_state; }
    void redraw();

private:
    QCoro::Task<void> _onRefresh();
    void open(int row);

    QStackedLayout *m_stack = nullptr;
    RefreshableList *m_list = nullptr;
    CardGridView *m_view = nullptr;
    TransloadOrderCardModel *m_model = nullptr;
    QWidget *m_stateBox = nullptr;
    QString m_state;
    QTimer m_redraw;
};

} // namespace yard
