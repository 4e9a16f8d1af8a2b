/*
 * Shows a searchable list of railcars in which a tap puts one into a given slot of a track. The
 * rows, the search and the paging belong to the controller's picker: this card reads them through
 * one row window and hands back the search text, refreshes and requests for more. A change of the
 * window reloads the model, and a state rule chooses between the rows, a spinner and the empty
 * notice. open() is the way in, as it also gives the card the dialog handle that close() needs;
 * pick() adds the railcar and then closes.
 */
#include "widgets/rail_spotting/railcar_picker.h"

#include "controller/schedule/rail_spotting_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

RailSpottingController &railOfPicker()
{
    return RailSpottingController::to();
}

// A row's text beside the number: cut with an ellipsis when the row is
// narrow, so the number keeps its room and is never cut.
QLabel *elided(const QString &text, theme::TextStyle style, const QColor &colour, const QString &name, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps a value with angle brackets from being read as markup, which a QLabel may
    // otherwise do.
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(style));
    theme::setTextColor(label, colour);
    return label;
}

// The end of the shown rows: more of the rows already loaded, else the next
// page.
QCoro::Task<void> pickerMore()
{
    RowWindow<ScheduleDatum> &window = railOfPicker().picker().filteredScheduleEquipment;
    // Showing more of the loaded rows needs no request, so the coroutine ends at once. A page is
    // fetched only when the window has nothing left to reveal.
    if (window.hasMore()) {
        window.showMore();
        co_return;
    }
    auto load = railOfPicker().picker().loadMoreScheduleEquipment();
    co_await std::move(load);
}

} // namespace

// The status is compared in upper case, so "On Hand" and "ON HAND" get the same colours. An empty
// or unknown status gets the last pair.
std::pair<QColor, QColor> RailcarPicker::badgeColors(const QString &tracingStatus)
{
    const QString status = tracingStatus.toUpper();
    if (status == QLatin1String("ON HAND"))
        return {theme::railPickerOnHandFill, theme::railPickerOnHandText};
    if (status == QLatin1String("CALLED"))
        return {theme::railPickerCalledFill, theme::railPickerCalledText};
    if (status == QLatin1String("AVAILABLE"))
        return {theme::railPickerAvailableFill, theme::railPickerAvailableText};
    return {theme::railPickerOtherFill, theme::railPickerOtherText};
}

QPointer<OverlayDialog> RailcarPicker::open(const QString &trackCode, int sequence)
{
    // Started but not awaited: the card opens right away, and its rows follow through the window's
    // change signal.
    launch(railOfPicker().picker().reopenScheduleEquipment(), QStringLiteral("railcar picker"));
    auto *picker = new RailcarPicker(trackCode, sequence);
    // The handle exists only once the overlay manager has the card, so it cannot be set in the
    // constructor.
    picker->m_dialog = OverlayManager::instance().openDialog(picker, /*barrierDismissible=*/true);
    return picker->m_dialog;
}

