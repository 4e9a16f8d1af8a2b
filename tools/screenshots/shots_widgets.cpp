// The shared widgets: a gallery screen of the common parts and the success dialog.
#include "shots.h"

#include "controller/text_controller.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/fields/single_type_ahead_field.h"
#include "widgets/overlays/success_dialog.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QGridLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard::screenshots {

namespace {

// The label has no parent yet. The layout it is added to gives it one, and with that an owner.
QLabel *sectionTitle(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(theme::font(theme::TextStyle::detailStrong));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textSecondary.name()));
    return label;
}

// Builds a table of four text columns taken from the rows below, plus a fifth, Actions, that has
// no data and is painted by hand.
TableView *sampleGrid()
{
    // Static because the model's callbacks read it long after this function has returned. They
    // capture nothing and reach it directly.
    static const QList<QStringList> data = {
        {QStringLiteral("TGHU 482913-0"), QStringLiteral("40' HC"), QStringLiteral("Polyethylene resin"), QStringLiteral("Loaded")},
        {QStringLiteral("MSKU 771204-6"), QStringLiteral("20' DV"), QStringLiteral("Soybean meal"), QStringLiteral("Partial")},
        {QStringLiteral("CAIU 330918-2"), QStringLiteral("40' DV"), QStringLiteral("Polypropylene"), QStringLiteral("Empty")},
        {QStringLiteral("SEGU 905517-4"), QStringLiteral("40' HC"), QStringLiteral("Wood pellets"), QStringLiteral("Loaded")},
    };
    QList<TableColumn> columns;
    const QStringList titles{QStringLiteral("Equipment #"), QStringLiteral("Size"), QStringLiteral("Cargo"),
                             QStringLiteral("Status"), QStringLiteral("Actions")};
    // Runs parallel to titles, so a new title needs a new entry here, or the loop reads past the
    // end of this list.
    const QList<int> flexes{2, 1, 2, 1, 1};
    for (int i = 0; i < titles.size(); ++i) {
        TableColumn column;
        column.title = titles[i];
        column.flex = flexes[i];
        // Only the first column, the equipment number, is bold and marked as the one that
        // identifies a row.
        column.weight = i == 0 ? 600 : 400;
        column.identifies = i == 0;
        columns << column;
    }
    // Taken once the loop is done, since appending to the list could move its elements and leave
    // the reference dangling. The changes must also be made before the columns are handed to the
    // model.
    TableColumn &actions = columns.last();
    actions.kind = TableColumn::Kind::Custom;
    // Two buttons of 36 pixels and three gaps of 8, one on each side and one between: 72 + 24 =
    // 96. Keep this in step with the sizes used in paint.
    actions.measure = [](int) { return 2 * 36 + 3 * 8; };
    actions.paint = [](QPainter &painter, const QRect &cell, int) {
        // The pair is 36 + 8 + 36 = 80 pixels wide, so starting 40 left of the middle centres it.
        const int left = cell.center().x() - 40;
        const QList<QPair<QString, QColor>> buttons{{QStringLiteral("edit"), theme::blueGrey},
                                                    {QStringLiteral("delete"), theme::accentRed}};
        for (int i = 0; i < buttons.size(); ++i) {
            // Each step of 44 is one button plus its gap. In a cell centred on x = 500 the boxes
            // start at 460 and 504, and the second ends at 540, as far from the centre as the
            // first one starts.
            const QRect box(left + i * 44, cell.center().y() - 18, 36, 36);
            painter.setPen(Qt::NoPen);
            painter.setBrush(buttons[i].second);
            painter.drawRoundedRect(box, 8, 8);
            painter.setPen(theme::white);
            // The strings are icon names, so they have to be drawn in the icon font; in a text
            // font the words themselves would appear.
            painter.setFont(theme::iconFont(20));
            painter.drawText(box, Qt::AlignCenter, buttons[i].first);
        }
    };
    // Rows hold four cells but there are five columns. value() gives an empty string for an index
    // past the end, so the Actions column yields an empty cell where data[row][column] would be
    // out of range.
    auto *model = new TableModel(
        nullptr, [] { return int(data.size()); }, columns,
        [](int row, int column) { return TableCell{data[row].value(column)}; });
    TableStyle style;
    style.headerPadding = 12;
    style.rowPadding = 16;
    style.text = theme::TextStyle::body;
    auto *grid = new TableView(model, style);
    // The gallery shot finds the table by this name to select a row in it.
    grid->setObjectName(QStringLiteral("galleryTable"));
    grid->setRowSelection(QAbstractItemView::MultiSelection);
    return grid;
}

