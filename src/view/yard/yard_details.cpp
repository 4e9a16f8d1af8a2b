/*
 * Shows the yard unit selected in YardController as a title bar over a scrolling body of cards.
 * Nothing is drawn until the screen is first shown; after that, each change of selectedYardEq
 * rebuilds the bar and the whole body from a fresh copy of the record. redraw() places the actions
 * first and then adds the info boxes, photos, inspections and pending items, either one per turn
 * on first showing or all at once on later changes. The free functions above the class each turn
 * the record into one card or its rows and keep no state, so the record is the single source for
 * what is seen.
 */
#include "view/yard/yard_details.h"

#include "controller/yard/yard_controller.h"
#include "widgets/overlays/popups.h"
#include "utils/date_time_utils.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/theme.h"
#include "widgets/transload/inbound_transload_card.h"
#include "widgets/yard/check_card_details.h"
#include "view/yard/yard_action_buttons.h"
#include "widgets/yard/yard_picture_tile.h"
#include "utils/turn_queue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace yard {

namespace {

// Returned by value, so a redraw works from one steady snapshot even if the selection changes
// while its later sections still wait for their turn.
YardEqDatum detailsSelected()
{
    return YardController::to().selectedYardEq.value();
}

// Only an absent value becomes "--"; a present but empty string is shown as an empty field.
QString detailsText(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("--");
}

// A number as the server wrote it, 0 when absent, and " kg".
QString detailsKilograms(const std::optional<JsonNumber> &value)
{
    // For example, 2200 gives "2200 kg" and an absent number gives "0 kg", so the two weights that
    // use this never show "--".
    return (value ? value->toString() : QStringLiteral("0")) + QStringLiteral(" kg");
}

// The object name is the hook by which a style sheet can reach these lines; the fixed height keeps
// the layout from stretching them.
QFrame *detailsRule()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("cardDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// A white card with a title and a divider; its body goes into the returned
// layout.
QWidget *detailsCard(const QString &name, const QString &title, QVBoxLayout **body)
{
    // The box has no parent yet: the caller must put it into a layout, which then owns it. The
    // body layout belongs to the box, so the pointer handed back is valid only while the box
    // lives.
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setProperty("sectionBox", true);
    // Lets the plain widget paint the background a style sheet gives it; the sectionBox property
    // set above is what such a sheet can select on.
    box->setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(theme::textLabel(title, theme::TextStyle::leadStrong, theme::navy));
    column->addWidget(detailsRule());
    *body = column;
    return box;
}

// Reads the first cargo only, as yardRecordIsResin() does, and checks for an empty list before
// front(), which would be undefined on one.
QString detailsCargoType(const YardEqDatum &record)
{
    if (record.cargo.empty() || !record.cargo.front().cargoType)
        return QStringLiteral("--");
    return *record.cargo.front().cargoType;
}

// Each line holds two fields side by side, written as title, icon name and value, with a flag
// between the two groups. The first line, for instance, pairs Type on the left with Size on the
// right.
QList<RichTextLine> detailsEquipmentRows(const YardEqDatum &r)
{
    return {
        {QStringLiteral("Type"), QStringLiteral("category"), detailsText(r.equipmentType), false, QStringLiteral("Size"),
         QStringLiteral("straighten"), detailsText(r.equipmentSize)},
        {QStringLiteral("Status"), QStringLiteral("info"), detailsText(r.equipmentStatus), false, QStringLiteral("Line"),
         QStringLiteral("directions_boat"), detailsText(r.line)},
        {QStringLiteral("Max Weight"), QStringLiteral("fitness_center"), detailsKilograms(r.maxWeight), false,
         QStringLiteral("Tare Weight"), QStringLiteral("scale"), detailsKilograms(r.tare)},
        {QStringLiteral("Current Weight"), QStringLiteral("monitor_weight"),
         r.currentWeight ? r.currentWeight->toString() : QStringLiteral("--"), false, QStringLiteral("Cargo Type"),
         QStringLiteral("inventory_2"), detailsCargoType(r)},
    };
}

// The seal number is tested for emptiness as well as presence, so a seal of "" shows "--" here,
// where detailsText() would leave the field blank.
QList<RichTextLine> detailsLocationRows(const YardEqDatum &r)
{
    // Tracking may be missing as a whole, so it is tested before its fields are read; origin and
    // destination then both show "--".
    const auto &tracking = r.equipmentTracking;
    return {
        {QStringLiteral("Yard"), QStringLiteral("location_on"), detailsText(r.lastYardLocation), false,
         QStringLiteral("Last Reference"), QStringLiteral("confirmation_number"), detailsText(r.lastBookingNumber)},
        {QStringLiteral("Schedule Date"), QStringLiteral("event"), YardDetails::_formatDate(r.scheduleDate), false,
         QStringLiteral("Last Date In"), QStringLiteral("login"), YardDetails::_formatDate(r.lastDateIn)},
        {QStringLiteral("Assignment"), QStringLiteral("assignment"), detailsText(r.currentAssignmentType), false,
         QStringLiteral("Seal Number"), QStringLiteral("lock"),
         r.currentSealNumber && !r.currentSealNumber->isEmpty() ? *r.currentSealNumber : QStringLiteral("--")},
        {QStringLiteral("Origin"), QStringLiteral("trip_origin"), tracking ? detailsText(tracking->origin) : QStringLiteral("--"),
         false, QStringLiteral("Destination"), QStringLiteral("flag"),
         tracking ? detailsText(tracking->destination) : QStringLiteral("--")},
    };
}

// Builds one tile per entry of the record's pictures, or a single line of text when there are
// none. The entries are raw JSON, so each field is read through yardEntryText() and given a
// fallback for when it is missing.
QWidget *detailsPhotosCard(const YardEqDatum &record)
{
    QVBoxLayout *body = nullptr;
    QWidget *box = detailsCard(QStringLiteral("yardPhotos"), QStringLiteral("Photos"), &body);
    if (record.pictures.empty()) {
        QLabel *none = theme::textLabel(QStringLiteral("No pictures available..."), theme::TextStyle::body, theme::textSecondary);
        none->setObjectName(QStringLiteral("yardNoPictures"));
        none->setAlignment(Qt::AlignCenter);
        body->addWidget(none);
        return box;
    }
    auto *tiles = new QWidget;
    auto *flow = new FlowLayout(tiles, 8, 8);
    for (const boost::json::value &photo : record.pictures) {
        auto *tile = new QWidget(tiles);
        tile->setObjectName(QStringLiteral("yardPhoto"));
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        const QString path = yardEntryText(photo, "picturePath").value_or(QString());
        const QString type = yardEntryText(photo, "pictureType").value_or(QStringLiteral("--"));
        const QString by = yardEntryText(photo, "uploadedBy").value_or(QStringLiteral("--"));
        auto *picture = new YardPictureTile(path, tile);
        // The viewer's caption leaves missing parts empty, where the tile shows "--": a "SEAL
        // NUMBER" picture without an uploader is captioned "SEAL NUMBER - " followed by a space.
        const QString caption = yardEntryText(photo, "pictureType").value_or(QString()) + QStringLiteral(" - ")
                              + yardEntryText(photo, "uploadedBy").value_or(QString()) + QLatin1Char(' ');
        // The viewer gets a list of just this one picture, so it opens at index 0 and has no
        // neighbours to page to, unlike the inspections' viewer.
        picture->setOnTap([path, caption] { openZoomableImageViewer({{path}, {caption}, 0}); });
        column->addWidget(picture);
        for (const auto &[text, style] :
             {std::pair{type, theme::TextStyle::detailStrong}, std::pair{by, theme::TextStyle::small},
              std::pair{yardEntryDate(yardEntryText(photo, "uploadDate")), theme::TextStyle::caption}}) {
            QLabel *label = theme::textLabel(
                text, style, style == theme::TextStyle::detailStrong ? theme::textNearBlack : theme::textSecondary, tile);
            // The width is fixed to the picture's side so that a long type or name cannot widen
            // the tile and upset the flow of the others.
            label->setFixedWidth(YardPictureTile::kSide);
            label->setAlignment(Qt::AlignHCenter);
            // The text is cut only after the label exists, because the cut is measured with the
            // label's own font; what does not fit ends in an ellipsis.
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, YardPictureTile::kSide));
            column->addWidget(label);
        }
        flow->addWidget(tile);
    }
    body->addWidget(tiles);
    return box;
}

