/*
 * Builds the dialogs that lead from a schedule row to label or tag printing. The label path writes
 * the equipment number into the inbound print search and opens a list dialog at once. The tag path
 * opens the booking choice first; its continued signal sets the transload search, starts the load,
 * closes the choice and opens the bulkhead list. Both list dialogs come from showListDialog, which
 * sizes the card and closes it on its button or on a change of the sidebar's stack. The booking
 * choice keeps one optional number, which the row highlight and the Continue button both read.
 */
#include "widgets/dashboard/print_shortcuts.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/launch.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/print/tags_bulkhead_tab.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

using ScheduleListDashboard::Datum;

namespace {

// Read by the delegate's sizeHint and by the box height in the dialog's constructor, so a change
// here keeps the rows and their box in step.
constexpr int kChoiceRowHeight = 44;
constexpr int kBoxMinHeight = 100;
constexpr int kBoxMaxHeight = 250;
constexpr int kBookingDialogWidth = 450;
constexpr int kListDialogEdge = 16;

// Only an absent number becomes "N/A"; one that is present but empty stays empty.
QString equipmentOrNA(const Datum &item)
{
    return item.equipmentNumber.value_or(QStringLiteral("N/A"));
}

// The head of every shortcut dialog: its symbol, its title and a close button.
QHBoxLayout *dialogHead(const QString &ligature, const QColor &color, const QString &title, QPushButton **close)
{
    // The layout starts without a parent. The caller has to add it to a widget's layout, which is
    // also what gives the label and the button their parent.
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(dashboard_parts::glyph(ligature, color, 26));
    QLabel *titleLabel = theme::textLabel(title, theme::TextStyle::heading, theme::textNearBlack);
    titleLabel->setObjectName(QStringLiteral("printShortcutTitle"));
    // The stretch lets the title take the spare width, which pushes the close button to the right
    // edge.
    head->addWidget(titleLabel, 1);
    *close = new QPushButton(QStringLiteral("✕"));
    (*close)->setObjectName(QStringLiteral("printShortcutClose"));
    (*close)->setFlat(true);
    (*close)->setCursor(Qt::PointingHandCursor);
    head->addWidget(*close);
    return head;
}

QLabel *subtitle(const QString &text)
{
    QLabel *line = theme::textLabel(text, theme::TextStyle::bodyMedium, theme::slate500);
    line->setObjectName(QStringLiteral("printShortcutSubtitle"));
    return line;
}

QFrame *shortcutsDivider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("printShortcutDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// A dialog of 80 % of the window (and at least 16 px from its edges) that
// shows `list` under its head, subtitle and shortcutsDivider. A card of the list
// that opens a screen in the shell closes the dialog, so the screen shows.
QPointer<OverlayDialog> showListDialog(const QString &objectName, const QString &ligature, const QColor &color,
                                       const QString &title, const QString &line, QWidget *list, QSize window)
{
    auto *card = new OverlayCard;
    card->setObjectName(objectName);
    card->setFill(Qt::white);
    card->setRadius(16);
    // A window 1000 px wide gives min(800, 968) = 800. The edge rule wins only below 160 px: at
    // 100 px it is min(80, 68) = 68.
    const int width = std::min(window.width() * 8 / 10, window.width() - 2 * kListDialogEdge);
    const int height = std::min(window.height() * 8 / 10, window.height() - 2 * kListDialogEdge);
    // For a window of size 0 the sums above are negative (0 - 32), so each side is held to at
    // least 1 px.
    card->setFixedSize(std::max(1, width), std::max(1, height));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    QPushButton *close = nullptr;
    layout->addLayout(dialogHead(ligature, color, title, &close));
    layout->addWidget(subtitle(line));
    layout->addWidget(shortcutsDivider());
    layout->addWidget(list, 1);

    // The QPointer turns null once the dialog is deleted, so the closing lambdas below never carry
    // a dangling pointer.
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    QObject::connect(close, &QPushButton::clicked, card, [dialog] { OverlayManager::instance().closeDialog(dialog); });
    if (auto *sidebar = Registry::instance().find<SidebarController>()) {
        // A QPropertyNotifier unsubscribes when it is destroyed, so a local one would stop working
        // at the end of this function. This holder is a child of the card and keeps the
        // subscription for exactly the card's lifetime.
        struct Follow : QObject
        {
            QPropertyNotifier stack;
        };
        auto *follow = new Follow;
        follow->setParent(card);
        // addNotifier calls back on later changes only, not on registration, so the dialog does
        // not close itself as it opens.
        follow->stack = sidebar->stackRevision.addNotifier(
            [dialog] { OverlayManager::instance().closeDialog(dialog); });
    }
    return dialog;
}

// The booking number serves only the subtitle here. The caller has to put it into the transload
// search before this runs.
QPointer<OverlayDialog> showBulkheadPrintDialog(const QString &bookingNumber, const Datum &item, QSize window)
{
    return showListDialog(QStringLiteral("bulkheadPrintDialog"), QStringLiteral("print"), theme::blue600,
                          QStringLiteral("Bulkhead Tag Printing"),
                          QStringLiteral("Booking: ") + bookingNumber + QStringLiteral(" | Equipment: ") +
                              equipmentOrNA(item),
                          new TagsBulkheadTab, window);
}

// Paints a booking choice: a radio mark and the text, bold on light blue
// when its number is the selected one; a thin line under every row but the
// last.
class BookingChoiceDelegate : public QStyledItemDelegate
{
public:
    // The delegate belongs to the list and the list sits inside the dialog, so the plain pointer
    // is valid whenever a row is painted.
    BookingChoiceDelegate(const BookingSelectionDialog *dialog, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_dialog(dialog)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The dialog is asked, not the view's selection state, because the list runs with
        // NoSelection.
        const bool selected = m_dialog->isHighlighted(index.row());
        const QRect r = option.rect;
        painter->save();
        if (selected)
            painter->fillRect(r, theme::lightBlue50);
        // The mark's text below is a ligature name that this font turns into a symbol, so the icon
        // font has to be set before it is drawn.
        painter->setFont(theme::iconFont(22));
        painter->setPen(selected ? theme::blue600 : theme::grey500);
        const QRect mark(r.left() + 12, r.top(), 26, r.height());
        painter->drawText(mark, Qt::AlignCenter,
                          selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"));
        painter->setFont(theme::font(selected ? theme::TextStyle::bodyStrong : theme::TextStyle::body));
        painter->setPen(theme::textNearBlack);
        // The mark covers 12 to 38 px from the left; starting the text at 48 leaves a gap of 10
        // px.
        const QRect text = r.adjusted(48, 0, -12, 0);
        // The metrics are read after setFont, so the text is shortened by the width of the face in
        // use, bold or normal.
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(QPen(theme::slate200, 1));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kChoiceRowHeight};
    }

private:
    const BookingSelectionDialog *m_dialog;
};

} // namespace

QList<BookingChoice> bookingChoices(const Datum &item)
{
    QList<BookingChoice> choices;
    for (const auto &booking : item.transloadBookings) {
        // An absent and an empty number are skipped alike. Repeated numbers are kept, each as a
        // row of its own.
        const QString number = booking.bookingNumber.value_or(QString());
        if (number.isEmpty())
            continue;
        const QString customer = booking.customer.value_or(QString());
        choices.append({number, customer.isEmpty() ? number : number + QStringLiteral(" - ") + customer});
    }
    return choices;
}

// --- BookingSelectionDialog ----------------------------------------------------------

BookingSelectionDialog::BookingSelectionDialog(const Datum &item, QWidget *parent)
    : OverlayCard(parent)
    , m_choices(bookingChoices(item))
{
    setObjectName(QStringLiteral("bookingSelectionDialog"));
    setFill(Qt::white);
    setRadius(16);
    setFixedWidth(kBookingDialogWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    layout->addLayout(
        dialogHead(QStringLiteral("local_offer"), theme::green600, QStringLiteral("Select Booking for Tag Printing"), &m_close));
    layout->addWidget(subtitle(QStringLiteral("Equipment: ") + equipmentOrNA(item)));

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("bookingChoiceBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    // Either m_list or m_manual is created, never both; the other stays null, which is why
    // setSelected tests m_list before it uses it.
    if (!m_choices.isEmpty()) {
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("bookingChoiceList"));
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setFocusPolicy(Qt::NoFocus);
        // Lets the view measure one row for all of them, which holds because sizeHint gives every
        // row the same height.
        m_list->setUniformItemSizes(true);
        m_list->setItemDelegate(new BookingChoiceDelegate(this, m_list));
        for (const BookingChoice &choice : m_choices)
            m_list->addItem(choice.text);
        connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) { selectRow(index.row()); });
        boxLayout->addWidget(m_list);
        // The 2 covers the box's 1 px margins above and below. Two rows need 90 px and get the
        // minimum of 100, four get 178, and six would need 266 but get 250, so the list scrolls.
        box->setFixedHeight(std::clamp(int(m_choices.size()) * kChoiceRowHeight + 2, kBoxMinHeight, kBoxMaxHeight));
    } else {
        auto *message = new QWidget;
        message->setObjectName(QStringLiteral("bookingChoiceEmpty"));
        auto *column = new QVBoxLayout(message);
        column->addStretch();
        column->addWidget(dashboard_parts::glyph(QStringLiteral("info_outline"), theme::grey500, 28), 0,
                          Qt::AlignHCenter);
        QLabel *text = theme::textLabel(QStringLiteral("No bookings available for this equipment"), theme::TextStyle::bodyMedium,
                                              theme::slate500);
        text->setObjectName(QStringLiteral("bookingChoiceEmptyText"));
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch();
        boxLayout->addWidget(message);
        box->setFixedHeight(kBoxMinHeight + 20);
    }
    layout->addWidget(box);

