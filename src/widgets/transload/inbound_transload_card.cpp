/*
 * Builds the summary card of a transload task out of section boxes and lets each box open its rows
 * in a dialog. InboundTransloadCardView gathers its source, the controllers' selection and the
 * cargo amounts into an InboundCardInput; inboundCardSections() turns that into titles, chips and
 * rows, and one SectionBox is made per section. A change in a watched property replaces the whole
 * row of boxes instead of updating it in place. The boxes share one process-wide expanded flag,
 * which openFullView() sets after its dialog is up and clears when the dialog closes.
 */
#include "widgets/transload/inbound_transload_card.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace yard {

// The function-local static makes one flag for the whole process, created on first use, so it
// outlives the cards and boxes that read it. The reference lets callers assign to it, which runs
// the notifiers registered on it.
QProperty<bool> &sectionBoxExpandedView()
{
    static QProperty<bool> expanded{false};
    return expanded;
}

QString wholeAmount(const std::optional<double> &amount)
{
    // llround() has no defined result for NaN or infinity, so those are shown like a missing
    // amount.
    if (!amount || !std::isfinite(*amount))
        return QStringLiteral("--");
    // Halves round away from zero: 1234.5 gives "1235" and 1234.4 gives "1234".
    return QString::number(std::llround(*amount));
}

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// The second heading, icon and text go together: without `value2` the label and icon passed for it
// are dropped too. An empty but present `value2` still sets all three.
RichTextLine line(const QString &label, const QString &icon, const QString &value, bool expanded,
                  const QString &label2 = {}, const QString &icon2 = {}, const std::optional<QString> &value2 = {})
{
    RichTextLine l;
    l.heading = label;
    l.icon = icon;
    l.text = value;
    l.expandView = expanded;
    if (value2) {
        l.heading2 = label2;
        l.icon2 = icon2;
        l.text2 = *value2;
    }
    return l;
}

InboundCardSection cargoSection(const InboundCardInput &in, bool expanded)
{
    InboundCardSection s{QStringLiteral("cargoDetails"), QStringLiteral("Cargo Details"), QStringLiteral("inventory_2"),
                         QString(), {}};
    // Both tests must hold: the record has to carry an InboundDatum and the selection has to be an
    // inbound one. Otherwise the storage branch fills the section.
    if (const auto *inbound = std::get_if<InboundDatum>(&in.source); inbound && in.isInboundSource) {
        s.chip = text(in.cargo.lotNumber);
        const bool hasCargo = !inbound->cargo.empty();
        // An inbound record may have no cargo, and front() on an empty list is undefined. With
        // `first` null the customer is blank and the two second pairs taken from it are left off.
        const auto *first = hasCargo ? &inbound->cargo.front() : nullptr;
        s.rows << line(QString(), QStringLiteral("person"), first ? text(first->customerName) : QString(), expanded,
                       QStringLiteral("Type"), QStringLiteral("category"),
                       first ? std::optional<QString>(text(first->cargoType)) : std::nullopt)
               << line(QStringLiteral("Unit"), QStringLiteral("local_shipping"), text(inbound->equipmentNumber),
                       expanded, QStringLiteral("C. Type"), QStringLiteral("grain"),
                       first ? std::optional<QString>(text(first->commodityType)) : std::nullopt)
               << line(QStringLiteral("Bill"), QStringLiteral("receipt_long"), wholeAmount(in.cargoAmountInitial),
                       expanded, QStringLiteral("Balance"), QStringLiteral("scale"), wholeAmount(in.cargoAmount));
    } else {
        // std::get would throw if the record held another alternative, so a default StorageDatum
        // stands in and the section keeps its three rows.
        const StorageDatum storage = std::holds_alternative<StorageDatum>(in.source)
                                         ? std::get<StorageDatum>(in.source)
                                         : StorageDatum{};
        s.chip = text(in.instruction.lotNumber);
        QStringList types;
        for (const QString &t : storage.transloadType)
            types << t;
        // The joined types are a plain string, so this second pair is set even for an empty list;
        // types "A" and "B" read "A, B".
        s.rows << line(QString(), QStringLiteral("person"), text(storage.customer), expanded, QStringLiteral("Type"),
                       QStringLiteral("category"), types.join(QStringLiteral(", ")))
               << line(QStringLiteral("Unit"), QStringLiteral("warehouse"), text(storage.locationCode), expanded,
                       QStringLiteral("C. Type"), QStringLiteral("grain"), storage.commodityType)
               << line(QStringLiteral("R. Amount"), QStringLiteral("scale"), text(storage.remainingAmount), expanded);
    }
    return s;
}

