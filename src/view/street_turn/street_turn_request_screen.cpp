#include "view/street_turn/street_turn_request_screen.h"

#include "controller/sidebar/sidebar_controller.h"
#include "controller/street_turn/street_turn_controller.h"
#include "controller/text_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/street_turn/confirm_street_turn_dialog.h"
#include "widgets/street_turn/street_turn_card_delegate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_buildHeader());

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
    column->addWidget(m_panel, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RightSideContainer(content, this));

    connect(&list, &LoadState::changed, this, &StreetTurnRequestScreen::redrawCount);
    connect(&list, &PagedListCore::rowsAppended, this, &StreetTurnRequestScreen::redrawCount);
    redrawCount();
    // Each opening shows the requests as they stand now.
    launch(streetTurns().getStreetTurnRequests(), QStringLiteral("load street turn requests"));
}

int StreetTurnRequestScreen::columnsFor(int width)
{
    return width >= 900 ? 3 : (width >= 500 ? 2 : 1);
}

QWidget *StreetTurnRequestScreen::_buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("streetTurnHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 0);
    row->setSpacing(10);

    auto *back = new QToolButton(header);
    back->setObjectName(QStringLiteral("streetTurnBack"));
    back->setToolTip(QStringLiteral("Back"));
    back->setIcon(glyphIcon(QStringLiteral("arrow_back"), theme::navy, 24));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [] { SidebarController::to().popScreen(); });
    row->addWidget(back);

    auto *title = new QLabel(QStringLiteral("Street Turn Request"), header);
    title->setObjectName(QStringLiteral("streetTurnTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(title, theme::navy);
    row->addWidget(title);

    auto *chip = new TappableBox(header);
    chip->setObjectName(QStringLiteral("streetTurnCountChip"));
    chip->setFill(theme::transferBlueTint);
    chip->setRadius(12);
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 3, 10, 3);
    m_count = new QLabel(chip);
    m_count->setObjectName(QStringLiteral("streetTurnCount"));
    m_count->setFont(theme::font(theme::TextStyle::detailStrong));
    theme::setTextColor(m_count, theme::transferBlue);
    chipRow->addWidget(m_count);
    row->addWidget(chip);
    row->addStretch(1);

    StreetTurnController &c = streetTurns();
    const auto filter = [this, header, row](const QString &hint, QProperty<QString> &property, const char *name,
                                            bool searchButton) {
        auto *text = new TextController(property.value(), this);
        BasicSearchField::Options options;
        options.hintText = hint;
        options.controller = text;
        options.width = 150;
        options.showSearchButton = searchButton;
        if (searchButton)
            options.onSearch = [] { launch(streetTurns().getStreetTurnRequests(), QStringLiteral("search street turns")); };
        auto *field = new BasicSearchField(std::move(options), header);
        field->setObjectName(QString::fromLatin1(name));
        row->addWidget(field);
        QLineEdit *edit = field->lineEdit();
        // Only the operator's edits reload; the controller's own changes (a
        // sign-out) just show.
        connect(edit, &QLineEdit::textEdited, this, [&property](const QString &changed) {
            property = changed;
            streetTurns().onFilterChanged(changed);
        });
        m_watches.push_back(property.addNotifier([text, &property] { text->setText(property.value()); }));
        if (searchButton)
            m_sizeSearch = field->searchButton();
        return edit;
    };
    m_equipmentNumber = filter(QStringLiteral("EQ #"), c.equipmentNumberController, "streetTurnEquipmentSearch", false);
    m_shippingLine = filter(QStringLiteral("Shipping Line"), c.shippingLineController, "streetTurnLineSearch", false);
    m_size = filter(QStringLiteral("Size"), c.sizeController, "streetTurnSizeSearch", true);
    return header;
}

void StreetTurnRequestScreen::_onConfirmPressed(int row)
{
    const auto &list = streetTurns().requests;
    if (row < 0 || row >= list.rowCount())
        return;
    confirmStreetTurn(list.rows()[std::size_t(row)]);
}

void StreetTurnRequestScreen::redrawCount()
{
    const auto &list = streetTurns().requests;
    m_count->setText(QString::number(list.rowCount()) + QStringLiteral(" / ")
                     + QString::number(list.model().totalCount));
}

} // namespace yard