RailcarPicker::RailcarPicker(QString trackCode, int sequence, QWidget *parent)
    : OverlayCard(parent)
    , m_trackCode(std::move(trackCode))
    , m_sequence(sequence)
{
    setObjectName(QStringLiteral("railcarPicker"));
    setFixedSize(400, 500);
    setFill(theme::white);
    setRadius(16);
    setShadow(theme::softShadow, 8, 24);
    QWidget *card = this;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new GlyphLabel(QStringLiteral("train"), theme::accentRed, 22, card));
    title->addWidget(theme::textLabel(QStringLiteral("Select Equipment for Slot #") + QString::number(m_sequence),
                                      theme::TextStyle::subtitleStrong, theme::textNearBlack,
                                      QStringLiteral("railcarPickerTitle"), card),
                     1);
    auto *close = new TappableBox(card);
    close->setObjectName(QStringLiteral("railcarPickerClose"));
    (new QHBoxLayout(close))->addWidget(new GlyphLabel(QStringLiteral("close"), theme::textSecondary, 20, close));
    close->setOnTap([this] { this->close(); });
    title->addWidget(close);
    column->addLayout(title);

    // The search field: a search icon, the text and, while there is one, a
    // clear button.
    auto *searchBox = new TappableBox(card);
    searchBox->setFill(theme::pickerFill);
    searchBox->setRadius(10);
    searchBox->setFixedHeight(42);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 8, 0);
    searchRow->setSpacing(6);
    searchRow->addWidget(new GlyphLabel(QStringLiteral("search"), theme::textSecondary, 20, searchBox));
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("railcarPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search equipment..."));
    m_search->setFrame(false);
    m_search->setFont(theme::font(theme::TextStyle::body));
    m_search->setStyleSheet(QStringLiteral("background: transparent;"));
    searchRow->addWidget(m_search, 1);
    auto *clear = new TappableBox(searchBox);
    clear->setObjectName(QStringLiteral("railcarPickerClear"));
    (new QHBoxLayout(clear))->addWidget(new GlyphLabel(QStringLiteral("clear"), theme::textSecondary, 18, clear));
    clear->setVisible(false);
    m_clear = clear;
    searchRow->addWidget(clear);
    column->addWidget(searchBox);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        railOfPicker().picker().onSearchChanged(text);
    });
    // QLineEdit sends textEdited only for the user's own edits, not for clear(). The button
    // therefore has to hide itself and pass on the empty search, or the list would stay filtered
    // under an empty field.
    clear->setOnTap([this] {
        m_search->clear();
        m_clear->setVisible(false);
        railOfPicker().picker().onSearchChanged(QString());
    });

    // The rows: the controller's window over the loaded railcars.
    RailSpottingController &c = railOfPicker();
    // The callbacks below keep a reference to this window, which belongs to the controller and not
    // to the card. The controller's picker has to outlive the card.
    RowWindow<ScheduleDatum> &window = c.picker().filteredScheduleEquipment;
    // The callbacks read the window at each call and keep no rows of their own: the number of
    // shown rows, then a row's equipment number and its id, each an empty text when the railcar
    // has none.
    m_model = new LoadCardModel(&c.picker().scheduleEquipment,
                                {[&window] { return window.shown(); },
                                 {},
                                 [&window](int row) { return window.row(row).equipmentNumber.value_or(QString()); },
                                 [&window](int row) { return window.row(row).id.value_or(QString()); }},
                                0, LoadCardModel::Placeholders::WhileEmptyAndBusy, this);
    // With the model as the receiver, Qt drops the connection when the model is deleted with the
    // card, so the longer-lived window never calls into a closed picker.
    connect(&window, &RowWindowCore::changed, m_model, &LoadCardModel::reload);
    m_panel = new ListPanel(&c.picker().scheduleEquipment, m_model, ListPanel::Layout::Scrolling, card);
    m_panel->setObjectName(QStringLiteral("railcarPickerPanel"));
    m_panel->view()->setObjectName(QStringLiteral("railcarPickerRows"));
    m_panel->view()->setSingleColumn();
    // A row's widget is built from the window when the delegate asks for it, so the index has to
    // match the window's present rows. The reload on each change keeps the two in step.
    auto *cards = new WidgetCardDelegate(
        m_model, [this, &window](const QModelIndex &index) { return rowCard(window.row(index.row())); },
        m_panel->view());
    m_panel->view()->setCardDelegate(cards);
    m_panel->setOnRefresh([] { return railOfPicker().picker().loadScheduleEquipment(); });
    m_panel->setOnMore([] { return pickerMore(); });
    // A spinner while page 1 loads with nothing to show; "No equipment
    // available" when nothing is left to show, also after a failure (its
    // popup told why).
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("railcarPickerLoading"));
    (new QVBoxLayout(loading))->addWidget(new CircularProgress(loading, 32), 0, Qt::AlignCenter);
    m_panel->setStateView(QStringLiteral("loading"), loading, ListPanel::Place::Page);
    auto *none = new QWidget;
    none->setObjectName(QStringLiteral("railcarPickerEmpty"));
    auto *noneColumn = new QVBoxLayout(none);
    noneColumn->addStretch(1);
    noneColumn->addWidget(new GlyphLabel(QStringLiteral("inbox"), theme::textHint, 48, none), 0, Qt::AlignHCenter);
    noneColumn->addWidget(theme::textLabel(QStringLiteral("No equipment available"), theme::TextStyle::bodyMedium,
                                           theme::textSecondary, QStringLiteral("railcarPickerEmptyText"), none),
                          0, Qt::AlignHCenter);
    noneColumn->addStretch(1);
    m_panel->setStateView(QStringLiteral("empty"), none, ListPanel::Place::Page);
    // The returned names have to match those given to setStateView(). Rows win over the busy flag,
    // so a reload does not hide them: 12 rows while busy give "cards", no rows give "loading"
    // while busy and "empty" once idle.
    m_panel->setStateRule([this, &c] {
        if (m_model->rowCount() > 0)
            return QStringLiteral("cards");
        return c.picker().scheduleEquipment.isBusy() ? QStringLiteral("loading") : QStringLiteral("empty");
    });
    // The signal also carries a text, which is ignored: pick() goes by the row number alone.
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &) { pick(row); });
    column->addWidget(m_panel, 1);
    // The first choice of what to show, made once the views and the rule are in place.
    m_panel->redraw();
}

