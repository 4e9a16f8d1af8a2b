// The inspection dialogs, the single photo upload and the crew selection.
#include "controller/load_stage.h"
#include "shots.h"

#include "config/local_storage.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "model/profile/user.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/equipment_check/resin_check_dialog.h"
#include "widgets/equipment_check/single_check_dialog.h"
#include "widgets/equipment_check/single_photo_dialog.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

namespace yard::screenshots {

namespace {

// Common start of the shots here: a signed-in user on the home screen with no dialogs open.
void showHome()
{
    User user;
    user.firstName = QStringLiteral("Dana");
    user.lastName = QStringLiteral("Reyes");
    // Awaited before the route is shown, so the home screen finds the user already stored.
    awaitTask(LocalStorage::saveUserInfo(user));
    showRoute("/home");
    // Without a server the home screen's own loads end in error dialogs;
    // they are not what these pictures show.
    settle(400);
    // This closes every open dialog, so a shot must open its own after showHome() has returned.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        OverlayManager::instance().closeDialog(dialog);
    settle(300);
}

// Makes one crew entry; the user id follows from the number, so 1042 gives u-1042.
CrewModel member(qint64 id, const QString &fullName, const QString &alias = QString())
{
    CrewModel crew;
    crew.profileId = JsonNumber::whole(id);
    crew.userId = QStringLiteral("u-%1").arg(id);
    crew.fullName = fullName;
    // Without an alias the field is left untouched instead of being set to an empty string.
    if (!alias.isEmpty())
        crew.aliasName = alias;
    crew.workType = QStringLiteral("crew");
    return crew;
}

// The EASTPIER morning crew, as a crew fetch would leave it.
void seedCrew(const QStringList &selected)
{
    // The controller is shared by all these shots, so the crew, both name lists and the selection
    // are written afresh each time and nothing chosen earlier shows through.
    InspectionController &c = InspectionController::to();
    const QList<CrewModel> crew{member(1042, QStringLiteral("Dana Reyes")),
                                member(1107, QStringLiteral("Marcus Oyelaran"), QStringLiteral("Mo")),
                                member(1113, QStringLiteral("Priya Natarajan")),
                                member(1121, QStringLiteral("Tomasz Wielgosz"), QStringLiteral("Tom")),
                                member(1128, QStringLiteral("Lucía Ferreira")),
                                member(1140, QStringLiteral("Hannah Kowalczyk")),
                                member(1152, QStringLiteral("Samuel Adeyemi"), QStringLiteral("Sam"))};
    LoadStage::set(c.crewList, crew);
    QStringList names;
    for (const CrewModel &m : crew)
        names << m.displayName();
    c.allEmployeeNames = names;
    // The full list and the one offered for choosing start out equal, as if no search had been
    // typed.
    c.availableEmployees = names;
    // Needed because the loading shot leaves the crew list busy on the shared controller.
    LoadStage::setBusy(c.crewList, false);
    c.noEmployeeFound = false;
    // Taken as given, without a check against the crew. The shots write a member with an alias as
    // full name, dash, alias, and the others as the plain name.
    c.selectedEmployees = selected;
}

// A photo-like picture of a container's closed doors: corrugated steel,
// locking bars and a seal.
QString doorPicture()
{
    // The name is fixed, so each call overwrites the same temporary file instead of adding
    // another.
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("yard-shots-container-door.jpg"));
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1000);
    sky.setColorAt(0, QColor(0x9C, 0xB8, 0xCF));
    sky.setColorAt(1, QColor(0x6F, 0x7C, 0x86));
    p.fillRect(image.rect(), sky);
    const QRect body(160, 90, 1280, 860);
    p.fillRect(body, QColor(0x2E, 0x5E, 0x8C));
    // Each rib is 26 pixels wide and shades from dark to light and back, which makes the flat fill
    // look corrugated.
    for (int x = body.left(); x < body.right(); x += 26) {
        QLinearGradient rib(x, 0, x + 26, 0);
        rib.setColorAt(0, QColor(0x27, 0x52, 0x7B));
        rib.setColorAt(0.5, QColor(0x3A, 0x70, 0xA3));
        rib.setColorAt(1, QColor(0x24, 0x4C, 0x72));
        p.fillRect(QRect(x, body.top(), 26, body.height()), rib);
    }
    p.setPen(QPen(QColor(0x1B, 0x3A, 0x57), 8));
    // The seam and the frame come after the ribs, which would otherwise cover them.
    p.drawLine(body.center().x(), body.top(), body.center().x(), body.bottom());
    p.drawRect(body);
    p.setPen(Qt::NoPen);
    // The seam lies at x = 799, so two bars fall on each door.
    for (int x : {380, 560, 1040, 1220}) {
        p.setBrush(QColor(0xB8, 0xBE, 0xC4));
        p.drawRect(x, body.top() + 20, 16, body.height() - 40);
        p.setBrush(QColor(0x8A, 0x90, 0x96));
        // The handle is centred on its 16 pixel bar: 14 + 16 + 14 = 44 wide.
        p.drawRect(x - 14, body.center().y() - 30, 44, 60);
    }
    p.setBrush(QColor(0xF2, 0xC2, 0x1B));
    // Hangs on the second bar, which spans x = 560 to 576. Its centre is 60 below the middle and
    // its radius 18, so it clears the handle, which ends 30 below.
    p.drawEllipse(QPoint(575, body.center().y() + 60), 18, 18);
    p.setPen(QColor(0xF4, 0xF4, 0xF4));
    QFont font(QStringLiteral("DejaVu Sans"), 46, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(900, body.top() + 60, 500, 80), Qt::AlignLeft, QStringLiteral("TGHU 123456 7"));
    font.setPointSize(26);
    p.setFont(font);
    p.drawText(QRect(900, body.top() + 150, 500, 60), Qt::AlignLeft, QStringLiteral("45G1"));
    // Painting is ended before saving, so that the painter has let go of the image when it is
    // written.
    p.end();
    image.save(path, "JPG", 90);
    return path;
}

