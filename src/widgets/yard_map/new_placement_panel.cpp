/*
 * Lets the operator look up a container, choose a slot and date for it and save the placement, or
 * move a container that already stands on the yard. The values live in the form object: widgets
 * pass each edit to it, and its change signal runs sync(), which writes the form's state back into
 * the widgets. Writing back must not count as an edit, so handlers listen to user edits only,
 * compare first, or are blocked meanwhile. Changes of the map's bays and placements are gathered
 * by a zero timer into one pass. The slot section, the suggestion list and the side preview are
 * built late, so code reaching them from outside has to test their pointers. Searching, saving and
 * date picking run as coroutines that hold their objects weakly, since these can be destroyed
 * during a wait.
 */
#include "widgets/yard_map/new_placement_panel.h"

#include "controller/yard_map/new_placement_form.h"
#include "controller/yard_map/yard_map_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/overlays/ask_in_card.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/success_dialog.h"
#include "widgets/theme.h"
#include "widgets/yard_map/adjacent_spots_picker.h"
#include "widgets/yard_map/bay_preview.h"
#include "widgets/yard_map/new_placement_lookup.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/placement_parts.h"
#include "widgets/yard_map/slot_picker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// The white card of the form.
class NppCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::divider, 1));
        p.setBrush(theme::white);
        // A pen of width 1 is drawn centred on the path, so the rectangle is drawn in by half a
        // pixel: the left edge at 0.5 then covers exactly the pixels from 0 to 1. Without it the
        // outline would be blurred over two pixels and cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

// The line is the background of a frame one pixel high, not a border, so it needs no frame shape.
QFrame *hairline(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    return line;
}

// Shows or hides `widget`. A widget never hidden shows with its parent:
// showing it ahead would style and lay out all of it at once, before its
// parent is shown.
void setShown(QWidget *widget, bool shown)
{
    // Qt sets this attribute at the first explicit show or hide. Until then a widget comes up with
    // its parent and the call can be left out; once it has been hidden by a call it stays hidden
    // until one shows it, so from then on each call goes through.
    if (shown && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    widget->setVisible(shown);
}

} // namespace

NewPlacementPanel::NewPlacementPanel(YardMapController *controller, QWidget *parent, PaneBuild build)
    : QWidget(parent)
    , m_controller(controller)
    , m_form(new NewPlacementForm(*controller, this))
{
    setObjectName(QStringLiteral("newPlacementPanel"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);

    // The builders below make their widgets as children of the card, so it has to exist before
    // they run.
    m_card = new NppCard(this);
    m_card->setObjectName(QStringLiteral("newPlacementCard"));
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(buildHeader());
    cardColumn->addWidget(hairline(m_card));
    cardColumn->addWidget(buildBody(build), 1);
    cardColumn->addWidget(hairline(m_card));
    cardColumn->addWidget(buildFooter());

    // The stretch factors are 11 for the card and 8 for the preview that syncLayout() adds later.
    // At a panel width of 964, the 14 of spacing leave 950, shared as 550 and 400 as far as the
    // minimum sizes allow. With no preview showing, the card has the whole width.
    outer->addWidget(m_card, 11);
    // The preview beside the form is built the first time it shows there.

    watchChanges(controller);
    // Comes last because sync() writes to the header, the number field, the lookup area and the
    // footer without testing their pointers.
    sync();
}

// The header: the tile, the title and "Reset".
QWidget *NewPlacementPanel::buildHeader()
{
    auto *header = new QWidget(m_card);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 14, 12);
    headerRow->setSpacing(10);
    // sync() casts this back to a GlyphLabel to change its glyph and colour, so it has to stay
    // one.
    m_headerIcon = new GlyphLabel(QStringLiteral("add_box"), theme::navy, 22, header);
    headerRow->addWidget(m_headerIcon);
    m_title = theme::textLabel(QStringLiteral("New Placement"), theme::TextStyle::subtitleStrong, theme::textNearBlack,
                               QStringLiteral("newPlacementTitle"), header);
    headerRow->addWidget(m_title, 1);
    auto *reset = new QPushButton(QStringLiteral("Reset"), header);
    reset->setObjectName(QStringLiteral("newPlacementReset"));
    reset->setIcon(glyphIcon(QStringLiteral("restart_alt"), theme::textSecondary, 18));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    reset->setFont(theme::font(theme::TextStyle::smallStrong));
    connect(reset, &QPushButton::clicked, this, [this] { m_form->resetForm(); });
    headerRow->addWidget(reset);
    return header;
}

