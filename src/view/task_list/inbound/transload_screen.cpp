/*
 * Builds the inbound transload screen for the loading instruction selected in its controller, with
 * the search texts, the equipment and the warehouse flag kept in the transload controller. The
 * constructor makes the title chips, source card, banner, requirement pages and floating buttons
 * at once, leaves the main tabs to the next turn, and leaves the transactions page until its tab
 * is first chosen. setMainTab() then switches between the two pages and swaps the text of the one
 * search field they share. Transactions open as new screens on the sidebar's stack, picked by the
 * instruction's transload type.
 */
#include "view/task_list/inbound/transload_screen.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/current_yard.h"
#include "controller/sidebar/sidebar_controller.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "view/transload/screen_body.h"
#include "view/transload/transaction_screen_for.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/two_part_row.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/overlays/title_only_dialog.h"
#include "widgets/theme.h"
#include "widgets/transload/available_equipment_dialog.h"
#include "widgets/transload/cleaning_log_dialog.h"
#include "widgets/transload/inbound_transload_card.h"
#include "widgets/transload/transactions_view.h"
#include "widgets/transload/transload_containers_view.h"
#include "widgets/transload/requirement_tabs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

namespace {

// Reads the selection anew at each call. The reference points into the controller's property, so
// code that runs later should call this again or copy what it needs, as the lambdas here do with
// the transload type.
const LoadingInstructionDatum &instruction()
{
    return LoadingInstructionController::to().selectedLoadingInstruction.value();
}

// Made without a parent; it gets one when its layout is installed on a widget. Plain text shows
// markup characters as they are.
QLabel *chip(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::smallStrong));
    return label;
}

// Shows only the page at `index` of `pages`, so that the holder takes the
// height of the current page.
void showOnly(const QList<QWidget *> &pages, int index)
{
    // An index outside the list, such as the -1 of a tab bar without a current tab, hides every
    // page.
    for (int i = 0; i < pages.size(); ++i)
        pages.at(i)->setVisible(i == index);
}


} // namespace

TransloadScreen::TransloadScreen(LoadingTaskRecord source, QWidget *parent)
    : QWidget(parent)
    , m_transload(InboundTransloadController::to())
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("transloadScreen"));
    // Made before the sections because the requirement pages and the containers page are all
    // handed this same object.
    m_thumbnails = new PictureThumbnails(this);
    auto &transload = m_transload;
    const LoadingInstructionDatum &d = instruction();

    // Opening: the requirement tabs, then the pictures of pallet and packaging.
    m_requirementTabs = requirementTabLabels(d);
    // The tests run from left to right, so the id is read only once both it and its owner are
    // known to be present; a missing or empty id starts no request.
    if (d.palletInfo && d.palletInfo->palletId && !d.palletInfo->palletId->isEmpty())
        launch(transload.getPalletPicture(*d.palletInfo->palletId), QStringLiteral("pallet picture"));
    if (d.packagingInfo && d.packagingInfo->packagingId && !d.packagingInfo->packagingId->isEmpty())
        launch(transload.getPackagingPicture(*d.packagingInfo->packagingId), QStringLiteral("packaging picture"));

    auto *appBar = new CustomizedAppBar(QStringLiteral("Transload"), {titleChips()});

    QWidget *content = scrollingScreenBody(this, QStringLiteral("transload"), appBar);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(14);
    column->addWidget(new InboundTransloadCardView(m_source, content));

    m_banner = new TappableBox(content);
    m_banner->setObjectName(QStringLiteral("pendingInspectionBanner"));
    static_cast<TappableBox *>(m_banner)->setFill(theme::orange500);
    static_cast<TappableBox *>(m_banner)->setRadius(10);
    static_cast<TappableBox *>(m_banner)->setOnTap([] {
        // The instruction is read at the tap, so the dialog works on the selection as it stands
        // then and not as it was when the screen opened.
        completeAllPendingInspection(true, PendingInspectionTarget{instruction(), std::nullopt});
    });
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    bannerRow->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::white, 20, m_banner));
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("pendingInspectionText"));
    m_bannerText->setTextFormat(Qt::RichText);
    m_bannerText->setWordWrap(true);
    // The whole banner is the target: a rich-text label would take the
    // press for itself.
    m_bannerText->setAttribute(Qt::WA_TransparentForMouseEvents);
    bannerRow->addWidget(m_bannerText, 1);
    bannerRow->addWidget(new GlyphLabel(QStringLiteral("arrow_forward"), theme::white, 20, m_banner));
    column->addWidget(m_banner);
    m_instructionNotifier =
        LoadingInstructionController::to().selectedLoadingInstruction.addNotifier([this] { refreshBanner(); });
    // The notifier speaks up only at the next change, so the first state is drawn here. It needs
    // both the banner and its label to exist.
    refreshBanner();

    if (!m_requirementTabs.isEmpty())
        column->addWidget(requirementSection(content));
    // The containers' and transactions' tabs are built a turn after the
    // rest: built together, the screen and its style took one turn of up to
    // 20 ms.
    const int tabsAt = column->count();
    // The stretch takes the index that the tabs get later, and moves down when they are inserted.
    // With card, banner and requirements at 0 to 2, tabsAt is 3: the tabs land at 3 and the
    // stretch goes to 4. Without requirements it is 2.
    column->addStretch(1);
    nextTurn(this, [this, column, content, tabsAt] {
        QWidget *tabs = mainTabs(content);
        column->insertWidget(tabsAt, tabs);
        // Made under a body that may show already: shown with their turn,
        // not one more turn later.
        tabs->show();
    });

    // Floating buttons at the bottom right.
    m_floating = new QWidget(this);
    // The holder is a child of the screen and not of the scrolled content, so the buttons stay in
    // place while the list moves.
    m_floating->setObjectName(QStringLiteral("transloadFloatingButtons"));
    auto *buttons = new QHBoxLayout(m_floating);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    // An instruction that does not say counts as not going into storage; titleChips() applies the
    // same rule to its chip.
    if (d.isIntoStorage.value_or(false)) {
        auto *warehouse = new QPushButton(QStringLiteral("Into Warehouse"), m_floating);
        warehouse->setObjectName(QStringLiteral("intoWarehouseButton"));
        warehouse->setCursor(Qt::PointingHandCursor);
        connect(warehouse, &QPushButton::clicked, this, [this] { startIntoWarehouse(); });
        buttons->addWidget(warehouse);
    }
    auto *add = new QPushButton(QStringLiteral("Add Container"), m_floating);
    add->setObjectName(QStringLiteral("addContainerButton"));
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, [] { openAvailableEquipment(); });
    buttons->addWidget(add);
    // Gives the holder its real height now, because the spacing added below is computed from it.
    m_floating->adjustSize();
    m_floating->raise();
    // The scrolling body ends above the buttons' band, so no card's action
    // icons can lie under them, wherever the list is scrolled.
    if (auto *body = findChild<QWidget *>(QStringLiteral("transloadBody")); body && body->layout()) {
        // This column is the body's own layout and hides the content's column of the same name.
        // With buttons 40 high, 52 of empty space is added at its end.
        if (auto *column = qobject_cast<QVBoxLayout *>(body->layout()))
            column->addSpacing(m_floating->height() + 12);
    }
}

