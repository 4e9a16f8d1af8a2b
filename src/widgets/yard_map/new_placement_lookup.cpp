/*
 * Builds the widgets that fill the lookup area: a waiting banner, a card of the container's
 * details, or a banner for a container that already has a placement. Each builder reads the form
 * while it runs and returns a finished widget that does not follow later changes, so whoever shows
 * it must build another when the form moves on. Input travels the other way: buttons and dropdowns
 * call the form's own methods, and the new state comes back as a new widget. The card needs a form
 * that holds equipment and the placement banner needs one with an active placement, since both
 * read those values without testing for them.
 */
#include "widgets/yard_map/new_placement_lookup.h"

#include "controller/yard_map/new_placement_form.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/placement_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// A tinted box with a coloured outline, for the banners and cards.
QFrame *tintedBox(const QColor &tint, const QColor &line, const QString &name, QWidget *parent = nullptr)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The rule is bound to the object name because labels are frames too: a plain QFrame rule
    // would draw the outline around the texts inside the box as well. `name` therefore has to work
    // as a style sheet id, without spaces. QColor::name() gives the form #rrggbb, so the alpha of
    // a colour is not carried over.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                           .arg(name, tint.name(), line.name()));
    return box;
}

// Filled means white on amber, for the action the banner suggests; otherwise amber on white, for
// the way out. The icon gets its colour here because the style sheet's text colour does not reach
// an icon.
QPushButton *amberAction(const QString &icon, const QString &label, bool filled, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setIcon(glyphIcon(icon, filled ? theme::white : theme::placeAmber, 18));
    button->setFont(theme::font(theme::TextStyle::smallStrong));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled ? buttonStyle(theme::placeAmber, theme::white, theme::placeAmber)
                                 : buttonStyle(theme::white, theme::placeAmber, theme::amber600));
    return button;
}

// A dropdown of `items` for a value the lookup could not tell; the choice
// goes to the form through `set` once the dropdown's own signal is over.
template <typename T, typename Set>
QWidget *missingValueField(NewPlacementForm *form, QList<T> items, std::function<QString(const T &)> itemLabel, Set set,
                           const QString &hint, const QString &name)
{
    // The field is made without a parent; the strip that `missing` builds in containerCard() takes
    // it over.
    auto *field = new CustomDropdownField<T>(
        {.label = QString(),
         .items = std::move(items),
         .itemLabel = std::move(itemLabel),
         .onChanged = [form, set](const std::optional<T> &value) {
             // An emptied choice carries no value and leaves the form as it is.
             if (value) {
                 // Copied, because `value` is a reference that belongs to the dropdown's call and
                 // the timer runs after that call has returned.
                 const T chosen = *value;
                 // The panel's lookup key holds both the yard and the size, so a sync after the
                 // setter replaces the card with this very dropdown in it. Waiting one turn of the
                 // event loop keeps that out of the dropdown's own handler. The form is also the
                 // timer's context, so the call is dropped if the form is destroyed first.
                 QTimer::singleShot(0, form, [form = QPointer(form), set, chosen] {
                     if (form)
                         (form->*set)(chosen);
                 });
             }
         },
         .hint = hint});
    field->setObjectName(name);
    return field;
}

} // namespace

QLabel *wrappedText(const QString &text, theme::TextStyle style, const QColor &color, const QString &name,
                    QWidget *parent, bool italic)
{
    QLabel *label = theme::textLabel(text, style, color, name, parent);
    label->setWordWrap(true);
    // The labels stand in tinted boxes and on plain cards alike, so background and border are
    // cleared here and the surface behind shows through.
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    if (italic) {
        // The label's font is handed out read-only, so a copy is changed and set back; size and
        // weight stay those of `style`.
        QFont font = label->font();
        font.setItalic(true);
        label->setFont(font);
    }
    return label;
}

QString buttonStyle(const QColor &fill, const QColor &text, const QColor &line)
{
    // One rule for all states of the button: hover, pressed and disabled look the same unless the
    // caller sets another sheet. Icons are not coloured by it.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 6px 12px; }")
        .arg(fill.name(), text.name(), line.name());
}