InboundCardSection bookingSection(const InboundCardInput &in, bool expanded)
{
    InboundCardSection s{QStringLiteral("bookingDetails"), QStringLiteral("Booking Details"),
                         QStringLiteral("directions_boat"), QString(), {}};
    const Bookings &b = in.booking;
    QStringList sizes;
    for (const auto &size : b.containerSizes)
        sizes << text(size.name);
    // A missing number becomes an empty string, so 2 assigned of 5 requested reads "2 / 5", and
    // without the assigned number " / 5".
    const auto count = [](const std::optional<JsonNumber> &n) { return n ? n->toString() : QString(); };
    s.rows << line(QString(), QStringLiteral("confirmation_number"), text(b.bookingNumber), expanded,
                   QStringLiteral("SS Line"), QStringLiteral("sailing"), b.shippingLine)
           << line(QStringLiteral("Con. Size"), QStringLiteral("straighten"), sizes.join(QStringLiteral(", ")),
                   expanded, QStringLiteral("# of Con."), QStringLiteral("view_module"),
                   count(b.quantityOfContainerAssigned) + QStringLiteral(" / ")
                       + count(b.quantityOfContainerRequested))
           << line(QStringLiteral("LRD"), QStringLiteral("event"),
                   b.latestReceivingDate ? dateFormatAMPM().format(*b.latestReceivingDate) : QStringLiteral("--"),
                   expanded);
    return s;
}

InboundCardSection loadingSection(const InboundCardInput &in, bool expanded)
{
    const LoadingInstructionDatum &d = in.instruction;
    InboundCardSection s{QStringLiteral("loadingDetails"), QStringLiteral("Loading Details"),
                         QStringLiteral("assignment"), text(d.commoditySpecification), {}};
    QString request = text(d.amountRequest);
    // Only this request carries its value along: an amountValue of 500 gives "SPECIFIC
    // AMOUNT-500". An absent amountRequest never equals the literal, so it stays blank.
    if (d.amountRequest == QStringLiteral("SPECIFIC AMOUNT"))
        request += QStringLiteral("-") + (d.amountValue ? d.amountValue->toString() : QString());
    QString commodity = text(d.commodity) + QLatin1Char(' ');
    // The space is already there from the line above, so commodity "CORN" with grade "A" reads
    // "CORN -A"; an absent or empty grade adds no dash.
    if (d.grade && !d.grade->isEmpty())
        commodity += QStringLiteral("-") + *d.grade;
    s.rows << line(QStringLiteral("Req"), QStringLiteral("request_quote"), request, expanded, QStringLiteral("Type"),
                   QStringLiteral("category"), d.transloadType)
           << line(QStringLiteral("Commodity & Grade"), QStringLiteral("grain"), commodity, expanded)
           << line(QStringLiteral("Notes"), QStringLiteral("sticky_note_2"), text(d.specialNote), expanded);
    return s;
}

// The holder is returned without a parent, so the caller must hand it to a layout or scroll area.
// SectionBox uses this for the rows in the box and again for those in the dialog.
QWidget *rowsColumn(const QList<RichTextLine> &rows)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    for (const RichTextLine &r : rows)
        column->addWidget(gridRowRichText(r));
    return holder;
}

