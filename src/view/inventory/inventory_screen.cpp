/*
 * Shows the inventory section: an app bar with the current yard and a search field, above a
 * packaging grid. The search text lives in the shared DashboardController, not in the screen, so
 * it survives the screen being rebuilt; the field writes it there and then starts a fetch, which
 * takes no text of its own. Nothing here hands data to the grid.
 */
#include "view/inventory/inventory_screen.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/current_yard.h"
#include "utils/launch.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/inventory/packaging_grid.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// Relies on packagingSearchText being set already, as the call passes no text.
void searchChanged()
{
    launch(DashboardController::to().onSearchChangedFetchPackagingAlerts(), QStringLiteral("packaging search"));
}

} // namespace

InventoryScreen::InventoryScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inventoryScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();

    auto *yard = new QWidget(content);
    auto *yardLayout = new QHBoxLayout(yard);
    yardLayout->setContentsMargins(0, 0, 0, 0);
    yardLayout->addWidget(dashboard_parts::glyph(QStringLiteral("location_on"), theme::red600, 18, yard));
    // Read once while the screen is built; nothing here updates the label afterwards.
    QLabel *code = theme::textLabel(CurrentYard::value(), theme::TextStyle::bodyStrong, theme::textNearBlack, yard);
    code->setObjectName(QStringLiteral("inventoryYard"));
    yardLayout->addWidget(code);

    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.width = 150;
    options.showSearchButton = true;
    options.onChanged = [](const QString &text) {
        DashboardController::to().packagingSearchText = text;
        searchChanged();
    };
    // Each edit has already stored the text, so the button just repeats the fetch.
    options.onSearch = [] { searchChanged(); };
    m_search = new BasicSearchField(options, content);
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    // A search typed earlier stays in the field, and still filters.
    m_search->lineEdit()->blockSignals(true);
    // Blocking the signals keeps this fill-in from reaching onChanged and starting a fetch.
    m_search->lineEdit()->setText(DashboardController::to().packagingSearchText.value());
    m_search->lineEdit()->blockSignals(false);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CustomizedAppBar(QStringLiteral("Inventory"), {yard, m_search}, false, {}, content));
    auto *gridBox = new QWidget(content);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(12, 8, 12, 8);
    m_grid = new PackagingGrid(gridBox);
    gridLayout->addWidget(m_grid);
    layout->addWidget(gridBox, 1);
}

} // namespace yard