// Works in two passes: the first gathers the inspections that have a picture along with their
// viewer data, the second builds the cards. Every card needs the complete list, so none can be
// built during the first pass.
QWidget *detailsInspectionsCard(const YardEqDatum &record)
{
    QVBoxLayout *body = nullptr;
    QWidget *box = detailsCard(QStringLiteral("yardInspections"), QStringLiteral("Inspections"), &body);
    if (record.inspections.empty()) {
        QLabel *none = theme::textLabel(QStringLiteral("No inspection available..."), theme::TextStyle::body, theme::textSecondary);
        none->setObjectName(QStringLiteral("yardNoInspections"));
        none->setAlignment(Qt::AlignCenter);
        body->addWidget(none);
        return box;
    }
    // Only inspections with a picture are shown; the viewer pages through them.
    ZoomableImageWithCaptionsProvider shown;
    // These pointers lead into the record passed in and are used only while the cards are built;
    // the tap callbacks hold copies of the viewer data instead.
    QList<const boost::json::value *> entries;
    for (const boost::json::value &inspection : record.inspections) {
        const std::optional<QString> path = inspectionPicturePath(inspection);
        if (!path)
            continue;
        // The entry, its path and its caption are appended together, so one index fits all three
        // lists. With pictures on the first and third inspection only, the third becomes index 1
        // in each.
        entries.append(&inspection);
        shown.imageUrls.append(*path);
        shown.captions.append(yardEntryText(inspection, "inspectionType").value_or(QString()) + QStringLiteral(" - ")
                              + yardEntryText(inspection, "inspectedBy").value_or(QString()) + QStringLiteral(" - ")
                              + yardEntryText(inspection, "comment").value_or(QString()));
    }
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(cards, 10, 10);
    for (int i = 0; i < entries.size(); ++i) {
        // Each card captures the shared list and its own position. The list is const inside the
        // callback, so a copy is made to set the index, and the card can be tapped again with the
        // same result.
        flow->addWidget(buildInspectionCard(*entries.at(i), [shown, i] {
            ZoomableImageWithCaptionsProvider at = shown;
            at.initialIndex = i;
            openZoomableImageViewer(std::move(at));
        }));
    }
    body->addWidget(cards);
    return box;
}

