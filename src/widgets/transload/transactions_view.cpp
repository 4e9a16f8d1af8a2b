/*
 * Shows the transload transactions as a table, with dialogs for a row's pallet numbers and for
 * removing a transaction. The page keeps no rows of its own: the cell text, the painted buttons
 * and the tap handling read the controller's list through transactions(), by row index.
 * Construction ends in restart(), which starts a load, and a ListPanel picks the empty view, the
 * placeholders or the table from the controller's state. A tap on a button arrives at tap() as a
 * row and a part name; the row is checked there, and the dialog works on its own copy of the
 * transaction.
 */
#include "widgets/transload/transactions_view.h"

#include "net/failure_report.h"
#include "controller/transload/inbound_transload_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace yard {

namespace {

constexpr int kPlaceholderCards = 21;
constexpr QColor kAmountGreen = theme::success;
constexpr QColor kPalletBlue{0x19, 0x76, 0xD2};
constexpr QColor kPalletBoxFill{0xE3, 0xF2, 0xFD};
constexpr QColor kGreyButton{0x9E, 0x9E, 0x9E};

QString transactionOrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Items are separated by a bare comma, so seals A1 and B2 read "A1,B2". An empty list gives an
// empty string, which transactionOrDash can turn into a dash.
QString joined(const std::vector<QString> &items)
{
    QStringList list;
    for (const QString &item : items)
        list << item;
    return list.join(QLatin1Char(','));
}

// A missing date gives empty text, and transactionCells leaves it blank rather than showing a
// dash.
QString dateText(const TransloadTransactionDatum &t)
{
    return t.transactionDate ? dateFormatAMPM().format(*t.transactionDate) : QString();
}

// The three facts both dialogs show.
QHBoxLayout *transactionFacts(const TransloadTransactionDatum &t)
{
    // Created without a parent: the caller takes the layout over by passing it to addLayout(), as
    // both dialogs do.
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

// Loads the list; a failure is told once and shown over the list in
// `failure` while that still exists.
QCoro::Task<void> runLoad(QPointer<QLabel> failure)
{
    // The coroutine holds just a guarded label, so the page may be destroyed during the load.
    // Nothing hides an earlier failure beforehand, so it stays on screen until a load succeeds.
    try {
        auto load = InboundTransloadController::to().getAllTransloadTransaction();
        co_await std::move(load);
        if (failure)
            failure->hide();
    } catch (const std::exception &) {
        // std::current_exception() has to be read inside the handler. The failure is reported even
        // when the label is gone; only the display depends on it.
        const QString text = reportFailure(std::current_exception(), QStringLiteral("Loading transactions"));
        if (failure) {
            failure->setText(QStringLiteral("The transactions could not be loaded: ") + text);
            failure->show();
        }
    }
}

} // namespace

// The order must match the titles in transactionColumns(). A missing unit, container, seal or
// amount becomes a dash, while date and employees stay blank; the last text is empty because that
// column is painted by its own function.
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

// --- CardViewTransloadTransaction ----------------------------------------------

QRect CardViewTransloadTransaction::deleteRect(const QRect &cell)
{
    // Painting, measuring and the tap areas all use this rectangle and palletsRect(), so a change
    // here moves the drawn button and its tap area together.
    const int top = cell.center().y() - kButton / 2;
    return QRect(cell.left() + 8, top, kButton, kButton);
}

QRect CardViewTransloadTransaction::palletsRect(const QRect &cell)
{
    // QRect::right() is the last pixel inside the rectangle, so the 1 steps past it and the 8 is
    // the gap. In a cell whose left edge is 100, delete starts at 108 and this button at 116 plus
    // kButton.
    const QRect del = deleteRect(cell);
    return QRect(del.right() + 1 + 8, del.top(), kButton, kButton);
}

namespace {

// Looks the list up on each call. A load can replace its contents, so callers should not keep the
// reference, and a row number from an earlier moment has to be checked again, as tap() does.
const std::vector<TransloadTransactionDatum> &transactions()
{
    return InboundTransloadController::to().transloadTransactions.value().data;
}

QList<TableColumn> transactionColumns()
{
    const QStringList titles{QStringLiteral("#"),    QStringLiteral("Unit"),      QStringLiteral("Container"),
                             QStringLiteral("Date"), QStringLiteral("Seal"),      QStringLiteral("Packed By"),
                             QStringLiteral("Amount"), QStringLiteral("Action/Pallet")};
    // Needs as many entries as `titles`: the loop runs over the titles and uses the same index
    // here.
    const QList<int> flexes{1, 2, 2, 3, 2, 3, 2, 2};
    QList<TableColumn> columns;
    for (int i = 0; i < titles.size(); ++i) {
        TableColumn column;
        column.title = titles[i];
        column.flex = flexes[i];
        column.align = Qt::AlignLeft | Qt::AlignVCenter;
        column.weight = i == 0 ? 600 : 400;
        columns << column;
    }
    columns[1].identifies = true;
    // The column constants follow the order of `titles`, counted from 0, where Amount is 6 and
    // Action/Pallet is 7. Moving a column means changing the constants and transactionCells() as
    // well.
    columns[CardViewTransloadTransaction::kAmountColumn].kind = TableColumn::Kind::Outlined;
    columns[CardViewTransloadTransaction::kAmountColumn].ink = kAmountGreen;
    TableColumn &actions = columns[CardViewTransloadTransaction::kActionColumn];
    actions.kind = TableColumn::Kind::Custom;
    // The red delete and the pallets button (blue with pallet numbers, grey without).
    actions.paint = [](QPainter &painter, const QRect &cell, int row) {
        const bool pallets = !transactions()[std::size_t(row)].palletNumbers.empty();
        painter.setFont(theme::iconFont(16));
        // QPainter outlines shapes with the pen and draws text with it too, so the pen alternates:
        // none for a box, white for the icon on it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::red);
        const QRect del = CardViewTransloadTransaction::deleteRect(cell);
        painter.drawRoundedRect(del, 6, 6);
        painter.setPen(theme::white);
        painter.drawText(del, Qt::AlignCenter, QStringLiteral("delete"));
        const QRect box = CardViewTransloadTransaction::palletsRect(cell);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pallets ? kPalletBlue : kGreyButton);
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(theme::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("view_list"));
    };
    // An empty QRect starts at x 0, so this yields the width the two buttons need by themselves:
    // 8, delete, 8, pallets, 8, which is twice kButton plus 24.
    actions.measure = [](int) { return CardViewTransloadTransaction::palletsRect(QRect()).right() + 1 + 8; };
    // The grey button of a transaction without pallet numbers answers nothing.
    actions.parts = [](int row, const QRect &cell) {
        // These part names come back through TableView::tapped and are compared in tap(), so both
        // places must use the same words.
        QList<TablePart> parts{{QStringLiteral("delete"), CardViewTransloadTransaction::deleteRect(cell)}};
        if (!transactions()[std::size_t(row)].palletNumbers.empty())
            parts.push_back({QStringLiteral("pallets"), CardViewTransloadTransaction::palletsRect(cell)});
        return parts;
    };
    return columns;
}

} // namespace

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

    auto &c = InboundTransloadController::to();
    m_model = new TableModel(
        &c.transloadTransactions, [] { return int(transactions().size()); }, transactionColumns(),
        [](int row, int column) {
            // Makes the text of the whole row to return one column. Row 0 is shown as number 1,
            // and value() gives an empty string for a column outside the list.
            const QStringList cells = transactionCells(transactions()[std::size_t(row)], row + 1);
            return TableCell{cells.value(column)};
        },
        TableModel::Placeholders::Never, this);
    TableStyle style;
    style.rowHeight = kRowHeight;
    style.cellPadding = 8;
    style.text = theme::TextStyle::body;
    style.header = theme::TextStyle::subtitleStrong;
    style.headerPadding = 12;
    style.headerAlign = Qt::AlignLeft | Qt::AlignVCenter;
    m_grid = new TableView(m_model, style);
    m_grid->setObjectName(QStringLiteral("transactionGrid"));
    connect(m_grid, &TableView::tapped, this, [this](int row, const QString &part) {
        // A tap that hits neither button comes with an empty part and does nothing.
        if (!part.isEmpty())
            tap(row, part);
    });
    // The grid is as tall as its rows: the screen around it scrolls.
    m_panel = new ListPanel(&c.transloadTransactions, m_grid, ListPanel::Layout::InPlace, this);
    m_panel->setObjectName(QStringLiteral("transactionPanel"));
    m_panel->setStateView(QStringLiteral("empty"), new NoDataAnimation);
    auto *placeholders = new QWidget;
    placeholders->setObjectName(QStringLiteral("transactionPlaceholders"));
    auto *placeholderColumn = new QVBoxLayout(placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->setSpacing(5);
    for (int i = 0; i < kPlaceholderCards; ++i)
        placeholderColumn->addWidget(shimmerCard(-1, 80));
    m_panel->setStateView(QStringLiteral("loading"), placeholders);
    // The controller says when the list is empty (also while it reloads).
    m_panel->setStateRule([&c] {
        // This test has to come first: if isBusy() were asked before it, reloading an empty list
        // would swap the no-data view for the placeholders.
        if (c.isTransactionsEmpty.value())
            return QStringLiteral("empty");
        return c.transloadTransactions.isBusy() ? QStringLiteral("loading") : QStringLiteral("cards");
    });
    column->addWidget(m_panel);

    // The state rule reads this flag as well as the list the panel was given, so a change of the
    // flag asks for a redraw of its own.
    m_emptyNotifier = c.isTransactionsEmpty.addNotifier([this] { m_panel->redraw(); });
    // Comes last because restart() uses m_failure and m_panel, which must exist by then.
    restart();
}

