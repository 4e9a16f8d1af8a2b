/*
 * Shows the outbound containers as cards and runs what a tap on a card or its buttons sets off.
 * The controller holds the containers, the search text and the selection; the page reads them
 * there and keeps no second copy. A tap arrives from the panel, is turned into a container by the
 * model, and then leads to a snack bar, a dialog, the picture viewer or the start of a
 * transaction. That start is a coroutine: it stores the selection, waits for the acknowledgement
 * dialog and only then calls the page's callback. The remove dialog works on its own, launching
 * the unassign from its button and reloading the booking on success.
 */
#include "widgets/transload/transload_containers_view.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"
#include "widgets/transload/container_cards.h"
#include "widgets/transload/modify_container_dialog.h"
#include "widgets/transload/requirement_tabs.h"
#include "widgets/overlays/popups.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

#include <qcoro/qcorosignal.h>

namespace yard {

namespace {

constexpr int kContainerPlaceholderCards = 21;

// Null while no window of the application is active, for instance when another program has the
// focus, so callers must check it.
QWidget *windowOrNull()
{
    return QApplication::activeWindow();
}

// The 1280 fallback keeps the dialog arithmetic usable without an active window: the remove dialog
// then gets 1280 / 2 = 640, and the information dialog 832 raised to its floor of 840. The width
// is read once, while a dialog is built, so a later resize does not change that dialog.
int windowWidth()
{
    QWidget *w = windowOrNull();
    return w ? w->width() : 1280;
}

// Works like windowWidth(), with 800 as the fallback; it caps the scrolling part of the
// information dialog.
int windowHeight()
{
    QWidget *w = windowOrNull();
    return w ? w->height() : 800;
}

// The line is created without a parent and belongs to the card only once it is added to the card's
// layout, so a caller must always add it.
QFrame *containersDivider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("cardDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

} // namespace

// The state rule and the refresh handler keep a reference to the controller, so it has to outlive
// the panel. restart() comes last because it redraws through m_panel and should find the views,
// the rule and the delegate in place.
CardViewTransloadContainers::CardViewTransloadContainers(PictureThumbnails *thumbnails,
                                                         std::function<void()> onStartTransaction, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_onStartTransaction(std::move(onStartTransaction))
{
    setObjectName(QStringLiteral("containerPage"));
    auto &c = InboundTransloadController::to();
    m_model = new ContainerCardModel(kContainerPlaceholderCards, this);
    m_panel = new ListPanel(&c.outboundEquipment, m_model, ListPanel::Layout::InPlace, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel);

    // A failed load: why (the panel's failure view, which a pull tries
    // again). The server sent no container: the animation; nothing held
    // otherwise (not loaded): a line of text.
    auto *none = new QLabel(QStringLiteral("No outbound equipment found"));
    none->setObjectName(QStringLiteral("containersNone"));
    none->setAlignment(Qt::AlignCenter);
    m_panel->setStateView(QStringLiteral("empty"), new NoDataAnimation);
    m_panel->setStateView(QStringLiteral("none"), none);
    // The order of the tests decides what is seen. A failure counts only when nothing is held: if
    // a reload fails with five containers still there, the first test is skipped and, unless the
    // empty flag is set, the cards stay. While a load is running neither "failed" nor "empty" can
    // win, so "loading" shows even over containers already held.
    m_panel->setStateRule([&c] {
        if (!c.outboundEquipment.isBusy() && !c.outboundEquipment.failure().isEmpty()
            && c.outboundEquipment.value().data.empty())
            return QStringLiteral("failed");
        if (c.isOutboundEquipmentEmpty.value() && !c.outboundEquipment.isBusy())
            return QStringLiteral("empty");
        if (c.outboundEquipment.isBusy())
            return QStringLiteral("loading");
        if (c.outboundEquipment.value().data.empty())
            return QStringLiteral("none");
        return QStringLiteral("cards");
    });
    // Pulling down loads the containers again.
    m_panel->setOnRefresh([&c] { return c.getOutBoundEquipment(); });

    m_grid = m_panel->view();
    m_grid->setObjectName(QStringLiteral("containerGrid"));
    m_grid->setCardDelegate(new ContainerCardDelegate(m_grid));
    // Wide enough for a whole container number beside four buttons and for
    // the status and shipping line in full: two columns on a small screen.
    m_grid->setMinimumCardWidth(360, 8);
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &part) { tap(row, part); });