QWidget *detailsPendingCard(const YardEqDatum &record)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("yardPending"));
    box->setProperty("sectionBox", true);
    box->setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    // Joins with a bare comma and no space, so "A" and "B" read "A,B"; an empty list gives an
    // empty string.
    const auto joined = [](const std::vector<QString> &items) {
        QStringList list(items.begin(), items.end());
        return list.join(QLatin1Char(','));
    };
    // Both rows come from the same loop and differ only in title, text and object name, so a
    // layout change here reaches the two alike.
    for (const auto &[title, items, name] :
         {std::tuple{QStringLiteral("Pending Inspection:"), joined(record.pendingInspections),
                     QStringLiteral("yardPendingInspections")},
          std::tuple{QStringLiteral("Pending Pictures:"), joined(record.pendingPictures),
                     QStringLiteral("yardPendingPictures")}}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(theme::textLabel(title, theme::TextStyle::bodyStrong, theme::textNearBlack, box));
        QLabel *value = theme::textLabel(items, theme::TextStyle::bodyStrong, theme::red, box);
        value->setObjectName(name);
        value->setWordWrap(true);
        row->addWidget(value, 1);
        column->addLayout(row);
    }
    return box;
}

} // namespace

// Reads the controller's current selection and not a record passed in, so it has to be built while
// the unit to be shown is the selected one.
QWidget *scaledTareBadge()
{
    const std::optional<JsonNumber> value = YardController::to().selectedYardEq.value().scaledTare;
    // A scaled tare counts only above zero: absent, 0 and negative values all give the muted badge
    // with "--", while 2150 gives "2150 kg" in the stronger colour.
    const bool shown = value && value->toDouble() > 0;
    const QColor colour = shown ? theme::scaleIndigo : theme::scaleBlueGrey;
    auto *badge = new TappableBox;
    badge->setObjectName(QStringLiteral("scaledTareBadge"));
    QColor fill = colour;
    // Alpha runs from 0 to 255, so a known value has a fill of about 12% and a border of 40%, and
    // a missing one about 6% and 20%. Text and icon keep the full colour.
    fill.setAlpha(shown ? 31 : 15);
    QColor border = colour;
    border.setAlpha(shown ? 102 : 51);
    badge->setFill(fill);
    badge->setOutline(border, 1);
    badge->setRadius(8);
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(new GlyphLabel(QStringLiteral("scale"), colour, 16, badge));
    row->addWidget(theme::textLabel(QStringLiteral("Scaled Tare"), theme::TextStyle::smallStrong, colour, badge));
    QLabel *text = theme::textLabel(shown ? value->toString() + QStringLiteral(" kg") : QStringLiteral("--"), theme::TextStyle::smallStrong, colour, badge);
    text->setObjectName(QStringLiteral("scaledTareValue"));
    row->addWidget(text);
    return badge;
}

