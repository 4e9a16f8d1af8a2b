/*
 * Runs the page on which pictures of one unit are picked and uploaded. YardPictureUpload holds the
 * slots and does the upload; the page watches its filled-slot count for the save button and the
 * inspection controller's employee list for the crew chips. A save goes through checkSave(), opens
 * the progress dialog and then awaits upload(). The dialog and a snackbar shown during the upload
 * are remembered, so that closeProgress() can close both.
 */
#include "view/yard/upload_multiple_pictures.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_picture_upload.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"
#include "widgets/yard/picture_type_card.h"
#include "widgets/yard/yard_upload_progress_dialog.h"

#include <QLabel>
#include <QLinearGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

UploadMultiplePictures::UploadMultiplePictures(bool isInbound, QString equipmentId, QString equipmentNumber,
                                               QWidget *parent)
    : QWidget(parent)
    , m_work(new YardPictureUpload(isInbound, std::move(equipmentId), std::move(equipmentNumber), this))
{
    setObjectName(QStringLiteral("uploadMultiplePictures"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(8);
    auto *bar = new CustomizedAppBar(isInbound ? QStringLiteral("Inbound Pictures") : QStringLiteral("Outbound Pictures"),
                                     {}, true, {}, content);
    bar->setObjectName(QStringLiteral("uploadPicturesAppBar"));
    page->addWidget(bar);

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("uploadPicturesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll->viewport());
    body->setObjectName(QStringLiteral("uploadPicturesBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(14);

    // The crew who took the pictures.
    auto *crewBox = new TappableBox(body);
    crewBox->setObjectName(QStringLiteral("uploadCrewCard"));
    crewBox->setFill(theme::white);
    crewBox->setOutline(theme::cardBorder, 1);
    crewBox->setRadius(12);
    m_crew = crewBox;
    auto *crewColumn = new QVBoxLayout(crewBox);
    crewColumn->setContentsMargins(16, 14, 16, 14);
    crewColumn->setSpacing(10);
    crewColumn->addWidget(theme::textLabel(QStringLiteral("Employee(s) Who Took the Pictures"),
                                           theme::TextStyle::leadStrong, theme::textNearBlack,
                                           QStringLiteral("uploadCrewHeading"), crewBox));
    m_crewChips = new QWidget(crewBox);
    // rebuildCrew() casts this widget's layout to FlowLayout without a check, so the type must
    // stay the same in both places.
    new FlowLayout(m_crewChips, 8, 8);
    crewColumn->addWidget(m_crewChips);
    column->addWidget(crewBox);
    m_watches.push_back(InspectionController::to().selectedEmployees.addNotifier([this] { rebuildCrew(); }));
    // The notifier runs on later changes only, so the first set of chips is made by hand.
    rebuildCrew();

    for (int type = 0; type < int(m_work->pictureTypes.size()); ++type) {
        auto *card = new PictureTypeCard(*m_work, type, body);
        m_cards << card;
        column->addWidget(card);
    }
    column->addStretch(1);

    // QScrollArea wants the widget's layout in place before the widget is set.
    scroll->setWidget(body);
    page->addWidget(scroll, 1);

    auto *footer = new QWidget(content);
    m_footer = new QVBoxLayout(footer);
    m_footer->setContentsMargins(16, 0, 16, 12);
    page->addWidget(footer);
    m_watches.push_back(m_work->filledSlots.addNotifier([this] { updateSave(); }));
    updateSave();

    // A snackbar counts as the upload's own only if m_progress is set when it appears; others are
    // not recorded.
    connect(&OverlayManager::instance(), &OverlayManager::snackbarShown, this, [this](Snackbar *shown) {
        if (m_progress)
            m_snackbar = shown;
    });
}

UploadMultiplePictures::~UploadMultiplePictures()
{
    // The dialog was given *m_work, a child of this page, so it is closed while that object still
    // exists.
    if (m_progress)
        OverlayManager::instance().closeDialog(m_progress->handle());
}

void UploadMultiplePictures::rebuildCrew()
{
    auto *flow = static_cast<FlowLayout *>(m_crewChips->layout());
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Deletion waits for the event loop, in case a handler of the old chip is still
            // running; hiding takes it off the screen at once.
            old->hide();
            old->deleteLater();
        }
        // A layout item does not own its widget, so the two are freed separately.
        delete item;
    }
    const QStringList names = InspectionController::to().selectedEmployees.value();
    if (names.isEmpty()) {
        auto *prompt = new TappableBox(m_crewChips);
        prompt->setObjectName(QStringLiteral("uploadNoCrew"));
        prompt->setCursor(Qt::PointingHandCursor);
        auto *row = new QVBoxLayout(prompt);
        row->setContentsMargins(0, 4, 0, 4);
        row->addWidget(theme::textLabel(QStringLiteral("No employee selected. Click to select."),
                                        theme::TextStyle::bodyStrong, theme::accentRed,
                                        QStringLiteral("uploadNoCrewText"), prompt));
        prompt->setOnTap([] { selectEmployee(); });
        flow->addWidget(prompt);
        return;
    }
    for (const QString &name : names) {
        auto *chip = new EmployeeChip(name, true, m_crewChips);
        chip->setOnTap([] { selectEmployee(); });
        flow->addWidget(chip);
    }
}

void UploadMultiplePictures::updateSave()
{
    const int filled = m_work->filledSlots.value();
    const QString label = filled > 0 ? QStringLiteral("Save All Pictures (") + QString::number(filled) + QLatin1Char(')')
                                     : QStringLiteral("Select Picture to Save");
    // The colours depend only on whether the count is above zero, as the wording does, so an equal
    // label means an equal look.
    if (m_save && m_save->label() == label)
        return;
    // The label is the button's own: a new one takes the old one's place
    // once it is idle again (an upload that ends settles its face first).
    if (m_save && m_save->state() != AnimatedButton::State::Idle)
        return;
    auto *button = new AnimatedButton(label);
    button->setObjectName(QStringLiteral("uploadPicturesSave"));
    button->setFixedHeight(50);
    // In object mode the coordinates run from 0 to 1 across the button, so the gradient fits
    // whatever width it gets.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, filled > 0 ? theme::buttonSuccess : theme::actionGreyLight);
    gradient.setColorAt(1, filled > 0 ? theme::success : theme::actionGrey);
    button->setGradient(gradient);
    button->setBorderRadius(10);
    button->setTextColor(theme::white);
    button->setAction([this] { return save(); });
    // Picks up a count that changed while the button was busy, when updateSave() left it as it
    // was.
    connect(button, &AnimatedButton::stateChanged, this, [this](AnimatedButton::State state) {
        if (state == AnimatedButton::State::Idle)
            updateSave();
    });
    if (m_save) {
        m_footer->replaceWidget(m_save, button);
        m_save->hide();
        // This can run inside the old button's own stateChanged signal, so deleting it at once
        // would destroy the sender while it is still emitting.
        m_save->deleteLater();
    } else {
        m_footer->addWidget(button);
    }
    m_save = button;
}

QCoro::Task<bool> UploadMultiplePictures::save()
{
    // Turns null when the page is deleted, so the dialog's callback does nothing if it comes
    // later.
    QPointer<UploadMultiplePictures> self(this);
    switch (m_work->checkSave()) {
    case YardPictureUpload::SaveCheck::NoCrew:
        co_return false;
    case YardPictureUpload::SaveCheck::NoPicture:
        // Nothing to send: a snackbar of an earlier upload goes, if any.
        OverlayManager::instance().closeSnackbar(m_snackbar);
        co_return false;
    case YardPictureUpload::SaveCheck::Ready:
        break;
    }
    // Forgets an earlier upload's snackbar without closing it, so that closeProgress() acts only
    // on one from this upload.
    m_snackbar.clear();
    m_progress = new YardUploadProgressDialog(*m_work, [self] {
        if (self)
            self->closeProgress();
    });
    m_progress->open();
    // A QCoro task starts as soon as it is created, so the dialog is open and m_progress set
    // before upload() can show a snackbar.
    auto upload = m_work->upload();
    const bool ok = co_await std::move(upload);
    co_return ok;
}

void UploadMultiplePictures::closeProgress()
{
    OverlayManager::instance().closeSnackbar(m_snackbar);
    if (m_progress)
        OverlayManager::instance().closeDialog(m_progress->handle());
}

bool openUploadMultiplePictures(bool isInbound, QString equipmentId, QString equipmentNumber)
{
    // Pictures of a unit without an id would belong to nothing.
    if (equipmentId.trimmed().isEmpty()) {
        // An id made up of blanks only is refused as well.
        showErrorSnackBar(QString::fromLatin1(YardPictureUpload::kNoIdText));
        return false;
    }
    // The values are copied into the lambda, so it does not depend on this function's arguments
    // when it builds the screen.
    SidebarController::to().pushScreen([isInbound, equipmentId, equipmentNumber](QWidget *parent) {
        return new UploadMultiplePictures(isInbound, equipmentId, equipmentNumber, parent);
    });
    return true;
}

} // namespace yard
