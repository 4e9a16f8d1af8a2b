#pragma once

#include "controller/print/bulkhead_order_card.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace yard {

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
// width (one, two or three a row), in a ListPanel. It loads nothing when
// shown; pulling down reloads, and the "Storage #" and "Booking #" searches
// reload on every change. Tapping a card opens the bulkhead printing of that
// order.
class TagsBulkheadTab : public ListPanel
{
    Q_OBJECT
public:
    explicit TagsBulkheadTab(QWidget *parent = nullptr);

    // The tab's search controls for the section's tab strip: "Storage #"
    // and "Booking #" (with its search button), bound to the controller's
    // search texts.
    static QWidget *searchControls(QWidget *parent = nullptr);

    TransloadOrderCardModel *model() const { return m_model; }

private:
    TagsBulkheadTab(TransloadOrderCardModel *model, QWidget *parent);
    void open(int row);

    TransloadOrderCardModel *m_model = nullptr;
};

} // namespace yard