// Sets up only the lasting frame: an empty holder for the title bar and an empty scroll area.
// redraw() fills both and replaces their contents, while the frame itself stays for the life of
// the screen.
YardDetails::YardDetails(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yardDetails"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_appBarHolder = new QWidget(content);
    auto *barRow = new QVBoxLayout(m_appBarHolder);
    barRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_appBarHolder);
    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("yardDetailsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);
    // The notifier is kept in a member because its callback ends when it is destroyed. Changes
    // before the first showing are skipped, as showEvent() will read the selection current at that
    // time.
    m_watch = YardController::to().selectedYardEq.addNotifier([this] {
        if (m_drawn)
            redraw(Build::AtOnce);
    });
}

// Qt sends a show event each time the screen becomes visible again, so m_drawn limits this build
// to the first one; later changes arrive through the notifier.
void YardDetails::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_drawn)
        return;
    // Drawn as the screen first shows, in the place it stays: the style
    // sheet styles the record's widgets once there, where a body shown in a
    // screen that is placed afterwards is styled again.
    m_drawn = true;
    redraw(Build::OverTurns);
}

// Needs no object, which lets detailsLocationRows() call it outside the class for its two dates.
QString YardDetails::_formatDate(const std::optional<QDateTime> &date)
{
    return date ? dateFormatAMPM().format(*date) : QStringLiteral("--");
}

