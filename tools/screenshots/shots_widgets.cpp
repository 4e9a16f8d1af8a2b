// The shared widgets: a gallery screen of the common parts and the success dialog.
#include "shots.h"

#include "config/theme.h"
#include "routes/navigator.h"
#include "widgets/common/action_buttons.h"
#include "widgets/common/animated_button.h"
#include "widgets/common/basic_search_field.h"
#include "widgets/common/custom_dropdown_field.h"
#include "widgets/common/custom_tab_bar.h"
#include "widgets/common/customized_app_bar.h"
#include "widgets/common/data_grid.h"
#include "widgets/common/no_data_animation.h"
#include "widgets/common/refreshable_list.h"
#include "widgets/common/screen_fragments.h"
#include "widgets/common/shimmer.h"
#include "widgets/common/single_type_ahead_field.h"
#include "widgets/common/success_dialog.h"
#include "widgets/common/text_controller.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard::screenshots {

namespace {

QLabel *cellText(const QString &text, bool bold = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(14, bold ? 600 : 400));
    return label;
}

QLabel *sectionTitle(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(theme::font(13, 600));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textSecondary.name()));
    return label;
}

DataGrid *sampleGrid()
{
    DataGrid::Options options;
    options.headers = {QStringLiteral("Equipment #"), QStringLiteral("Size"), QStringLiteral("Cargo"),
                       QStringLiteral("Status")};
    options.columnFlexes = {2, 1, 2, 1};
    options.headerVerticalPadding = 12;
    options.rowVerticalPadding = 10;
    options.headerColor = theme::blueGrey;
    options.rowColor = theme::white;
    options.alternateRowColor = theme::gridAlternateRow;
    options.multiSelect = true;
    options.actionBuilders = {[](int) {
        return new ActionButton(QStringLiteral("edit"), theme::blueGrey, [] {});
    }, [](int) {
        return new ActionButton(QStringLiteral("delete"), theme::accentRed, [] {});
    }};
    const QList<QStringList> data = {
        {QStringLiteral("TGHU 482913-0"), QStringLiteral("40' HC"), QStringLiteral("Polyethylene resin"), QStringLiteral("Loaded")},
        {QStringLiteral("MSKU 771204-6"), QStringLiteral("20' DV"), QStringLiteral("Soybean meal"), QStringLiteral("Partial")},
        {QStringLiteral("CAIU 330918-2"), QStringLiteral("40' DV"), QStringLiteral("Polypropylene"), QStringLiteral("Empty")},
        {QStringLiteral("SEGU 905517-4"), QStringLiteral("40' HC"), QStringLiteral("Wood pellets"), QStringLiteral("Loaded")},
    };
    QList<DataGrid::Row> rows;
    for (const QStringList &record : data) {
        DataGrid::Row row;
        for (qsizetype i = 0; i < record.size(); ++i)
            row.append(cellText(record.at(i), i == 0));
        rows.append(row);
    }
    auto *grid = new DataGrid(options, rows);
    return grid;
}