// The body, in the scroll area from the start: a widget moved to another
// parent restyles every widget in it, and the area sizes what it is given.
QWidget *NewPlacementPanel::buildBody(PaneBuild build)
{
    // Only the body scrolls; header and footer are outside the area and stay in view. The body
    // follows the area's width, so the horizontal scroll bar is turned off.
    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("newPlacementScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    m_scroll->setWidget(body);
    body->setObjectName(QStringLiteral("newPlacementBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(18, 12, 18, 16);
    column->setSpacing(10);
    column->addWidget(new SectionHeading(QStringLiteral("CONTAINER"), nullptr, body));
    column->addWidget(buildNumberField(body));

    // The suggestion list is built the first time it opens, here.
    m_bodyColumn = column;
    // The heading and the number field are in the column by now, so this is 2 and the list will
    // open right under the field, pushing the lookup area down. The index is stored once: a widget
    // inserted above it later would put the list in the wrong place.
    m_suggestAt = column->count();

    m_lookupHost = new QWidget(body);
    m_lookupHost->setObjectName(QStringLiteral("lookupArea"));
    m_lookupLayout = new QVBoxLayout(m_lookupHost);
    m_lookupLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_lookupHost);

    // The slot section comes here, now or in a later turn (buildRest()).
    m_body = body;
    // With any other build m_slotSection stays null, which is how sync() knows to leave the
    // section out and buildRest() knows that it still has work to do.
    if (build == PaneBuild::Whole)
        buildSlotSection();

    // The way to the preview on a narrow panel, where syncLayout() shows this button in place of
    // the preview beside the form. Its text of two lines and its icon come from sync().
    m_previewButton = new QPushButton(body);
    m_previewButton->setObjectName(QStringLiteral("previewSheetButton"));
    m_previewButton->setCursor(Qt::PointingHandCursor);
    m_previewButton->setFont(theme::font(theme::TextStyle::bodyStrong));
    m_previewButton->setMinimumHeight(52);
    m_previewButton->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: %1; border: 1px solid %2;"
                                                  " border-radius: 10px; padding: 8px 12px; color: %3; }")
                                       .arg(theme::frost.name(), theme::cardBorder.name(), theme::navy.name()));
    connect(m_previewButton, &QPushButton::clicked, this, &NewPlacementPanel::openPreviewSheet);
    column->addWidget(m_previewButton);
    // The body is stretched to the height of the scroll area; the empty stretch takes what is left
    // over and keeps the sections together at the top.
    column->addStretch(1);

    // QScrollArea::setWidget() turns on the body's background filling, so these calls have to come
    // after it. With both off, the white of the painted card shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    return m_scroll;
}

// The container number's field with its tick and its Find button.
QWidget *NewPlacementPanel::buildNumberField(QWidget *body)
{
    auto *numberLine = new QWidget(body);
    auto *numberRow = new QHBoxLayout(numberLine);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(8);
    m_number = new QLineEdit(numberLine);
    m_number->setObjectName(QStringLiteral("containerNumberField"));
    m_number->setPlaceholderText(QStringLiteral("e.g. TCKU1234567"));
    m_number->setMaxLength(NewPlacementForm::kMaxNumberLength);
    m_number->setFont(theme::font(theme::TextStyle::bodyStrong));
    m_number->setMinimumHeight(38);
    // The filter lets the panel see the field's focus and Escape key, which open and close the
    // suggestions, without a line edit class of its own.
    m_number->installEventFilter(this);
    numberRow->addWidget(m_number, 1);
    m_tick = new GlyphLabel(QStringLiteral("check_circle"), theme::placeFound, 20, numberLine);
    numberRow->addWidget(m_tick);
    m_suffix = new QPushButton(numberLine);
    m_suffix->setObjectName(QStringLiteral("containerFindButton"));
    m_suffix->setCursor(Qt::PointingHandCursor);
    m_suffix->setFont(theme::font(theme::TextStyle::smallStrong));
    m_suffix->setMinimumHeight(36);
    numberRow->addWidget(m_suffix);
    auto *field = new Field(QStringLiteral("Container Number (ISO BIC)"), numberLine, body);
    // textEdited comes from the operator's edits only, not from setText(), so neither the
    // correction below nor sync() writing the form's number starts this handler again.
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString cleaned = NewPlacementForm::cleanNumber(text);
        if (cleaned != text) {
            // setText() moves the cursor to the end, so its place is kept and put back, cut to the
            // new length: a cursor at 5 in a text cleaned down to 4 characters lands at 4. Without
            // this, a correction in the middle of the number would throw the operator to its end.
            const int cursor = m_number->cursorPosition();
            m_number->setText(cleaned);
            m_number->setCursorPosition(std::min(cursor, int(cleaned.size())));
        }
        m_form->setNumberText(cleaned);
        // Typing opens the list again even after Escape or a search has closed it.
        m_suggestionsOpen = true;
        syncSuggestions();
    });
    connect(m_number, &QLineEdit::returnPressed, this, &NewPlacementPanel::findTypedNumber);
    // One button with two jobs, told apart by the same value that gives it its label in sync():
    // with a container loaded it clears the form, without one it searches. Changing one test means
    // changing the other.
    connect(m_suffix, &QPushButton::clicked, this, [this] {
        if (m_form->equipment()) {
            pickAnother();
            return;
        }
        findTypedNumber();
    });
    return field;
}

// Closes the suggestions and looks the typed number up.
void NewPlacementPanel::findTypedNumber()
{
    // The list is closed before the search starts, so it does not cover the place where the result
    // will show.
    m_suggestionsOpen = false;
    syncSuggestions();
    // The form is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while the lambda object itself is gone at the end of this statement and its captures would
    // dangle after the first wait. submit() and pickDate() follow the same pattern.
    launch([](QPointer<NewPlacementForm> form) -> QCoro::Task<void> {
        if (form)
            co_await form->search();
    }(m_form), QStringLiteral("find a container"));
}

