/*
 * Builds the two cards of the loading instruction screens, one for an instruction and one for a
 * booking, out of plain Qt widgets. The functions in instruction_card_text turn model values into
 * display text and touch no widget, so the wording can be used apart from the cards. The card
 * builders stack a header, a divider and two-column rows made from that text. A card is a
 * snapshot: it keeps no link to its data, so a change of data or selection needs a new card.
 */
#include "widgets/loading_instruction/loading_instruction_cards.h"

#include "utils/date_time_utils.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/chrome/two_part_row.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QtNumeric>
#include <QVBoxLayout>

namespace yard {

namespace instruction_card_text {

namespace {

// Only an absent text becomes "--"; an empty one is returned empty.
QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("--");
}

} // namespace

// The two-argument arg() fills both places in one pass, so a "%2" inside an order number is left
// as it is. Without a type, order 123 reads "Order #: 123 (--)".
QString header(const LoadingInstructionDatum &d)
{
    return QStringLiteral("Order #: %1 (%2)").arg(orDash(d.transloadOrderNumber), orDash(d.transloadType));
}

// Only the exact request "SPECIFIC AMOUNT" gets its value appended: with 12 it reads "SPECIFIC
// AMOUNT-12", and without a value it ends at the hyphen. Other requests are shown as they came,
// and an absent one is an empty text rather than "--".
QString amount(const LoadingInstructionDatum &d)
{
    if (d.amountRequest == QStringLiteral("SPECIFIC AMOUNT"))
        return *d.amountRequest + QStringLiteral("-") + (d.amountValue ? d.amountValue->toString() : QString());
    return d.amountRequest.value_or(QString());
}

// Unlike orDash(), this treats an empty note like an absent one.
QString specialNote(const LoadingInstructionDatum &d)
{
    if (!d.specialNote || d.specialNote->isEmpty())
        return QStringLiteral("--");
    QString note = *d.specialNote;
    note.remove(QStringLiteral("\n\r"));
    return note;
}

// An unknown flag reads "No", so the card does not tell it from a false one.
QString yesNo(const std::optional<bool> &flag)
{
    return flag.value_or(false) ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString number(const std::optional<JsonNumber> &n)
{
    return n ? n->toString() : QStringLiteral("--");
}

// Containers requested less those assigned: 10 and 4 give 6, and 4 and 6 give -2, as the result is
// not held at zero. If either count is absent the answer is "--" rather than a guess with 0.
QString outstanding(const Bookings &b)
{
    const auto &requested = b.quantityOfContainerRequested;
    const auto &assigned = b.quantityOfContainerAssigned;
    if (!requested || !assigned)
        return QStringLiteral("--");
    // Whole counts are subtracted as 64-bit integers, which stay exact where a double would round.
    // toInt() is dereferenced only after both are known to be whole, and a difference that does
    // not fit gives "--".
    if (requested->isWhole() && assigned->isWhole()) {
        qint64 difference = 0;
        if (qSubOverflow(*requested->toInt(), *assigned->toInt(), &difference))
            return QStringLiteral("--");
        return JsonNumber::whole(difference).toString();
    }
    // Reached when at least one count has a fraction: 10.5 less 4 gives 6.5.
    return JsonNumber::real(requested->toDouble() - assigned->toDouble()).toString();
}

QString receivingDate(const Bookings &b)
{
    return b.latestReceivingDate ? dateFormatAMPM().format(*b.latestReceivingDate) : QStringLiteral("--");
}

} // namespace instruction_card_text

namespace {

using namespace instruction_card_text;

// A small rounded label with white text; the style sheet gives each name its fill.
QLabel *chip(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::smallStrong));
    return label;
}

// The "Selected" badge; an unselected card keeps its room (hidden), so that
// the card does not move when it is selected.
QLabel *selectedBadge(bool selected)
{
    QLabel *badge = chip(QStringLiteral("Selected"),
                         selected ? QStringLiteral("selectedBadge") : QStringLiteral("selectedBadgeRoom"));
    if (!selected) {
        // sizePolicy() returns a copy, so the changed policy has to be set back. Without it the
        // layout would give a hidden badge no room.
        QSizePolicy policy = badge->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        badge->setSizePolicy(policy);
        badge->hide();
    }
    return badge;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("cardDivider"));
    line->setFixedHeight(1);
    return line;
}

QLabel *headerLabel(const QString &text)
{
    auto *label = new ElidedLabel(text);
    label->setObjectName(QStringLiteral("cardHeader"));
    label->setFont(theme::font(theme::TextStyle::leadStrong));
    theme::setTextColor(label, theme::navy);
    return label;
}

// A two-column row: the second column is left out when its value is absent;
// an absent first value shows "--".
QWidget *row(const QString &heading, const QString &icon, const std::optional<QString> &text,
             const QString &heading2, const QString &icon2, const std::optional<QString> &text2)
{
    RichTextLine line;
    line.heading = heading;
    line.icon = icon;
    line.text = text.value_or(QStringLiteral("--"));
    line.heading2 = heading2;
    line.icon2 = icon2;
    // An absent second value is passed on as the word "null", not as "--". A caller that wants a
    // dash in the second column has to supply it, as the lot number and terminal rows do.
    line.text2 = text2 ? *text2 : QStringLiteral("null");
    return gridRowRichText(line);
}

QLabel *band(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(theme::font(theme::TextStyle::detailStrong));
    return label;
}

// Creates the empty card body and hands back both the widget and its layout through the
// references, overwriting what they held. The layout belongs to the holder.
QWidget *column(QWidget *&holder, QVBoxLayout *&layout, const QString &name)
{
    holder = new QWidget;
    holder->setObjectName(name);
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    return holder;
}

// Turns an empty text into an absent one, so that value_or() can give "--" for both.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