QString CardViewTransloadTransaction::state() const
{
    // The panel's "cards" is called "rows" to callers; the other state names pass through
    // unchanged.
    const QString state = m_panel->state();
    return state == QLatin1String("cards") ? QStringLiteral("rows") : state;
}

void CardViewTransloadTransaction::restart()
{
    // The search text is cleared before the load starts. The load is not awaited, but a QCoro task
    // runs at once up to its first wait, so the redraw below comes after the load has begun.
    InboundTransloadController::to().transactionSearchField = QString();
    launch(reload(), QStringLiteral("transactions"));
    m_panel->redraw();
}

QCoro::Task<void> CardViewTransloadTransaction::reload()
{
    // Not a coroutine itself: it passes on the task of runLoad(), which has no pointer to the
    // page, so the page may go away while the task is pending.
    return runLoad(QPointer<QLabel>(m_failure));
}

QString CardViewTransloadTransaction::failureText() const
{
    // isHidden() asks whether the label itself was hidden. isVisible() would also be false while
    // the page is off screen, and a failure from that time would go unread.
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void CardViewTransloadTransaction::tap(int row, const QString &part)
{
    // The row comes from the grid, and the list may have become shorter since it was drawn, so it
    // is checked against the current list.
    if (row < 0 || std::size_t(row) >= transactions().size())
        return;
    // Points into the controller's list and is used just within this call. Both dialog functions
    // take the transaction by value, so a reload does not change what an open dialog shows.
    const TransloadTransactionDatum *found = &transactions()[std::size_t(row)];
    if (part == QLatin1String("delete"))
        removeTransaction(*found);
    else if (part == QLatin1String("pallets") && !found->palletNumbers.empty())
        viewPallets(*found);
}

// --- dialogs -------------------------------------------------------------------

QPointer<OverlayDialog> viewPallets(TransloadTransactionDatum transaction)
{
    // The labels and chips are filled once from the copy passed in, so an open dialog does not
    // follow later changes to the list.
    auto *card = new CheckDialogCard("palletNumbersDialog", 0.6);
    QWidget *body = card->content();
    auto *column = checkContentColumn(body);
    column->addWidget(checkBoldLabel(QStringLiteral("Pallet Numbers"), "palletNumbersTitle", body, theme::TextStyle::title));
    column->addWidget(checkDivider(body));
    column->addLayout(transactionFacts(transaction));

    auto *box = new TappableBox(body);
    box->setObjectName(QStringLiteral("palletNumbersBox"));
    box->setFill(kPalletBoxFill);
    box->setRadius(10);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 14);
    boxColumn->setSpacing(10);
    boxColumn->addWidget(theme::textLabel(QStringLiteral("Pallets:"), theme::TextStyle::leadStrong, theme::navy, "palletNumbersHeading", box));
    auto *chips = new QWidget(box);
    chips->setObjectName(QStringLiteral("palletNumberChips"));
    auto *flow = new ChipFlowLayout(chips, 8);
    // One chip per stored number, in stored order and with duplicates repeated. An empty list
    // would leave the box with just its heading, but tap() does not open the dialog in that case.
    for (const QString &number : transaction.palletNumbers) {
        auto *chip = new TappableBox(chips);
        chip->setObjectName(QStringLiteral("palletNumberChip"));
        chip->setFill(kPalletBlue);
        chip->setRadius(14);
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(12, 5, 12, 5);
        chipRow->addWidget(theme::textLabel(number, theme::TextStyle::detailStrong, theme::white, "palletNumberText", chip));
        // Fixed in both directions keeps a chip at the size its text and margins ask for instead
        // of letting it stretch.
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
                                     "removeTransactionTitle", body, theme::TextStyle::heading));
    column->addWidget(checkDivider(body));
    column->addLayout(transactionFacts(transaction));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // Going back just closes the card; no removal has been requested by then, as that happens
    // inside the Remove button's action.
    auto *back = new ActionTitleButton(QStringLiteral("Go back"), kGreyButton, [card] { card->close(); }, body);
    back->setObjectName(QStringLiteral("removeTransactionBack"));
    buttons->addWidget(back, 1);
    auto *remove = checkActionButton(QStringLiteral("Remove"), theme::accentRed, theme::actionRedDark,
                                     "removeTransactionButton", body);
    // Copied into the action below, because `transaction` is gone once this function returns,
    // before the button can be tapped.
    const QString id = transaction.transloadTransactionId.value_or(QString());
    // The action asks the card for its handle when tapped, since the card is not opened until the
    // end of this function. The guarded pointer yields a null handle if the card has been
    // destroyed by then.
    QPointer<CheckDialogCard> owner(card);
    remove->setAction([owner, id] {
        // The removal call is an argument here, so it is made on the tap and its task is handed to
        // closeWhenTaken together with the dialog's handle.
        return closeWhenTaken(owner ? owner->handle() : QPointer<OverlayDialog>(),
                              InboundTransloadController::to().removeTransloadTransaction(id));
    });
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);
    return card->open();
}

} // namespace yard