// The footer: the summary or hint, and the submit.
QWidget *NewPlacementPanel::buildFooter()
{
    auto *footer = new QWidget(m_card);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(18, 12, 14, 14);
    footerRow->setSpacing(12);
    m_footer = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::textNearBlack,
                                QStringLiteral("newPlacementFooter"), footer);
    m_footer->setWordWrap(true);
    footerRow->addWidget(m_footer, 1);
    m_submit = new QPushButton(footer);
    m_submit->setObjectName(QStringLiteral("placementSubmit"));
    // The fixed size keeps the button, and the line of text beside it, from jumping when the label
    // changes between "Create Placement", "Move Container" and "Saving…".
    m_submit->setFixedSize(220, 48);
    m_submit->setFont(theme::font(theme::TextStyle::bodyStrong));
    connect(m_submit, &QPushButton::clicked, this, &NewPlacementPanel::submit);
    footerRow->addWidget(m_submit);
    return footer;
}

// The map's changes (its bays, its placements, the yard) and the form's.
void NewPlacementPanel::watchChanges(YardMapController *controller)
{
    // A single shot of 0 ms fires on a later turn of the event loop. Starting it again while it
    // waits only restarts it, so ten changes in one turn lead to one mapChanged().
    m_mapTimer = new QTimer(this);
    m_mapTimer->setSingleShot(true);
    m_mapTimer->setInterval(0);
    connect(m_mapTimer, &QTimer::timeout, this, &NewPlacementPanel::mapChanged);
    if (controller) {
        // Only a change of the bays sets the flag. A change of the placements starts the timer
        // alone, and mapChanged() then stops after the picker.
        connect(&controller->spots, &LoadState::changed, this, [this] {
            m_baysChanged = true;
            m_mapTimer->start();
        });
        connect(&controller->placements, &LoadState::changed, m_mapTimer, qOverload<>(&QTimer::start));
        // The returned notifier keeps the callback registered for as long as it lives. As a member
        // it ends with the panel; dropping the result would end the watch at once. A change of
        // yard skips the timer and redraws directly.
        m_yardWatch = controller->selectedYard.addNotifier([this] { sync(); });
    }
    connect(m_form, &NewPlacementForm::changed, this, &NewPlacementPanel::sync);
    connect(m_form, &NewPlacementForm::suggestionsChanged, this, &NewPlacementPanel::syncSuggestions);
}

NewPlacementPanel::~NewPlacementPanel() = default;

