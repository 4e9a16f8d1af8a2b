/*
 * Shows the controller's street-turn requests as paged cards under a row of filters, and runs the
 * confirm action from a card. A tap on the confirm part of a card lays a real AnimatedButton over
 * that spot, and the button is remembered by the request's key, not by its row. Model changes and
 * resizes of the view lead to placeConfirmButtons(), which moves the buttons to their cards or
 * drops them. A button that returns to idle removes itself, so the hash holds only buttons that
 * are still at work or showing a result.
 */
#include "view/street_turn/street_turn_request_screen.h"

#include "controller/sidebar/sidebar_controller.h"
#include "controller/street_turn/street_turn_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/lists/section_header.h"
#include "widgets/street_turn/confirm_street_turn_dialog.h"
#include "widgets/street_turn/street_turn_card_delegate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace yard {

namespace {

StreetTurnController &streetTurns()
{
    return StreetTurnController::to();
}

} // namespace

StreetTurnRequestScreen::StreetTurnRequestScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("streetTurnRequestScreen"));
    auto &list = streetTurns().requests;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_buildHeader(content));

    // The captured list is a member of the controller, not a local of this constructor, so the
    // model can go on calling these after the constructor has returned. A request without an
    // equipment number is given as "--".
    m_cards = new PagedCardModel(
        &list, [&list](int i) { return QVariant::fromValue(StreetTurnCard::of(list.rows()[std::size_t(i)])); },
        [&list](int i) { return list.rows()[std::size_t(i)].equipmentNumber.value_or(QStringLiteral("--")); },
        kPlaceholders, this);
    m_panel = new ListPanel(&list, m_cards, ListPanel::Layout::Scrolling, content);
    m_panel->setObjectName(QStringLiteral("streetTurnPanel"));
    m_panel->view()->setObjectName(QStringLiteral("streetTurnCards"));
    m_panel->view()->setCardDelegate(new StreetTurnCardDelegate(m_panel->view()));
    m_panel->view()->setColumnRule(&StreetTurnRequestScreen::columnsFor);
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &part) {
        if (part == QLatin1String("confirm"))
            _onConfirmPressed(row);
    });
    // The running card buttons follow their cards.
    QAbstractItemModel *cards = m_panel->view()->model();
    // After any of these signals a request may stand on another row or be gone; a button left
    // where it was would cover the card of a different request.
    connect(cards, &QAbstractItemModel::modelReset, this, &StreetTurnRequestScreen::placeConfirmButtons);
    connect(cards, &QAbstractItemModel::rowsInserted, this, &StreetTurnRequestScreen::placeConfirmButtons);
    connect(cards, &QAbstractItemModel::rowsRemoved, this, &StreetTurnRequestScreen::placeConfirmButtons);
    connect(cards, &QAbstractItemModel::layoutChanged, this, &StreetTurnRequestScreen::placeConfirmButtons);
    // The view's resize is not delivered to this widget's own handlers, so eventFilter() has to
    // watch for it.
    m_panel->view()->installEventFilter(this);
    column->addWidget(m_panel, 1);

    // Each opening shows the requests as they stand now.
    launch(streetTurns().getStreetTurnRequests(), QStringLiteral("load street turn requests"));
}

// Both bounds are inclusive: 900 gives three cards and 899 two, 500 gives two and 499 one.
int StreetTurnRequestScreen::columnsFor(int width)
{
    return width >= 900 ? 3 : (width >= 500 ? 2 : 1);
}

// Besides returning the bar, this fills the members for the count and the fields. The text
// properties belong to the controller, so text typed earlier shows again when the screen is opened
// anew.
QWidget *StreetTurnRequestScreen::_buildHeader(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("streetTurnHeader"));
    SectionHeader header(bar, {.margins = {4, 4, 4, 0}, .spacing = 10});
    QHBoxLayout *row = header.row();

    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("streetTurnBack"));
    back->setToolTip(QStringLiteral("Back"));
    back->setIcon(glyphIcon(QStringLiteral("arrow_back"), theme::navy, 24));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [] { SidebarController::to().popScreen(); });
    row->addWidget(back);

    StreetTurnController &c = streetTurns();
    header.addTitle(QStringLiteral("Street Turn Request"), QStringLiteral("streetTurnTitle"), theme::navy);
    m_count = header.addCount(
        c.requests,
        [] {
            const auto &list = streetTurns().requests;
            // With 20 rows loaded of a total of 57 the chip reads "20 / 57".
            return QString::number(list.rowCount()) + QStringLiteral(" / ") + QString::number(list.model().totalCount);
        },
        {.chipName = QStringLiteral("streetTurnCountChip"),
         .labelName = QStringLiteral("streetTurnCount"),
         .fill = theme::transferBlueTint,
         .textColour = theme::transferBlue});
    row->addStretch(1);

    // Only the operator's edits reload; the controller's own changes (a
    // sign-out) just show.
    const auto filter = [&header](const QString &hint, QProperty<QString> &text, const QString &name) {
        return header.addSearch({.hintText = hint,
                                 .showSearchButton = false,
                                 .text = &text,
                                 .onEdited = [](const QString &changed) { streetTurns().onFilterChanged(changed); }},
                                name);
    };
    m_equipmentNumber =
        filter(QStringLiteral("EQ #"), c.equipmentNumberController, QStringLiteral("streetTurnEquipmentSearch"))->lineEdit();
    m_shippingLine =
        filter(QStringLiteral("Shipping Line"), c.shippingLineController, QStringLiteral("streetTurnLineSearch"))->lineEdit();
    // Unlike the two filters before it, this field has a search button, which launches the search
    // itself; its edits go through onFilterChanged() like theirs.
    BasicSearchField *size = header.addSearch(
        {.hintText = QStringLiteral("Size"),
         .onSearch = [] { launch(streetTurns().searchStreetTurnRequests(), QStringLiteral("search street turns")); },
         .text = &c.sizeController,
         .onEdited = [](const QString &changed) { streetTurns().onFilterChanged(changed); }},
        QStringLiteral("streetTurnSizeSearch"));
    m_size = size->lineEdit();
    m_sizeSearch = size->searchButton();
    return bar;
}

