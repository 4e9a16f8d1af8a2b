/*
 * Builds the form that confirms a scan and runs its save. The form keeps only widgets; the switch
 * states, the picture slots and the booking live in m_work, a ScanSubmit owned as a child object.
 * A change goes from a switch or the picture picker into m_work, and refreshOutbound() then shows
 * or hides the seal field and pictures to match. open() wraps the form in a card, opens the dialog
 * and only then hands the form its handle, which the close button and save() use.
 */
#include "widgets/scan_in_out/submit_dialog_widget.h"

#include "controller/current_yard.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/scan_in_out/scan_submit.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/fields/picture_picker_widget.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace yard {


namespace {

// Returns a card without a parent; the layout it is added to places it under the dialog, which
// then owns it. `name` goes to the value label, so each card's value can be found on its own.
QWidget *infoCard(const QString &label, const QString &value, const QString &name)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("scanInfoCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    auto *top = new QLabel(label);
    top->setFont(theme::font(theme::TextStyle::detail));
    top->setObjectName(QStringLiteral("scanInfoLabel"));
    auto *bottom = new QLabel(value);
    bottom->setObjectName(name);
    // The value is shown as it stands, so a text with angle brackets is not taken for rich text.
    bottom->setTextFormat(Qt::PlainText);
    bottom->setFont(theme::font(theme::TextStyle::subtitleStrong));
    column->addWidget(top);
    column->addWidget(bottom);
    return card;
}

QString bagsText(std::optional<int> bags)
{
    // Tests whether there is a total, not its size: a total of 0 shows "0", and only a missing one
    // shows "-".
    return bags ? QString::number(*bags) : QStringLiteral("-");
}

} // namespace

SubmitDialogWidget::SubmitDialogWidget(QString outboundNumberText, QWidget *parent)
    : QWidget(parent)
    , m_work(new ScanSubmit(std::move(outboundNumberText), this))
{
    setObjectName(QStringLiteral("submitScannedData"));
    auto &scan = ScanInOutController::to();
    connect(m_work, &ScanSubmit::slotsChanged, this, [this] { refreshOutbound(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 24);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Submit Scanned Data"));
    title->setObjectName(QStringLiteral("submitScannedDataTitle"));
    title->setFont(theme::font(theme::TextStyle::titleLarge));
    header->addWidget(title);
    header->addStretch();
    auto *close = new QPushButton(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("submitScannedDataClose"));
    close->setFont(theme::iconFont(26));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    // m_dialog is still null while the constructor runs; the lambda reads it at the click, after
    // open() has set it.
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_dialog); });
    header->addWidget(close);
    column->addLayout(header);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("submitDivider"));
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    auto *info = new QHBoxLayout;
    // The three values are read once here, so they show the state at the time the dialog was built
    // and do not follow later scans.
    info->addWidget(infoCard(QStringLiteral("Total Scanned Item"), QString::number(scan.scannedItems.value().size()),
                             QStringLiteral("submitTotalItems")));
    info->addWidget(infoCard(QStringLiteral("Yard Location"), CurrentYard::value(),
                             QStringLiteral("submitYard")));
    info->addWidget(infoCard(QStringLiteral("Total Bags in the transaction"), bagsText(scan.totalBags()),
                             QStringLiteral("submitTotalBags")));
    column->addLayout(info);

    // For a scan-in none of this is built, and the seal field, both switches and the picture
    // picker stay null. The other methods test these pointers for that reason.
    if (!scan.isScanIn.value()) {
        auto *heading = new QLabel(QStringLiteral("Additional Eq Info:"));
        heading->setFont(theme::font(theme::TextStyle::leadStrong));
        column->addWidget(heading);
        auto *switches = new QHBoxLayout;
        switches->addWidget(new QLabel(QStringLiteral("Outbound Loaded")));
        m_loadedSwitch = new ToggleSwitch;
        m_loadedSwitch->setObjectName(QStringLiteral("outboundLoadedSwitch"));
        connect(m_loadedSwitch, &ToggleSwitch::toggled, this, [this](bool on) { setOutboundLoaded(on); });
        switches->addWidget(m_loadedSwitch);
        switches->addSpacing(24);
        // A pallet from storage has no inbound equipment to report empty.
        if (!ScanSubmit::isFromStorage()) {
            switches->addWidget(new QLabel(QStringLiteral("Inbound Empty")));
            m_emptySwitch = new ToggleSwitch;
            m_emptySwitch->setObjectName(QStringLiteral("inboundEmptySwitch"));
            connect(m_emptySwitch, &ToggleSwitch::toggled, this, [this](bool on) { setInboundEmpty(on); });
            switches->addWidget(m_emptySwitch);
        }
        switches->addStretch();
        column->addLayout(switches);
        m_seal = new QLineEdit;
        m_seal->setObjectName(QStringLiteral("scanSealNumbers"));
        m_seal->setPlaceholderText(QStringLiteral("Enter seal numbers (comma separated)"));
        attachSealNumberInput(m_seal);
        m_seal->hide();
        column->addWidget(m_seal);
        m_pictures = new PicturePickerWidget(m_work->pictureSlots(), [this](int index, const QString &, const QString &file) {
            setSlotPicture(index, file);
        });
        column->addWidget(m_pictures);
    }

    auto *commentsLabel = new QLabel(QStringLiteral("Comments (Optional)"));
    commentsLabel->setFont(theme::font(theme::TextStyle::leadStrong));
    column->addWidget(commentsLabel);
    m_comments = new QPlainTextEdit;
    m_comments->setObjectName(QStringLiteral("scanComments"));
    m_comments->setPlaceholderText(QStringLiteral("Enter your comments here"));
    // Room for five lines of text and 16 pixels for the frame and margins: a line spacing of 18
    // gives a height of 106.
    m_comments->setFixedHeight(5 * QFontMetrics(m_comments->font()).lineSpacing() + 16);
    column->addWidget(m_comments);

    m_save = new AnimatedButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("scanSaveButton"));
    m_save->setFixedHeight(50);
    m_save->setAction([this] { return save(); });
    column->addWidget(m_save);
    // Brings the seal field and the pictures in line with the starting state of m_work, as no
    // signal has announced it yet.
    refreshOutbound();
}