void NewPlacementPanel::buildSlotSection()
{
    // Runs once, from buildBody() or from buildRest(). It creates the widgets without the form's
    // values; the sync() that follows in either case fills them and decides which of them show.
    m_slotSection = new QWidget(m_body);
    m_slotSection->setObjectName(QStringLiteral("slotSection"));
    auto *slotColumn = new QVBoxLayout(m_slotSection);
    slotColumn->setContentsMargins(0, 6, 0, 0);
    slotColumn->setSpacing(10);
    // The heading reads "NEW LOCATION" in move mode; each has its chip.
    const auto autoPickChip = [this] {
        // A widget can have only one parent, so each of the two headings needs a chip of its own.
        // Both carry the same object name, so a search by that name can find the one that is
        // hidden.
        auto *autoPick = new QPushButton(QStringLiteral("Auto-pick nearest"), m_slotSection);
        autoPick->setObjectName(QStringLiteral("autoPickChip"));
        autoPick->setIcon(glyphIcon(QStringLiteral("auto_awesome"), theme::navy, 16));
        autoPick->setToolTip(QStringLiteral("Fill with the nearest free slot"));
        autoPick->setCursor(Qt::PointingHandCursor);
        autoPick->setFont(theme::font(theme::TextStyle::smallStrong));
        autoPick->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                               " border-radius: 14px; padding: 4px 10px; }")
                                    .arg(theme::frost.name(), theme::navy.name(), theme::cardBorder.name()));
        connect(autoPick, &QPushButton::clicked, this, [this] { m_form->autoPickSlot(); });
        return autoPick;
    };
    m_slotHeading = new SectionHeading(QStringLiteral("SLOT & SCHEDULE"), autoPickChip(), m_slotSection);
    slotColumn->addWidget(m_slotHeading);
    m_moveHeading = new SectionHeading(QStringLiteral("NEW LOCATION"), autoPickChip(), m_slotSection);
    slotColumn->addWidget(m_moveHeading);
    m_mismatch = wrappedText(QString(), theme::TextStyle::smallStrong, theme::placeOccupied, QStringLiteral("yardMismatch"),
                         m_slotSection);
    slotColumn->addWidget(m_mismatch);

    m_date = new QPushButton(m_slotSection);
    m_date->setObjectName(QStringLiteral("placementDateButton"));
    m_date->setIcon(glyphIcon(QStringLiteral("calendar_month"), theme::navy, 18));
    m_date->setCursor(Qt::PointingHandCursor);
    m_date->setFont(theme::font(theme::TextStyle::body));
    m_date->setMinimumHeight(38);
    m_date->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: %1; border: 1px solid %2;"
                                         " border-radius: 8px; padding: 6px 10px; color: %3; }")
                              .arg(theme::white.name(), theme::cardBorder.name(), theme::textNearBlack.name()));
    connect(m_date, &QPushButton::clicked, this, &NewPlacementPanel::pickDate);
    // The button is wrapped together with its label, and sync() hides this wrapper while moving,
    // so the label does not stay behind alone.
    m_dateField = new Field(QStringLiteral("Placement Date"), m_date, m_slotSection);
    slotColumn->addWidget(m_dateField);

    // Holds the picker's place in the column. syncPicker() replaces the picker from time to time,
    // and the new one lands here, between the date and the oversized box, without any index to
    // look up.
    auto *pickerHost = new QWidget(m_slotSection);
    m_pickerLayout = new QVBoxLayout(pickerHost);
    m_pickerLayout->setContentsMargins(0, 0, 0, 0);
    slotColumn->addWidget(pickerHost);

    m_oversizedBox = new QFrame(m_slotSection);
    m_oversizedBox->setObjectName(QStringLiteral("oversizedBox"));
    auto *overColumn = new QVBoxLayout(m_oversizedBox);
    overColumn->setContentsMargins(12, 10, 12, 10);
    overColumn->setSpacing(6);
    m_oversized = new QCheckBox(QStringLiteral("Oversized container"), m_oversizedBox);
    m_oversized->setObjectName(QStringLiteral("oversizedSwitch"));
    m_oversized->setFont(theme::font(theme::TextStyle::bodyStrong));
    // toggled is sent for setChecked() too. sync() blocks the signal while it sets the box, and
    // the comparison here also stops a value that the form already has.
    connect(m_oversized, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_form->oversized())
            m_form->setOversized(on);
    });
    overColumn->addWidget(m_oversized);
    m_oversizedNote = wrappedText(QString(), theme::TextStyle::small, theme::textSecondary, QStringLiteral("oversizedNote"),
                              m_oversizedBox);
    overColumn->addWidget(m_oversizedNote);
    // Starts without a bay and row; sync() passes them on through setPrimary() together with the
    // ticks. The choices go straight into the form, which remains the one place that holds the
    // further bays.
    m_adjacent = new AdjacentSpotsPicker(m_controller.data(), std::nullopt, std::nullopt,
                                         [this](const QList<AdjacentBay> &bays) { m_form->setAdditionalBays(bays); },
                                         m_oversizedBox);
    overColumn->addWidget(m_adjacent);
    slotColumn->addWidget(m_oversizedBox);

    slotColumn->addWidget(new SectionHeading(QStringLiteral("NOTES"), nullptr, m_slotSection));
    m_notes = new QPlainTextEdit(m_slotSection);
    m_notes->setObjectName(QStringLiteral("placementNotes"));
    m_notes->setFont(theme::font(theme::TextStyle::body));
    // Room for two lines of text and 18 more: with a line spacing of 17 that is 34 + 18 = 52.
    // Longer notes scroll inside the field instead of pushing the form apart.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 18);
    // This signal is also sent when the text is set from code, which is why sync() blocks it while
    // it writes the form's notes.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form->setNotes(m_notes->toPlainText()); });
    slotColumn->addWidget(new Field(QStringLiteral("Notes (optional)"), m_notes, m_slotSection));
    // Under the lookup area, whatever came above it meanwhile.
    m_bodyColumn->insertWidget(m_bodyColumn->indexOf(m_lookupHost) + 1, m_slotSection);
}

void NewPlacementPanel::buildRest()
{
    // A second call, or a call on a panel built whole, does nothing; building twice would leave
    // two sections in the body.
    if (m_slotSection)
        return;
    buildSlotSection();
    // The new widgets are still blank, and the form may have changed since the last sync, for
    // instance by a container found in the meantime.
    sync();
}

QString NewPlacementPanel::footerText() const
{
    return m_footer->text();
}

void NewPlacementPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideFrom;
    // Acts only when the width crosses kWideFrom, so dragging the window's edge does not redo the
    // layout at each step. The width decides nothing but where the preview shows, hence
    // syncLayout() and not the whole sync().
    if (wide != m_wide) {
        m_wide = wide;
        syncLayout();
    }
}

bool NewPlacementPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_number) {
        // With a container loaded the field is read-only and a focus has nothing to suggest, so
        // the list stays closed.
        if (event->type() == QEvent::FocusIn && !m_form->equipment()) {
            m_suggestionsOpen = true;
            syncSuggestions();
        } else if (event->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_suggestionsOpen = false;
            syncSuggestions();
        }
    }
    // The event is only watched, not consumed: the field, and whoever handles Escape after it,
    // still get it.
    return QWidget::eventFilter(watched, event);
}

void NewPlacementPanel::openSuggestions()
{
    m_suggestionsOpen = true;
    syncSuggestions();
}