QWidget *gallery()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("widgetsGallery"));
    page->setStyleSheet(QStringLiteral("QWidget#widgetsGallery { background: %1; }").arg(theme::pageBackground.name()));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *actionsBar = new QWidget;
    auto *badgeRow = new QHBoxLayout(actionsBar);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(8);
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Total"), 24, QStringLiteral("inventory_2"), QColor(0x37, 0x47, 0x4F), QColor(0x60, 0x7D, 0x8B)));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Loaded"), 15, QStringLiteral("check_circle"), QColor(0x2E, 0x7D, 0x32), QColor(0x66, 0xBB, 0x6A)));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Partial"), 6, QStringLiteral("timelapse"), QColor(0xEF, 0x6C, 0x00), QColor(0xFF, 0xA7, 0x26)));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Empty"), 3, QStringLiteral("radio_button_unchecked"), QColor(0xC6, 0x28, 0x28), QColor(0xEF, 0x53, 0x50)));
    outer->addWidget(new CustomizedAppBar(QStringLiteral("Transload - LI-20931"), {actionsBar}, true, [] {}));

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(12);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(10);
    headerRow->addWidget(headerButton(theme::accentRed, QStringLiteral("swap_vert"), QStringLiteral("Respotting"), [] {}));
    headerRow->addWidget(headerButton(theme::blueGrey, QStringLiteral("print"), QStringLiteral("Print Tags"), [] {}));
    headerRow->addStretch(1);
    auto *search = new BasicSearchField({QStringLiteral("Equipment #"), nullptr, [] {}, {}, 150, true});
    headerRow->addWidget(search);
    leftColumn->addLayout(headerRow);
    auto *tabs = new CustomTabBar({QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Temporary Storage")});
    leftColumn->addWidget(tabs);
    DataGrid *dataGrid = sampleGrid();
    leftColumn->addWidget(dataGrid);
    leftColumn->addWidget(gridRowRichText({QStringLiteral("Booking"), QStringLiteral("description"), QStringLiteral("EBKG0042117"), false,
                                           QStringLiteral("Line"), QStringLiteral("directions_boat"), QStringLiteral("Evergale Lines")}));
    leftColumn->addWidget(gridRowRichText({QStringLiteral("Yard"), QStringLiteral("place"), QStringLiteral("EASTPIER - Track 4"), false, {}, {}, {}}));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QList<AnimatedButton::State> faces = {AnimatedButton::State::Idle, AnimatedButton::State::Success,
                                                AnimatedButton::State::Error};
    for (AnimatedButton::State face : faces) {
        auto *button = new AnimatedButton(QStringLiteral("Save Transaction"));
        button->setObjectName(QStringLiteral("galleryButton"));
        button->setProperty("variant", QStringLiteral("accent"));
        button->setFixedSize(220, 50);
        if (face != AnimatedButton::State::Idle) {
            const bool ok = face == AnimatedButton::State::Success;
            button->setAction([ok]() -> QCoro::Task<bool> { co_return ok; });
            QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        }
        buttons->addWidget(button);
    }
    buttons->addWidget(new ActionTitleButton(QStringLiteral("Assign"), theme::blueGrey, [] {}));
    buttons->addWidget(new NextButton([] {}));
    buttons->addStretch(1);
    leftColumn->addLayout(buttons);
    leftColumn->addStretch(1);
    grid->addWidget(left, 0, 0);

    auto *right = new QWidget;
    right->setFixedWidth(380);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(10);
    static TextController company(QStringLiteral("Marisol Shipping"));
    SingleTypeAheadField<QString>::Options typeAhead;
    typeAhead.label = QStringLiteral("Company Name");
    typeAhead.controller = &company;
    typeAhead.items = {QStringLiteral("Evergale Lines"), QStringLiteral("Marisol Shipping")};
    typeAhead.itemLabel = [](const QString &s) { return s; };
    typeAhead.restrictToItems = true;
    rightColumn->addWidget(new SingleTypeAheadField<QString>(typeAhead));
    CustomDropdownField<QString>::Options dropdown;
    dropdown.label = QStringLiteral("Select Booking");
    dropdown.items = {QStringLiteral("EBKG0042117"), QStringLiteral("EBKG0042120")};
    dropdown.itemLabel = [](const QString &s) { return s; };
    dropdown.hint = QStringLiteral("Choose booking...");
    rightColumn->addWidget(new CustomDropdownField<QString>(dropdown));
    static TextController seal(QStringLiteral("SL48291"));
    rightColumn->addWidget(singleInputField(QStringLiteral("Seal Number"), &seal));
    rightColumn->addWidget(sectionTitle(QStringLiteral("Loading")));
    rightColumn->addWidget(shimmerCard(-1, 110));
    rightColumn->addWidget(noDataAnimation());
    rightColumn->addStretch(1);
    grid->addWidget(right, 0, 1);

    outer->addWidget(new RightSideContainer(body), 1);
    return page;
}

const RegisterShots registered({
    {"widgets_gallery", [] {
         Navigator::instance().setHome(gallery());
         settle(400);
         // One row selected, as a tap leaves it.
         if (auto *grid = window().findChild<DataGrid *>()) {
             if (QWidget *row = grid->rowWidget(1)) {
                 const QPointF at(10, 10);
                 QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton,
                                   Qt::LeftButton, Qt::NoModifier);
                 QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton,
                                     Qt::NoButton, Qt::NoModifier);
                 QApplication::sendEvent(row, &press);
                 QApplication::sendEvent(row, &release);
             }
         }
         settle(300);
     }},
    {"success_dialog", [] {
         showRoute("/login");
         SuccessDialog::autoCloseMs = 600000;
         openSuccessDialog(QStringLiteral("Container placed"),
                           QStringLiteral("TGHU 482913-0 is now in its slot on the yard map."),
                           {{QStringLiteral("Container"), QStringLiteral("TGHU 482913-0")},
                            {QStringLiteral("Yard"), QStringLiteral("EASTPIER")},
                            {QStringLiteral("Slot"), QStringLiteral("Bay 12 · Row 3 · Tier 2")}});
     }},
    {"success_dialog_plain", [] {
         showRoute("/login");
         SuccessDialog::autoCloseMs = 600000;
         openSuccessDialog(QStringLiteral("Saved"), QStringLiteral("The transaction was saved."));
     }},
});

} // namespace
} // namespace yard::screenshots