namespace {


// The chips of a card's header, in a row.
QWidget *chipRow(const QList<QWidget *> &chips)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    for (QWidget *chip : chips)
        line->addWidget(chip);
    return row;
}

} // namespace

// The returned card has no parent, so the caller must give it one or delete it. `isPrint` matters
// only for the "Custom Label" chip, which also needs the instruction to ask for one.
QWidget *instructionCard(const LoadingInstructionDatum &d, bool selected, bool isPrint)
{
    QWidget *holder = nullptr;
    QVBoxLayout *layout = nullptr;
    column(holder, layout, QStringLiteral("instructionCard"));

    QList<QWidget *> chips;
    if (isPrint && d.asksForCustomLabel())
        chips << chip(QStringLiteral("Custom Label"), QStringLiteral("customLabelBadge"));
    // Reads an absent flag as false, just as yesNo() does, so the chip's object name and its text
    // agree.
    const bool intoStorage = d.isIntoStorage.value_or(false);
    chips << chip(QStringLiteral("Into Storage: ") + yesNo(d.isIntoStorage),
                  intoStorage ? QStringLiteral("intoStorageYesChip") : QStringLiteral("intoStorageNoChip"));
    chips << selectedBadge(selected);
    // The title, and at the right its chips while both fit; on a card too
    // narrow for both the chips go under the title, which is never cut for them.
    auto *headerRow = new TwoPartRow(headerLabel(header(d)), chipRow(chips), 6, true);
    headerRow->setObjectName(QStringLiteral("cardHeaderRow"));
    layout->addWidget(headerRow);
    layout->addWidget(divider());

    layout->addWidget(row(QStringLiteral("Commodity"), QStringLiteral("inventory_2"), d.commodity,
                          QStringLiteral("Type"), QStringLiteral("category"), d.commodityType));
    layout->addWidget(row(QStringLiteral("Grade"), QStringLiteral("grade"), nonEmpty(d.grade).value_or(QStringLiteral("--")),
                          QStringLiteral("Lot #"), QStringLiteral("tag"), nonEmpty(d.lotNumber).value_or(QStringLiteral("--"))));
    layout->addWidget(row(QStringLiteral("Ad. Service"), QStringLiteral("miscellaneous_services"),
                          yesNo(d.additionalServiceRequired), QStringLiteral("Q/A"), QStringLiteral("verified"),
                          yesNo(d.qualityAssuranceRequired)));
    // QString() is a present but empty value, so the "Notes" column stays blank instead of showing
    // "--". The note itself follows in a wrapping label of its own, over the card's width.
    layout->addWidget(row(QStringLiteral("Notes"), QStringLiteral("notes"), QString(), QStringLiteral("Req"),
                          QStringLiteral("scale"), amount(d)));

    auto *note = new QLabel(specialNote(d));
    note->setObjectName(QStringLiteral("specialNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(theme::font(theme::TextStyle::detail));
    note->setContentsMargins(20, 0, 0, 0);
    theme::setTextColor(note, theme::textSecondary);
    layout->addWidget(note);

    // A limit of zero means no band at all, not a band showing 0.
    if (d.specialLoadLimit.toDouble() != 0.0)
        layout->addWidget(band(QStringLiteral("Special Load Limit: ") + d.specialLoadLimit.toString(),
                               QStringLiteral("specialLoadBand")));
    if (!d.actionsRequired.empty()) {
        QStringList actions;
        for (const QString &a : d.actionsRequired)
            actions << a;
        layout->addWidget(band(QStringLiteral("Actions Required: ") + actions.join(QStringLiteral(", ")),
                               QStringLiteral("actionsRequiredBand")));
    }
    return holder;
}

// Like the instruction card, it is returned without a parent. The title takes the stretch, which
// keeps the badge, or the room held for it, at the right edge.
QWidget *bookingCard(const Bookings &b, bool selected)
{
    QWidget *holder = nullptr;
    QVBoxLayout *layout = nullptr;
    column(holder, layout, QStringLiteral("bookingCard"));

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(headerLabel(QStringLiteral("Booking #: ") + b.bookingNumber.value_or(QStringLiteral("--"))), 1);
    top->addWidget(selectedBadge(selected));
    layout->addLayout(top);
    layout->addWidget(divider());

    // Keeps an absent number absent, where number() would already make it "--", and leaves the
    // choice to row(): a missing total, in the first column, shows "--", while a missing priority
    // follows the rule for second columns.
    const auto numberText = [](const std::optional<JsonNumber> &n) -> std::optional<QString> {
        if (!n)
            return std::nullopt;
        return n->toString();
    };
    layout->addWidget(row(QStringLiteral("Customer"), QStringLiteral("person"), b.customer,
                          QStringLiteral("Priority"), QStringLiteral("flag"), numberText(b.priority)));
    layout->addWidget(row(QStringLiteral("SS Line"), QStringLiteral("directions_boat"), b.shippingLine,
                          QStringLiteral("LRD"), QStringLiteral("event"), receivingDate(b)));
    // With 10 requested and 4 assigned this row shows 10 and 6. The loaded count in the next row
    // is a figure of its own and plays no part in the difference.
    layout->addWidget(row(QStringLiteral("Total"), QStringLiteral("inventory"),
                          numberText(b.quantityOfContainerRequested), QStringLiteral("O/S"),
                          QStringLiteral("pending_actions"), outstanding(b)));
    layout->addWidget(row(QStringLiteral("Loaded"), QStringLiteral("local_shipping"),
                          numberText(b.loadedContainersAmount), QStringLiteral("Terminal"),
                          QStringLiteral("location_on"), b.terminalName.value_or(QStringLiteral("--"))));
    return holder;
}

} // namespace yard