void NewPlacementPanel::pickAnother()
{
    // The form is emptied first: both the focus handling and syncSuggestions() keep the list
    // closed while the form holds a container.
    m_form->resetForm();
    m_number->setFocus();
    // The list is opened here as well because a field that already has the focus gets no new focus
    // event. The zero timer lets the click that led here finish first, and it is dropped if the
    // panel is destroyed before it fires.
    QTimer::singleShot(0, this, [this] { openSuggestions(); });
}

void NewPlacementPanel::buildSuggestList()
{
    m_suggestList = new QListWidget(m_bodyColumn->parentWidget());
    m_suggestList->setObjectName(QStringLiteral("containerSuggestions"));
    m_suggestList->setMaximumHeight(320);
    m_suggestList->setFont(theme::font(theme::TextStyle::detail));
    m_suggestList->setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                     .arg(theme::white.name(), theme::cardBorder.name()));
    connect(m_suggestList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Each row carries its index in the form's suggestions, and the rows that only tell
        // something carry -1. The range test also covers a form whose list has become shorter
        // since the rows were filled.
        const int index = item->data(Qt::UserRole).toInt();
        if (index < 0 || index >= m_form->suggestions().size())
            return;
        m_suggestionsOpen = false;
        // A copy, because applying a container may change the form's suggestions, and a reference
        // into that list would then point at nothing.
        const EquipmentOnYard chosen = m_form->suggestions().at(index);
        m_form->applyEquipment(chosen);
    });
    m_bodyColumn->insertWidget(m_suggestAt, m_suggestList);
}

void NewPlacementPanel::syncSuggestions()
{
    // The flag tells what the operator wants; a loaded container overrides it. The flag itself is
    // left alone, so it can still be set when the container is cleared.
    const bool open = m_suggestionsOpen && !m_form->equipment();
    // While the list has not been needed yet, a closed one costs nothing: this returns before
    // building it.
    if (!m_suggestList) {
        if (!open)
            return;
        buildSuggestList();
    }
    m_suggestList->setVisible(open);
    if (!open)
        return;
    // The rows are filled afresh each time, which keeps their stored indexes in step with the
    // form's current list.
    m_suggestList->clear();
    if (m_form->suggesting()) {
        auto *item = new QListWidgetItem(QStringLiteral("Searching…"), m_suggestList);
        // Without flags the row can be neither selected nor activated, and its index of -1 is
        // turned away by the click handler as well.
        item->setFlags(Qt::NoItemFlags);
        item->setData(Qt::UserRole, -1);
    } else if (m_form->suggestions().isEmpty()) {
        auto *item = new QListWidgetItem(m_form->suggestionsHint(), m_suggestList);
        item->setFlags(Qt::NoItemFlags);
        item->setData(Qt::UserRole, -1);
    } else {
        const QList<EquipmentOnYard> &hits = m_form->suggestions();
        for (int i = 0; i < hits.size(); ++i) {
            const EquipmentOnYard &hit = hits[i];
            QStringList facts;
            if (!hit.equipmentType.isEmpty())
                facts << hit.equipmentType;
            if (!hit.equipmentSize.isEmpty())
                facts << hit.equipmentSize;
            facts << stateWord(hit.derivedState());
            if (!hit.lastPosition.isEmpty())
                facts << QStringLiteral("Pos ") + hit.lastPosition;
            // Two lines per hit: the number, then the facts that are known, joined by dots. The
            // state is among them in any case, so the second line is not empty.
            auto *item = new QListWidgetItem(hit.equipmentNumber + QLatin1Char('\n') + facts.join(QStringLiteral(" · ")),
                                             m_suggestList);
            item->setData(Qt::UserRole, i);
            item->setSizeHint(QSize(0, 44));
        }
    }
    const int rows = m_suggestList->count();
    // Hits count 44 each, the height hinted above, and a single note 30, with 8 on top. Three hits
    // give 8 + 132 = 140 and a note without hits 38; eight hits would need 360 and are held at
    // 320, from where the list scrolls.
    m_suggestList->setFixedHeight(std::min(320, 8 + rows * (m_form->suggestions().isEmpty() ? 30 : 44)));
}

