#include "widgets/print/tags_bulkhead_tab.h"

#include "controller/inbound/inbound_transload_controller.h"
#include "controller/sidebar_controller.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/print/print_bulkhead.h"
#include "widgets/task_list/task_card_delegate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyNotifier>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace yard {

namespace {

QString orNA(const std::optional<QString> &text)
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
    c.lines = {
        {{QStringLiteral("person"), orNA(order.customer)}, {QStringLiteral("tag"), orNA(order.transloadOrderNumber)}},
        {{QStringLiteral("local_shipping"), order.transloadServices.join(QLatin1Char(','))},
         {QStringLiteral("all_inbox"), order.commodities.join(QLatin1Char(','))}},
        // An order without a creation date shows "N/A" there as well.
        {{QStringLiteral("directions_boat"), orNA(order.shippingLine)},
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
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tagsBulkheadTab"));
    m_stack = new QStackedLayout(this);
    m_list = new RefreshableList(this);
    m_list->setObjectName(QStringLiteral("transloadOrderList"));
    m_list->setOnRefresh([this] { return _onRefresh(); });
    m_stack->addWidget(m_list);

    m_view = new CardGridView;
    m_view->setObjectName(QStringLiteral("transloadOrderGrid"));
    m_view->setCardDelegate(new TaskCardDelegate(m_view));
    m_model = new TransloadOrderCardModel(this);
    m_view->setModel(m_model);
    connect(m_view, &CardGridView::tapped, this, [this](const QModelIndex &index, const QString &) { open(index.row()); });

    m_stateBox = new QWidget;
    m_stateBox->setObjectName(QStringLiteral("transloadOrderEmpty"));
    auto *column = new QVBoxLayout(m_stateBox);
    column->addStretch(1);
    column->addStretch(1);
    m_stateBox->hide();
    m_list->setItems({m_view, m_stateBox});
    m_list->setHasMore(false);

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &TagsBulkheadTab::redraw);
    InboundTransloadController &c = transload();
    connect(&c.transloadOrders, &LoadState::busyChanged, this, [this] { m_redraw.start(); });
    connect(&c.transloadOrders, &LoadState::changed, this, [this] { m_redraw.start(); });
    connect(&c.transloadOrders, &LoadState::failed, this, [this] { m_redraw.start(); });
    redraw();
}

void TagsBulkheadTab::redraw()
{
    m_redraw.stop();
    m_list->footer()->setVisible(false);
    const InboundTransloadController &c = transload();
    if (m_model->rowCount() > 0) {
        m_stateBox->hide();
        m_view->show();
        m_state = m_model->showsPlaceholders() ? QStringLiteral("placeholders") : QStringLiteral("cards");
        return;
    }
    const QString failure = c.transloadOrders.failure();
    const QString state = failure.isEmpty() ? QStringLiteral("empty") : QStringLiteral("failed");
    m_view->hide();
    auto *column = static_cast<QVBoxLayout *>(m_stateBox->layout());
    while (column->count() > 2) {
        QLayoutItem *item = column->takeAt(1);
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    column->insertWidget(1, emptyOrFailure(failure, QStringLiteral("transloadOrderFailure")), 0, Qt::AlignHCenter);
    const QWidget *top = window();
    const int screenHeight = top && top->height() > 0 ? top->height() : 800;
    m_stateBox->setFixedHeight(qMax(200, screenHeight * 6 / 10));
    m_stateBox->show();
    m_state = state;
}

QCoro::Task<void> TagsBulkheadTab::_onRefresh()
{
    QPointer<TagsBulkheadTab> self(this);
    auto load = transload().getAllTransloadOrders();
    co_await std::move(load);
    if (!self)
        co_return;
    m_list->setHasMore(false);
    redraw();
}

void TagsBulkheadTab::open(int row)
{
    const auto &data = transload().transloadOrders.value().data;
    if (m_model->showsPlaceholders() || row < 0 || row >= int(data.size()))
        return;
    const TransloadOrderCard order = TransloadOrderCard::fromJson(data[std::size_t(row)]);
    SidebarController::to().pushScreen([order] { return new PrintBulkhead(order); });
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
    storage.onChanged = [reload](const QString &text) {
        transload().storageNumberSearchField = text;
        reload();
    };
    auto *storageField = new BasicSearchField(storage, box);
    storageField->setObjectName(QStringLiteral("storageNumberSearch"));
    {
        const QSignalBlocker quiet(storageField->lineEdit());
        storageField->lineEdit()->setText(transload().storageNumberSearchField.value());
    }

    BasicSearchField::Options booking;
    booking.hintText = QStringLiteral("Booking #");
    booking.onChanged = [reload](const QString &text) {
        transload().bookingNumberSearchField = text;
        reload();
    };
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
        QPropertyNotifier storage;
        QPropertyNotifier booking;
    };
    auto *follow = new Follow;
    follow->setParent(box);
    QPointer<QLineEdit> storageEdit = storageField->lineEdit();
    QPointer<QLineEdit> bookingEdit = bookingField->lineEdit();
    follow->storage = transload().storageNumberSearchField.addNotifier([storageEdit] {
        const QString text = transload().storageNumberSearchField.value();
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