bool StreetTurnRequestScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The grid lays its cards out again in its own resize: the buttons move
    // after it.
    if (m_panel && watched == m_panel->view() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &StreetTurnRequestScreen::placeConfirmButtons);
    // The resize is only observed here; passing it on lets the view handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// Makes the button for the card, registers it, puts it in place and then clicks it, so the
// operator's one tap also starts the action.
void StreetTurnRequestScreen::_onConfirmPressed(int row)
{
    // The rows are indexed without a check further down, so a row that no longer exists has to
    // stop here.
    if (row < 0 || row >= streetTurns().requests.rowCount())
        return;
    const QString key = cardKey(row);
    if (m_confirmButtons.value(key))
        return; // it takes taps itself, and only when at rest
    CardGridView *view = m_panel->view();
    // The viewport is the parent because visualRect(), which places the button, gives viewport
    // coordinates.
    auto *button = new AnimatedButton(QStringLiteral("Confirm Street Turn"), view->viewport());
    button->setObjectName(QStringLiteral("streetTurnConfirmButton"));
    button->setGradient(QBrush(theme::buttonSuccess));
    button->setBorderRadius(StreetTurnCardDelegate::kButtonRadius);
    const QPointer<StreetTurnRequestScreen> self(this);
    // The action keeps the key and looks the row up when it runs. If a request tapped on row 4 has
    // moved to row 2 by then, row 2 is confirmed; if it is gone, the action ends as false.
    button->setAction([self, key]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        const int at = self->rowOfKey(key);
        co_return at >= 0 && self->confirmRequest(at);
    });
    // Back at rest the card paints the button again.
    connect(button, &AnimatedButton::stateChanged, this, [this, key, button](AnimatedButton::State state) {
        if (state != AnimatedButton::State::Idle)
            return;
        // Only this button's own entry is removed; another button may have been registered under
        // the same key since.
        if (m_confirmButtons.value(key) == button)
            m_confirmButtons.remove(key);
        // Deletion waits for the event loop, so the button is hidden first to uncover the painted
        // one. It must not be deleted directly, as it is the sender of the signal being handled.
        button->hide();
        button->deleteLater();
    });
    // Has to come before the placing, which walks this hash and would not find the button
    // otherwise.
    m_confirmButtons.insert(key, button);
    placeConfirmButtons();
    button->show();
    button->click();
}

// The row must be valid, as it is not checked here; the action passes one that rowOfKey() has just
// found.
bool StreetTurnRequestScreen::confirmRequest(int row)
{
    return confirmStreetTurn(streetTurns().requests.rows()[std::size_t(row)]) != nullptr;
}

// Prefers the equipment id, then the number, and uses the row only when both are missing or empty.
// The prefixes keep the kinds apart: id 7, number 7 and row 7 give "id:7", "number:7" and "row:7".
QString StreetTurnRequestScreen::cardKey(int row) const
{
    const StreetTurnRequest &request = streetTurns().requests.rows()[std::size_t(row)];
    if (const QString id = request.equipmentId.value_or(QString()); !id.isEmpty())
        return QStringLiteral("id:") + id;
    if (const QString number = request.equipmentNumber.value_or(QString()); !number.isEmpty())
        return QStringLiteral("number:") + number;
    return QStringLiteral("row:") + QString::number(row);
}

int StreetTurnRequestScreen::rowOfKey(const QString &key) const
{
    // Placeholder cards stand for no request, so no key matches while they show.
    if (m_cards->showsPlaceholders())
        return -1;
    const int rows = streetTurns().requests.rowCount();
    // The first match wins when two requests share a key.
    for (int row = 0; row < rows; ++row) {
        if (cardKey(row) == key)
            return row;
    }
    return -1;
}

AnimatedButton *StreetTurnRequestScreen::confirmButton(int row) const
{
    if (row < 0 || row >= streetTurns().requests.rowCount())
        return nullptr;
    return m_confirmButtons.value(cardKey(row)).data();
}

// Runs through the hash once. Entries whose button was deleted elsewhere and entries whose request
// is no longer listed take the same way out.
void StreetTurnRequestScreen::placeConfirmButtons()
{
    CardGridView *view = m_panel->view();
    for (auto it = m_confirmButtons.begin(); it != m_confirmButtons.end();) {
        AnimatedButton *button = it->data();
        const int row = button ? rowOfKey(it.key()) : -1;
        if (row < 0) {
            if (button)
                button->deleteLater();
            // erase() returns the next entry, so the iterator is advanced by hand only for a
            // button that stays.
            it = m_confirmButtons.erase(it);
            continue;
        }
        // Uses the delegate's own rectangle for the card, so the real button covers the painted
        // one exactly.
        button->setGeometry(StreetTurnCardDelegate::confirmButtonRect(view->visualRect(view->model()->index(row, 0))));
        button->raise();
        ++it;
    }
}

} // namespace yard