void NewPlacementPanel::sync()
{
    // Brings the widgets in line with the form. It runs after each change of the form, often from
    // within the handler of the widget being edited, so each write below has to leave a widget
    // that is already right undisturbed.
    const NewPlacementForm &f = *m_form;
    const bool moving = f.respotting() && f.activePlacement();

    // Header.
    static_cast<GlyphLabel *>(m_headerIcon)->setGlyph(moving ? QStringLiteral("move_down") : QStringLiteral("add_box"));
    // The casts rely on buildHeader() having made a GlyphLabel.
    static_cast<GlyphLabel *>(m_headerIcon)->setColor(moving ? theme::placeAmber : theme::navy);
    m_title->setText(moving ? QStringLiteral("Move Placement") : QStringLiteral("New Placement"));

    // The number field and its end.
    if (m_number->text() != f.numberText())
        m_number->setText(f.numberText());
    // A loaded container fixes its number: to type another one, the operator has to clear it
    // first, which keeps the number and the loaded details from drifting apart.
    m_number->setReadOnly(f.equipment().has_value());
    setShown(m_tick, f.equipment().has_value());
    // Searching is tested first, ahead of what the form holds. This branch sets no style sheet, so
    // the button keeps the colours it had when the search began and only its words and icon
    // change.
    if (f.searching()) {
        m_suffix->setText(QStringLiteral("Searching…"));
        m_suffix->setIcon(QIcon());
        m_suffix->setToolTip(QString());
    } else if (f.equipment()) {
        m_suffix->setText(QStringLiteral("Clear"));
        m_suffix->setIcon(glyphIcon(QStringLiteral("close"), theme::textNearBlack, 16));
        m_suffix->setToolTip(QStringLiteral("Clear and search another container"));
        m_suffix->setStyleSheet(buttonStyle(theme::white, theme::textNearBlack, theme::cardBorder));
    } else {
        m_suffix->setText(QStringLiteral("Find"));
        m_suffix->setIcon(glyphIcon(QStringLiteral("search"), theme::white, 16));
        m_suffix->setToolTip(QStringLiteral("Find container in yard"));
        m_suffix->setStyleSheet(buttonStyle(theme::navy, theme::white, theme::navy));
    }
    syncSuggestions();
    syncLookup();

    // The slot section, once it is built.
    if (m_slotSection) {
        setShown(m_slotSection, f.showsSlotForm());
        // Exactly one of the two headings is shown, each with its own chip. A move has no date
        // field either: that goes by the same flag below.
        setShown(m_slotHeading, !moving);
        setShown(m_moveHeading, moving);
        const QString mismatch = f.yardMismatch();
        m_mismatch->setText(mismatch);
        setShown(m_mismatch, !mismatch.isEmpty());
        setShown(m_dateField, !moving);
        // The locale is fixed, so the names of day and month are English and match the other texts
        // of the panel whatever the system's language is.
        m_date->setText(QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(f.placementDate(), QStringLiteral("ddd, MMM d, yyyy")));
        syncPicker();
        const bool over = f.oversized();
        {
            // setChecked() sends toggled when the value changes. Blocked, the form's own value is
            // not reported back to it as if the operator had pressed the box.
            const QSignalBlocker block(m_oversized);
            m_oversized->setChecked(over);
        }
        m_oversizedBox->setStyleSheet(QStringLiteral("QFrame#oversizedBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                          .arg((over ? theme::placeOversizedTint : theme::grey100).name(),
                                               (over ? theme::orange300 : theme::cardBorder).name()));
        // The first wording needs a known size above 20: a 40 ft container with the box ticked
        // reads "On by default for 40ft", while a ticked 20 ft one gets the general note.
        m_oversizedNote->setText(over && f.containerSize() && *f.containerSize() > 20
                                     ? QStringLiteral("On by default for %1ft — turn off if it fits one bay").arg(*f.containerSize())
                                     : QStringLiteral("Occupies up to 2 extra adjacent bays"));
        setShown(m_adjacent, over);
        // The ticks are the form's further bays: a list the form emptied
        // (oversized off, another size, a reset) leaves no tick behind.
        QList<int> ticked;
        for (const AdjacentBay &extra : f.additionalBays())
            ticked << extra.bay;
        m_adjacent->setSelected(ticked);
        m_adjacent->setPrimary(f.bayNumber(), f.row());
        // Written only when the texts differ. Each typed character comes back here through the
        // form, and setting the same text again would send the cursor to the start and empty the
        // undo history.
        if (f.notes() != m_notes->toPlainText()) {
            const QSignalBlocker block(m_notes);
            m_notes->setPlainText(f.notes());
        }
        m_notes->setPlaceholderText(moving ? QStringLiteral("Why it moved (kept on the placement history)")
                                           : QStringLiteral("Anything noteworthy"));
    }

    // The footer.
    m_footer->setText(f.footerLine());
    // Until the form can be submitted the footer line is a hint on what is still needed, set
    // lighter and in italics; after that it is the summary, in strong upright type. A warning
    // takes its amber colour in both cases.
    const bool hint = !f.canSubmit();
    QFont footerFont = theme::font(hint ? theme::TextStyle::detail : theme::TextStyle::detailStrong);
    footerFont.setItalic(hint);
    m_footer->setFont(footerFont);
    theme::setTextColor(m_footer, f.footerWarns() ? theme::placeAmber
                                                  : (hint ? theme::textSecondary : theme::textNearBlack));
    m_submit->setText(f.submitting() ? QStringLiteral("Saving…")
                                     : (moving ? QStringLiteral("Move Container") : QStringLiteral("Create Placement")));
    m_submit->setIcon(f.submitting() ? QIcon() : glyphIcon(QStringLiteral("check"), theme::white, 18));
    // The button is never disabled here: cursor, icon and fill show the state, and it is submit()
    // that turns away a second press while saving.
    m_submit->setCursor(f.submitting() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QColor fill = f.canSubmit() ? theme::navy : theme::navyLight;
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; }")
                                .arg(fill.name(), theme::white.name()));

    // The preview.
    if (m_preview)
        m_preview->setInputs(f.bayNumber(), f.row(), f.tier(), f.activePlacement());
    // A slot chosen in full comes first, then the place where the container stands now. With
    // neither, the earlier text is left as it was.
    if (f.bayNumber() && f.row() && f.tier()) {
        m_previewButton->setText(QStringLiteral("Preview Bay %1\nRow %2 · Tier %3 — live occupancy grid")
                                     .arg(*f.bayNumber())
                                     .arg(*f.row())
                                     .arg(*f.tier()));
        m_previewButton->setIcon(glyphIcon(QStringLiteral("grid_view"), theme::navy, 20));
    } else if (f.activePlacement() && f.activePlacement()->bayNumber) {
        const Placement &p = *f.activePlacement();
        m_previewButton->setText(QStringLiteral("Currently in Bay %1\nRow %2 · Tier %3 — where it stands now")
                                     .arg(*p.bayNumber)
                                     .arg(p.position ? p.position->row : 0)
                                     .arg(p.position ? p.position->tier : 0));
        m_previewButton->setIcon(glyphIcon(QStringLiteral("place"), theme::navy, 20));
    }
    // Last, as it may build the preview or swap it for the button, and the button should have its
    // text by then.
    syncLayout();
}

