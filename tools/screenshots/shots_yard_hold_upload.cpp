// The hold of one yard unit and the multi-picture upload of another: the
// hold dialog with reasons chosen, the upload screen of each direction with
// crew and pictures, and its progress dialog while it runs and at each end.

#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/hold_equipment.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard/yard_picture_upload.h"
#include "view/yard/upload_multiple_pictures.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/yard/hold_equipment_dialog.h"
#include "widgets/yard/yard_upload_progress_dialog.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace yard::screenshots {

namespace {

// The same sidebar position as kYardIndex in shots_yard.cpp; if the entries move, both constants
// have to follow.
constexpr int kHoldUploadYardIndex = 2;

// Pictures of a container door in a few colours, written once.
QString holdUploadPicture(int n)
{
    // Static, so the files outlive the call and later shots reuse them; the directory is removed
    // when the program ends.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot-%1.jpg").arg(n));
    if (!QFile::exists(path)) {
        static const QColor tones[] = {QColor(0x3A, 0x6E, 0xA5), QColor(0xA5, 0x4B, 0x3A), QColor(0x4E, 0x8A, 0x4B),
                                       QColor(0x8A, 0x7A, 0x3A)};
        QImage image(480, 360, QImage::Format_RGB32);
        // The colour repeats after four while the file name does not: 1 and 5 give two files of
        // the same tone.
        image.fill(tones[n % 4]);
        QPainter p(&image);
        p.setPen(QPen(tones[n % 4].darker(140), 10));
        // Twelve upright lines at x = 20, 60 and so on to 460, for the ribs of the door.
        for (int x = 20; x < 480; x += 40)
            p.drawLine(x, 0, x, 360);
        // Painting has to end before the image is saved.
        p.end();
        image.save(path, "JPG");
    }
    return path;
}

void holdUploadShowYard()
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    // Set before the tap, so the section opens with the yard already current. No sample inventory
    // is put in here, since the dialog or the upload screen is what the shots are about.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    tap(shell->sidebar()->entryRow(kHoldUploadYardIndex));
    settle(200);
    closeOverlays();
}

void holdUploadReasons()
{
    YardController &yard = YardController::to();
    LoadStage::drop(yard.holdReasonList);
    QList<ConfigCache> reasons;
    // The yard_hold shot toggles two of these by their text, so a name changed here must be
    // changed there as well.
    for (const char *name : {"DAMAGED", "CUSTOMS HOLD", "BAD ORDER", "PAPERWORK", "CUSTOMER REQUEST"})
        reasons.append(ConfigCache{QStringLiteral("HoldReason"), std::nullopt, QString::fromLatin1(name), std::nullopt});
    LoadStage::set(yard.holdReasonList, reasons);
}

UploadMultiplePictures *holdUploadScreen(bool isInbound)
{
    holdUploadShowYard();
    // The crew is kept in the shared controller, not in the screen, so it is set before the screen
    // is pushed and outlives it.
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes", "Marcus Oyelaran"};
    SidebarController::to().pushScreen([isInbound](QWidget *parent) {
        return new UploadMultiplePictures(isInbound, QStringLiteral("u-7"), QStringLiteral("MSCU7012345"), parent);
    });
    settle(300);
    auto *screen = window().findChild<UploadMultiplePictures *>();
    if (!screen)
        return nullptr;
    YardPictureUpload &work = screen->work();
    // Index 0 takes two pictures, so it gets a further slot before the second is set; index 2
    // takes one. That makes three in all, the total that holdUploadProgress() shows.
    work.addPictureSlot(0);
    work.setPicture(0, 0, holdUploadPicture(0));
    work.setPicture(0, 1, holdUploadPicture(1));
    work.setPicture(2, 0, holdUploadPicture(2));
    settle(600); // the tiles decode on a worker
    return screen;
}

// The progress dialog over the upload screen, in the state `set` leaves.
void holdUploadProgress(const std::function<void(YardUploadProgress &)> &set)
{
    // No upload runs: the dialog reads a state written by hand. The total goes in first and `set`
    // after it, both before the dialog is created, so it opens in its final state.
    UploadMultiplePictures *screen = holdUploadScreen(true);
    if (!screen)
        return;
    YardPictureUpload &work = screen->work();
    work.progress.total = 3;
    set(work.progress);
    (new YardUploadProgressDialog(work, [] {}))->open();
    settle(400);
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("yard_hold"),
     [] {
         holdUploadShowYard();
         // The order matters: the dialog opens, the error popups go, the reasons are put in, and
         // only then are two of them toggled.
         holdEquipmentDialog(QStringLiteral("u-7"), QStringLiteral("MSCU7012345"));
         settle(200);
         for (const auto &dialog : OverlayManager::instance().openDialogs())
             if (dialog && dialog->card() && dialog->card()->objectName() == QLatin1String("errorPopup"))
                 OverlayManager::instance().closeDialog(dialog);
         holdUploadReasons();
         if (auto *dialog = window().findChild<HoldEquipmentDialog *>()) {
             dialog->hold().toggle(QStringLiteral("CUSTOMS HOLD"));
             dialog->hold().toggle(QStringLiteral("DAMAGED"));
         }
         settle(300);
     }},
    {QStringLiteral("yard_upload_inbound"), [] { holdUploadScreen(true); }},
    {QStringLiteral("yard_upload_outbound"),
     [] {
         holdUploadScreen(false);
         // Empties the crew that holdUploadScreen() chose, after the screen is up, and gives the
         // change time to show.
         InspectionController::to().selectedEmployees = QStringList();
         settle(200);
     }},
    {QStringLiteral("yard_upload_progress"),
     [] {
         // Two of three with `completed` untouched is the running state. The two end states below
         // share current = 3 and completed = true and differ only in `success`.
         holdUploadProgress([](YardUploadProgress &p) {
             p.current = 2;
             p.currentText = QStringLiteral("LOADED INBOUND EQUIPMENT");
         });
     }},
    {QStringLiteral("yard_upload_complete"),
     [] {
         holdUploadProgress([](YardUploadProgress &p) {
             p.current = 3;
             p.success = true;
             p.completed = true;
         });
     }},
    {QStringLiteral("yard_upload_failed"),
     [] {
         holdUploadProgress([](YardUploadProgress &p) {
             p.current = 3;
             p.success = false;
             p.completed = true;
         });
     }},
});

} // namespace

} // namespace yard::screenshots
