#include "widgets/transload/transactions_view.h"

#include "net/failure_report.h"
#include "net/service_error.h"
#include "controller/transload/inbound_transload_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/lists/flex_columns.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr int kPlaceholderCards = 21;
const QColor kAmountGreen = theme::success;
const QColor kPalletBlue{0x19, 0x76, 0xD2};
const QColor kPalletBoxFill{0xE3, 0xF2, 0xFD};
const QColor kGreyButton{0x9E, 0x9E, 0x9E};

QString transactionOrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString joined(const std::vector<QString> &items)
{
    QStringList list;
    for (const QString &item : items)
        list << item;
    return list.join(QLatin1Char(','));
}

QString dateText(const TransloadTransactionDatum &t)
{
    return t.transactionDate ? dateFormatAMPM().format(*t.transactionDate) : QString();
}

// The three facts both dialogs show.
QHBoxLayout *transactionFacts(const TransloadTransactionDatum &t)
{
    auto *facts = new QHBoxLayout;
    facts->setSpacing(24);
    facts->addWidget(
        inspectionInfoCardColumn(QStringLiteral("Transaction ID"), t.transloadTransactionId.value_or(QString()),
                                 theme::navy),
        0, Qt::AlignTop);
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Performed By"), joined(t.employees), theme::navy), 0,
                     Qt::AlignTop);
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Transaction Date"), dateText(t), theme::navy), 0,
                     Qt::AlignTop);
    facts->addStretch(1);
    return facts;
}

QLabel *plainLabel(const QString &text, int size, int weight, const QColor &color, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(size, weight));
    theme::setTextColor(label, color);
    return label;
}

// Loads the list; a failure is told once and shown over the list in
// `failure` while that still exists.
QCoro::Task<void> runLoad(QPointer<QLabel> failure)
{
    try {
        auto load = InboundTransloadController::to().getAllTransloadTransaction();
        co_await std::move(load);
        if (failure)
            failure->hide();
    } catch (const ServiceError &) {
        const QString text = reportFailure(std::current_exception(), QStringLiteral("Loading transactions"));
        if (failure) {
            failure->setText(QStringLiteral("The transactions could not be loaded: ") + text);
            failure->show();
        }
    }
}

} // namespace

QStringList transactionCells(const TransloadTransactionDatum &t, int position)
{
    return {QString::number(position),
            transactionOrDash(t.inboundEquipmentCode.value_or(QString())),
            transactionOrDash(t.outboundEquipmentCode.value_or(QString())),
            dateText(t),
            transactionOrDash(joined(t.sealNumber)),
            joined(t.employees),
            transactionOrDash(t.amount.value_or(QString())),
            QString()};
}

// --- TransactionTableModel -----------------------------------------------------

const QStringList &TransactionTableModel::headers()
{
    static const QStringList h{QStringLiteral("#"),         QStringLiteral("Unit"),  QStringLiteral("Container"),
                               QStringLiteral("Date"),      QStringLiteral("Seal"),  QStringLiteral("Packed By"),
                               QStringLiteral("Amount"),    QStringLiteral("Action/Pallet")};
    return h;
}

const QList<int> &TransactionTableModel::columnFlexes()
{
    static const QList<int> f{1, 2, 2, 3, 2, 3, 2, 2};
    return f;
}

void TransactionTableModel::setTransactions(const std::vector<TransloadTransactionDatum> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_cells.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_cells << transactionCells(m_rows[i], int(i) + 1);
    endResetModel();
}

const TransloadTransactionDatum *TransactionTableModel::transactionAt(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return nullptr;
    return &m_rows[std::size_t(row)];
}

int TransactionTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int TransactionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headers().size());
}

QVariant TransactionTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_cells.at(index.row()).value(index.column());
    if (role == HasPalletsRole)
        return !m_rows[std::size_t(index.row())].palletNumbers.empty();
    return {};
}

QVariant TransactionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers().value(section);
    return {};
}

// --- TransactionCellDelegate ---------------------------------------------------

QRect TransactionCellDelegate::deleteRect(const QRect &cell)
{
    const int top = cell.center().y() - kButton / 2;
    return QRect(cell.left() + 8, top, kButton, kButton);
}

QRect TransactionCellDelegate::palletsRect(const QRect &cell)
{
    const QRect del = deleteRect(cell);
    return QRect(del.right() + 1 + 8, del.top(), kButton, kButton);
}

void TransactionCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor rowFill = index.row() % 2 ? theme::gridAlternateRow : theme::white;
    painter->fillRect(option.rect, rowFill);
    const QRect cell = option.rect.adjusted(8, 0, -8, 0);
    const QString text = index.data().toString();
    if (index.column() == TransactionTableModel::kActionColumn) {
        painter->setFont(theme::iconFont(16));
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::red);
        const QRect del = deleteRect(option.rect);
        painter->drawRoundedRect(del, 6, 6);
        painter->setPen(theme::white);
        painter->drawText(del, Qt::AlignCenter, QStringLiteral("delete"));
        const QRect pallets = palletsRect(option.rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(index.data(TransactionTableModel::HasPalletsRole).toBool() ? kPalletBlue : kGreyButton);
        painter->drawRoundedRect(pallets, 6, 6);
        painter->setPen(theme::white);
        painter->drawText(pallets, Qt::AlignCenter, QStringLiteral("view_list"));
    } else if (index.column() == TransactionTableModel::kAmountColumn) {
        painter->setFont(theme::font(14, 600));
        const QFontMetrics metrics(painter->font());
        const int width = qMin(cell.width(), metrics.horizontalAdvance(text) + 20);
        const QRect box(cell.left(), cell.center().y() - 14, width, 28);
        QColor tint = kAmountGreen;
        tint.setAlpha(20);
        painter->setBrush(tint);
        painter->setPen(QPen(kAmountGreen, 1));
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setPen(kAmountGreen);
        painter->drawText(box, Qt::AlignCenter, metrics.elidedText(text, Qt::ElideRight, box.width() - 8));
    } else {
        painter->setFont(theme::font(14, index.column() == 0 ? 600 : 400));
        painter->setPen(theme::textNearBlack);
        const QFontMetrics metrics(painter->font());
        painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
    painter->restore();
}

// --- CardViewTransloadTransaction ----------------------------------------------

CardViewTransloadTransaction::CardViewTransloadTransaction(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transactionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("transactionsFailure"));
    m_failure->setWordWrap(true);
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->hide();
    column->addWidget(m_failure);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(new NoDataAnimation(m_pages));
    auto *placeholders = new QWidget(m_pages);
    placeholders->setObjectName(QStringLiteral("transactionPlaceholders"));
    auto *placeholderColumn = new QVBoxLayout(placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->setSpacing(5);
    for (int i = 0; i < kPlaceholderCards; ++i)
        placeholderColumn->addWidget(shimmerCard(-1, 80));
    m_pages->addWidget(placeholders);

    m_model = new TransactionTableModel(this);
    m_grid = new QTableView(m_pages);
    m_grid->setObjectName(QStringLiteral("transactionGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TransactionCellDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_grid->viewport()->installEventFilter(this);
    m_grid->viewport()->setMouseTracking(true);
    m_pages->addWidget(m_grid);
    column->addWidget(m_pages);

    auto &c = InboundTransloadController::to();
    connect(&c.transloadTransactions, &LoadState::changed, this, [this] { refresh(); });
    connect(&c.transloadTransactions, &LoadState::busyChanged, this, [this] { refresh(); });
    m_emptyNotifier = c.isTransactionsEmpty.addNotifier([this] { refresh(); });
    restart();
}

void CardViewTransloadTransaction::restart()
{
    InboundTransloadController::to().transactionSearchField = QString();
    launch(reload(), QStringLiteral("transactions"));
    refresh();
}

QCoro::Task<void> CardViewTransloadTransaction::reload()
{
    return runLoad(QPointer<QLabel>(m_failure));
}

QString CardViewTransloadTransaction::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void CardViewTransloadTransaction::refresh()
{
    const auto &c = InboundTransloadController::to();
    if (c.isTransactionsEmpty.value())
        m_state = QStringLiteral("empty");
    else if (c.transloadTransactions.isBusy())
        m_state = QStringLiteral("loading");
    else
        m_state = QStringLiteral("rows");
    m_model->setTransactions(c.transloadTransactions.value().data);
    if (m_state == QLatin1String("empty")) {
        m_pages->setCurrentIndex(0);
        m_pages->setFixedHeight(m_pages->widget(0)->sizeHint().height());
    } else if (m_state == QLatin1String("loading")) {
        m_pages->setCurrentIndex(1);
        m_pages->setFixedHeight(kPlaceholderCards * 85);
    } else {
        m_pages->setCurrentIndex(2);
        // The grid is as tall as its rows: the screen around it scrolls.
        const int height =
            m_grid->horizontalHeader()->sizeHint().height() + m_model->rowCount() * kRowHeight + 2 * m_grid->frameWidth();
        m_grid->setFixedHeight(height);
        m_pages->setFixedHeight(height);
    }
    applyColumnWidths();
}

void CardViewTransloadTransaction::applyColumnWidths()
{
    applyFlexColumnWidths(m_grid, TransactionTableModel::columnFlexes());
}

void CardViewTransloadTransaction::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyColumnWidths();
}

bool CardViewTransloadTransaction::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize)
            applyColumnWidths();
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            const QModelIndex index = m_grid->indexAt(pos);
            if (index.isValid() && index.column() == TransactionTableModel::kActionColumn) {
                const QRect cell = m_grid->visualRect(index);
                if (TransactionCellDelegate::deleteRect(cell).contains(pos))
                    tap(index.row(), QStringLiteral("delete"));
                else if (TransactionCellDelegate::palletsRect(cell).contains(pos))
                    tap(index.row(), QStringLiteral("pallets"));
            }
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            const QModelIndex index = m_grid->indexAt(pos);
            const QRect cell = index.isValid() ? m_grid->visualRect(index) : QRect();
            const bool onButton = index.isValid() && index.column() == TransactionTableModel::kActionColumn
                                  && (TransactionCellDelegate::deleteRect(cell).contains(pos)
                                      || (TransactionCellDelegate::palletsRect(cell).contains(pos)
                                          && index.data(TransactionTableModel::HasPalletsRole).toBool()));
            m_grid->viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CardViewTransloadTransaction::tap(int row, const QString &part)
{
    const TransloadTransactionDatum *found = m_model->transactionAt(row);
    if (!found)
        return;
    if (part == QLatin1String("delete"))
        removeTransaction(*found);
    else if (part == QLatin1String("pallets") && !found->palletNumbers.empty())
        viewPallets(*found);
}