void NewPlacementPanel::syncLayout()
{
    const bool show = m_form->showPreview();
    // The preview is built only when it is both wanted and has room. Once built it is kept, and
    // going narrow merely hides it.
    if (m_wide && show && !m_preview) {
        const NewPlacementForm &f = *m_form;
        m_preview = new SpotPreviewPanel(m_controller.data(), this);
        // The step of sync() that feeds the preview was passed over while there was none, so a new
        // one gets its first values here. The cast below relies on the box layout set in the
        // constructor.
        m_preview->setInputs(f.bayNumber(), f.row(), f.tier(), f.activePlacement());
        static_cast<QBoxLayout *>(layout())->addWidget(m_preview, 8);
        // setShown() passes over a widget that has not yet been shown or hidden by a call, so this
        // explicit show() is what brings the preview up at once in a panel already on screen.
        m_preview->show();
    }
    if (m_preview)
        setShown(m_preview, m_wide && show);
    // On a panel that wants a preview, either the preview or the button shows, never both.
    setShown(m_previewButton, !m_wide && show);
}

void NewPlacementPanel::syncPicker()
{
    const NewPlacementForm &f = *m_form;
    // The picker keeps its own choice while the operator works in it, so it stays across ordinary
    // syncs, including those its own choice causes. Only a new generation of the form or another
    // container state replaces it. An existing picker is not handed the form's slot again, so a
    // slot the form changes by itself shows up here only if the generation moves with it.
    if (m_slotPicker && m_pickerGeneration == f.formGeneration() && m_slotPicker->property("state") == f.stateDuringPlacement())
        return;
    m_pickerGeneration = f.formGeneration();
    if (m_slotPicker) {
        // Hidden at once, so that old and new do not show together, but deleted later, because
        // this can run inside a signal that the old picker is still sending.
        m_slotPicker->hide();
        m_slotPicker->deleteLater();
    }
    const std::optional<Placement> &active = f.activePlacement();
    // The form's slot is given once, as the starting point; from then on choices flow from the
    // picker to the form through onChanged. When the container already has a placement, its id
    // goes along as the one to ignore.
    m_slotPicker = new SlotPicker(
        {.controller = m_controller.data(),
         .initialBay = f.bayNumber(),
         .initialRow = f.row(),
         .initialTier = f.tier(),
         .ignorePlacementId = active ? std::optional<QString>(active->id) : std::nullopt,
         .currentSlot = f.currentSlot(),
         .state = f.stateDuringPlacement(),
         .onChanged = [this](std::optional<int> bay, std::optional<int> row, std::optional<int> tier) {
             m_form->setSlot(bay, row, tier);
         }});
    // Kept on the widget for the comparison at the top; without it each sync would find a
    // difference and build the picker again.
    m_slotPicker->setProperty("state", f.stateDuringPlacement());
    m_pickerLayout->addWidget(m_slotPicker);
}

void NewPlacementPanel::mapChanged()
{
    // The picker's tiers follow the placements; the rest of the form
    // follows the bays only (the further bays offered, the yard's refusal),
    // so a burst of live placements redraws no more than the picker.
    if (m_slotPicker)
        m_slotPicker->refresh();
    if (!m_baysChanged)
        return;
    // Cleared before the redraw, so a change of the bays arriving during it sets the flag anew and
    // gets a pass of its own.
    m_baysChanged = false;
    if (m_adjacent)
        m_adjacent->refresh();
    sync();
}

