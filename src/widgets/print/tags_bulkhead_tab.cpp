/*
 * Shows the controller's transload orders as cards and opens the bulkhead printing of the tapped
 * one. The model turns the JSON rows into cards at each reset, the panel draws them, and a tap
 * goes back to the same row of the controller's list. The two search fields are built by a static
 * function and know nothing of the tab: both sides meet in the controller, where a field stores
 * its text and then starts a load whose result the model shows. Texts changed elsewhere travel
 * back into the fields through property notifiers.
 */
#include "widgets/print/tags_bulkhead_tab.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/print/print_bulkhead.h"
#include "widgets/lists/task_card_delegate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyNotifier>

namespace yard {

namespace {

// Only a missing value becomes "N/A"; a text that is present but empty stays empty.
QString bulkheadOrNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

InboundTransloadController &transload()
{
    return InboundTransloadController::to();
}

} // namespace

// --- TransloadOrderCard ---------------------------------------------------------

TaskCardContent transloadOrderCardContent(const TransloadOrderCard &order)
{
    const auto created = DateTimeUtils::fromUtcString(order.createdDate);
    TaskCardContent c;
    c.icon = QStringLiteral("print");
    c.title = order.heading();
    // The lists are joined with a bare comma, so two services A and B read "A,B". An empty list
    // gives an empty text here, not "N/A".
    c.lines = {
        {{QStringLiteral("person"), bulkheadOrNA(order.customer)}, {QStringLiteral("tag"), bulkheadOrNA(order.transloadOrderNumber)}},
        {{QStringLiteral("local_shipping"), order.transloadServices.join(QLatin1Char(','))},
         {QStringLiteral("all_inbox"), order.commodities.join(QLatin1Char(','))}},
        // An order without a creation date shows "N/A" there as well.
        {{QStringLiteral("directions_boat"), bulkheadOrNA(order.shippingLine)},
         {QStringLiteral("calendar_today"),
          created ? dateFormatAMPM().format(*created) : QStringLiteral("N/A")}},
    };
    return c;
}

// --- TransloadOrderCardModel ----------------------------------------------------

TransloadOrderCardModel::TransloadOrderCardModel(QObject *parent)
    : TransloadOrderCardModel(std::make_shared<QList<TransloadOrderCard>>(), parent)
{
}

// The cards of the orders held are made at each reset.
TransloadOrderCardModel::TransloadOrderCardModel(Cards cards, QObject *parent)
    : LoadCardModel(&transload().transloadOrders,
                    {[cards] {
                         // Emptied and refilled in place, because the other three callbacks hold
                         // the same shared list and look rows up in it. The size returned is the
                         // row count, so the rows they are asked for must come from this latest
                         // fill.
                         cards->clear();
                         for (const auto &row : transload().transloadOrders.value().data)
                             cards->append(TransloadOrderCard::fromJson(row));
                         return int(cards->size());
                     },
                     [cards](int row) { return QVariant::fromValue(transloadOrderCardContent(cards->at(row))); },
                     [cards](int row) { return cards->at(row).heading(); },
                     [cards](int row) { return cards->at(row).transloadOrderId.value_or(QString()); }},
                    kPlaceholderCards, Placeholders::WhileBusy, parent)
{
}

// --- TagsBulkheadTab -------------------------------------------------------------

TagsBulkheadTab::TagsBulkheadTab(QWidget *parent)
    : TagsBulkheadTab(new TransloadOrderCardModel, parent)
{
}

// Takes a model that already exists, since the base class needs it before this object is built.
// That is why the model is created without a parent and adopted in the body.
TagsBulkheadTab::TagsBulkheadTab(TransloadOrderCardModel *model, QWidget *parent)
    : ListPanel(&transload().transloadOrders, model, Layout::Scrolling, parent)
    , m_model(model)
{
    model->setParent(this);
    setObjectName(QStringLiteral("tagsBulkheadTab"));
    list()->setObjectName(QStringLiteral("transloadOrderList"));
    view()->setObjectName(QStringLiteral("transloadOrderGrid"));
    view()->setCardDelegate(new TaskCardDelegate(view()));
    stateView(QStringLiteral("failed"))->setObjectName(QStringLiteral("transloadOrderFailure"));
    setOnRefresh([] { return transload().getAllTransloadOrders(); });
    connect(this, &ListPanel::tapped, this, [this](int row, const QString &) { open(row); });
}

// Placeholder rows stand for no order, and a row beyond the current data is ignored: with three
// orders, rows 0 to 2 open and row 3 does nothing.
void TagsBulkheadTab::open(int row)
{
    const auto &data = transload().transloadOrders.value().data;
    if (m_model->showsPlaceholders() || row < 0 || row >= int(data.size()))
        return;
    // The card is made afresh from the row and captured by value, so a later reload of the list
    // cannot change the order that the pushed screen is built with.
    const TransloadOrderCard order = TransloadOrderCard::fromJson(data[std::size_t(row)]);
    SidebarController::to().pushScreen([order](QWidget *parent) { return new PrintBulkhead(order, parent); });
}

QWidget *TagsBulkheadTab::searchControls(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tagsBulkheadSearch"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto reload = [] { launch(transload().getAllTransloadOrders(), QStringLiteral("transload order search")); };

    BasicSearchField::Options storage;
    storage.hintText = QStringLiteral("Storage #");
    storage.showSearchButton = false;
    // The text is stored before the load starts, so the controller already holds the new one when
    // the request is made.
    storage.onChanged = [reload](const QString &text) {
        transload().storageNumberSearchField = text;
        reload();
    };
    auto *storageField = new BasicSearchField(storage, box);
    storageField->setObjectName(QStringLiteral("storageNumberSearch"));
    {
        // Filling in the text held by the controller must not count as typing, which would start a
        // load just by building the controls. The braces end the blocking right after the fill.
        const QSignalBlocker quiet(storageField->lineEdit());
        storageField->lineEdit()->setText(transload().storageNumberSearchField.value());
    }

    BasicSearchField::Options booking;
    booking.hintText = QStringLiteral("Booking #");
    booking.onChanged = [reload](const QString &text) {
        transload().bookingNumberSearchField = text;
        reload();
    };
    // The button only repeats the load; the text was already stored as it was typed.
    booking.onSearch = reload;
    auto *bookingField = new BasicSearchField(booking, box);
    bookingField->setObjectName(QStringLiteral("bookingNumberSearch"));
    {
        const QSignalBlocker quiet(bookingField->lineEdit());
        bookingField->lineEdit()->setText(transload().bookingNumberSearchField.value());
    }

    // Texts put into the searches elsewhere (the dashboard's shortcut) show here.
    struct Follow : QObject
    {
        // A notifier stops its callback when it is destroyed, so these two live in an object owned
        // by the box and end with it.
        QPropertyNotifier storage;
        QPropertyNotifier booking;
    };
    auto *follow = new Follow;
    follow->setParent(box);
    // The fields are earlier children of the box than the notifiers' owner and are deleted before
    // it, so a callback could still run when its line edit is gone. The guarded pointers then read
    // as null.
    QPointer<QLineEdit> storageEdit = storageField->lineEdit();
    QPointer<QLineEdit> bookingEdit = bookingField->lineEdit();
    follow->storage = transload().storageNumberSearchField.addNotifier([storageEdit] {
        const QString text = transload().storageNumberSearchField.value();
        // Typing "12" stores "12", which calls back here with equal texts, and the edit is left
        // alone with its cursor in place. A different text set elsewhere is written in with
        // signals blocked, so that it does not start another load from here.
        if (storageEdit && storageEdit->text() != text) {
            const QSignalBlocker quiet(storageEdit);
            storageEdit->setText(text);
        }
    });
    follow->booking = transload().bookingNumberSearchField.addNotifier([bookingEdit] {
        const QString text = transload().bookingNumberSearchField.value();
        if (bookingEdit && bookingEdit->text() != text) {
            const QSignalBlocker quiet(bookingEdit);
            bookingEdit->setText(text);
        }
    });
    row->addWidget(storageField);
    row->addWidget(bookingField);
    return box;
}

} // namespace yard