// Opens the crew selection at 80 percent of the window's width; a window 1280 wide gives 1024.
void openCrewDialog(bool single)
{
    auto *dialog = new EmployeeSelectionDialog(single);
    dialog->setFixedWidth(int(window().width() * 0.8));
    // The handle exists only once the dialog has been opened, so it is passed back to the dialog
    // afterwards.
    dialog->setHandle(OverlayManager::instance().openDialog(dialog, true));
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {"check_single_inspection", [] {
         showHome();
         LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
         seedCrew({QStringLiteral("Marcus Oyelaran - Mo"), QStringLiteral("Priya Natarajan")});
         InspectionController &c = InspectionController::to();
         // Set before the dialog opens. Both single inspection shots set this flag themselves,
         // because the shared controller keeps the value of the last one.
         c.generalCondition = false;
         doInspectionSingle(QStringLiteral("eq-77"), QStringLiteral("TGHU1234567"),
                            QStringLiteral("LOADED INBOUND EQUIPMENT"));
         // The answers are written straight to the controller once the inspection has been
         // started, not typed into the dialog's widgets.
         c.sealNumbersField.setText(QStringLiteral("EP40218, EP40219"));
         c.commentField.setText(QStringLiteral("Doors closed and latched; both seals intact. Light rust on the left "
                                               "locking bar."));
         c.pictureFiles = QStringList{doorPicture()};
     }},
    {"check_single_inspection_empty", [] {
         showHome();
         seedCrew({});
         InspectionController::to().generalCondition = true;
         doInspectionSingle(QStringLiteral("eq-78"), QStringLiteral("MSCU7654321"),
                            QStringLiteral("EMPTY OUTBOUND EQUIPMENT"));
     }},
    {"check_resin_inspection", [] {
         showHome();
         seedCrew({QStringLiteral("Dana Reyes")});
         resinInspection(QStringLiteral("eq-80"), QStringLiteral("HLXU8008008"));
     }},
    {"check_single_photo", [] {
         showHome();
         seedCrew({QStringLiteral("Samuel Adeyemi - Sam")});
         uploadSinglePhoto(QStringLiteral("eq-81"), QStringLiteral("TGHU1234567"), QStringLiteral("SEALED DOOR"));
         InspectionController::to().pictureFiles = QStringList{doorPicture()};
     }},
    {"check_crew_dialog", [] {
         showHome();
         seedCrew({QStringLiteral("Marcus Oyelaran - Mo"), QStringLiteral("Lucía Ferreira")});
         openCrewDialog(false);
     }},
    {"check_crew_dialog_loading", [] {
         showHome();
         seedCrew({});
         // Follows seedCrew(), which fills this list and clears the busy flag. With no names and a
         // load under way, the dialog is caught while it waits for the crew.
         InspectionController::to().availableEmployees = QStringList();
         LoadStage::setBusy(InspectionController::to().crewList, true);
         openCrewDialog(true);
     }},
});

} // namespace
} // namespace yard::screenshots
