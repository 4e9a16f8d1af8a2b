/*
 * Settles the cargo entry and pallet instruction to work on, writing both choices to
 * LoadingInstructionController. The coroutine at the end takes a list of one entry by itself and
 * opens a CargoPalletPickerCard for a longer one, then sleeps on an AnswerWait until the card
 * answers or the dialog goes away. The card holds its own copies of the lists but not the choice:
 * a tap writes to the controller, and the card redraws from what the controller then says.
 * Redrawing replaces every list card, so code that runs inside a tap must expect its card to be on
 * the way out.
 */
#include "widgets/loading_instruction/cargo_pallet_picker.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

namespace {

// An absent text always gives "--". An empty one stays blank unless `dashWhenEmpty` is set, as it
// is for grade and lot number.
QString orDash(const std::optional<QString> &text, bool dashWhenEmpty = false)
{
    if (!text || (dashWhenEmpty && text->isEmpty()))
        return QStringLiteral("--");
    return *text;
}

QString orDash(const std::optional<JsonNumber> &n)
{
    return n ? n->toString() : QStringLiteral("--");
}

// With `elide` the label ignores its own width hint, so a long text cannot push the card wider
// than its grid column.
QLabel *line(const QString &text, const QString &name, bool elide = false)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::body));
    if (elide) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setWordWrap(false);
    }
    return label;
}

QWidget *cargoContent(const CargoAssigned &c)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *commodity = line(QStringLiteral("Commodity: ") + orDash(c.commodityName), QStringLiteral("cargoCommodity"), true);
    // Replaces the body font that line() has just set.
    commodity->setFont(theme::font(theme::TextStyle::leadStrong));
    // One line, cut with an ellipsis at the card's width.
    commodity->setProperty("fullText", commodity->text());
    column->addWidget(commodity);
    column->addWidget(line(QStringLiteral("Type: ") + orDash(c.commodityType), QStringLiteral("cargoType")));
    column->addWidget(line(QStringLiteral("Grade: ") + orDash(c.grade, true), QStringLiteral("cargoGrade")));
    column->addWidget(line(QStringLiteral("Lot #: ") + orDash(c.lotNumber, true), QStringLiteral("cargoLot")));
    column->addWidget(line(QStringLiteral("Weight: ") + orDash(c.cargoWeight), QStringLiteral("cargoWeight")));
    return holder;
}

QWidget *instructionContent(const Instruction &i)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *id = line(QStringLiteral("Instruction ID: ") + orDash(i.palletInstructionId), QStringLiteral("palletInstructionId"));
    id->setFont(theme::font(theme::TextStyle::leadStrong));
    column->addWidget(id);
    column->addWidget(line(QStringLiteral("Pallet Qty: ") + orDash(i.palletQty), QStringLiteral("palletQty")));
    column->addWidget(line(QStringLiteral("Packaging Qty: ") + orDash(i.packagingQty), QStringLiteral("packagingQty")));
    return holder;
}

QLabel *heading(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::subtitle));
    theme::setTextColor(label, theme::navy);
    return label;
}

// Finishes one wait for the dialog's answer, whatever ends the dialog.
class AnswerWait : public QObject
{
    Q_OBJECT
public:
    // Stays false unless the card answers, so a dialog that ends in another way counts as a
    // refusal.
    bool proceed = false;
    // Set by the first ending. One dialog can report its answer, its closing and the card's
    // destruction, and done() must go out once.
    bool finished = false;
Q_SIGNALS:
    void done();
};

} // namespace

// Writes the choice in two places: as the selected pallet instruction, and as the only one inside
// the selected loading instruction. After a choice among three, the controller's instruction
// carries one, so the full list has to be kept elsewhere; the picker card does so in its own copy,
// which is why another entry can still be tapped.
void choosePalletInstruction(const Instruction &chosen)
{
    auto &controller = LoadingInstructionController::to();
    controller.selectedPalletInstruction = chosen;
    const LoadingInstructionDatum &current = controller.selectedLoadingInstruction.value();
    // copyWith builds the new value in full before the assignment replaces the one `current`
    // refers to; `current` should not be relied on for the old content after this line.
    if (current.palletInfo)
        controller.selectedLoadingInstruction = current.copyWith(current.palletInfo->copyWith({chosen}));
}