QPointer<OverlayDialog> SubmitDialogWidget::open(const QString &outboundNumberText)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("submitScannedDataDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new SubmitDialogWidget(outboundNumberText);
    layout->addWidget(body);
    if (QWidget *host = card->window())
        card->setFixedWidth(std::max(480, int(host->width() * 0.8)));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    // The width is set again now that the dialog has a parent to measure: four fifths of it, but
    // at least 480. A parent 1000 wide gives 800; one 500 wide gives 480, not 400.
    if (handle && handle->parentWidget())
        card->setFixedWidth(std::max(480, int(handle->parentWidget()->width() * 0.8)));
    // The handle exists only once the dialog is open, so it cannot be passed to the constructor.
    body->setDialog(handle);
    return handle;
}

// Reads everything from m_work and changes nothing there, so it can run at any time and more than
// once. With no picture slots the picker is hidden altogether.
void SubmitDialogWidget::refreshOutbound()
{
    if (m_seal)
        m_seal->setVisible(m_work->outboundLoaded());
    if (m_pictures) {
        m_pictures->setSlots(m_work->pictureSlots());
        m_pictures->setVisible(!m_work->pictureSlots().isEmpty());
    }
}

void SubmitDialogWidget::setOutboundLoaded(bool on)
{
    // m_work decides whether the change is taken; if it returns false, the switch, the seal text
    // and the pictures are left alone.
    if (!m_work->setOutboundLoaded(on))
        return;
    // Switching off drops the seal numbers typed so far, except for a storage pallet, whose text
    // is kept while the field is hidden.
    if (!on && m_seal && !ScanSubmit::isStoragePallet())
        m_seal->clear();
    // Serves calls made from code rather than by a tap: the switch is moved to match, and one that
    // already agrees is not set again.
    if (m_loadedSwitch && m_loadedSwitch->isChecked() != on)
        m_loadedSwitch->setChecked(on);
    refreshOutbound();
}

void SubmitDialogWidget::setInboundEmpty(bool on)
{
    if (!m_work->setInboundEmpty(on))
        return;
    if (m_emptySwitch && m_emptySwitch->isChecked() != on)
        m_emptySwitch->setChecked(on);
}

void SubmitDialogWidget::setSlotPicture(int index, const QString &file)
{
    m_work->setSlotPicture(index, file);
}

// The dialog can be closed while the save is awaited, so `self` is tested before any member is
// used again. The result is returned even when the widget is gone; a failed save leaves the dialog
// open.
QCoro::Task<bool> SubmitDialogWidget::save()
{
    QPointer<SubmitDialogWidget> self(this);
    // Read before the await, so that a change of mode during the save cannot alter how the dialog
    // closes.
    const bool scanIn = ScanInOutController::to().isScanIn.value();
    auto saving = m_work->save(m_seal ? m_seal->text() : QString());
    const bool done = co_await std::move(saving);
    if (!done || !self)
        co_return done;
    if (scanIn) {
        OverlayManager::instance().closeDialog(m_dialog);
        co_return true;
    }
    // A done scan-out shows its notices a moment, then goes with them.
    const QPointer<OverlayDialog> dialog = m_dialog;
    // The overlay manager is the timer's context and the handle is captured by value, so the
    // closing still runs if this widget is destroyed during the delay.
    QTimer::singleShot(Timings::current().scanSubmitCloseDelayMs, &OverlayManager::instance(), [dialog] {
        auto &overlays = OverlayManager::instance();
        // Closes the notices one by one. The limit of 32 ends the loop even if a closed snackbar
        // is still reported as the current one.
        for (int guard = 0; guard < 32 && overlays.currentSnackbar(); ++guard)
            overlays.closeSnackbar(overlays.currentSnackbar());
        overlays.closeDialog(dialog);
    });
    co_return true;
}

} // namespace yard