// Builds the widget of one row: the number on top, the status badge and the line below it, then
// the commodity and the equipment status if there are any. The number uses a plain label and the
// longer texts elided ones, so a narrow row shortens those first.
QWidget *RailcarPicker::rowCard(const ScheduleDatum &row) const
{
    auto *card = new QWidget;
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(10);
    line->addWidget(new GlyphLabel(QStringLiteral("train"), theme::railDropBlue, 26, card), 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(theme::textLabel(row.equipmentNumber.value_or(QString()), theme::TextStyle::bodyStrong,
                                     theme::textNearBlack, QStringLiteral("railcarPickerNumber"), card));
    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    // One upper-case text serves as the badge's label and as the key for its colours.
    const QString status = row.tracingStatus.value_or(QString()).toUpper();
    const auto [fill, letters] = badgeColors(status);
    auto *badge = new TappableBox(card);
    badge->setFill(fill);
    badge->setRadius(6);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(6, 1, 6, 1);
    badgeRow->addWidget(theme::textLabel(status, theme::TextStyle::captionStrong, letters,
                                         QStringLiteral("railcarPickerStatus"), badge));
    // A railcar without a status has an empty badge; the minimum keeps it at least 16 wide, where
    // its side margins alone make 12.
    badge->setMinimumWidth(16);
    second->addWidget(badge);
    second->addWidget(elided(row.line.value_or(QString()), theme::TextStyle::small, theme::textSecondary,
                             QStringLiteral("railcarPickerLine"), card),
                      1);
    text->addLayout(second);
    // value_or() treats a missing value like an empty one, so the dereference below is reached
    // only when there is a value. The equipment status is handled the same way.
    if (!row.commodityType.value_or(QString()).isEmpty()) {
        text->addWidget(elided(*row.commodityType, theme::TextStyle::small, theme::textSecondary,
                               QStringLiteral("railcarPickerCommodity"), card));
    }
    if (!row.equipmentStatus.value_or(QString()).isEmpty()) {
        text->addWidget(elided(*row.equipmentStatus, theme::TextStyle::smallStrong, theme::railStatusPurple,
                               QStringLiteral("railcarPickerEquipmentStatus"), card));
    }
    line->addLayout(text, 1);
    // An icon only, with no handler of its own; a tap on the row reaches pick() through the panel.
    line->addWidget(new GlyphLabel(QStringLiteral("add_circle"), theme::railNewGreen, 24, card), 0, Qt::AlignVCenter);
    return card;
}

void RailcarPicker::pick(int row)
{
    RowWindow<ScheduleDatum> &window = railOfPicker().picker().filteredScheduleEquipment;
    // The window may have changed since the row was drawn, so the number is checked against what
    // is shown now: with 5 rows shown, 0 to 4 pass and 5 is ignored, leaving the picker open.
    if (row < 0 || row >= window.shown())
        return;
    // A copy and not a reference, so it stays valid if adding the railcar changes the rows behind
    // the window.
    const ScheduleDatum picked = window.row(row);
    railOfPicker().addToTrackAtSequence(picked, m_trackCode, m_sequence);
    close();
}

// Goes through the overlay manager because the card sits inside a dialog. QWidget::close(), which
// this name hides, would act on the card alone.
void RailcarPicker::close()
{
    OverlayManager::instance().closeDialog(m_dialog);
}

} // namespace yard