    if (m_choices.isEmpty()) {
        layout->addWidget(theme::textLabel(QStringLiteral("Enter Booking Number"), theme::TextStyle::detailStrong, theme::textNearBlack));
        m_manual = new QLineEdit;
        m_manual->setObjectName(QStringLiteral("manualBookingNumber"));
        m_manual->setPlaceholderText(QStringLiteral("Type booking number manually"));
        m_manual->setMinimumHeight(40);
        // Clearing the field selects an empty text rather than nothing; setSelected and the
        // Continue handler treat both as no selection.
        connect(m_manual, &QLineEdit::textChanged, this, [this](const QString &text) { setSelected(text); });
        layout->addWidget(m_manual);
    }

    m_continue = new QPushButton(QStringLiteral("Continue to Tag Printing"));
    m_continue->setObjectName(QStringLiteral("continueToTagPrinting"));
    m_continue->setMinimumHeight(44);
    m_continue->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_continue);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (m_selected && !m_selected->isEmpty())
            Q_EMIT continued(*m_selected);
    });
    connect(m_close, &QPushButton::clicked, this, &BookingSelectionDialog::closeRequested);

    // Has to come after m_continue exists, since setSelected enables or disables it. The first
    // booking is preselected, so Continue works at once; without bookings it waits for typed text.
    setSelected(m_choices.isEmpty() ? std::nullopt : std::optional<QString>(m_choices.front().number));
}