// --- dialogs -------------------------------------------------------------------

QPointer<OverlayDialog> viewPallets(TransloadTransactionDatum transaction)
{
    auto *card = new CheckDialogCard("palletNumbersDialog", 0.6);
    QWidget *body = card->content();
    auto *column = checkContentColumn(body);
    column->addWidget(checkBoldLabel(QStringLiteral("Pallet Numbers"), "palletNumbersTitle", body, 20));
    column->addWidget(checkDivider(body));
    column->addLayout(transactionFacts(transaction));

    auto *box = new TappableBox(body);
    box->setObjectName(QStringLiteral("palletNumbersBox"));
    box->setFill(kPalletBoxFill);
    box->setRadius(10);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 14);
    boxColumn->setSpacing(10);
    boxColumn->addWidget(plainLabel(QStringLiteral("Pallets:"), 15, 700, theme::navy, "palletNumbersHeading", box));
    auto *chips = new QWidget(box);
    chips->setObjectName(QStringLiteral("palletNumberChips"));
    auto *flow = new ChipFlowLayout(chips, 8);
    for (const QString &number : transaction.palletNumbers) {
        auto *chip = new TappableBox(chips);
        chip->setObjectName(QStringLiteral("palletNumberChip"));
        chip->setFill(kPalletBlue);
        chip->setRadius(14);
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(12, 5, 12, 5);
        chipRow->addWidget(plainLabel(number, 13, 600, theme::white, "palletNumberText", chip));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        flow->addWidget(chip);
    }
    boxColumn->addWidget(chips);
    column->addWidget(box);

    auto *close = new ActionTitleButton(QStringLiteral("Close"), kGreyButton, [card] { card->close(); }, body);
    close->setObjectName(QStringLiteral("palletNumbersClose"));
    column->addWidget(close);
    return card->open();
}

QPointer<OverlayDialog> removeTransaction(TransloadTransactionDatum transaction)
{
    auto *card = new CheckDialogCard("removeTransactionDialog", 0.6);
    QWidget *body = card->content();
    auto *column = checkContentColumn(body);
    column->addWidget(checkBoldLabel(QStringLiteral("You are about to remove the following transaction!!!"),
                                     "removeTransactionTitle", body, 18));
    column->addWidget(checkDivider(body));
    column->addLayout(transactionFacts(transaction));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto *back = new ActionTitleButton(QStringLiteral("Go back"), kGreyButton, [card] { card->close(); }, body);
    back->setObjectName(QStringLiteral("removeTransactionBack"));
    buttons->addWidget(back, 1);
    auto *remove = checkActionButton(QStringLiteral("Remove"), theme::accentRed, theme::actionRedDark,
                                     "removeTransactionButton", body);
    const QString id = transaction.transloadTransactionId.value_or(QString());
    QPointer<CheckDialogCard> owner(card);
    remove->setAction([owner, id] {
        return InboundTransloadController::to().removeTransloadTransaction(
            id, owner ? owner->handle() : QPointer<OverlayDialog>());
    });
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);
    return card->open();
}

} // namespace yard