// `expandButton` may be null, as it is for the dialog, which has nothing further to open. A button
// passed in needs no parent: adding it to the row's layout makes `top` its owner.
QWidget *header(const InboundCardSection &section, QWidget *expandButton)
{
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GlyphLabel(section.icon, theme::navy, 18, top));
    auto *title = new QLabel(section.title, top);
    title->setObjectName(QStringLiteral("sectionBoxTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::leadStrong));
    row->addWidget(title);
    row->addStretch(1);
    if (!section.chip.isEmpty()) {
        auto *chip = new QLabel(section.chip, top);
        chip->setObjectName(QStringLiteral("sectionBoxChip"));
        // The chip's text comes from the records, and QLabel would by default detect markup in it
        // and render it as rich text.
        chip->setTextFormat(Qt::PlainText);
        chip->setFont(theme::font(theme::TextStyle::smallStrong));
        row->addWidget(chip);
    }
    if (expandButton)
        row->addWidget(expandButton);
    return top;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("cardDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

} // namespace

// Reads no controller, so the row builders made in rebuild() can call it again later with a kept
// input and get the rows for another flag value.
QList<InboundCardSection> inboundCardSections(const InboundCardInput &input, bool expanded)
{
    QList<InboundCardSection> sections{cargoSection(input, expanded)};
    // An instruction without isIntoStorage counts as not into storage, so its booking is shown.
    // The result has two or three sections, cargo first and loading last.
    if (!input.instruction.isIntoStorage.value_or(false))
        sections << bookingSection(input, expanded);
    sections << loadingSection(input, expanded);
    return sections;
}

// ---- SectionBox ----

SectionBox::SectionBox(InboundCardSection section, std::function<QList<RichTextLine>(bool)> rowsBuilder,
                       QWidget *parent)
    : QWidget(parent)
    , m_section(std::move(section))
    , m_rowsBuilder(std::move(rowsBuilder))
{
    setObjectName(m_section.name);
    setProperty("sectionBox", true);
    // A QWidget subclass without its own paintEvent() does not draw a style sheet background
    // unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *expand = new TappableBox;
    expand->setObjectName(QStringLiteral("sectionBoxExpand"));
    expand->setFill(theme::pickerFill);
    expand->setRadius(6);
    expand->setFixedSize(28, 28);
    auto *glyph = new QHBoxLayout(expand);
    glyph->setContentsMargins(0, 0, 0, 0);
    glyph->addWidget(new GlyphLabel(QStringLiteral("open_in_full"), theme::navy, 16, expand), 0, Qt::AlignCenter);
    expand->setOnTap([this] { openFullView(); });
    column->addWidget(header(m_section, expand));
    column->addWidget(divider());
    // The flag is read once, here, and the box does not watch it. A later change shows only
    // because the card view then builds new boxes.
    column->addWidget(rowsColumn(m_rowsBuilder(sectionBoxExpandedView().value())));
    column->addStretch(1);
}

QPointer<OverlayDialog> SectionBox::openFullView()
{
    // The flag is set once the dialog is up, so that the window behind it is
    // captured as it was; the dialog's rows are those of the set flag.
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("sectionBoxDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    QWidget *window = QApplication::activeWindow();
    // Half the active window, but at least 360: a window 1000 wide gives 500, one 600 wide gives
    // 360. With no active window the width is 600.
    card->setFixedWidth(window ? std::max(360, window->width() / 2) : 600);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(header(m_section, nullptr));
    column->addWidget(divider());
    // The flag is still false at this point, so `true` is passed outright to get the full rows.
    auto *scroll = new FitScrollArea(rowsColumn(m_rowsBuilder(true)));
    column->addWidget(scroll);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    // With no dialog there is no closed signal to clear the flag, so it must not be set.
    if (!handle)
        return handle;
    // The lambda captures nothing, because this box may be gone by the time the dialog closes:
    // setting the flag below makes the card replace its boxes.
    connect(handle, &OverlayDialog::closed, [] { sectionBoxExpandedView() = false; });
    sectionBoxExpandedView() = true;
    return handle;
}

// ---- InboundTransloadCardView ----

InboundTransloadCardView::InboundTransloadCardView(LoadingTaskRecord source, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("inboundTransloadCard"));
    auto &instructions = LoadingInstructionController::to();
    // Read once for the life of the card; selectionType has no notifier below, so a later change
    // of it does not alter the card.
    m_isInboundSource =
        instructions.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound;
    // A new card starts collapsed whatever an earlier one left behind. Doing this before the
    // notifiers are added spares this card a rebuild.
    sectionBoxExpandedView() = false;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto &transload = InboundTransloadController::to();
    const auto redraw = [this] { rebuild(); };
    // A QPropertyNotifier unregisters when destroyed, so the handles are kept in m_notifiers;
    // dropping one would stop its updates at once. They also end with the card, which keeps
    // `redraw` from running on a dead `this`.
    m_notifiers.push_back(instructions.selectedLoadingInstruction.addNotifier(redraw));
    m_notifiers.push_back(instructions.selectedBooking.addNotifier(redraw));
    m_notifiers.push_back(instructions.selectedCargo.addNotifier(redraw));
    m_notifiers.push_back(transload.cargoAmount.addNotifier(redraw));
    m_notifiers.push_back(transload.cargoAmountInitial.addNotifier(redraw));
    m_notifiers.push_back(sectionBoxExpandedView().addNotifier(redraw));
    // addNotifier() does not call back for the current value, so the first row has to be built by
    // hand.
    rebuild();
    // The load is started without waiting for it; its amounts reach the card through the
    // cargoAmount and cargoAmountInitial notifiers.
    if (m_isInboundSource)
        launch(transload.loadSelectedCargoAmounts(true), QStringLiteral("cargo amounts"));
}

InboundCardInput InboundTransloadCardView::input() const
{
    const auto &instructions = LoadingInstructionController::to();
    const auto &transload = InboundTransloadController::to();
    return InboundCardInput{m_source,
                            m_isInboundSource,
                            instructions.selectedLoadingInstruction.value(),
                            instructions.selectedBooking.value(),
                            instructions.selectedCargo.value(),
                            transload.cargoAmount.value(),
                            transload.cargoAmountInitial.value()};
}

void InboundTransloadCardView::rebuild()
{
    const InboundCardInput in = input();
    m_sections = inboundCardSections(in, sectionBoxExpandedView().value());
    if (m_row) {
        // A section box may be the one whose expand button asked for this.
        m_row->hide();
        // Until the event loop deletes it, the old row remains in the layout, but a hidden widget
        // takes no space there. Deleting it directly would destroy a box whose openFullView() is
        // still running.
        m_row->deleteLater();
    }
    m_row = new QWidget;
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const InboundCardSection &section : std::as_const(m_sections)) {
        const QString name = section.name;
        // Keeps its own copy of the input, so a box's full view matches the data the box was built
        // from. The section is found again by name because its rows have to be made anew for
        // `expanded`.
        auto builder = [in, name](bool expanded) {
            for (const InboundCardSection &s : inboundCardSections(in, expanded)) {
                if (s.name == name)
                    return s.rows;
            }
            return QList<RichTextLine>();
        };
        // Equal stretch gives the boxes equal widths, while the top alignment lets each keep its
        // own height.
        row->addWidget(new SectionBox(section, builder, m_row), 1, Qt::AlignTop);
    }
    layout()->addWidget(m_row);
}

} // namespace yard