// Builds the fixed frame (title, close icon, scroll area, "Continue") once; the lists inside it
// are left to redraw(). The vectors are moved in and not changed afterwards, so an index that was
// checked once stays valid for the card's life.
CargoPalletPickerCard::CargoPalletPickerCard(std::vector<CargoAssigned> cargo, std::vector<Instruction> instructions,
                                             QWidget *parent)
    : QWidget(parent)
    , m_cargo(std::move(cargo))
    , m_instructions(std::move(instructions))
{
    setObjectName(QStringLiteral("cargoPalletPicker"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(10);

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Please select cargo and pallet instruction to proceed"));
    title->setObjectName(QStringLiteral("pickerTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::heading));
    title->setWordWrap(true);
    top->addWidget(title, 1);
    auto *close = new TappableBox;
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setFixedSize(32, 32);
    close->setFill(Qt::transparent);
    auto *closeRow = new QHBoxLayout(close);
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addWidget(new GlyphLabel(QStringLiteral("close"), theme::red, 24, close), 0, Qt::AlignCenter);
    close->setOnTap([this] { onClose(); });
    top->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto *rule = new QFrame;
    rule->setObjectName(QStringLiteral("pickerDivider"));
    rule->setFixedHeight(1);
    outer->addWidget(rule);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pickerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pickerContent"));
    // The lists sit on the card's own white.
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(2, 2, 2, 2);
    m_body->setSpacing(10);
    // The content gets its layout before it is handed to the scroll area, as QScrollArea needs it
    // to size the content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *proceed = new QPushButton(QStringLiteral("Continue"));
    proceed->setObjectName(QStringLiteral("pickerContinue"));
    proceed->setFont(theme::font(theme::TextStyle::subtitle));
    proceed->setMinimumHeight(48);
    proceed->setCursor(Qt::PointingHandCursor);
    connect(proceed, &QPushButton::clicked, this, [this] { onContinue(); });
    outer->addWidget(proceed);

    auto &controller = LoadingInstructionController::to();
    // The notifiers are kept as members so that watching ends with the card. Adding one does not
    // call it, hence the explicit redraw() below, which needs m_body to exist already.
    m_cargoWatch = controller.selectedCargo.addNotifier([this] { redraw(); });
    m_instructionWatch = controller.selectedPalletInstruction.addNotifier([this] { redraw(); });
    redraw();
}

// Finds the controller's choice in this card's list by comparing values. Two entries can be equal,
// so the tapped one is tried first: with entries 0 and 2 equal and 2 tapped, the search alone
// would mark 0, while this returns 2. If the controller's choice has since changed to something
// else, the tapped index no longer matches and the search decides.
int CargoPalletPickerCard::pickedCargo() const
{
    const CargoAssigned &chosen = LoadingInstructionController::to().selectedCargo.value();
    if (!chosen.isSelected())
        return -1;
    if (m_tappedCargo >= 0 && m_cargo[std::size_t(m_tappedCargo)] == chosen)
        return m_tappedCargo;
    for (std::size_t i = 0; i < m_cargo.size(); ++i)
        if (m_cargo[i] == chosen)
            return int(i);
    return -1;
}

// Works as pickedCargo() does, with the tapped index first so that the right one of two equal
// instructions is marked.
int CargoPalletPickerCard::pickedInstruction() const
{
    const Instruction &chosen = LoadingInstructionController::to().selectedPalletInstruction.value();
    if (!chosen.isSelected())
        return -1;
    if (m_tappedInstruction >= 0 && m_instructions[std::size_t(m_tappedInstruction)] == chosen)
        return m_tappedInstruction;
    for (std::size_t i = 0; i < m_instructions.size(); ++i)
        if (m_instructions[i] == chosen)
            return int(i);
    return -1;
}

// An index outside the list is ignored, which is what lets pickedCargo() use m_tappedCargo without
// a check against the upper end.
void CargoPalletPickerCard::tapCargo(int index)
{
    if (index < 0 || index >= int(m_cargo.size()))
        return;
    // Set before the controller is written, since that write can run redraw() at once through the
    // notifier, and redraw() reads this index.
    m_tappedCargo = index;
    LoadingInstructionController::to().selectedCargo = m_cargo[std::size_t(index)];
    // Needed besides the notifier: tapping the twin of the chosen entry writes an equal value,
    // which need not notify, yet the mark has to move.
    redraw();
}

// Same order as in tapCargo(): index first, then the controller, then a redraw for the case of an
// equal entry. The write goes through choosePalletInstruction() so that the selected loading
// instruction is narrowed too.
void CargoPalletPickerCard::tapInstruction(int index)
{
    if (index < 0 || index >= int(m_instructions.size()))
        return;
    m_tappedInstruction = index;
    choosePalletInstruction(m_instructions[std::size_t(index)]);
    redraw();
}

// A list that is not asked for counts as chosen, as its single entry was settled before the card
// opened. With both lists asked for and neither chosen, the message reads "Please select: Cargo,
// Pallet Instruction" and the dialog stays open.
void CargoPalletPickerCard::onContinue()
{
    // Only an entry of the lists shown here counts, never a choice left from
    // another instruction.
    const bool cargoChosen = !asksForCargo() || pickedCargo() >= 0;
    const bool instructionChosen = !asksForPalletInstruction() || pickedInstruction() >= 0;
    if (cargoChosen && instructionChosen) {
        answer(true);
        return;
    }
    QStringList missing;
    if (!cargoChosen)
        missing << QStringLiteral("Cargo");
    if (!instructionChosen)
        missing << QStringLiteral("Pallet Instruction");
    OverlayManager::instance().enqueueSnackbar(new Snackbar(Snackbar::Kind::Error, QStringLiteral("Selection Required"),
                                                            QStringLiteral("Please select: ")
                                                                + missing.join(QStringLiteral(", "))));
}

void CargoPalletPickerCard::onClose()
{
    answer(false);
}

// Lets the first answer through and drops later ones, such as a second tap on "Continue" while the
// dialog is closing.
void CargoPalletPickerCard::answer(bool proceed)
{
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT answered(proceed);
}

// Lays `count` cards out two to a row and marks the one at `picked`; -1 matches no card, so
// nothing is marked. `content` is called here and now, while `tap` is kept by each card for later.
void CargoPalletPickerCard::fillGrid(QGridLayout *grid, int count, int picked,
                                     const std::function<QWidget *(int)> &content,
                                     const std::function<void(int)> &tap, const QString &cardName)
{
    grid->setHorizontalSpacing(theme::pickerCardGap);
    grid->setVerticalSpacing(theme::pickerCardGap);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < count; ++i) {
        auto *card = new TappableBox;
        card->setObjectName(cardName);
        card->setProperty("picked", i == picked);
        card->setRadius(10);
        card->setFill(theme::white);
        card->setOutline(theme::cardBorder, 1.0);
        // `tap` is captured by copy, because the reference belongs to the caller's temporary and
        // would dangle once this function returns.
        card->setOnTap([tap, i] { tap(i); });
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(14, 12, 14, 12);
        inner->addWidget(content(i));
        if (i == picked) {
            // The chosen card takes the red border and tint.
            auto *fade = new QVariantAnimation(card);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->setDuration(250);
            connect(fade, &QVariantAnimation::valueChanged, card, [card](const QVariant &v) {
                const qreal t = v.toReal();
                QColor border = theme::pickedCardBorder;
                // The border's opacity runs from 0.3 to 1: halfway, at t = 0.5, it is 0.65.
                border.setAlphaF(0.3 + 0.7 * t);
                QColor tint = theme::pickedCardTint;
                tint.setAlphaF(tint.alphaF() * t);
                QColor fill = theme::white;
                // Mixes the tint into white by hand to get an opaque fill. At t = 0 the result is
                // plain white, and at t = 1 it is the tint at its own full opacity over white.
                card->setFill(QColor::fromRgbF(fill.redF() * (1 - tint.alphaF()) + tint.redF() * tint.alphaF(),
                                               fill.greenF() * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF(),
                                               fill.blueF() * (1 - tint.alphaF()) + tint.blueF() * tint.alphaF()));
                card->setOutline(border, 2.0);
            });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
        // With 3 cards, cards 0 and 1 fill the first row and card 2 sits at row 1, column 0,
        // spanning both columns. With 4 nothing spans.
        const bool lastOfOdd = (count % 2 == 1) && i == count - 1;
        grid->addWidget(card, i / 2, i % 2, 1, lastOfOdd ? 2 : 1);
    }
}

// Throws the lists away and builds them again from the controller's present choices. It leaves the
// frame and the scroll area alone.
void CargoPalletPickerCard::redraw()
{
    if (m_lists) {
        m_lists->hide();
        // Unparenting takes the old lists out of m_body at once, so they hold no room beside the
        // new ones. Deletion waits for the event loop because this may be running inside the tap
        // of one of those cards.
        m_lists->setParent(nullptr);
        m_lists->deleteLater();
    }
    m_lists = new QWidget;
    m_lists->setObjectName(QStringLiteral("pickerLists"));
    auto *column = new QVBoxLayout(m_lists);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (asksForCargo()) {
        column->addWidget(heading(QStringLiteral("Select Cargo:"), QStringLiteral("pickerCargoHeading")));
        auto *grid = new QGridLayout;
        fillGrid(
            grid, int(m_cargo.size()), pickedCargo(),
            [this](int i) { return cargoContent(m_cargo[std::size_t(i)]); }, [this](int i) { tapCargo(i); },
            QStringLiteral("cargoCard"));
        column->addLayout(grid);
    }
    if (asksForPalletInstruction()) {
        column->addWidget(heading(QStringLiteral("Select Pallet Instruction:"), QStringLiteral("pickerInstructionHeading")));
        auto *grid = new QGridLayout;
        fillGrid(
            grid, int(m_instructions.size()), pickedInstruction(),
            [this](int i) { return instructionContent(m_instructions[std::size_t(i)]); },
            [this](int i) { tapInstruction(i); }, QStringLiteral("palletInstructionCard"));
        column->addLayout(grid);
    }
    column->addStretch(1);
    m_body->addWidget(m_lists);
}

// Returns false for no cargo, a failed opening, or a dialog left without "Continue". Missing
// pallet instructions are no obstacle: one cargo entry and no instructions returns true without a
// dialog and leaves the selected pallet instruction as it was. One cargo entry with three
// instructions sets the cargo at once and asks for the instruction only. That cargo choice stays
// written even if the dialog is then closed.
QCoro::Task<bool> selectCargoAndPalletInstruction(std::vector<CargoAssigned> cargoAssignedList,
                                                  std::vector<Instruction> instructions)
{
    if (cargoAssignedList.empty()) {
        showErrorSnackBar(QStringLiteral("No cargo available in loading instruction. Contact admin."));
        co_return false;
    }
    auto &controller = LoadingInstructionController::to();
    // Both sizes are read here, before the vectors are moved into the card.
    const bool asksCargo = cargoAssignedList.size() > 1;
    const bool asksInstruction = instructions.size() > 1;
    if (cargoAssignedList.size() == 1)
        controller.selectedCargo = cargoAssignedList.front();
    if (instructions.size() == 1)
        choosePalletInstruction(instructions.front());
    if (!asksCargo && !asksInstruction)
        co_return true;

    auto *card = new CargoPalletPickerCard(std::move(cargoAssignedList), std::move(instructions));
    QWidget *host = OverlayManager::instance().host();
    // Eight tenths of the host each way: 1000 by 700 gives 800 by 560. Multiplying first keeps the
    // integer division from cutting the factor to 0.
    if (host)
        card->setFixedSize(host->width() * 8 / 10, host->height() * 8 / 10);

    // Deleted later, never inside its own signal: the wait resumes there.
    auto *wait = new AnswerWait;
    QPointer<AnswerWait> handle(wait);
    // The shared ending for every path. The QPointer makes a late call harmless once the wait has
    // been deleted.
    const auto finish = [handle] {
        if (!handle || handle->finished)
            return;
        handle->finished = true;
        Q_EMIT handle->done();
    };
    // QCoro starts listening here, not at the co_await below, so an ending that comes while the
    // dialog is being set up is not missed.
    auto done = qCoro(wait, &AnswerWait::done);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    QObject::connect(card, &CargoPalletPickerCard::answered, wait, [handle, dialog, finish](bool proceed) {
        // Stored before the dialog is closed: closing can emit closed(), which finishes the wait
        // and resumes the coroutine, and that reads `proceed` straight away. The finish() after it
        // then does nothing.
        if (handle)
            handle->proceed = proceed;
        OverlayManager::instance().closeDialog(dialog);
        finish();
    });
    // A dialog closed by anything else (the shell resetting, a sign-out)
    // answers false.
    QObject::connect(card, &QObject::destroyed, wait, finish);
    if (!dialog) {
        wait->deleteLater();
        co_return false;
    }
    QObject::connect(dialog, &OverlayDialog::closed, wait, finish);
    co_await std::move(done);
    const bool proceed = wait->proceed;
    wait->deleteLater();
    co_return proceed;
}

} // namespace yard

#include "cargo_pallet_picker.moc"