bool BookingSelectionDialog::isHighlighted(int row) const
{
    // Compares numbers, not row positions, and gives false for a row outside the list or while
    // nothing is selected.
    return row >= 0 && row < m_choices.size() && m_selected && m_choices[row].number == *m_selected;
}

void BookingSelectionDialog::selectRow(int row)
{
    // A row outside the list, such as the -1 of an invalid index, leaves the selection as it was.
    if (row >= 0 && row < m_choices.size())
        setSelected(m_choices[row].number);
}

void BookingSelectionDialog::setSelected(std::optional<QString> number)
{
    // Rows, typed text and the initial choice all come through here, so the button and the marks
    // cannot drift from m_selected.
    m_selected = std::move(number);
    m_continue->setEnabled(m_selected && !m_selected->isEmpty());
    // The selection lives outside the list's model, so the view does not notice the change and has
    // to be told to repaint.
    if (m_list)
        m_list->viewport()->update();
}

// --- The two shortcuts -------------------------------------------------------------

QPointer<OverlayDialog> showInboundPrintDialog(const Datum &item, const std::function<QWidget *()> &makeList,
                                               QSize window)
{
    // Becomes search text, so an absent number turns into an empty string here and not into "N/A"
    // as in the other subtitles.
    const QString equipment = item.equipmentNumber.value_or(QString());
    auto &tasks = TaskListController::to();
    // The search holds the new number before makeList builds the list further down.
    tasks.inboundPrint.search = equipment;
    // Empty: reloads at once; three characters or more: after the search pause.
    tasks.inboundPrint.searchChanged(equipment);
    return showListDialog(QStringLiteral("inboundPrintDialog"), QStringLiteral("label"), theme::orange600,
                          QStringLiteral("Inbound Label Printing"), QStringLiteral("Equipment: ") + equipment,
                          makeList(), window);
}

QPointer<OverlayDialog> showBookingSelectionDialog(const Datum &item, QSize window)
{
    auto *card = new BookingSelectionDialog(item);
    const QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    // The card only signals that it wants to close; closing needs the dialog, which is known here
    // and not inside the card.
    QObject::connect(card, &BookingSelectionDialog::closeRequested, card,
                     [dialog] { OverlayManager::instance().closeDialog(dialog); });
    // Item and window are captured by value because Continue is pressed long after this function
    // and its reference argument are gone.
    QObject::connect(card, &BookingSelectionDialog::continued, card, [dialog, item, window](const QString &picked) {
        // Closing the choice ends the card that holds this connection.
        const QString number = picked;
        const Datum equipment = item;
        auto &transload = InboundTransloadController::to();
        // Has to be set before the load on the next line starts, so that the load finds the picked
        // booking in the search.
        transload.bookingNumberSearchField = number;
        launch(transload.getAllTransloadOrders(), QStringLiteral("transload orders for tag printing"));
        OverlayManager::instance().closeDialog(dialog);
        showBulkheadPrintDialog(number, equipment, window);
    });
    return dialog;
}

} // namespace yard