QWidget *TransloadScreen::titleChips()
{
    const LoadingInstructionDatum &d = instruction();
    // Has no parent yet, because the app bar that receives it is constructed only after this
    // function returns.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *cleaning = new TappableBox(holder);
    cleaning->setObjectName(QStringLiteral("cleaningLogChip"));
    cleaning->setFill(theme::blue50);
    cleaning->setRadius(14);
    cleaning->setOnTap([this] { showAuditCleaningLogDialog(m_transload.openCleaningLogManually()); });
    auto *cleaningRow = new QHBoxLayout(cleaning);
    cleaningRow->setContentsMargins(12, 5, 12, 5);
    cleaningRow->setSpacing(6);
    cleaningRow->addWidget(new GlyphLabel(QStringLiteral("cleaning_services"), theme::navy, 15, cleaning));
    cleaningRow->addWidget(chip(QStringLiteral("Cleaning Log"), QStringLiteral("cleaningLogText")));
    row->addWidget(cleaning, 0, Qt::AlignVCenter);
    if (d.isIntoStorage.value_or(false))
        row->addWidget(chip(QStringLiteral("Into Storage: Yes"), QStringLiteral("intoStorageChip")), 0,
                       Qt::AlignVCenter);
    // A limit that reads as zero gets no chip. The number is used only for this test; the chip
    // shows the value's own text.
    if (d.specialLoadLimit.toDouble() != 0)
        row->addWidget(chip(QStringLiteral("Special Load Limit: ") + d.specialLoadLimit.toString(),
                            QStringLiteral("specialLoadLimitChip")),
                       0, Qt::AlignVCenter);
    return holder;
}