// Replaces everything on the screen from one snapshot of the record. The title bar, the empty body
// and the actions are made at once in either mode; Build decides only when the remaining sections
// are added.
void YardDetails::redraw(Build build)
{
    const YardEqDatum record = detailsSelected();
    // The title bar.
    if (QLayoutItem *old = m_appBarHolder->layout()->takeAt(0)) {
        // takeAt() hands the layout item to the caller, and deleting the item does not delete the
        // widget in it, so both are deleted. On the first drawing the holder is empty and this is
        // skipped.
        delete old->widget();
        delete old;
    }
    auto *bar = new CustomizedAppBar(QStringLiteral("Details - ") + record.equipmentNumber.value_or(QString()), {},
                                     true, {}, m_appBarHolder);
    bar->setObjectName(QStringLiteral("yardDetailsAppBar"));
    m_appBarHolder->layout()->addWidget(bar);

    // The body goes into the scroll area first, so that each part is built
    // under the parent it stays in and the style sheet styles it once.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget() gives up ownership, so the old body is deleted here together with all its
    // cards; on the first drawing it returns null, which delete accepts.
    delete m_scroll->takeWidget();
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("yardDetailsBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 4, 12, 12);
    column->setSpacing(12);
    // setWidget() puts the scroll bars back to 0, which is why the position was read before the
    // body was exchanged.
    m_scroll->setWidget(body);

    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(12);
    column->addLayout(boxes);

    QVBoxLayout *actionsBody = nullptr;
    QWidget *actions = detailsCard(QStringLiteral("yardActions"), QStringLiteral("Actions"), &actionsBody);
    column->addWidget(actions);
    auto *buttons = new QWidget(actions);
    auto *flow = new FlowLayout(buttons, 8, 8);
    for (QWidget *button : buildActionButtons(this, record))
        flow->addWidget(button);
    actionsBody->addWidget(buttons);
    // The stretch takes the spare height at the bottom, so the cards keep to the top; it has to
    // stay the last item, and the sections added later count on that.
    column->addStretch(1);

    // The record's two boxes above the actions, then the photos, the
    // inspections and what is pending under them: on first showing one a
    // turn after the actions, each the work of about a frame.
    std::vector<std::function<void()>> rest{
        [boxes, body, record] {
            // These callbacks can run after redraw() has returned, so they hold their own copy of
            // the record. The layout and body pointers they also hold are valid only as long as
            // this body.
            auto *info = new SectionBox({QStringLiteral("yardEquipmentInfo"), QStringLiteral("Equipment Info"),
                                         QStringLiteral("info"), QString(), {}},
                                        [record](bool) { return detailsEquipmentRows(record); }, body);
            // The badge sits at the right of the box's header, before its
            // expand button.
            if (auto *expand = info->findChild<QWidget *>(QStringLiteral("sectionBoxExpand"))) {
                // Inserting at the expand button's own index moves that button one place on: with
                // the button at 2, the badge takes 2 and the button 3. If the header is not found
                // in this form, no badge is created.
                if (auto *headerRow = qobject_cast<QHBoxLayout *>(expand->parentWidget()->layout()))
                    headerRow->insertWidget(headerRow->indexOf(expand), scaledTareBadge());
            }
            // Index 0 keeps this box on the left whichever of the two is added first, and the
            // equal stretch of 1 shares the width between them.
            boxes->insertWidget(0, info, 1);
        },
        [boxes, body, record] {
            boxes->addWidget(new SectionBox({QStringLiteral("yardLocationDate"), QStringLiteral("Location & Date"),
                                             QStringLiteral("location_on"), QString(), {}},
                                            [record](bool) { return detailsLocationRows(record); }, body),
                             1);
        }};
    std::vector<std::function<QWidget *()>> under{[record] { return detailsPhotosCard(record); },
                                                  [record] { return detailsInspectionsCard(record); }};
    if (!record.pendingInspections.empty() && !record.pendingPictures.empty())
        under.push_back([record] { return detailsPendingCard(record); });
    // Inserts just before the closing stretch. With the boxes, the actions and the stretch the
    // count is 3, so the photos go in at 2; the count is then 4 and the inspections go in at 3.
    // Reading the count when the callback runs is what keeps this order.
    for (auto &section : under)
        rest.push_back([column, section = std::move(section)] { column->insertWidget(column->count() - 1, section()); });
    // Each callback is moved into the queue or called on the spot, and the list is not used again
    // afterwards. The body is passed along with each queued one, since that is the widget it adds
    // to.
    for (auto &add : rest) {
        if (build == Build::OverTurns)
            nextTurn(body, std::move(add));
        else
            add();
    }

    // A redraw of the same record keeps the place the operator scrolled to.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

} // namespace yard