QWidget *lookupWaitBanner(bool checking)
{
    // The object name follows the state too, so the two banners can be told apart by name although
    // they are built alike.
    QFrame *box = tintedBox(theme::grey100, theme::cardBorder, checking ? QStringLiteral("checkingBanner")
                                                                      : QStringLiteral("pendingBanner"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto *icon = new GlyphLabel(checking ? QStringLiteral("hourglass_top") : QStringLiteral("inventory_2"),
                                theme::textSecondary, 20, box);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(icon);
    // The stretch of 1 gives the text the width the icon leaves, and the text wraps within it.
    // Only the invitation to search is in italics; the running check is in upright type.
    row->addWidget(wrappedText(checking ? QStringLiteral("Checking whether this container is already placed on the yard…")
                                        : QStringLiteral("No container selected — search above and the details will "
                                                         "auto-fill here."),
                               theme::TextStyle::detail, theme::textSecondary, QStringLiteral("lookupText"), box, !checking),
                   1);
    return box;
}

QWidget *containerCard(NewPlacementForm *form, const QStringList &yardChoices)
{
    const NewPlacementForm &f = *form;
    // Requires a form with equipment. The reference is used only while the card is being built;
    // none of the handlers connected below keeps it, so the form may drop its equipment while the
    // card still stands.
    const EquipmentOnYard &e = *f.equipment();
    QFrame *card = tintedBox(theme::placeFoundTint, theme::green100, QStringLiteral("containerCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    auto *icon = new GlyphLabel(QStringLiteral("inventory_2"), theme::placeFound, 18, card);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    heading->addWidget(icon);
    heading->addWidget(wrappedText(QStringLiteral("Loaded from yard inventory"), theme::TextStyle::smallStrong, theme::placeFound,
                               QStringLiteral("containerCardHeading"), card),
                       1);
    column->addLayout(heading);

    auto *tags = new QWidget(card);
    tags->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *flow = new FlowLayout(tags, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Tags appear in the order of these calls, and the flow layout breaks them over as many lines
    // as the card's width asks for.
    const auto tag = [&](const QString &text, const QColor &color) { flow->addWidget(new YardTag(text, color, false, false, tags)); };
    // An unknown size or yard gets no tag here and comes back below as a strip with a dropdown, so
    // each of the two shows in exactly one of the two places.
    if (f.containerSize())
        tag(QStringLiteral("Size: %1 ft").arg(*f.containerSize()), theme::placeFound);
    // The state is the one tag that needs no test: the form gives a state for any container, and
    // the same value picks both the word and the colour.
    tag(stateWord(f.stateDuringPlacement()), placementStateColor(f.stateDuringPlacement()));
    if (f.yard())
        tag(QStringLiteral("Yard: ") + *f.yard(), theme::placeFound);
    if (!e.equipmentType.isEmpty())
        tag(QStringLiteral("Type: ") + e.equipmentType, theme::placeFound);
    if (!e.lastPosition.isEmpty())
        tag(QStringLiteral("Pos: ") + e.lastPosition, theme::placeFound);
    if (!e.line.isEmpty())
        tag(QStringLiteral("Line: ") + e.line, theme::placeFound);
    // One tag for two possible numbers: either one being there is enough to show it. hasBooking()
    // picks the word and bookingOrReference() the number, so both have to judge by the same rule
    // or the tag would name the wrong kind.
    if (!e.lastBookingNumber.isEmpty() || !e.lastReferenceNumber.isEmpty())
        tag((e.hasBooking() ? QStringLiteral("Booking") : QStringLiteral("Last Ref")) + QStringLiteral(": ")
                + e.bookingOrReference(),
            theme::placeBooking);
    if (e.isDamaged)
        tag(QStringLiteral("Damaged"), theme::placeDamaged);
    column->addWidget(tags);

    // Builds the strip that asks for one missing value. The label goes into the object name as
    // well as the text: "Yard" gives missingYard and "Yard couldn't be determined —". Since the
    // name ends up in a style sheet selector, a label has to be a single word.
    const auto missing = [&](const QString &label, QWidget *dropdown) {
        QFrame *strip = tintedBox(theme::placeAmberTint, theme::amber500, QStringLiteral("missing%1").arg(label));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 6, 10, 6);
        auto *help = new GlyphLabel(QStringLiteral("help"), theme::placeAmber, 18, strip);
        help->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        row->addWidget(help);
        QLabel *text = wrappedText(label + QStringLiteral(" couldn't be determined —"), theme::TextStyle::smallStrong,
                               theme::placeAmber, QStringLiteral("missingText"), strip);
        // wrappedText() turns wrapping on; here the text keeps to one line at its natural width
        // and the dropdown, with the stretch, takes the rest.
        text->setWordWrap(false);
        row->addWidget(text);
        dropdown->setParent(strip);
        row->addWidget(dropdown, 1);
        column->addWidget(strip);
    };
    // Yard and size are tested separately, so a container lacking both gets two strips, the yard's
    // first. Once a choice has reached the form and the card is built again, that strip is gone
    // and the value stands among the tags.
    if (!f.yard())
        missing(QStringLiteral("Yard"),
                missingValueField<QString>(form, yardChoices, [](const QString &yard) { return yard; }, &NewPlacementForm::setYard,
                                           QStringLiteral("Select yard"), QStringLiteral("missingYardField")));
    // The numbers are both the choices and the values handed to setContainerSize(); only their
    // labels carry the "ft", so choosing "40 ft" sets 40.
    if (!f.containerSize())
        missing(QStringLiteral("Size"),
                missingValueField<int>(form, {20, 40, 53}, [](const int &size) { return QStringLiteral("%1 ft").arg(size); },
                                       &NewPlacementForm::setContainerSize, QStringLiteral("Select size"),
                                       QStringLiteral("missingSizeField")));
    return card;
}

QWidget *onYardBanner(NewPlacementForm *form, const std::function<void()> &pickAnother)
{
    const NewPlacementForm &f = *form;
    // Requires an active placement. Everything is copied into label texts while building, apart
    // from what SlotBadge does with it, so the banner's own handlers do not go back to this
    // reference.
    const Placement &p = *f.activePlacement();
    const bool moving = f.respotting();
    // A placement without a position has no slot on the yard and counts as in operation. Together
    // with `moving` this gives four wordings: for example, respotting without a position reads
    // "Setting … down", and a standing container not being moved reads "… is already on the yard".
    const bool inOperation = !p.position;
    QFrame *banner = tintedBox(theme::placeAmberTint, theme::amber500, QStringLiteral("onYardBanner"));
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new GlyphLabel(moving ? QStringLiteral("move_down") : QStringLiteral("push_pin"), theme::placeAmber, 20,
                                banner);
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    titleRow->addWidget(icon);
    QString title;
    if (moving)
        title = inOperation ? QStringLiteral("Setting %1 down").arg(p.containerNumber)
                            : QStringLiteral("Moving %1 to a new bay").arg(p.containerNumber);
    else
        title = p.containerNumber
                + (inOperation ? QStringLiteral(" is already in operation") : QStringLiteral(" is already on the yard"));
    titleRow->addWidget(wrappedText(title, theme::TextStyle::bodyStrong, theme::placeAmber, QStringLiteral("onYardTitle"), banner), 1);
    column->addLayout(titleRow);

    auto *where = new QHBoxLayout;
    where->addWidget(wrappedText(moving ? QStringLiteral("Currently")
                                    : (inOperation ? QStringLiteral("Right now") : QStringLiteral("Standing at")),
                             theme::TextStyle::small, theme::textSecondary, QStringLiteral("onYardWhere"), banner));
    where->addWidget(new SlotBadge(p, false, banner));
    where->addStretch(1);
    column->addLayout(where);

    // Size and state are always among the facts; the others join only when they apply. A 40 ft
    // container with one further bay shows "40 ft", its state and "Oversized (+1)", the number
    // being that of the extra bays and not of all the bays it takes.
    QStringList facts{QStringLiteral("%1 ft").arg(p.containerSize), stateWord(p.stateDuringPlacement)};
    if (p.isOversized())
        facts << QStringLiteral("Oversized (+%1)").arg(p.additionalBays.size());
    // The placement date comes first, and the time of creation stands in when there is none. A
    // lone dash from yardDateTime() is read as no date and leaves the fact out, so the comparison
    // has to match the dash that function returns.
    const QString placed = yardDateTime(p.placementDate ? p.placementDate : p.createdAt);
    if (placed != QStringLiteral("—"))
        facts << QStringLiteral("Placed ") + placed;
    column->addWidget(wrappedText(facts.join(QStringLiteral("  ·  ")), theme::TextStyle::small, theme::textNearBlack,
                              QStringLiteral("onYardFacts"), banner));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // While moving, the choice is already made: the banner only tells what to do next and offers
    // the way back. Otherwise it asks first and offers the two ways on.
    if (moving) {
        column->addWidget(wrappedText(inOperation ? QStringLiteral("Pick the bay, row and tier to set it down in.")
                                              : QStringLiteral("Pick its new bay, row and tier below — the old slot is "
                                                               "released the moment the move is saved."),
                                  theme::TextStyle::small, theme::textSecondary, QStringLiteral("onYardHint"), banner, true));
        QPushButton *cancel = amberAction(QStringLiteral("undo"),
                                             inOperation ? QStringLiteral("Not now") : QStringLiteral("Leave it there"),
                                             false, QStringLiteral("cancelRespot"), banner);
        // Whether the form is respotting is part of the panel's lookup key, so after this call the
        // next sync swaps the banner for its other wording; the banner itself changes nothing.
        QObject::connect(cancel, &QPushButton::clicked, form, &NewPlacementForm::cancelRespot);
        actions->addWidget(cancel);
    } else {
        column->addWidget(wrappedText(inOperation ? QStringLiteral("Do you want to set it down in a bay?")
                                              : QStringLiteral("Do you want to move it to a different bay?"),
                                  theme::TextStyle::smallStrong, theme::textNearBlack, QStringLiteral("onYardQuestion"),
                                  banner));
        QPushButton *start = amberAction(QStringLiteral("move_down"),
                                            inOperation ? QStringLiteral("Set it down in a bay")
                                                        : QStringLiteral("Move it to a new bay"),
                                            true, QStringLiteral("startRespot"), banner);
        QObject::connect(start, &QPushButton::clicked, form, &NewPlacementForm::startRespot);
        actions->addWidget(start);
        QPushButton *other = amberAction(QStringLiteral("search"), QStringLiteral("Pick another container"), false,
                                            QStringLiteral("pickAnother"), banner);
        // The callback is copied into the connection, so the caller's function object need not
        // outlive this call. The button is the context, which ends the connection together with
        // the banner.
        QObject::connect(other, &QPushButton::clicked, other, pickAnother);
        actions->addWidget(other);
    }
    // Keeps the buttons at their natural width on the left instead of spreading them over the
    // banner.
    actions->addStretch(1);
    column->addLayout(actions);
    return banner;
}

} // namespace yard