// Builds a page for each requirement label up front, so changing the tab only changes which page
// is visible. The caller leaves the section out when there are no labels.
QWidget *TransloadScreen::requirementSection(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("requirementTabs"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *bar = new CustomTabBar(m_requirementTabs, holder);
    bar->setObjectName(QStringLiteral("requirementTabBar"));
    // 150 a tab, narrower where the window is.
    bar->setMaximumWidth(150 * int(m_requirementTabs.size()));
    column->addWidget(bar);
    auto *pagesHolder = new QWidget(holder);
    pagesHolder->setObjectName(QStringLiteral("requirementPages"));
    auto *pagesColumn = new QVBoxLayout(pagesHolder);
    pagesColumn->setContentsMargins(0, 0, 0, 0);
    QList<QWidget *> pages;
    // The pages are made in the order of the labels, which lets the tab's index pick the page
    // directly.
    for (const QString &title : std::as_const(m_requirementTabs)) {
        auto *page = new ConditionalTabContentWidgetInbound(title, m_thumbnails, pagesHolder);
        pagesColumn->addWidget(page);
        pages << page;
    }
    column->addWidget(pagesHolder);
    showOnly(pages, 0);
    // The lambda has its own copy of the page pointers. With the holder as context the connection
    // ends when the holder is destroyed, and the pages are its descendants.
    connect(bar, &QTabBar::currentChanged, holder, [pages](int index) { showOnly(pages, index); });
    return holder;
}

// Runs once, a turn after the constructor. The tab bar is connected last, since setMainTab()
// relies on the containers page, the page list, the column and the search field set here.
QWidget *TransloadScreen::mainTabs(QWidget *parent)
{
    auto &transload = m_transload;
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("transloadMainTabs"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *bar = new CustomTabBar({QStringLiteral("Container"), QStringLiteral("Transaction")}, holder);
    bar->setObjectName(QStringLiteral("transloadMainTabBar"));
    bar->setFixedWidth(300);
    auto *tools = new QWidget(holder);
    tools->setObjectName(QStringLiteral("transloadMainTabsTools"));
    auto *headerRow = new QHBoxLayout(tools);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    struct BadgeLook
    {
        const char *label;
        const char *icon;
        QColor from;
        QColor to;
    };
    // The order is shared with refreshBadges(), which fills its counts by position: total, loaded,
    // partial, empty. A change here needs the same change there.
    const BadgeLook looks[] = {
        {"Total", "inventory", theme::blueGrey600, theme::blueGrey400},
        {"Loaded", "check_circle", theme::green800, theme::green400},
        {"Partial", "timelapse", theme::orange800, theme::orange400},
        {"Empty", "check_box_outline_blank", theme::blue800, theme::blue400},
    };
    for (const BadgeLook &look : looks) {
        auto *badge = new StatusBadge(QString::fromLatin1(look.label), 0, QString::fromLatin1(look.icon), look.from,
                                      look.to, holder);
        badge->setObjectName(QStringLiteral("badge") + QString::fromLatin1(look.label));
        m_badges << badge;
        headerRow->addWidget(badge);
    }
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.width = 150;
    options.showSearchButton = true;
    options.onSearch = [] {};
    // One search box serves both tabs, so the current tab decides which list is searched. The text
    // is also stored per tab in the controller, where setMainTab() finds it again.
    options.onChanged = [this](const QString &text) {
        auto &c = m_transload;
        if (m_currentMainTab == 0) {
            c.outboundEquipmentSearchField = text;
            launch(c.onSearchChangedOutboundEquipement(text), QStringLiteral("container search"));
        } else {
            c.transactionSearchField = text;
            launch(c.onSearchChangedTransaction(text), QStringLiteral("transaction search"));
        }
    };
    m_search = new BasicSearchField(options, holder);
    m_search->setObjectName(QStringLiteral("transloadSearch"));
    headerRow->addWidget(m_search);
    // The tab bar at the left, the badges and the search box at the right;
    // under the tab bar where the width is too small for both.
    auto *header = new TwoPartRow(bar, tools, 10, false, holder);
    header->setObjectName(QStringLiteral("transloadMainTabsHeader"));
    column->addWidget(header);

    // The two pages: the assigned containers and the transactions.
    const QString type = instruction().transloadType.value_or(QString());
    // The type is copied into both lambdas, because the screen is made at a later tap, when this
    // function's locals are gone.
    auto *containers = new CardViewTransloadContainers(
        m_thumbnails,
        [type] { SidebarController::to().pushScreen([type](QWidget *parent) { return transactionScreenFor(type, parent); }); },
        holder);
    column->addWidget(containers);
    // Positions in this list are the tab indexes: containers at 0, and transactions at 1 once
    // transactionsPage() appends them.
    m_mainPages << containers;
    m_containers = containers;
    m_mainColumn = column;
    connect(&transload.outboundEquipment, &LoadState::changed, this, [this] { refreshBadges(); });
    // Shows the rows the controller may hold already; the connection above covers the later
    // changes.
    refreshBadges();

    showOnly(m_mainPages, 0);
    // The transactions page is hidden behind its tab, and loads its list
    // each time the tab is shown anew: it is built when the tab is first
    // chosen. Built a turn after the screen, it took a turn of about 8 ms
    // while the screen's first frames were due, for a list asked for again
    // as the tab shows.
    connect(bar, &QTabBar::currentChanged, this, [this](int index) { setMainTab(index); });
    return holder;
}

// Returns the transactions page, making it at the first call. On the first switch to its tab the
// current tab is still 0, so the new page is hidden at once and then shown by setMainTab() when it
// has stored index 1.
CardViewTransloadTransaction *TransloadScreen::transactionsPage()
{
    if (!m_transactions) {
        // A new page loads its transactions as it starts.
        m_transactions = new CardViewTransloadTransaction(m_mainColumn->parentWidget());
        m_mainColumn->addWidget(m_transactions);
        m_mainPages << m_transactions;
        showOnly(m_mainPages, m_currentMainTab);
    }
    return m_transactions;
}

// Compares the new index with the old one before storing it, so a page restarts only when its tab
// was not the current one.
void TransloadScreen::setMainTab(int index)
{
    // Each tab starts again each time it is shown anew.
    if (index == 0 && m_currentMainTab != 0)
        m_containers->restart();
    if (index == 1 && m_currentMainTab != 1) {
        // A page that exists is restarted; a new one loads by itself, so doing both would ask for
        // the same list twice.
        if (m_transactions)
            m_transactions->restart();
        else
            transactionsPage();
    }
    m_currentMainTab = index;
    showOnly(m_mainPages, index);
    const auto &c = m_transload;
    // Without the block, putting back the stored text would count as an edit and start another
    // search.
    const QSignalBlocker block(m_search->lineEdit());
    m_search->lineEdit()->setText(index == 0 ? c.outboundEquipmentSearchField.value()
                                             : c.transactionSearchField.value());
}

// Called for the first drawing and at each change of the selected instruction. The text is set
// even when there is nothing to do, but the banner is hidden then.
void TransloadScreen::refreshBanner()
{
    const std::vector<QString> &actions = instruction().actionsRequired;
    m_banner->setVisible(!actions.empty());
    QStringList names;
    // The label renders rich text, so the names are escaped: an action "A<B" would otherwise be
    // read as the start of a tag.
    for (const QString &a : actions)
        names << a.toHtmlEscaped();
    m_bannerText->setText(QStringLiteral("<span style=\"color:#ffffff\">Please complete pending inspections: "
                                         "<b>%1</b></span>")
                              .arg(names.join(QStringLiteral(", "))));
}

// The counts come in the order the badges were made: total, loaded, partial, empty. The list is
// empty until the main tabs have been built.
QList<int> TransloadScreen::badgeCounts() const
{
    QList<int> counts;
    for (const StatusBadge *badge : m_badges)
        counts << badge->count();
    return counts;
}

// Counts the rows the controller holds at the moment. A row with another status or none counts
// only in the total: two LOADED, one PARTIAL, one EMPTY and one without a status give 5, 2, 1 and
// 1.
void TransloadScreen::refreshBadges()
{
    int loaded = 0;
    int partial = 0;
    int empty = 0;
    const auto &rows = m_transload.outboundEquipment.value().data;
    for (const OutboundEquipementDatum &row : rows) {
        const QString status = row.equipmentStatus.value_or(QString());
        // Each comparison adds 1 when true and 0 when false.
        loaded += status == QStringLiteral("LOADED");
        partial += status == QStringLiteral("PARTIAL");
        empty += status == QStringLiteral("EMPTY");
    }
    const int counts[] = {int(rows.size()), loaded, partial, empty};
    // The loop is bounded by the badges, and before the tabs are built there are none. The array
    // holds one count for each of the four, so more badges would need more counts.
    for (int i = 0; i < m_badges.size(); ++i)
        m_badges.at(i)->setCount(counts[i]);
}

// Opens a transaction with the current yard's warehouse equipment in place of a container from the
// list.
void TransloadScreen::startIntoWarehouse()
{
    auto &c = m_transload;
    c.selectedOutboundEquipment =
        InboundTransloadController::warehouseEquipment(CurrentYard::value());
    // The equipment and this flag are set before the push, so they are in place by the time the
    // transaction screen is made.
    c.isIntoWarehouse = true;
    const QString type = instruction().transloadType.value_or(QString());
    SidebarController::to().pushScreen([type](QWidget *parent) { return transactionScreenFor(type, parent); });
}

void TransloadScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The floating buttons are in no layout of the screen, so they must be moved by hand at each
    // change of size.
    placeFloatingButtons();
}

void TransloadScreen::placeFloatingButtons()
{
    // A resize that comes before the buttons are made has nothing to place.
    if (!m_floating)
        return;
    m_floating->adjustSize();
    // Keeps 28 free at the right and 24 at the bottom. On a screen of 1200 by 800, buttons of 260
    // by 40 go to x 912 and y 736.
    m_floating->move(width() - m_floating->width() - 28, height() - m_floating->height() - 24);
    // Keeps the buttons above the scrolling body, over which they lie.
    m_floating->raise();
}

} // namespace yard