// Stacks the app bar over a container whose grid has two columns: the left one takes the spare
// width, the right one is fixed at 380. Every control gets sample values and mostly empty
// callbacks, so the page needs no controller or server. The page is returned without a parent, for
// the navigator to take as its home.
QWidget *gallery()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("widgetsGallery"));
    // The #name selector limits the background to this one widget. A bare QWidget rule would also
    // colour every child.
    page->setStyleSheet(QStringLiteral("QWidget#widgetsGallery { background: %1; }").arg(theme::pageBackground.name()));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *actionsBar = new QWidget;
    auto *badgeRow = new QHBoxLayout(actionsBar);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(8);
    // The counts add up as they would on a real screen: 15 loaded, 6 partial and 3 empty make the
    // total of 24.
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Total"), 24, QStringLiteral("inventory_2"), theme::blueGrey800, theme::blueGrey500));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Loaded"), 15, QStringLiteral("check_circle"), theme::green800, theme::green400));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Partial"), 6, QStringLiteral("timelapse"), theme::orange800, theme::orange400));
    badgeRow->addWidget(new StatusBadge(QStringLiteral("Empty"), 3, QStringLiteral("radio_button_unchecked"), theme::red800, theme::red400));
    outer->addWidget(new CustomizedAppBar(QStringLiteral("Transload - LI-20931"), {actionsBar}, true, [] {}));

    auto *container = new RightSideContainer(page);
    QWidget *body = container->body();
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
    auto *search = new BasicSearchField({QStringLiteral("Equipment #"), nullptr, [] {}, {}, 150, true, nullptr, {}});
    headerRow->addWidget(search);
    leftColumn->addLayout(headerRow);
    auto *tabs = new CustomTabBar({QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Temporary Storage")});
    leftColumn->addWidget(tabs);
    TableView *dataGrid = sampleGrid();
    leftColumn->addWidget(dataGrid);
    leftColumn->addWidget(gridRowRichText({QStringLiteral("Booking"), QStringLiteral("description"), QStringLiteral("EBKG0042117"), false,
                                           QStringLiteral("Line"), QStringLiteral("directions_boat"), QStringLiteral("Evergale Lines")}));
    // The same row with only its left half filled, to show it next to the two-sided one above.
    leftColumn->addWidget(gridRowRichText({QStringLiteral("Yard"), QStringLiteral("place"), QStringLiteral("EASTPIER - Track 4"), false, {}, {}, {}}));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QList<AnimatedButton::State> faces = {AnimatedButton::State::Idle, AnimatedButton::State::Success,
                                                AnimatedButton::State::Error};
    // One button for each face. Success and Error cannot just be painted on: the button reaches
    // them by running an action that returns true or false.
    for (AnimatedButton::State face : faces) {
        auto *button = new AnimatedButton(QStringLiteral("Save Transaction"));
        button->setObjectName(QStringLiteral("galleryButton"));
        button->setProperty("variant", QStringLiteral("accent"));
        button->setFixedSize(200, 50);
        // The idle button gets neither action nor click, and so stays in its initial state.
        if (face != AnimatedButton::State::Idle) {
            const bool ok = face == AnimatedButton::State::Success;
            button->setAction([ok]() -> QCoro::Task<bool> { co_return ok; });
            // Queued, so the click arrives from the event loop once the page has been built, not
            // in the middle of its construction. If the button is destroyed first, Qt drops the
            // call. The wait in the gallery shot leaves time for the result to show.
            QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        }
        buttons->addWidget(button);
    }
    buttons->addWidget(new ActionTitleButton(QStringLiteral("Assign"), theme::blueGrey, [] {}));
    buttons->addWidget(new NextButton([] {}));
    buttons->addStretch(1);
    leftColumn->addLayout(buttons);
    // Takes up the spare height, which keeps the parts above packed at the top.
    leftColumn->addStretch(1);
    grid->addWidget(left, 0, 0);

    auto *right = new QWidget;
    right->setFixedWidth(380);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(10);
    // The field is given only the address, so the controller has to outlive this function; static
    // ensures that. It also means that a second gallery in the same run shares the controller and
    // whatever text it then holds.
    static TextController company(QStringLiteral("Marisol Shipping"));
    SingleTypeAheadField<QString>::Options typeAhead;
    typeAhead.label = QStringLiteral("Company Name");
    typeAhead.controller = &company;
    // Includes the controller's starting text, so the field opens on a permitted entry even though
    // it is restricted to its items.
    typeAhead.items = {QStringLiteral("Evergale Lines"), QStringLiteral("Marisol Shipping")};
    typeAhead.itemLabel = [](const QString &s) { return s; };
    typeAhead.restrictToItems = true;
    rightColumn->addWidget(new SingleTypeAheadField<QString>(typeAhead));
    // No value is chosen here, unlike in the company field, so the hint has a place to show.
    CustomDropdownField<QString>::Options dropdown;
    dropdown.label = QStringLiteral("Select Booking");
    dropdown.items = {QStringLiteral("EBKG0042117"), QStringLiteral("EBKG0042120")};
    dropdown.itemLabel = [](const QString &s) { return s; };
    dropdown.hint = QStringLiteral("Choose booking...");
    rightColumn->addWidget(new CustomDropdownField<QString>(dropdown));
    // Static for the same reason as the company controller: the field works through its address.
    static TextController seal(QStringLiteral("SL48291"));
    rightColumn->addWidget(singleInputField(QStringLiteral("Seal Number"), &seal));
    rightColumn->addWidget(sectionTitle(QStringLiteral("Loading")));
    rightColumn->addWidget(shimmerCard(-1, 110));
    rightColumn->addWidget(noDataAnimation());
    rightColumn->addStretch(1);
    grid->addWidget(right, 0, 1);

    // The stretch of 1 gives the container all the height that the app bar leaves.
    outer->addWidget(container, 1);
    return page;
}

// The inspection dialog's parts: the two label-and-value chips and the
// picture-slot buttons, on a white card.
QWidget *inspectionCard()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("inspectionPage"));
    page->setStyleSheet(QStringLiteral("QWidget#inspectionPage { background: %1; }").arg(theme::pageBackground.name()));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(60, 60, 60, 60);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("inspectionCard"));
    card->setFixedWidth(760);
    // Again limited by name, so the rounded white background does not spread to the labels and
    // buttons on the card.
    card->setStyleSheet(QStringLiteral("QWidget#inspectionCard { background: #FFFFFF; border-radius: 16px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(22);
    auto *title = new QLabel(QStringLiteral("Inbound Inspection"));
    title->setFont(theme::font(theme::TextStyle::title));
    column->addWidget(title);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(32);
    chips->addWidget(inspectionInfoCardColumn(QStringLiteral("Eq No."), QStringLiteral("TGHU 482913-0")));
    // This chip passes a colour and the one before it does not, so both the tinted and the default
    // look are shown.
    chips->addWidget(inspectionInfoCardColumn(QStringLiteral("Yard Location"), QStringLiteral("EASTPIER - Track 4"),
                                              theme::blueGrey));
    chips->addStretch(1);
    column->addLayout(chips);
    auto *singles = new QHBoxLayout;
    singles->setSpacing(12);
    singles->addWidget(infoCardSingle(QStringLiteral("Seal #"), QStringLiteral("SL-90812")));
    singles->addWidget(infoCardSingle(QStringLiteral("Size"), QStringLiteral("40' HC"), theme::success));
    singles->addStretch(1);
    column->addLayout(singles);
    column->addWidget(sectionTitle(QStringLiteral("Pictures")));
    auto *slots = new QHBoxLayout;
    slots->setSpacing(16);
    const QList<QPair<QString, QString>> pickers = {{QStringLiteral("photo_camera"), QStringLiteral("Camera")},
                                                    {QStringLiteral("photo_library"), QStringLiteral("Gallery")},
                                                    {QStringLiteral("add_a_photo"), QStringLiteral("Take Picture")},
                                                    {QStringLiteral("collections"), QStringLiteral("Pick from Gallery")}};
    for (const auto &picker : pickers) {
        QWidget *button = imagePickerButton(picker.first, picker.second);
        // Four buttons of 150 and three gaps of 16 need 648 pixels. The card offers 760 less two
        // margins of 28, which is 704, so the row fits; a fifth button would not.
        button->setFixedSize(150, 110);
        slots->addWidget(button);
    }
    slots->addStretch(1);
    column->addLayout(slots);
    // The alignment keeps the card at its own height, centred at the top, where it would otherwise
    // be stretched to fill the cell.
    outer->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch(1);
    return page;
}

// A photo of a container at the yard, drawn for the picture viewer.
QByteArray containerPhoto()
{
    // A new QImage has undefined pixels. The sky (620 rows) and the ground (380 rows) together
    // cover all 1000, so none is left unset.
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at 620, the horizon, where the sky rectangle stops as well.
    QLinearGradient sky(0, 0, 0, 620);
    sky.setColorAt(0, QColor(0x8F, 0xB8, 0xDE));
    sky.setColorAt(1, QColor(0xDC, 0xE8, 0xF2));
    painter.fillRect(QRect(0, 0, 1600, 620), sky);
    painter.fillRect(QRect(0, 620, 1600, 380), QColor(0x9A, 0x97, 0x90));
    // Yellow dashes of 180 with gaps of 80. The first, from -200 to -20, lies outside the image;
    // six are visible, starting at 60, 320 and so on up to 1360.
    for (int x = -200; x < 1600; x += 260)
        painter.fillRect(QRect(x, 760, 180, 8), QColor(0xE8, 0xD4, 0x4D));
    // A stack behind, then the container in front.
    painter.fillRect(QRect(80, 330, 560, 290), QColor(0x2E, 0x5E, 0x8C));
    painter.fillRect(QRect(960, 300, 560, 320), QColor(0x3C, 0x7A, 0x4A));
    // Painted after the two blocks behind it, because later painting covers earlier. It spans x
    // from 260 to 1340, so it hides the inner part of both, which reach to 640 and start at 960.
    const QRect box(260, 360, 1080, 460);
    painter.fillRect(box, QColor(0xB0, 0x2A, 0x2A));
    painter.setPen(QPen(QColor(0x8A, 0x1E, 0x1E), 6));
    // The ribs start 30 pixels in and come every 36. right() is 260 + 1080 - 1 = 1339, so they run
    // from 290 to 1334, thirty in all.
    for (int x = box.left() + 30; x < box.right(); x += 36)
        painter.drawLine(x, box.top() + 14, x, box.bottom() - 14);
    painter.setPen(QPen(QColor(0x6E, 0x17, 0x17), 10));
    // The painter has no brush set, so this draws only the outline and leaves the ribs visible.
    // Coming after them, it also covers the edge of the last rib.
    painter.drawRect(box);
    painter.setPen(Qt::white);
    painter.setFont(theme::font(theme::TextStyle::hero));
    // Only the left and top edges are moved, which puts the text at 300, 390. The second line uses
    // 120 in place of 30 and so sits 90 pixels lower.
    painter.drawText(box.adjusted(40, 30, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("TGHU 482913 0"));
    painter.setFont(theme::font(theme::TextStyle::hero));
    painter.drawText(box.adjusted(40, 120, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("45G1"));
    // Ends painting before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, because a buffer has no file extension to tell it from. The
    // buffer writes straight into bytes, which is then returned.
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves one picture over loopback HTTP, for the viewer to fetch as it would
// from the file store.
QTcpServer *servePicture(const QByteArray &png)
{
    // Owned by the application object, so it keeps serving after this function returns and is
    // deleted along with the application.
    auto *server = new QTcpServer(qApp);
    // No port is given, so the system picks a free one; the caller must ask serverPort() for it.
    server->listen(QHostAddress::LocalHost);
    // The picture is captured by value, so the reply does not depend on the caller's array still
    // existing.
    QObject::connect(server, &QTcpServer::newConnection, server, [server, png] {
        // One signal can stand for several waiting connections, so the loop takes them until the
        // call returns null.
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, png] {
                // A blank line ends the head of an HTTP request, so a read without one gets no
                // answer. The path is never looked at: whatever address is asked for, the same
                // picture comes back.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(png.size()) + "\r\n\r\n" + png);
                // Qt closes the socket only after the pending bytes have been written, so the
                // picture is not cut short.
                socket->disconnectFromHost();
            });
            // Without this, each finished socket would stay a child of the server until the
            // application ends.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return server;
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {"widgets_gallery", [] {
         Navigator::instance().setHome(gallery());
         // Gives the queued button clicks time to run and their faces time to change before the
         // row is selected.
         settle(400);
         // One row selected, as a tap leaves it.
         if (auto *grid = window().findChild<TableView *>(QStringLiteral("galleryTable")))
             grid->selectionModel()->select(grid->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
         settle(300);
     },
     // A page of parts for their makers, not a screen the operators meet.
     QSize(1280, 800)},
    {"success_dialog", [] {
         showRoute("/login");
         // 600000 ms is ten minutes, so the dialog does not close itself before the picture is
         // taken. Set before the dialog is opened, and not put back afterwards.
         Timings::forTests().successAutoCloseMs = 600000;
         openSuccessDialog(QStringLiteral("Container placed"),
                           QStringLiteral("TGHU 482913-0 is now in its slot on the yard map."),
                           {{QStringLiteral("Container"), QStringLiteral("TGHU 482913-0")},
                            {QStringLiteral("Yard"), QStringLiteral("EASTPIER")},
                            {QStringLiteral("Slot"), QStringLiteral("Bay 12 · Row 3 · Tier 2")}});
     }},
    {"inspection_fragments", [] {
         Navigator::instance().setHome(inspectionCard());
         settle(300);
     }},
    {"image_viewer", [] {
         Navigator::instance().setHome(inspectionCard());
         // Static, so the photo is drawn and the server started on the first run only; a repeat of
         // this shot uses the same server and port.
         static QTcpServer *server = servePicture(containerPhoto());
         const QString address = QStringLiteral("http://127.0.0.1:%1/inspection/front.png").arg(server->serverPort());
         // Both entries use the same address, so one served picture is enough for two pages with
         // different captions. The captions follow the order of the addresses.
         openZoomableImageViewer({{address, address}, {QStringLiteral("Front - Dana Reyes"), QStringLiteral("Door - Dana Reyes")}, 0});
         // Longer than the other waits, since the viewer has to fetch the picture over HTTP and
         // decode it first.
         settle(1500);
     }},
    {"success_dialog_plain", [] {
         showRoute("/login");
         // Set here too, so this shot does not depend on the other dialog shot having run before
         // it.
         Timings::forTests().successAutoCloseMs = 600000;
         // Called without detail rows, to show the dialog with its title and message alone.
         openSuccessDialog(QStringLiteral("Saved"), QStringLiteral("The transaction was saved."));
     }},
});

} // namespace
} // namespace yard::screenshots
