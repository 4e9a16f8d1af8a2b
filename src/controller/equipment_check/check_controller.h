#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "controller/text_controller.h"
#include "model/equipment_check/crew_model.h"
#include "model/equipment_check/multiple_picture_type_model.h"
#include "model/picture_model.h"
#include "services/image_compression_service.h"
#include "utils/json.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace yard {

// services/equipment_check/equipment_check_service.h
struct CrewMemberRef;
struct InspectionPicture;
struct InspectionRecord;

// What an upload of several picture types gives: how many pictures held a
// file (`total`), how many the server took (`success`) and how many did not
// get through (`failed`), then each type's name with the pictures of that
// type the server took, in the order of the types.
struct PictureUploadCounts
{
    int total = 0;
    int success = 0;
    int failed = 0;
    QList<std::pair<QString, int>> types;
    // Per type and slot, in the order sent: whether that slot's picture was
    // taken.
    QList<QList<bool>> taken;

    // The count under `key`: "total", "success", "failed" or a type's name;
    // 0 for a key it does not hold.
    int value(const QString &key) const;
    // Every key in order: "total", "success", "failed", then the type names.
    QStringList keys() const;
};

// The state every inspection, picture and crew dialog shares: the picked
// picture, the crew chosen for the job at hand, the crew list of the current
// yard, the inspection date and general condition, and the texts of the
// comment, seal, crew-search and inspector inputs. Registered at start-up
// for the whole run.
class InspectionController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(InspectionController)

    static constexpr auto kLoadedInbound = "LOADED INBOUND EQUIPMENT";
    static constexpr auto kNoPictureText = "No picture selected";
    static constexpr auto kNoEmployeeText = "No employee selected";
    static constexpr auto kScaleTicket = "SCALE TICKET";

    InspectionController();
    ~InspectionController() override;

    // Deletes the camera captures that earlier runs left behind.
    void onInit() override;

    TextController commentField;
    TextController sealNumbersField;
    QProperty<QDateTime> inspectionDate{Clock::now()};
    // Display names of the chosen crew, in the order chosen.
    QProperty<QStringList> selectedEmployees;
    // The names the crew dialog offers, filtered by its search.
    QProperty<QStringList> availableEmployees;
    QProperty<QStringList> allEmployeeNames;
    QProperty<bool> noEmployeeFound{false};
    // The crew of the current yard. Its busy flag shows while a fetch runs
    // that started with no names on offer.
    Load<QList<CrewModel>, InspectionController> crewList;
    TextController employeeSearchField;
    ImageCompressionService imageCompressionService;
    TextController inspectorNameField;
    // false: "Good Order", true: "Damaged".
    QProperty<bool> generalCondition{false};
    // The picked picture; only the first entry is shown or sent.
    QProperty<QStringList> pictureFiles;

    // The crew, the selections, the searches, the texts and the picture of
    // the operator who signs out.
    void resetForSignOut() override;

    // --- Pictures ------------------------------------------------------------
    // Empty `pictureFiles`, then take a photo (or choose a file); give its
    // path, or nothing when the operator cancels. The caller stores it.
    QCoro::Task<std::optional<QString>> inspectionPictureFromCamera();
    QCoro::Task<std::optional<QString>> inspectionPictureFromGallery();

    // --- Crew ----------------------------------------------------------------
    // The crew chosen for the job at hand becomes `names` (display names, in
    // the order chosen).
    void chooseCrew(QStringList names);
    // The full name of each selected crew member, in order; the display name
    // itself for a name without a member or without a full name.
    QStringList selectedEmployeeFullNames() const;
    // The first crew member whose display name is exactly `displayName`.
    std::optional<CrewModel> crewForDisplayName(const QString &displayName) const;
    // The crew member of each display name, in order.
    QList<CrewMemberRef> employeeRefs(const QStringList &names) const;
    // Their request objects, {profileId, userId, name}.
    json::array employeeListPayload(const QStringList &names) const;

    // Fetches the crew clocked in at the current yard and rebuilds the name
    // lists from it. Of overlapping fetches only the latest one counts.
    // Selected names that the new crew no longer holds are dropped.
    QCoro::Task<void> getCrews(bool isPWRequired = false);
    // How many crew fetches have not ended yet (superseded ones included).
    int runningCrewFetches() const { return m_runningCrewFetches; }
    // Filters `availableEmployees` by the crew search text.
    void onEmployeeSearched();
    // The crew request body: the local time without a zone, the yard, "crew",
    // and IsPWRequired only when asked for.

    // --- Saves ---------------------------------------------------------------
    // Each gives true only for a save the server took; a missing input (with
    // its popup) or a refusal gives false. The dialog that asked closes
    // itself on true.

    // The single and resin inspections. Answered, taken or not, it tells
    // SectionEvents::inspectionSent.
    QCoro::Task<bool> saveInspection(QString equipmentId, QString equipmentNumber, QString inspectionType,
                                     bool pictureRequired);
    // One typed picture of an equipment, sent as an inspection of its type.
    // Answered, taken or not, it tells SectionEvents::pictureSent.
    QCoro::Task<bool> uploadSinglePhoto(QString equipmentId, QString equipmentNumber, QString pictureType);

    // The pictures of a load-out, one inspection of the container per slot,
    // in slot order, named "EQ TYPE.ext". Every slot is checked before the
    // first one is sent: at the first slot without a picture the popup
    // "Please add a image in " + its type shows, nothing is sent and the
    // result is false. Gives true only once the server took every picture.
    // The first picture refused, unreadable or failed on the way ends the
    // uploads with false and the popup "The picture TYPE was not saved: "
    // with the reason; after a sign-out it ends quietly.
    QCoro::Task<bool> saveMultiplePictures(QList<PictureModel> pictureSlots, QString equipmentId,
                                           QString equipmentNumber);

    // Called before each picture of a multi-type upload with the type's name,
    // the picture's number (from 1) and the number of pictures.
    using UploadProgress = std::function<void(const QString &type, int number, int total)>;
    // Every slot with a picture of every type, in order, one inspection each,
    // named "EQ TYPE.ext". A picture the server refuses or that cannot be
    // read counts as failed and the next one follows. Once the pictures went
    // out it tells SectionEvents::pictureSent, once. Ends with "All
    // N pictures uploaded successfully!" or one popup "Upload completed: N
    // successful, M failed (TYPE, ...)" naming the types that failed (a
    // refused picture shows nothing of its own); with no picture at all only "No pictures selected to
    // upload" shows and nothing is sent. A request that fails on the way
    // (its API error dialog) or a sign-out stops the uploads at once, with no
    // closing popup: every picture not taken counts as failed.
    QCoro::Task<PictureUploadCounts> saveMultiplePictureTypes(QList<MultiplePictureTypeModel> types,
                                                              QString equipmentId, QString equipmentNumber,
                                                              UploadProgress onProgress = {});

    // The pictures of a transaction or scan-out as one upload to the selected
    // loading instruction's transload order. Every slot must hold a picture
    // ("Please add an image in " + its type otherwise, and nothing is sent);
    // "SCALE TICKET" slots (in any case) are not sent, so the list may go
    // empty. Names are "TYPE.ext". Gives whether the server took the upload.
    QCoro::Task<bool> saveMultiplePicturesToTransloadOrder(QList<PictureModel> pictureSlots, QString equipmentId,
                                                           bool isInboundEquipment);
    // The same upload for a save of `what` ("Transaction", "Scan-out"): false
    // when the server refused the pictures or the upload failed on the way.
    // The upload tells the operator why, and then that `what` was not saved:
    // "Transaction not saved: the picture SEALED DOOR was not uploaded".
    QCoro::Task<bool> uploadPicturesOf(QString what, QList<PictureModel> slots, QString equipmentId,
                                       bool isInboundEquipment);

    // One inspection of the pending-inspection dialog (a tab), as built by
    // the dialog: gives whether the server took it. Nothing is reloaded or
    // closed; the dialog does both once every tab is sent.
    QCoro::Task<bool> savePendingInspection(InspectionRecord record);

    // The picture object of an upload: the picture compressed, Base64 of its
    // bytes, named "PREFIX TYPE.ext" (or "TYPE.ext" without a prefix).
    QCoro::Task<InspectionPicture> pictureObject(QString path, QString pictureType, std::optional<QString> prefix);

    // The body of a single or resin inspection, before its picture.
    InspectionRecord inspectionBody(const QString &equipmentId, const QString &inspectionType) const;

private:
    // Sends one inspection (`inspection`) or typed picture. A done or
    // failed save empties `pictureFiles` only while it still holds `sent`: a
    // picture picked since belongs to the next dialog. Then tells the fact.
    QCoro::Task<bool> sendInspection(InspectionRecord record, QStringList sent, bool inspection);
    // The body of one picture of a multi-picture save, sent now.
    static InspectionRecord multiplePictureBody(const QString &equipmentId, const QString &pictureType,
                                                const QString &inspectedBy, InspectionPicture picture);

    // Holds the camera captures among `files`, lets go of those no longer
    // among them.
    void holdPictures(const QStringList &files);

    int m_runningCrewFetches = 0;
    QStringList m_heldPictures;
    QPropertyNotifier m_pictureWatch;
};

} // namespace yard