void NewPlacementPanel::syncLookup()
{
    const NewPlacementForm &f = *m_form;
    // Rebuilt only when what it shows changes, not on each key.
    QString key;
    // The key names the kind of widget and the values in it that can change while it stands.
    // Choosing a missing size, for example, turns the 0 in the card's key into 40, and the card is
    // rebuilt without that strip. A further changing value shown by one of the builders has to
    // join its key, or the area would keep the old text.
    if (!f.equipment())
        key = QStringLiteral("pending");
    else if (f.checkingPlacement())
        key = QStringLiteral("checking");
    else if (!f.activePlacement())
        key = QStringLiteral("card|%1|%2|%3|%4")
                  .arg(f.equipment()->equipmentNumber, f.yard().value_or(QString()))
                  .arg(f.containerSize().value_or(0))
                  .arg(f.stateDuringPlacement());
    else
        key = QStringLiteral("banner|%1|%2").arg(f.activePlacement()->id).arg(f.respotting());
    // The stored key starts out empty, which matches none of the four kinds, so the first call
    // builds a widget.
    if (key == m_lookupKey)
        return;
    m_lookupKey = key;
    // takeAt() hands over the layout item but not its widget, so both have to be disposed of. The
    // widget is deleted later because the press that led here may come from a button inside it,
    // such as "Pick another container", whose signal is still running.
    while (QLayoutItem *item = m_lookupLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These cases must stay in step with the ones that made the key, and their order matters: the
    // card reads the equipment and the banner the active placement without testing. In the first
    // case a loaded container can only mean that its placement is being checked, so has_value()
    // serves as the `checking` argument.
    QWidget *shown = nullptr;
    if (!f.equipment() || f.checkingPlacement())
        shown = lookupWaitBanner(f.equipment().has_value());
    else if (!f.activePlacement())
        shown = containerCard(m_form, m_controller ? m_controller->yards.value() : QStringList());
    else
        shown = onYardBanner(m_form, [this] { pickAnother(); });
    m_lookupLayout->addWidget(shown);
}

void NewPlacementPanel::submit()
{
    // Keeps a second press during saving from sending the same placement twice.
    if (m_form->submitting())
        return;
    // The panel comes along as a weak pointer of its own: saving and the dialog both take time,
    // and it may be destroyed in either wait.
    launch([](QPointer<NewPlacementForm> form, QPointer<NewPlacementPanel> panel) -> QCoro::Task<void> {
        if (!form)
            co_return;
        auto submitting = form->submit();
        // An empty result ends the job quietly, without a dialog, and leaves the panel where it
        // was.
        const std::optional<PlacementSaved> saved = co_await std::move(submitting);
        if (!saved)
            co_return;
        auto showing = showSuccessDialog(saved->title, saved->message, saved->rows);
        // Waits until the operator has closed the dialog; taking the focus earlier would pull it
        // out from under the dialog.
        co_await std::move(showing);
        // The form is empty again: it starts over at the container field.
        if (panel)
            panel->backToTheContainer();
    }(m_form, this), QStringLiteral("submit a placement"));
}

void NewPlacementPanel::backToTheContainer()
{
    m_scroll->verticalScrollBar()->setValue(0);
    // By the time the dialog closes, the operator may have loaded another container or gone to
    // another tab; the focus is then left where it is. When it does go to the field, the event
    // filter opens the suggestions.
    if (!m_form->equipment() && isVisible())
        m_number->setFocus(Qt::OtherFocusReason);
}

void NewPlacementPanel::pickDate()
{
    launch([](QPointer<NewPlacementForm> form) -> QCoro::Task<void> {
        if (!form)
            co_return;
        auto *calendar = monthCalendar();
        calendar->setObjectName(QStringLiteral("placementCalendar"));
        // The limits come before the selected date, which has to lie between them.
        calendar->setMinimumDate(QDate(2020, 1, 1));
        calendar->setMaximumDate(QDate(2100, 1, 1));
        calendar->setSelectedDate(form->placementDate().date());
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The calendar goes into the dialog's card and may be gone with it when the answer
        // arrives. The weak pointer tells, and then no date is set.
        const QPointer<QCalendarWidget> source(calendar);
        auto asking = askInCard(calendar, "placementDatePicker", "placementDateOk", "placementDateCancel");
        const bool picked = co_await std::move(asking);
        // Only the day is handed over, as the calendar knows no time. Cancelling leaves the form's
        // date untouched.
        if (picked && source && form)
            form->setPlacementDay(source->selectedDate());
    }(m_form), QStringLiteral("pick a placement date"));
}

void NewPlacementPanel::openPreviewSheet()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("previewSheet"));
    card->setFill(theme::white);
    card->setRadius(18);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 12);
    auto *handle = new QFrame(card);
    handle->setFixedSize(44, 5);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme::grey300.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *sheetPreview = new SpotPreviewPanel(m_controller.data(), card);
    sheetPreview->setObjectName(QStringLiteral("sheetPreview"));
    // The values are read once: sync() feeds only the preview beside the form, so the sheet shows
    // the slot as it was when opened.
    sheetPreview->setInputs(m_form->bayNumber(), m_form->row(), m_form->tier(), m_form->activePlacement());
    column->addWidget(sheetPreview, 1);
    const QWidget *top = window();
    // Takes 90% of the window's width but asks for no more than 720, and 72% of its height. A
    // window of 700 by 1000 gives 630 by 720; from 800 wide on, the width stays at 720.
    card->setMinimumSize(std::min(720, int(top->width() * 0.9)), int(top->height() * 0.72));
    OverlayManager::instance().openDialog(card, true);
}

} // namespace yard