    restart();
}

// The load is launched, not awaited, so the selection is reset and the panel redrawn without
// waiting for its result. The search text is cleared before the load is started.
void CardViewTransloadContainers::restart()
{
    // An empty search, the containers reloaded, nothing selected.
    InboundTransloadController &c = InboundTransloadController::to();
    c.outboundEquipmentSearchField = QString();
    launch(c.getOutBoundEquipment(), QStringLiteral("assigned containers"));
    // No selection is expressed by a special datum rather than by an empty optional, so code that
    // reads the selection always gets a value.
    c.selectedOutboundEquipment = InboundTransloadController::noOutboundEquipment();
    m_panel->redraw();
}

QString CardViewTransloadContainers::state() const
{
    return m_panel->state();
}

// Maps a part name to its action. A row for which the model has no container is ignored.
void CardViewTransloadContainers::tap(int row, const QString &part)
{
    const OutboundEquipementDatum *found = m_model->containerAt(row);
    if (!found)
        return;
    // Copied out of the model, so nothing below depends on the pointer staying valid if the rows
    // are replaced while a dialog or coroutine is at work.
    const OutboundEquipementDatum container = *found;
    if (part == QLatin1String("warning")) {
        showWarningSnackBar(QStringLiteral("You have pending inspection and photo upload. Please complete the "
                                        "inspection and photo upload first."));
    } else if (part == QLatin1String("edit")) {
        adjustContainer(container, /*refreshTransloadContainers=*/true);
    } else if (part == QLatin1String("pictures")) {
        showPictures(container);
    } else if (part == QLatin1String("remove")) {
        // One unassign at a time per card: no second confirmation while
        // the first one's call is out.
        if (!InboundTransloadController::to().isUnassigning(container.equipmentId.value_or(QString())))
            removeEquipement(container);
    } else {
        // Any part not named above ends here, "card" included, so a new button needs its own
        // branch before this one or it will start a transaction.
        launch(startTransaction(container), QStringLiteral("container tap"));
    }
}

// Collects the pictures that have a path and warns instead of opening an empty viewer, both when
// the list is empty and when none of its entries has a path.
void CardViewTransloadContainers::showPictures(const OutboundEquipementDatum &container)
{
    if (container.pictures.empty()) {
        showWarningSnackBar(QStringLiteral("No pictures available"));
        return;
    }
    ZoomableImageWithCaptionsProvider provider;
    for (const auto &picture : container.pictures) {
        const QString path = picture.picturePath.value_or(QString());
        if (path.isEmpty())
            continue;
        // Path and caption are appended together, after the skip, so index i means the same
        // picture in both lists. With three pictures, the second without a path, both lists end up
        // with two entries; a missing type gives an empty caption, not a shorter list.
        provider.imageUrls << path;
        provider.captions << picture.pictureType.value_or(QString());
    }
    if (provider.imageUrls.isEmpty()) {
        showWarningSnackBar(QStringLiteral("No pictures available"));
        return;
    }
    openZoomableImageViewer(std::move(provider));
}

// Checks run from the widest to the narrowest: the instruction's pending actions, the container's
// own, then the acknowledgement. The container is taken by value because the coroutine outlives
// the tap that launched it.
QCoro::Task<void> CardViewTransloadContainers::startTransaction(OutboundEquipementDatum container)
{
    // The page can be destroyed while the dialog is open; this pointer then turns null, and it
    // must be tested after the wait before any member is used.
    QPointer<CardViewTransloadContainers> self(this);
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    if (!instruction.actionsRequired.empty()) {
        showErrorSnackBar(QStringLiteral("You have pending inspection and photo upload for the loading instruction. "
                                      "Please complete the inspection and photo upload first."));
        co_return;
    }
    auto &c = InboundTransloadController::to();
    c.isIntoWarehouse = false;
    // Set before the remaining checks because the callback relies on it. It is not undone, so the
    // container stays selected when the operator backs out of the dialog.
    c.selectedOutboundEquipment = container;
    if (!container.actionsRequired.empty()) {
        // Hands over to the pending inspections of this container and ends here, without calling
        // m_onStartTransaction.
        completeAllPendingInspection(false, PendingInspectionTarget{std::nullopt, container});
        co_return;
    }
    const bool proceed = co_await confirmPackagingIfRequired(m_thumbnails);
    if (!self || !proceed)
        co_return;
    // Cleared just before the transaction opens, so employees chosen earlier are not carried into
    // it.
    InspectionController::to().selectedEmployees = QStringList();
    if (m_onStartTransaction)
        m_onStartTransaction();
}

// Opens the dialog whatever the flags say: with no requirement set it has no sections, but the
// acknowledgement is still asked for. The answer travels from the button's handler to the waiting
// coroutine through a shared flag.
QCoro::Task<bool> confirmPackagingIfRequired(PictureThumbnails *thumbnails)
{
    const LoadingInstructionDatum d = LoadingInstructionController::to().selectedLoadingInstruction.value();
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("transloadInformationDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    // Its requirement rows take about 840 px: a small window gives it that
    // much rather than a share of its width that cuts them.
    card->setFixedWidth(std::min(std::max(int(windowWidth() * 0.65), 840), windowWidth() - 80));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Transload Information"), card);
    title->setObjectName(QStringLiteral("transloadInformationTitle"));
    QFont titleFont = theme::font(theme::TextStyle::title);
    titleFont.setUnderline(true);
    title->setFont(titleFont);
    theme::setTextColor(title, theme::accentRed);
    top->addWidget(title);
    top->addStretch(1);
    auto *close = new CloseButtonOnDialog(card);
    close->setObjectName(QStringLiteral("transloadInformationClose"));
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(containersDivider());

    auto *sections = new QWidget;
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(10);
    // Each row points into d, the local copy of the instruction, and so is valid only as long as
    // d. The title is the heading on screen, while the tab is the key given to the content widget;
    // they differ for some rows, such as "Tagging" and "Tag", and cannot be swapped.
    const struct
    {
        const std::optional<bool> *flag;
        const char *title;
        const char *icon;
        const char *tab;
    } requirements[] = {
        {&d.palletRequired, "Pallet", "palette", "Pallet"},
        {&d.tagRequired, "Tagging", "sell", "Tag"},
        {&d.qualityAssuranceRequired, "Quality Assurance", "verified", "QA"},
        {&d.additionalServiceRequired, "Additional Services", "miscellaneous_services", "Add. Service"},
        {&d.dunnageServiceRequired, "Dunnage", "inventory_2", "Dunnage"},
        {&d.packagingRequired, "Packaging", "archive", "Packaging"},
    };
    for (const auto &r : requirements) {
        // An unset flag counts as not required. With pallet true, tag unset and packaging true,
        // two sections appear, Pallet and then Packaging, in table order.
        if (!r.flag->value_or(false))
            continue;
        auto *head = new QHBoxLayout;
        head->addWidget(new GlyphLabel(QString::fromLatin1(r.icon), theme::navy, 16, sections));
        auto *label = new QLabel(QString::fromLatin1(r.title), sections);
        label->setObjectName(QStringLiteral("transloadInformationSection"));
        label->setFont(theme::font(theme::TextStyle::bodyStrong));
        head->addWidget(label);
        head->addStretch(1);
        sectionColumn->addLayout(head);
        auto *box = new QFrame(sections);
        box->setObjectName(QStringLiteral("transloadInformationBox"));
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(4, 4, 4, 4);
        boxColumn->addWidget(new ConditionalTabContentWidgetInbound(QString::fromLatin1(r.tab), thumbnails, box));
        sectionColumn->addWidget(box);
    }
    sectionColumn->addStretch(1);
    auto *scroll = new FitScrollArea(sections);
    // Only the sections scroll, so the checkbox and the button below stay in view. A window 800
    // high allows them 408.
    scroll->setMaximumHeight(int(windowHeight() * 0.51));
    column->addWidget(scroll);
    column->addWidget(containersDivider());
    auto *acknowledge = new QCheckBox(QStringLiteral("I acknowledge the requirements and agree to proceed."), card);
    acknowledge->setObjectName(QStringLiteral("transloadInformationAcknowledge"));
    column->addWidget(acknowledge);
    auto *proceed = new QPushButton(QStringLiteral("Proceed to Transload"), card);
    proceed->setObjectName(QStringLiteral("proceedToTransload"));
    proceed->setFixedHeight(44);
    column->addWidget(proceed);

    // Starts as false and turns true only through "Proceed to Transload" with the box ticked, so
    // every other way of closing counts as a refusal. It is shared because the handler and the
    // coroutine each need it for as long as they live.
    auto result = std::make_shared<bool>(false);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    // Without a dialog there would be no closed signal to wait for, so this counts as not
    // proceeding.
    if (!handle)
        co_return false;
    QObject::connect(proceed, &QPushButton::clicked, card, [handle, acknowledge, result] {
        if (!acknowledge->isChecked()) {
            showWarningSnackBar(QStringLiteral("Please acknowledge to proceed."));
            return;
        }
        *result = true;
        // The flag is written before the close, since closing is what lets the coroutine go on and
        // read it.
        OverlayManager::instance().closeDialog(handle);
    });
    // After this wait only the shared flag is read; the card and its widgets may already be gone.
    co_await qCoro(handle.data(), &OverlayDialog::closed);
    co_return *result;
}

// Returns as soon as the dialog is open; the unassign happens later, from the handler of the
// "Remove" button. Unlike the information dialog, this one may be dismissed by a tap outside it.
QPointer<OverlayDialog> removeEquipement(OutboundEquipementDatum equipment)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("removeEquipmentDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(std::max(420, windowWidth() / 2));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto *text = new QLabel(QStringLiteral("You are about to remove the following equipment!!!"), card);
    text->setObjectName(QStringLiteral("removeEquipmentText"));
    text->setFont(theme::font(theme::TextStyle::subtitleStrong));
    column->addWidget(text);
    column->addWidget(containersDivider());
    auto *chips = new QHBoxLayout;
    const std::pair<const char *, QString> values[] = {
        {"Equipement Number", equipment.equipmentNumber.value_or(QString())},
        {"Yard", equipment.lastLocation.value_or(QString())},
        {"Status", equipment.equipmentStatus.value_or(QString())},
    };
    for (const auto &[label, value] : values) {
        auto *chip = new QLabel(QString::fromLatin1(label) + QStringLiteral(": ") + value, card);
        chip->setObjectName(QStringLiteral("removeEquipmentChip"));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("Go back"), card);
    back->setObjectName(QStringLiteral("removeEquipmentBack"));
    auto *remove = new QPushButton(QStringLiteral("Remove"), card);
    remove->setObjectName(QStringLiteral("removeEquipmentConfirm"));
    buttons->addWidget(back);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    QObject::connect(back, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    const QString id = equipment.equipmentId.value_or(QString());
    // The dialog can be dismissed while the call is out, taking the button with it, so the
    // coroutine needs a pointer that turns null.
    QPointer<QPushButton> removeButton(remove);
    QObject::connect(remove, &QPushButton::clicked, card, [handle, id, removeButton] {
        // Taps while the unassign is out send nothing more.
        removeButton->setEnabled(false);
        // The lambda captures nothing and takes its values as parameters on purpose: parameters
        // are copied into the coroutine's frame, whereas captures would live in the temporary
        // lambda, which is gone once this statement ends.
        launch(
            [](QPointer<OverlayDialog> dialog, QString equipmentId, QPointer<QPushButton> button) -> QCoro::Task<void> {
                auto call = InboundTransloadController::to().removeAssignedContainers(equipmentId);
                // There are three outcomes: no value means the call failed, false closes the
                // dialog without a message, and true also reports success and reloads the booking.
                const std::optional<bool> done = co_await std::move(call);
                // Enabled again whatever the outcome, so that after a failure the operator can
                // retry from the dialog that is still open.
                if (button)
                    button->setEnabled(true);
                if (!done)
                    co_return; // the call failed: the confirmation stays open
                OverlayManager::instance().closeDialog(dialog);
                if (*done) {
                    showSuccessSnackbar(QStringLiteral("Successfully unassigned"));
                    launch(LoadingInstructionController::to().refreshSelectedBooking(),
                           QStringLiteral("booking after an unassign"));
                }
            }(handle, id, removeButton),
            QStringLiteral("remove container"));
    });
    return handle;
}

} // namespace yard
