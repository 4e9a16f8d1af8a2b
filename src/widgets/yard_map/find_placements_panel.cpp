/*
 * Builds a search pane for the containers placed in a yard: two filter fields above a card with
 * the matching rows or a page that stands in for them. Text typed in a field goes to a
 * PlacementFinder, whose changed signal runs redraw; redraw then shows the state, writes the
 * labels and tells the table model how its rows changed. The model holds no rows of its own: cells
 * and painters ask the finder for the match of a row each time they are drawn. The width decides
 * between a table of eight columns and one column of painted tiles over the same rows. The filters
 * are built first and the results can follow later, so code that touches the results checks that
 * they exist or runs only after they are built.
 */
#include "widgets/yard_map/find_placements_panel.h"

#include "controller/yard_map/yard_map_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/theme.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/placement_info_dialog.h"
#include "widgets/yard_map/placement_parts.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

namespace {

// The results card's width, in pixels, from which the rows are a table with columns; one pixel
// less gives tiles.
constexpr int kRowsFrom = 980;
// The whole panel's width from which "Clear filters" stands beside the two fields instead of under
// them.
constexpr int kOneLineFrom = 780;
constexpr int kRowHeight = 54;
constexpr int kTileHeight = 86;

// The states of the results, as the panel of the rows names them ("cards":
// the rows).
constexpr auto kLoading = "loading";
constexpr auto kFailed = "failed";
constexpr auto kEmptyYard = "empty-yard";
constexpr auto kNoBooking = "no-booking-data";
constexpr auto kNoMatch = "empty";
constexpr auto kList = "cards";

// Gives the names under which resultsCard registers its state views, so a new state needs a name
// here and a builder there. The list is returned after the switch, so a value without a case of
// its own also ends as the list.
QString stateOf(PlacementFinder::Shows shows)
{
    switch (shows) {
    case PlacementFinder::Shows::Loading:
        return QString::fromLatin1(kLoading);
    case PlacementFinder::Shows::Failed:
        return QString::fromLatin1(kFailed);
    case PlacementFinder::Shows::EmptyYard:
        return QString::fromLatin1(kEmptyYard);
    case PlacementFinder::Shows::NoBookingData:
        return QString::fromLatin1(kNoBooking);
    case PlacementFinder::Shows::NoMatch:
        return QString::fromLatin1(kNoMatch);
    case PlacementFinder::Shows::List:
        break;
    }
    return QString::fromLatin1(kList);
}

// An empty string stands both for missing terminal details and for details without a booking
// number, so callers need only test isEmpty.
QString bookingOf(const Placement &p)
{
    return p.terminalDetails && p.terminalDetails->bookingNumber ? *p.terminalDetails->bookingNumber : QString();
}

QString lineOf(const Placement &p)
{
    return p.terminalDetails && p.terminalDetails->shippingLine ? *p.terminalDetails->shippingLine : QString();
}

// Only the exact text "LOADED" reads as loaded; any other value, an empty one included, reads
// "Empty".
QString stateText(const Placement &p)
{
    return p.stateDuringPlacement == QLatin1String("LOADED") ? QStringLiteral("Loaded") : QStringLiteral("Empty");
}

// Draws the arrow at the end of a row; under the mouse it turns navy and its left edge moves 4
// pixels to the right. The painter is saved and restored so that the icon font and pen do not
// reach what is painted next.
void drawChevron(QPainter &painter, const QRect &cell, bool hover)
{
    painter.save();
    painter.setFont(theme::iconFont(20));
    painter.setPen(hover ? theme::navy : theme::grey500);
    painter.drawText(cell.adjusted(hover ? 4 : 0, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("chevron_right"));
    painter.restore();
}

// The loading placeholder: six rows of a colour bar and two text bars.
class FindShimmer : public QWidget
{
public:
    explicit FindShimmer(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("findPlacementsLoading"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        for (int i = 0; i < 6; ++i)
            column->addWidget(shimmerCard(-1, 46));
        column->addStretch(1);
    }
};

// A centred state of the results card: an icon, a title, a message and
// what follows (a button).
QWidget *stateView(const QString &name, const QString &icon, const QColor &iconColor, QLabel **title, QLabel **message,
                   QWidget *action = nullptr)
{
    // The page has no parent here; the panel of states receives it from the builder that calls
    // this. Title and message start empty and are handed back through the pointers, so the caller
    // or a later redraw can fill them.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height, which keeps the content in the
    // middle.
    column->addStretch(1);
    column->addWidget(new GlyphLabel(icon, iconColor, 44, page), 0, Qt::AlignHCenter);
    *title = theme::textLabel(QString(), theme::TextStyle::subtitleStrong, theme::grey900, name + QStringLiteral("Title"), page);
    (*title)->setAlignment(Qt::AlignHCenter);
    column->addWidget(*title);
    *message = theme::textLabel(QString(), theme::TextStyle::detail, theme::textSecondary, name + QStringLiteral("Message"), page);
    (*message)->setAlignment(Qt::AlignHCenter);
    (*message)->setWordWrap(true);
    column->addWidget(*message);
    if (action)
        column->addWidget(action, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// A flat navy button that loads the yard map again.
QPushButton *reloadMapButton(const QString &text, const QString &name)
{
    // Made without a parent: adding it to the layout in stateView makes the page its parent. The
    // caller connects the click.
    auto *reload = new QPushButton(glyphIcon(QStringLiteral("refresh"), theme::navy, 18), text);
    reload->setObjectName(name);
    reload->setFlat(true);
    reload->setCursor(Qt::PointingHandCursor);
    reload->setFont(theme::font(theme::TextStyle::bodyStrong));
    reload->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 14px; }").arg(theme::navy.name()));
    return reload;
}

} // namespace

// The third line of a tile. Missing facts are left out together with their separator: without a
// date, booking B1 and line L give "Bkg B1  ·  L". With no facts at all the result is empty and
// the tile draws nothing there.
QString placementTileFacts(const Placement &placement)
{
    QStringList facts;
    if (placement.placementDate)
        facts << QStringLiteral("Placed ") + yardDateTime(placement.placementDate);
    if (const QString booking = bookingOf(placement); !booking.isEmpty())
        facts << QStringLiteral("Bkg ") + booking;
    if (const QString line = lineOf(placement); !line.isEmpty())
        facts << line;
    return facts.join(QStringLiteral("  ·  "));
}

FindPlacementsPanel::FindPlacementsPanel(YardMapController &map, QWidget *parent, PaneBuild build)
    : QWidget(parent)
    , m_map(&map)
    // Until it is first shown (the screen opens on the other tab), the
    // results let the yard map's changes wait, and hold none of its list.
    , m_finder(new PlacementFinder(map, this, false))
{
    setObjectName(QStringLiteral("findPlacementsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(filtersCard());
    // Connected before the results exist, which redraw allows for: until m_states is set it only
    // updates the "Clear filters" button.
    connect(m_finder, &PlacementFinder::changed, this, &FindPlacementsPanel::redraw);
    if (build == PaneBuild::Whole)
        buildRest();
    else
        redraw();
}

// Adds the results under the filters, either from the constructor or later. resultsCard sets
// m_states, so a second call returns at once and no second card is made.
void FindPlacementsPanel::buildRest()
{
    if (m_states)
        return;
    // The cast is needed because QLayout::addWidget takes no stretch. The factor of 1 gives the
    // results the height that the filters leave.
    static_cast<QBoxLayout *>(layout())->addWidget(resultsCard(), 1);
    relayout();
    redraw();
}

QWidget *FindPlacementsPanel::filtersCard()
{
    auto *card = new YardCard(this);
    card->setObjectName(QStringLiteral("findPlacementsFilters"));
    // The grid stays empty until relayout at the end of this function places the fields and the
    // button.
    m_filterGrid = new QGridLayout(card);
    m_filterGrid->setContentsMargins(16, 14, 16, 4);
    m_filterGrid->setHorizontalSpacing(12);
    m_filterGrid->setVerticalSpacing(0);

    // Makes one filter field with its own clear sign. The edit is both returned and stored through
    // the pointer, so the member is set before the connections below use it.
    auto field = [card](const QString &name, const QString &hint, QLineEdit **out) {
        auto *edit = new QLineEdit(card);
        edit->setObjectName(name);
        applyInputDecoration(edit, hint);
        // Qt's own clear button stays off, as the action added below takes its place with its own
        // icon, name and tooltip.
        edit->setClearButtonEnabled(false);
        QAction *clear = edit->addAction(glyphIcon(QStringLiteral("close"), theme::grey600, 18), QLineEdit::TrailingPosition);
        // clearShown finds the action by this ending, so the two must change together:
        // "findContainerNumber" gives "findContainerNumberClear".
        clear->setObjectName(name + QStringLiteral("Clear"));
        clear->setToolTip(QStringLiteral("Clear"));
        clear->setVisible(false);
        connect(clear, &QAction::triggered, edit, &QLineEdit::clear);
        // The sign follows the text itself, so a field with only blanks still offers to be
        // cleared, although "Clear filters" does not count blanks.
        connect(edit, &QLineEdit::textChanged, clear, [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
        // The search key puts the keyboard away.
        connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
        *out = edit;
        return edit;
    };
    QLineEdit *container = field(QStringLiteral("findContainerNumber"), QStringLiteral("Filter by number…"), &m_container);
    // These are hints for on-screen keyboards and do not change the text: small letters from a
    // hardware keyboard reach the finder as typed.
    container->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    field(QStringLiteral("findBookingNumber"), QStringLiteral("Filter by booking…"), &m_booking);
    m_booking->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Every change of the text goes straight to the finder, with no delay and no search button;
    // the rows follow through its changed signal.
    connect(m_container, &QLineEdit::textChanged, m_finder, &PlacementFinder::setContainerText);
    connect(m_booking, &QLineEdit::textChanged, m_finder, &PlacementFinder::setBookingText);

    m_containerField = new Field(QStringLiteral("Container Number"), m_container, card);
    m_bookingField = new Field(QStringLiteral("Booking Number"), m_booking, card);

    m_clearFilters = new QPushButton(glyphIcon(QStringLiteral("close"), theme::navy, 16), QStringLiteral("Clear filters"), card);
    m_clearFilters->setObjectName(QStringLiteral("findClearFilters"));
    m_clearFilters->setFont(theme::font(theme::TextStyle::detailStrong));
    m_clearFilters->setCursor(Qt::PointingHandCursor);
    m_clearFilters->setFlat(true);
    m_clearFilters->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px 12px; background: transparent; }"
                                                 "QPushButton:hover { background: %2; border-radius: 8px; }")
                                      .arg(theme::navy.name(), theme::grey100.name()));
    // The button fades by opacity rather than being hidden, so it keeps its place in the grid and
    // the fields do not move. The effect belongs to the button once it is set.
    m_clearFade = new QGraphicsOpacityEffect(m_clearFilters);
    m_clearFade->setOpacity(0);
    m_clearFilters->setGraphicsEffect(m_clearFade);
    // One fade, turned round when the filters change while it runs.
    m_clearFadeAnimation = new QPropertyAnimation(m_clearFade, "opacity", m_clearFilters);
    m_clearFadeAnimation->setDuration(200);
    // Qt sends finished only when a fade reaches its end, not when redraw stops it to turn it
    // round. At opacity 0 the effect must stay on, as it is what keeps the button unseen.
    connect(m_clearFadeAnimation, &QPropertyAnimation::finished, this, [this] {
        // Shown whole, the button draws itself: the effect only fades.
        m_clearFade->setEnabled(m_clearFade->opacity() < 1.0);
    });
    // Disabled matches the opacity of 0 set above. redraw compares this flag with the finder's
    // filters and starts a fade only when they differ, so both must start out alike.
    m_clearFilters->setEnabled(false);
    // Emptying a field that holds text already tells the finder through textChanged. clearFilters
    // comes last, when the fields and the finder's texts agree.
    connect(m_clearFilters, &QPushButton::clicked, this, [this] {
        m_container->clear();
        m_booking->clear();
        m_finder->clearFilters();
    });
    // The results card does not exist yet, so this call only fills the grid of the filters.
    relayout();
    return card;
}

// Builds the header line, the model, the table and the panel of states, in that order, as each is
// handed to a later one. setWide comes last because it needs both the model and the table.
QWidget *FindPlacementsPanel::resultsCard()
{
    auto *card = new YardCard(this);
    card->setObjectName(QStringLiteral("findPlacementsResults"));
    m_resultsCard = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);

    // The header line over the table: the count, the yard and a hint.
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("findPlacementsHead"));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 12, 16, 10);
    headRow->setSpacing(10);
    headRow->addWidget(new GlyphLabel(QStringLiteral("inventory_2"), theme::navy, 22, head));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = theme::textLabel(QString(), theme::TextStyle::subtitleStrong, theme::grey900, QStringLiteral("findPlacementsTitle"), head);
    m_subtitle = theme::textLabel(QString(), theme::TextStyle::small, theme::textSecondary, QStringLiteral("findPlacementsYard"), head);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    headRow->addLayout(titles, 1);
    m_hint = theme::textLabel(QString(), theme::TextStyle::small, theme::textSecondary, QStringLiteral("findPlacementsHint"), head);
    QFont italic = m_hint->font();
    italic.setItalic(true);
    m_hint->setFont(italic);
    headRow->addWidget(m_hint, 0, Qt::AlignVCenter);

    PlacementFinder *finder = m_finder;
    // The row count is m_rowsShown rather than the finder's own number. Only redraw changes it,
    // and redraw tells the model right after, so the table and its count move together.
    m_model = new TableModel(static_cast<const LoadState *>(nullptr), [this] { return m_rowsShown; }, {},
                             [finder](int row, int column) -> TableCell {
                                 const Placement &p = finder->match(row);
                                 // The numbers are places in the wide column list of setWide: 1
                                 // size, 4 booking, 5 shipping line, 6 placed. The container,
                                 // state, location and chevron columns paint themselves and fall
                                 // to the default, as does the single tile column, which is column
                                 // 0.
                                 switch (column) {
                                 case 1:
                                     return {QStringLiteral("%1 ft").arg(p.containerSize)};
                                 case 4: {
                                     const QString booking = bookingOf(p);
                                     return booking.isEmpty() ? TableCell(kNoValue.toString(), theme::grey400) : TableCell(booking);
                                 }
                                 case 5: {
                                     const QString line = lineOf(p);
                                     return line.isEmpty() ? TableCell(kNoValue.toString(), theme::grey400) : TableCell(line);
                                 }
                                 case 6:
                                     if (!p.placementDate)
                                         return {kNoValue.toString(), theme::grey400};
                                     return {yardDate(p.placementDate), {}, yardTime(p.placementDate)};
                                 default:
                                     return {};
                                 }
                             },
                             TableModel::Placeholders::Never, this);
    TableStyle style;
    style.fitsRows = false;
    style.alternate = false;
    style.rowFill = theme::grey50;
    style.hoverFill = theme::white;
    style.divider = theme::grey200;
    style.headerFill = theme::white;
    style.headerInk = theme::textSecondary;
    style.header = theme::TextStyle::captionStrong;
    style.headerWeight = 800;
    style.headerAlign = Qt::AlignLeft | Qt::AlignVCenter;
    style.headerPadding = 8;
    style.text = theme::TextStyle::detail;
    style.cellPadding = 6;
    m_table = new TableView(m_model, style);
    m_table->setObjectName(QStringLiteral("findPlacementsTable"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->viewport()->setCursor(Qt::PointingHandCursor);
    // The signal's second value is not needed; openResult checks the row itself.
    connect(m_table, &TableView::tapped, this, [this](int row, const QString &) { openResult(row); });

    // The rows shown, or what stands in for them; the states other than the
    // list are built when first shown.
    m_states = new ListPanel(static_cast<LoadState *>(nullptr), m_table, ListPanel::Layout::Scrolling, card);
    m_states->setObjectName(QStringLiteral("findPlacementsStates"));
    m_states->setHeader(head);
    // The panel gets no load state, hence the null pointer above; this rule asks the finder which
    // state to show instead.
    m_states->setStateRule([this] { return stateOf(m_finder->shows()); });
    // The end of the rows shown reached: the next 50 follow.
    m_states->setOnMore([this]() -> QCoro::Task<void> {
        // Nothing is awaited, so the work is done when the task is first run; co_return is what
        // makes the lambda a coroutine of the type that setOnMore takes.
        reachedEnd();
        co_return;
    });
    // Shared by "Reload" and "Try again". The builders below hold a copy, because they run after
    // this function has returned, and the map is checked at the time of the click.
    const auto reloadMap = [this] {
        if (m_map)
            launch(m_map->refreshAll(), QStringLiteral("reload the yard map"));
    };
    m_states->setStateViewBuilder(
        QString::fromLatin1(kLoading), [] { return new FindShimmer(nullptr); }, ListPanel::Place::Page);
    m_states->setStateViewBuilder(
        QString::fromLatin1(kEmptyYard),
        [this, reloadMap] {
            auto *reload = reloadMapButton(QStringLiteral("Reload"), QStringLiteral("findPlacementsReload"));
            connect(reload, &QPushButton::clicked, this, reloadMap);
            // The message never changes, so a local pointer is enough; the title names the yard
            // and is kept in a member for redraw to write.
            QLabel *emptyMessage = nullptr;
            QWidget *page = stateView(QStringLiteral("findPlacementsEmptyYard"), QStringLiteral("inventory_2"),
                                      theme::grey500, &m_emptyYardTitle, &emptyMessage, reload);
            emptyMessage->setText(QStringLiteral("Placements you create will appear here."));
            return page;
        },
        ListPanel::Place::Page);
    m_states->setStateViewBuilder(
        QString::fromLatin1(kFailed),
        [this, reloadMap] {
            auto *reload = reloadMapButton(QStringLiteral("Try again"), QStringLiteral("findPlacementsRetry"));
            connect(reload, &QPushButton::clicked, this, reloadMap);
            // Title and message both depend on the failure, so both are members that redraw fills
            // after the page is built.
            return stateView(QStringLiteral("findPlacementsFailed"), QStringLiteral("cloud_off"), theme::orange800,
                             &m_failedTitle, &m_failedMessage, reload);
        },
        ListPanel::Place::Page);
    m_states->setStateViewBuilder(
        QString::fromLatin1(kNoBooking),
        [this] {
            // Here it is the other way round: the title is fixed, and the message holds the count
            // and the yard that redraw writes.
            QLabel *noBookingTitle = nullptr;
            QWidget *page = stateView(QStringLiteral("findPlacementsNoBooking"), QStringLiteral("cloud_off"),
                                      theme::orange800, &noBookingTitle, &m_noBookingMessage);
            noBookingTitle->setText(QStringLiteral("No booking numbers loaded"));
            return page;
        },
        ListPanel::Place::Page);
    m_states->setStateViewBuilder(
        QString::fromLatin1(kNoMatch),
        [this] {
            auto *noMatchScroll = new QScrollArea;
            auto *noMatch = new QWidget;
            noMatchScroll->setWidget(noMatch);
            noMatch->setObjectName(QStringLiteral("findPlacementsNoMatch"));
            auto *noMatchColumn = new QVBoxLayout(noMatch);
            noMatchColumn->addStretch(1);
            auto *animation = new NoDataAnimation(noMatch);
            noMatchColumn->addWidget(animation, 0, Qt::AlignHCenter);
            m_noMatchMessage = theme::textLabel(QString(), theme::TextStyle::bodyMedium, theme::textSecondary,
                                                QStringLiteral("findPlacementsNoMatchMessage"), noMatch);
            m_noMatchMessage->setAlignment(Qt::AlignHCenter);
            m_noMatchMessage->setWordWrap(true);
            noMatchColumn->addWidget(m_noMatchMessage);
            noMatchColumn->addStretch(1);
            // The inner page grows to the size of the view, which lets its two stretches centre
            // the content; it scrolls only when the view is smaller than the content needs.
            noMatchScroll->setWidgetResizable(true);
            noMatchScroll->setFrameShape(QFrame::NoFrame);
            noMatchScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
            return noMatchScroll;
        },
        ListPanel::Place::Page);
    column->addWidget(m_states);
    // Gives the table its first columns and sets m_wide to match. relayout goes over to tiles when
    // the card is narrower than 980.
    setWide(true);
    return card;
}

// Replaces all columns, the row height and the header of the table; the model, its rows and the
// finder stay the same. The painters keep pointers to the finder and the table and look up the
// placement by row at each paint, so they hold no data that could grow old.
void FindPlacementsPanel::setWide(bool wide)
{
    m_wide = wide;
    PlacementFinder *finder = m_finder;
    QList<TableColumn> columns;
    if (wide) {
        TableColumn container{.title = QStringLiteral("CONTAINER"), .align = Qt::AlignLeft | Qt::AlignVCenter,
                              .flex = 1, .identifies = true, .weight = 700};
        container.kind = TableColumn::Kind::Custom;
        container.paint = [finder](QPainter &painter, const QRect &cell, int row) {
            const Placement &p = finder->match(row);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(placementStateColor(p.stateDuringPlacement));
            // The state's colour bar, 5 by 30 pixels, centred on the height of the row.
            painter.drawRoundedRect(QRectF(cell.left() + 6, cell.center().y() - 15, 5, 30), 2.5, 2.5);
            QFont bold = theme::font(theme::TextStyle::bodyStrong);
            painter.setFont(bold);
            painter.setPen(theme::grey900);
            const int textLeft = cell.left() + 20;
            // Room for the "OS" tag is taken off before the number is cut, so the tag still fits
            // behind it. In a cell from 0 to 200 with a tag 24 wide, the room is 30 and the number
            // gets 200 - 20 - 30 = 150; the tag then ends at 20 + 150 + 6 + 24 = 200 at the
            // latest.
            const int tagRoom = p.isOversized() ? yardTagSize(QStringLiteral("OS"), true).width() + 6 : 0;
            const QRect text(textLeft, cell.top(), std::max(0, cell.right() - textLeft - tagRoom), cell.height());
            const QString shown = QFontMetrics(bold).elidedText(p.containerNumber, Qt::ElideRight, text.width());
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
            if (p.isOversized()) {
                // Measured on the text as cut, not on the full number, so the tag follows directly
                // what is seen.
                const int x = textLeft + QFontMetrics(bold).horizontalAdvance(shown) + 6;
                paintYardTag(painter, QPoint(x, cell.center().y() - yardTagSize(QStringLiteral("OS"), true).height() / 2),
                             QStringLiteral("OS"), theme::yardExtraBays, true);
            }
            painter.restore();
        };
        // Adds up what the painter above uses: 20 before the text, the full number with 8 to
        // spare, and the tag with its gap of 6. A change of those distances in paint belongs here
        // as well.
        container.measure = [finder](int row) {
            const Placement &p = finder->match(row);
            int w = 20 + QFontMetrics(theme::font(theme::TextStyle::bodyStrong)).horizontalAdvance(p.containerNumber) + 8;
            if (p.isOversized())
                w += yardTagSize(QStringLiteral("OS"), true).width() + 6;
            return w;
        };
        // No flex and the same least and greatest width keep this column at 56 pixels; state,
        // placed and the chevron are held in the same way.
        TableColumn size{.title = QStringLiteral("SIZE"), .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 0,
                         .minWidth = 56, .maxWidth = 56};
        TableColumn state{.title = QStringLiteral("STATE"), .kind = TableColumn::Kind::Custom,
                          .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 0, .minWidth = 74, .maxWidth = 74};
        state.paint = [finder](QPainter &painter, const QRect &cell, int row) {
            const Placement &p = finder->match(row);
            const QString text = stateText(p);
            const QSize s = yardTagSize(text, true);
            paintYardTag(painter, QPoint(cell.left() + 4, cell.center().y() - s.height() / 2), text,
                         placementStateColor(p.stateDuringPlacement), true);
        };
        state.measure = [](int) { return 74; };
        TableColumn location{.title = QStringLiteral("LOCATION"), .kind = TableColumn::Kind::Custom,
                             .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 1};
        location.paint = [finder](QPainter &painter, const QRect &cell, int row) {
            paintSlotBadge(painter, cell.adjusted(4, 0, -4, 0), finder->match(row), false);
        };
        location.measure = [](int) { return 120; };
        TableColumn booking{.title = QStringLiteral("BOOKING"), .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 1,
                            .maxWidth = 220};
        TableColumn line{.title = QStringLiteral("SHIPPING LINE"), .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 1,
                         .maxWidth = 220};
        TableColumn placed{.title = QStringLiteral("PLACED"), .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 0,
                           .minWidth = 104, .maxWidth = 104};
        TableColumn chevron{.title = QString(), .kind = TableColumn::Kind::Custom, .flex = 0, .minWidth = 24, .maxWidth = 24};
        TableView *table = m_table;
        // The hovered row is asked for at each paint, so the arrow needs no state of its own.
        chevron.paint = [table](QPainter &painter, const QRect &cell, int row) {
            drawChevron(painter, cell, table && table->hoverRow() == row);
        };
        chevron.measure = [](int) { return 24; };
        // The order is fixed by the cell function in resultsCard, which knows the columns by
        // number. Moving or adding one here means changing the cases there.
        columns = {container, size, state, location, booking, line, placed, chevron};
        m_table->setRowHeight(kRowHeight);
    } else {
        // One column holds the whole tile, with everything painted by hand from the top down. It
        // has no title, so the header is hidden below.
        TableColumn tile{.title = QString(), .kind = TableColumn::Kind::Custom, .align = Qt::AlignLeft, .flex = 1,
                         .identifies = true};
        TableView *table = m_table;
        tile.paint = [finder, table](QPainter &painter, const QRect &cell, int row) {
            const Placement &p = finder->match(row);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(placementStateColor(p.stateDuringPlacement));
            painter.drawRoundedRect(QRectF(cell.left() + 8, cell.center().y() - 23, 6, 46), 3, 3);
            const int left = cell.left() + 26;
            // Keeps 34 pixels free at the right: 30 for the chevron's strip and 4 between it and
            // the text.
            const int right = cell.right() - 34;
            const QFont bold = theme::font(theme::TextStyle::bodyStrong);
            const QFontMetrics boldMetrics(bold);
            const QString size = QStringLiteral("%1ft").arg(p.containerSize);
            const QString state = stateText(p);
            // The 12 are the gaps painted below: 8 between number and first tag, and 4 between the
            // two tags.
            const int tags = yardTagSize(size, true).width() + yardTagSize(state, true).width() + 12;
            int y = cell.top() + 8;
            // The number gives way to the tags but keeps at least 40 pixels. With left 26, right
            // 266 and tags of 30 and 50, tags is 92 and the number may take 266 - 26 - 92 = 148.
            const QString number = boldMetrics.elidedText(p.containerNumber, Qt::ElideRight, std::max(40, right - left - tags));
            painter.setFont(bold);
            painter.setPen(theme::grey900);
            painter.drawText(QRect(left, y, right - left, boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
            int x = left + boldMetrics.horizontalAdvance(number) + 8;
            // Centres the smaller or larger tag on the height of the number's line.
            const int tagY = y + (boldMetrics.height() - yardTagSize(size, true).height()) / 2;
            x += paintYardTag(painter, QPoint(x, tagY), size, {}, true) + 4;
            paintYardTag(painter, QPoint(x, tagY), state, placementStateColor(p.stateDuringPlacement), true);
            // Each line starts 4 pixels under the one before, by its measured height, so a change
            // of font or badge moves the lines below along with it.
            y += boldMetrics.height() + 4;
            const int badgeHeight = slotBadgeSize(p, false).height();
            paintSlotBadge(painter, QRect(left, y, right - left, badgeHeight), p, false);
            y += badgeHeight + 4;
            const QString facts = placementTileFacts(p);
            if (!facts.isEmpty()) {
                const QFont small = theme::font(theme::TextStyle::small);
                painter.setFont(small);
                painter.setPen(theme::textSecondary);
                const QFontMetrics m(small);
                painter.drawText(QRect(left, y, right - left, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                                 m.elidedText(facts, Qt::ElideRight, right - left));
            }
            painter.restore();
            const bool hover = table && table->hoverRow() == row;
            // Under the mouse the strip moves by 2 and drawChevron adds its own 4, so the arrow
            // shifts by 6 pixels in all.
            drawChevron(painter, QRect(cell.right() - 30 + (hover ? 2 : 0), cell.top(), 30, cell.height()), hover);
        };
        tile.measure = [](int) { return 240; };
        columns = {tile};
        m_table->setRowHeight(kTileHeight);
    }
    m_model->setColumns(columns);
    m_table->horizontalHeader()->setVisible(wide);
}

void FindPlacementsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void FindPlacementsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The finder is made with following off, so the first show is what turns it on; hideEvent
    // turns it off again.
    m_finder->setFollowing(true);
}

void FindPlacementsPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_finder->setFollowing(false);
}

// Fits two parts to two widths: the rows to the results card, the filters to the panel. At 900
// pixels for both, the rows are tiles (900 is under 980) while the filters stay on one line (900
// is over 780). Runs on each resize and when either part is built.
void FindPlacementsPanel::relayout()
{
    if (m_resultsCard && m_table) {
        const bool wide = m_resultsCard->width() >= kRowsFrom;
        // Only a change of layout goes on to setWide, as it builds all the columns anew.
        if (wide != m_wide)
            setWide(wide);
    }
    const bool oneLine = width() >= kOneLineFrom;
    // The count lets the first call through even when m_oneLine already has the right value;
    // without it the grid would stay empty.
    if (oneLine == m_oneLine && m_filterGrid->count() > 0)
        return;
    m_oneLine = oneLine;
    // Taken out first because the button changes its cell between the layouts. On the first call
    // the grid holds none of them and these lines do nothing.
    m_filterGrid->removeWidget(m_containerField);
    m_filterGrid->removeWidget(m_bookingField);
    m_filterGrid->removeWidget(m_clearFilters);
    m_filterGrid->addWidget(m_containerField, 0, 0);
    m_filterGrid->addWidget(m_bookingField, 0, 1);
    if (oneLine) {
        m_filterGrid->addWidget(m_clearFilters, 0, 2, Qt::AlignBottom);
        m_filterGrid->setColumnStretch(2, 0);
    } else {
        // The button gets a second row across both fields, at the right edge.
        m_filterGrid->addWidget(m_clearFilters, 1, 0, 1, 2, Qt::AlignRight);
    }
    m_filterGrid->setColumnStretch(0, 1);
    m_filterGrid->setColumnStretch(1, 1);
}

// Brings everything shown in line with the finder: first the "Clear filters" button, which exists
// from the start, then the state, the texts and at last the rows. It can be called at any time,
// also before the results are built.
void FindPlacementsPanel::redraw()
{
    // "Clear filters" fades in while a field holds more than blanks.
    const bool filters = m_finder->hasFilters();
    // The enabled flag also remembers which way the last fade went, so further typing with a
    // filter set does not start the fade again.
    if (m_clearFilters->isEnabled() != filters) {
        m_clearFilters->setEnabled(filters);
        m_clearFadeAnimation->stop();
        // After a full fade-in the effect was switched off; it must be on again or the fade-out
        // would not be seen.
        m_clearFade->setEnabled(true);
        // Starts from the opacity reached so far, so a turn has no jump: filters cleared at 0.4
        // fade from 0.4 to 0.
        m_clearFadeAnimation->setStartValue(m_clearFade->opacity());
        m_clearFadeAnimation->setEndValue(filters ? 1.0 : 0.0);
        m_clearFadeAnimation->start();
    }

    if (!m_states)
        return;
    const QString yard = m_finder->yard();
    const PlacementFinder::Shows shows = m_finder->shows();
    // Must come before the switch: the builders it may run set the label pointers that the cases
    // write to.
    m_states->redraw(); // shows the state, built the first time
    switch (shows) {
    case PlacementFinder::Shows::Failed:
        m_failedTitle->setText(QStringLiteral("The placements of %1 could not be loaded").arg(yard));
        m_failedMessage->setText(m_finder->failure());
        break;
    case PlacementFinder::Shows::EmptyYard:
        m_emptyYardTitle->setText(QStringLiteral("No placements in ") + yard);
        break;
    case PlacementFinder::Shows::NoBookingData:
        m_noBookingMessage->setText(QStringLiteral("None of the %1 placements in %2 came back with Terminal details, so "
                                                   "there is nothing to match a booking against.\nContainer number "
                                                   "filtering still works.")
                                        .arg(m_finder->placementCount())
                                        .arg(yard));
        break;
    case PlacementFinder::Shows::NoMatch:
        m_noMatchMessage->setText(QStringLiteral("No container in %1 matches that filter.").arg(yard));
        break;
    case PlacementFinder::Shows::Loading:
    case PlacementFinder::Shows::List:
        break;
    }

    const int matches = m_finder->matchCount();
    const int shown = m_finder->shown();
    // Only exactly one match takes the singular, so none reads "0 placements".
    m_title->setText(QStringLiteral("%1 %2").arg(matches).arg(matches == 1 ? QStringLiteral("placement") : QStringLiteral("placements")));
    m_subtitle->setText(m_finder->live() ? yard + QStringLiteral(" · live") : yard);
    // Rows still to come win over the other hints, with or without a filter: 50 rows of 120
    // matches read "Showing 50 of 120".
    if (m_finder->window().hasMore())
        m_hint->setText(QStringLiteral("Showing %1 of %2").arg(shown).arg(matches));
    else
        m_hint->setText(filters ? QStringLiteral("Filtered — tap a row for details") : QStringLiteral("Tap a row for full details"));

    // More of the same matches: the rows are added under those shown.
    // Anything else (an edit, a change of the yard map's list) reads the
    // rows again.
    const int before = m_rowsShown;
    // In every state but the list the table has no rows, so openResult then refuses any row as
    // well.
    m_rowsShown = shows == PlacementFinder::Shows::List ? shown : 0;
    // Growing from 50 to 100 rows adds 50 from row 50 on. An equal count above zero only refreshes
    // the contents, and any other change, such as 100 down to 3 or to none, loads the rows anew.
    if (m_growing && m_rowsShown > before)
        m_model->appendRows(before, m_rowsShown - before);
    else if (m_rowsShown == before && m_rowsShown > 0)
        m_model->contentChanged();
    else
        m_model->reload();
}

// Does nothing while rows are already being added, when none are left, or when the list is not
// what is shown.
void FindPlacementsPanel::reachedEnd()
{
    if (m_growing || !m_finder->window().hasMore() || m_states->state() != QLatin1String(kList))
        return;
    // The flag covers just the call of showMore: a redraw that runs within it adds rows at the
    // end, while any later one treats the list as changed.
    m_growing = true;
    m_finder->window().showMore();
    m_growing = false;
}

// Opens the details of a row shown. A row outside the range gives a null pointer and no dialog, so
// the finder is asked only for rows that the table has.
QPointer<OverlayDialog> FindPlacementsPanel::openResult(int row)
{
    if (row < 0 || row >= m_rowsShown)
        return {};
    return showPlacementInfoDialog(m_finder->match(row));
}

// The panel of states calls the rows "cards"; this gives them the name "list" and passes the other
// names on unchanged.
QString FindPlacementsPanel::state() const
{
    // Until the results are built it answers as for the list.
    const QString state = m_states ? m_states->state() : QString::fromLatin1(kList);
    return state == QLatin1String(kList) ? QStringLiteral("list") : state;
}

// Reads the label that resultsCard makes, so the results must have been built; the same goes for
// subtitle and hint.
QString FindPlacementsPanel::title() const
{
    return m_title->text();
}

QString FindPlacementsPanel::subtitle() const
{
    return m_subtitle->text();
}

QString FindPlacementsPanel::hint() const
{
    return m_hint->text();
}

// Returns what redraw last wrote for the finder's present state: the title for an empty yard, the
// message for missing booking data or no match, and both on two lines for a failure. Empty while
// loading, with the list, and before the results are built.
QString FindPlacementsPanel::message() const
{
    if (!m_states)
        return {};
    switch (m_finder->shows()) {
    case PlacementFinder::Shows::EmptyYard:
        return m_emptyYardTitle->text();
    case PlacementFinder::Shows::NoBookingData:
        return m_noBookingMessage->text();
    case PlacementFinder::Shows::NoMatch:
        return m_noMatchMessage->text();
    case PlacementFinder::Shows::Failed:
        return m_failedTitle->text() + QLatin1Char('\n') + m_failedMessage->text();
    default:
        return {};
    }
}

// Takes the first action whose name ends in "Clear", the ending given in filtersCard, so it works
// for both fields. A field without such an action counts as not showing one.
bool FindPlacementsPanel::clearShown(QLineEdit *field) const
{
    const QList<QAction *> actions = field->actions();
    for (QAction *action : actions) {
        if (action->objectName().endsWith(QLatin1String("Clear")))
            return action->isVisible();
    }
    return false;
}

} // namespace yard
