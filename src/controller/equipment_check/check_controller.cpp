/*
 * Gathers what the operator enters for an equipment inspection, loads the crew to choose from, and
 * sends inspections and pictures to the service. An upload of picked files copies the list before
 * its first wait, holds the files while sending, compresses them through pictureObject and then
 * posts them. After a wait the code tests that the controller still exists before using it, and
 * saveMultiplePictures and saveMultiplePictureTypes also compare the session epoch to notice a
 * sign-out. Results reach the rest of the program through SectionEvents signals, notices and the
 * returned value.
 */
#include "controller/equipment_check/check_controller.h"


#include "net/failure_report.h"
#include "net/service_error.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "config/session.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/current_yard.h"
#include "controller/section_events.h"
#include "platform/camera.h"
#include "services/camera/camera_service.h"
#include "services/equipment_check/equipment_check_service.h"
#include "utils/date_time_utils.h"
#include "utils/first_frame.h"
#include "utils/launch.h"
#include "utils/picture_name.h"
#include "utils/redaction.h"
#include "utils/seal_numbers.h"
#include "utils/clock.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QScopeGuard>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcCrew, "yard.crew")
Q_LOGGING_CATEGORY(lcPictures, "yard.pictures")

constexpr QLatin1String kAddImageText("Please add a image in ");
constexpr QLatin1String kAddAnImageText("Please add an image in ");
constexpr QLatin1String kPictureFailedText("The picture %1 was not saved: %2");

// The types of the slots a transload-order upload sends (every one but the
// scale ticket).
QStringList uploadedPictureNames(const QList<PictureModel> &slots)
{
    QStringList names;
    for (const PictureModel &slot : slots) {
        // This test matches the one that skips scale tickets in
        // saveMultiplePicturesToTransloadOrder; if the two drift apart, the warning names pictures
        // that were not part of the upload.
        if (slot.pictureType.toUpper() != QLatin1String(InspectionController::kScaleTicket))
            names << slot.pictureType;
    }
    return names;
}

// With "Load-out" and the names Front and Rear, the text is "Load-out not saved: the pictures
// Front, Rear were not uploaded"; with Front alone it ends in "the picture Front was not
// uploaded".
QString picturesNotSaved(const QString &what, const QStringList &names)
{
    const bool several = names.size() > 1;
    return what + QStringLiteral(" not saved: the ") + (several ? QStringLiteral("pictures ") : QStringLiteral("picture "))
           + names.join(QLatin1String(", ")) + (several ? QStringLiteral(" were not uploaded") : QStringLiteral(" was not uploaded"));
}

} // namespace

// The three fixed keys are tested first, so a picture type called "total" would be hidden by the
// overall count. A key that matches nothing gives 0, the same as a type with no successful upload.
int PictureUploadCounts::value(const QString &key) const
{
    if (key == QLatin1String("total"))
        return total;
    if (key == QLatin1String("success"))
        return success;
    if (key == QLatin1String("failed"))
        return failed;
    for (const auto &[type, count] : types) {
        if (type == key)
            return count;
    }
    return 0;
}

QStringList PictureUploadCounts::keys() const
{
    QStringList out{QStringLiteral("total"), QStringLiteral("success"), QStringLiteral("failed")};
    for (const auto &entry : types)
        out << entry.first;
    return out;
}

InspectionController::InspectionController()
{
    // The camera captures among the picked pictures are held while they are
    // picked; one that leaves the list unsent is deleted.
    m_pictureWatch = pictureFiles.addNotifier([this] { holdPictures(pictureFiles.value()); });
}

InspectionController::~InspectionController()
{
    holdPictures({});
}

void InspectionController::onInit()
{
    // No part of the first screen: the sweep starts once it is up.
    afterFirstFrame(this, [] {
        launch([]() -> QCoro::Task<void> {
            // The cutoff is one day back: a start at 14:00 on the 5th passes 14:00 on the 4th.
            auto sweep = CameraService::sweepCaptures(captures::folder(), Clock::now().addDays(-1));
            co_await std::move(sweep);
        }(), QStringLiteral("sweep of old camera captures"));
    });
}

void InspectionController::holdPictures(const QStringList &files)
{
    CameraService::holdExactly(m_heldPictures, files);
}

void InspectionController::resetForSignOut()
{
    // A crew fetch still on its way belongs to the previous operator.
    crewList.drop();
    commentField.clear();
    sealNumbersField.clear();
    inspectionDate = Clock::now();
    selectedEmployees = QStringList();
    availableEmployees = QStringList();
    allEmployeeNames = QStringList();
    noEmployeeFound = false;
    crewList.set(QList<CrewModel>());
    employeeSearchField.clear();
    inspectorNameField.clear();
    generalCondition = false;
    // Through the notifier set in the constructor, emptying the list also lets go of the held
    // captures.
    pictureFiles = QStringList();
}

QCoro::Task<std::optional<QString>> InspectionController::inspectionPictureFromCamera()
{
    // The earlier pick is cleared before the camera opens, so it is gone even if no new picture
    // comes back. The result goes to the caller and is not put into pictureFiles here.
    pictureFiles = QStringList();
    auto picture = CameraService::takePicture();
    co_return co_await std::move(picture);
}

QCoro::Task<std::optional<QString>> InspectionController::inspectionPictureFromGallery()
{
    pictureFiles = QStringList();
    auto picture = CameraService::pickImage();
    co_return co_await std::move(picture);
}

// Display names are the key the selection is kept by. If two crew members share one, the first in
// the list is found for both.
std::optional<CrewModel> InspectionController::crewForDisplayName(const QString &displayName) const
{
    for (const CrewModel &crew : crewList.value()) {
        if (crew.displayName() == displayName)
            return crew;
    }
    return std::nullopt;
}

void InspectionController::chooseCrew(QStringList names)
{
    selectedEmployees = std::move(names);
}

QStringList InspectionController::selectedEmployeeFullNames() const
{
    QStringList names;
    for (const QString &name : selectedEmployees.value()) {
        const auto crew = crewForDisplayName(name);
        // A name with no crew entry, or an entry without a full name, is passed on as it stands,
        // so the result has as many names as the selection.
        names << (crew && crew->fullName ? *crew->fullName : name);
    }
    return names;
}

QList<CrewMemberRef> InspectionController::employeeRefs(const QStringList &names) const
{
    QList<CrewMemberRef> refs;
    for (const QString &name : names) {
        const auto crew = crewForDisplayName(name);
        // One entry per name, in the same order: a name not found in the crew goes out with no
        // profile id, an empty user id and the name itself.
        refs.append({crew ? crew->profileId : std::nullopt, crew && crew->userId ? *crew->userId : QString(),
                     crew && crew->fullName ? *crew->fullName : name});
    }
    return refs;
}

json::array InspectionController::employeeListPayload(const QStringList &names) const
{
    json::array payload;
    for (const CrewMemberRef &ref : employeeRefs(names))
        payload.push_back(ref.toJson());
    return payload;
}

// Fetches the crew for the current time and yard and refreshes the names on offer. If the request
// throws, the crew and name lists keep their former contents and the exception goes to the caller.
QCoro::Task<void> InspectionController::getCrews(bool isPWRequired)
{
    QPointer<InspectionController> self(this);
    ++m_runningCrewFetches;
    // Counted down in every outcome, unless the controller is gone.
    auto ended = qScopeGuard([self] {
        if (self)
            --self->m_runningCrewFetches;
    });
    // The busy flag clears as the fetch ends, in every outcome, unless a
    // newer fetch (or a sign-out) took over.
    auto load = crewList.begin(availableEmployees.value().isEmpty());
    noEmployeeFound = false;

    auto request = InspectionService::getCrewList(Clock::now(), CurrentYard::value(), isPWRequired);
    const QList<CrewModel> crew = co_await std::move(request);
    // A newer fetch (or a sign-out) took over: its reply decides.
    if (!self || !load.current())
        co_return;

    crewList.set(crew);
    QStringList names;
    for (const CrewModel &member : crew) {
        const QString name = member.displayName();
        if (!name.isEmpty())
            names << name;
    }
    allEmployeeNames = names;
    availableEmployees = names;
    // Names that left the crew are no longer on offer and no longer chosen.
    QStringList kept;
    for (const QString &name : selectedEmployees.value()) {
        if (names.contains(name))
            kept << name;
    }
    // If A, B and C are chosen and the new crew has A and C, kept holds two names and one is
    // logged as dropped. The log gives a count, not the names.
    if (kept != selectedEmployees.value()) {
        qCInfo(lcCrew) << "Dropped" << selectedEmployees.value().size() - kept.size()
                       << "selected names no longer in the crew";
        selectedEmployees = kept;
    }
    if (names.isEmpty())
        noEmployeeFound = true;
}

// Filters from allEmployeeNames rather than from the current result, so deleting a letter brings
// names back. Both sides are lower-cased and the text may sit anywhere: "AN" finds "Dana" and
// "Andy".
void InspectionController::onEmployeeSearched()
{
    const QString search = employeeSearchField.text().toLower();
    if (search.isEmpty()) {
        availableEmployees = allEmployeeNames.value();
        return;
    }
    QStringList found;
    for (const QString &name : allEmployeeNames.value()) {
        if (name.toLower().contains(search))
            found << name;
    }
    availableEmployees = found;
}

// Compresses one file and wraps its bytes with a type and a name built from the prefix, the
// extension of the original path and the type. An exception from the compression passes through to
// the caller.
QCoro::Task<InspectionPicture> InspectionController::pictureObject(QString path, QString pictureType,
                                                                   std::optional<QString> prefix)
{
    auto compression = imageCompressionService.compressSingleImageFromPath(path);
    const PictureFile picture = co_await std::move(compression);
    co_return InspectionPicture::of(pictureType, formatPictureName(prefix, pictureExtension(path), pictureType),
                                    picture.readAll());
}

// Takes the form fields as they are now. The picture and the seal numbers are not set here;
// saveInspection adds them. Names are joined with a bare comma, so two people read "A,B".
InspectionRecord InspectionController::inspectionBody(const QString &equipmentId, const QString &inspectionType) const
{
    InspectionRecord record;
    record.kind = InspectionRecord::Kind::Inspection;
    record.equipmentId = equipmentId;
    record.inspectionType = inspectionType;
    record.comment = commentField.text();
    record.inspectedBy = selectedEmployeeFullNames().join(QLatin1Char(','));
    record.inspectionDate = inspectionDate.value();
    record.generalCondition = generalCondition.value();
    return record;
}

QCoro::Task<bool> InspectionController::saveInspection(QString equipmentId, QString equipmentNumber,
                                                       QString inspectionType, bool pictureRequired)
{
    QPointer<InspectionController> self(this);
    const QStringList pictures = pictureFiles.value();
    if (pictureRequired && pictures.isEmpty()) {
        notices::error(QString::fromLatin1(kNoPictureText));
        co_return false;
    }
    if (selectedEmployees.value().isEmpty()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }

    // Everything typed is read before the first wait, so the record is the
    // one the operator saw when pressing Save.
    InspectionRecord record = inspectionBody(equipmentId, inspectionType);
    // pictureFiles can change while the save waits, and a capture that leaves it unsent is
    // deleted; this second hold covers the files until the coroutine ends.
    const CaptureHold sending(pictures);
    // Seal numbers are read for a loaded inbound inspection alone; for other types the list goes
    // out empty, whatever the field holds. Like the other fields, they are read before the wait.
    const QStringList seals = inspectionType == QLatin1String(kLoadedInbound)
                                  ? splitSealNumbers(sealNumbersField.text())
                                  : QStringList();
    if (!pictures.isEmpty()) {
        // Of the picked files, the first is the one that is sent. The compression may outlive the
        // controller, so self is tested before sendInspection is called on it.
        auto picture = pictureObject(pictures.first(), inspectionType, equipmentNumber);
        record.picture = co_await std::move(picture);
        if (!self)
            co_return false;
    }
    record.sealNumbers = seals;

    auto save = sendInspection(std::move(record), pictures, true);
    co_return co_await std::move(save);
}

QCoro::Task<bool> InspectionController::uploadSinglePhoto(QString equipmentId, QString equipmentNumber,
                                                          QString pictureType)
{
    QPointer<InspectionController> self(this);
    const QStringList pictures = pictureFiles.value();
    if (pictures.isEmpty()) {
        notices::error(QString::fromLatin1(kNoPictureText));
        co_return false;
    }
    if (selectedEmployees.value().isEmpty()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }
    // Read before the compression, so that a change of the form during the wait does not alter
    // this record. Comment, general condition and seal numbers are left at their defaults for a
    // single photo.
    const QString inspectedBy = selectedEmployeeFullNames().join(QLatin1Char(','));
    const QDateTime date = inspectionDate.value();
    const CaptureHold sending(pictures);

    auto compressed = pictureObject(pictures.first(), pictureType, equipmentNumber);
    InspectionPicture picture = co_await std::move(compressed);
    if (!self)
        co_return false;
    InspectionRecord record;
    record.kind = InspectionRecord::Kind::SinglePhoto;
    record.equipmentId = equipmentId;
    record.inspectedBy = inspectedBy;
    record.inspectionDate = date;
    record.inspectionType = pictureType;
    record.picture = std::move(picture);

    auto save = sendInspection(std::move(record), pictures, false);
    co_return co_await std::move(save);
}

// Sends a finished record as it is. Unlike sendInspection it leaves pictureFiles alone and emits
// no signal, and it needs no pointer test because it touches no member after the wait.
QCoro::Task<bool> InspectionController::savePendingInspection(InspectionRecord record)
{
    InspectionService service;
    auto save = service.saveInspectionBase64(std::move(record));
    co_return co_await std::move(save);
}

QCoro::Task<bool> InspectionController::sendInspection(InspectionRecord record, QStringList sent, bool inspection)
{
    QPointer<InspectionController> self(this);
    // Copied first because the record is moved into the service call, while the signal after the
    // wait still needs the id.
    const QString equipmentId = record.equipmentId;
    InspectionService service;
    auto save = service.saveInspectionBase64(std::move(record));
    const bool done = co_await std::move(save);
    if (!self)
        co_return done;
    // Cleared only if the list still equals what was sent: pictures picked during the wait stay
    // for the next save.
    if (pictureFiles.value() == sent)
        pictureFiles = QStringList();
    // The sections that show the unit read it again; the dialog goes as
    // soon as the save is answered.
    if (inspection)
        Q_EMIT SectionEvents::to().inspectionSent(equipmentId);
    else
        Q_EMIT SectionEvents::to().pictureSent(equipmentId);
    co_return done;
}

InspectionRecord InspectionController::multiplePictureBody(const QString &equipmentId, const QString &pictureType,
                                                          const QString &inspectedBy, InspectionPicture picture)
{
    InspectionRecord record;
    record.kind = InspectionRecord::Kind::TypedPicture;
    record.equipmentId = equipmentId;
    record.inspectionType = pictureType;
    record.inspectedBy = inspectedBy;
    // These pictures are dated with the current UTC time, not with the inspection date of the
    // form, which saveInspection and uploadSinglePhoto use.
    record.inspectionDate = Clock::nowUtc();
    record.picture = std::move(picture);
    return record;
}

// Uploads one picture per slot, one after another, and stops at the first failure it reports. If
// the third of five fails, the first two have already been taken by the server and the last two
// are not attempted.
QCoro::Task<bool> InspectionController::saveMultiplePictures(QList<PictureModel> pictureSlots, QString equipmentId,
                                                             QString equipmentNumber)
{
    QPointer<InspectionController> self(this);
    // A load-out with a slot still empty sends none of its pictures, so the
    // load-out never goes out with half of them.
    for (const PictureModel &slot : pictureSlots) {
        if (!slot.hasPicture()) {
            notices::error(kAddImageText + slot.pictureType);
            co_return false;
        }
    }
    const QString inspectedBy = selectedEmployeeFullNames().join(QLatin1Char(','));
    QStringList files;
    for (const PictureModel &slot : pictureSlots)
        files << *slot.pictureFile;
    const CaptureHold sending(files);
    const quint64 epoch = session::epoch();

    for (const PictureModel &slot : pictureSlots) {
        QString failure;
        try {
            auto compressed = pictureObject(*slot.pictureFile, slot.pictureType, equipmentNumber);
            InspectionPicture picture = co_await std::move(compressed);
            if (!self)
                co_return false;
            // The caller's dialog closes once, after the last picture.
            auto save = InspectionService::postInspection(
                multiplePictureBody(equipmentId, slot.pictureType, inspectedBy, std::move(picture)));
            const InspectionReply reply = co_await std::move(save);
            if (!reply.done)
                failure = InspectionService::refusalReason(reply);
        } catch (...) {
            // The sign-out has told the operator.
            if (kindOf(std::current_exception()) == ServiceError::Kind::Session)
                co_return false;
            failure = ServiceError::textOf(std::current_exception());
        }
        if (!self)
            co_return false;
        // After a sign-out the sign-in screen is showing; it has said enough.
        if (epoch != session::epoch())
            co_return false;
        // The load-out goes only with every picture: the first one missing
        // ends the uploads, and the operator hears which one it was.
        if (!failure.isEmpty()) {
            qCWarning(lcPictures).noquote()
                << "Failed to upload " + slot.pictureType + ": " + redaction::scrubText(failure);
            notices::error(kPictureFailedText.arg(slot.pictureType, redaction::scrubText(failure)));
            co_return false;
        }
    }
    co_return true;
}

// Uploads the filled slots of several types one by one and counts the outcome per type. A refused
// picture or a failed compression is counted and the loop goes on; a client failure or a changed
// session stops it. The counts are returned in either case, with taken marking the accepted slots.
QCoro::Task<PictureUploadCounts> InspectionController::saveMultiplePictureTypes(
    QList<MultiplePictureTypeModel> types, QString equipmentId, QString equipmentNumber, UploadProgress onProgress)
{
    QPointer<InspectionController> self(this);
    PictureUploadCounts counts;
    QStringList files;
    for (const MultiplePictureTypeModel &type : types) {
        counts.total += type.uploadedCount();
        for (const PictureModel &slot : type.slots.value()) {
            if (slot.hasPicture())
                files << *slot.pictureFile;
        }
    }
    if (counts.total == 0) {
        notices::error(QStringLiteral("No pictures selected to upload"));
        co_return counts;
    }
    const QString inspectedBy = selectedEmployeeFullNames().join(QLatin1Char(','));
    const CaptureHold sending(files);
    const quint64 epoch = session::epoch();

    // Set when the uploads cannot go on: the session ended (the sign-in
    // screen has taken over) or a request failed on the way (its API error
    // dialog is the operator's one notice). What was not sent counts as
    // failed.
    bool stopped = false;
    int number = 0;
    QStringList failedTypes;
    // taken mirrors types and their slots, false until accepted: types with 2 and 3 slots start as
    // [[false, false], [false, false, false]]. Both indexes in the loops below count empty slots
    // too, so positions agree with the caller's lists.
    for (const MultiplePictureTypeModel &type : types)
        counts.taken.append(QList<bool>(type.slots.value().size(), false));
    for (qsizetype typeIndex = 0; typeIndex < types.size(); ++typeIndex) {
        const MultiplePictureTypeModel &type = types.at(typeIndex);
        if (stopped)
            break;
        int typeSuccess = 0;
        // A copy, so the slot reference taken below stays valid across the waits even if the
        // property is changed meanwhile.
        const QList<PictureModel> typeSlots = type.slots.value();
        for (qsizetype slotIndex = 0; slotIndex < typeSlots.size(); ++slotIndex) {
            const PictureModel &slot = typeSlots.at(slotIndex);
            if (!slot.hasPicture())
                continue;
            // Counts attempts from 1, filled slots alone, so progress runs 1 of 3, 2 of 3, 3 of 3.
            // It is reported before the upload, not after.
            ++number;
            if (onProgress)
                onProgress(type.type, number, counts.total);
            bool done = false;
            QString failure;
            try {
                auto compressed = pictureObject(*slot.pictureFile, slot.pictureType, equipmentNumber);
                InspectionPicture picture = co_await std::move(compressed);
                // The compression may have outlasted the session or the controller; then nothing
                // is posted and done stays false.
                if (self && epoch == session::epoch()) {
                    // A refusal is not told here: the closing notice names
                    // every type that failed, once.
                    auto save = InspectionService::postInspection(
                        multiplePictureBody(equipmentId, slot.pictureType, inspectedBy, std::move(picture)));
                    const InspectionReply reply = co_await std::move(save);
                    done = reply.done;
                    if (!done)
                        failure = InspectionService::refusalReason(reply);
                }
            } catch (const ServiceError &e) {
                failure = e.text();
                // A request that failed on the way stops the uploads; a
                // picture that would not compress does not.
                stopped = e.clientFailure().has_value();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            } catch (...) {
                failure = QStringLiteral("unknown error");
            }
            // Returns what was counted so far; the picture just handled is in neither success nor
            // failed, and the type in progress may have no entry yet.
            if (!self) {
                PictureUploadCounts partial = counts;
                co_return partial;
            }
            if (epoch != session::epoch())
                stopped = true;
            if (!failure.isEmpty())
                qCWarning(lcPictures).noquote()
                    << "Failed to upload " + slot.pictureType + ": " + redaction::scrubText(failure);
            if (done) {
                ++counts.success;
                ++typeSuccess;
                counts.taken[typeIndex][slotIndex] = true;
            } else {
                ++counts.failed;
                if (!failedTypes.contains(type.type))
                    failedTypes << type.type;
            }
            if (stopped)
                break;
        }
        // A type listed twice keeps one entry, with its later count.
        auto existing = std::find_if(counts.types.begin(), counts.types.end(),
                                     [&type](const auto &entry) { return entry.first == type.type; });
        if (existing != counts.types.end())
            existing->second = typeSuccess;
        else
            counts.types.append({type.type, typeSuccess});
    }
    // One upload is one change of the unit, however many types it held.
    if (number > 0 && epoch == session::epoch())
        Q_EMIT SectionEvents::to().pictureSent(equipmentId);

    if (stopped) {
        // Pictures not attempted are added: with 5 in total, 2 accepted, 1 failed and 2 not
        // reached, failed goes from 1 to 3. No closing notice is shown on this path.
        counts.failed = counts.total - counts.success;
        qCWarning(lcPictures).noquote() << "Picture upload stopped after" << counts.success << "of" << counts.total;
        // Every type keeps its entry, the ones never reached with 0.
        for (const MultiplePictureTypeModel &type : types) {
            const bool listed = std::any_of(counts.types.begin(), counts.types.end(),
                                            [&type](const auto &entry) { return entry.first == type.type; });
            if (!listed)
                counts.types.append({type.type, 0});
        }
    } else if (counts.failed == 0) {
        notices::success(QStringLiteral("All %1 pictures uploaded successfully!").arg(counts.success));
    } else {
        // With 3 taken and 2 refused in the types Front and Seal this reads "Upload completed: 3
        // successful, 2 failed (Front, Seal)"; a type with several failures is named once.
        notices::error(QStringLiteral("Upload completed: %1 successful, %2 failed (%3)")
                           .arg(counts.success)
                           .arg(counts.failed)
                           .arg(failedTypes.join(QStringLiteral(", "))));
    }
    PictureUploadCounts result = counts;
    co_return result;
}

// Wraps the transload-order upload so that an exception, an empty slot and a refusal all come back
// as false, with one warning that names the pictures.
QCoro::Task<bool> InspectionController::uploadPicturesOf(QString what, QList<PictureModel> slots, QString equipmentId,
                                                         bool isInboundEquipment)
{
    // Taken before the slots are moved into the upload, after which the list can no longer be
    // relied on.
    const QStringList names = uploadedPictureNames(slots);
    bool done = false;
    try {
        auto upload = saveMultiplePicturesToTransloadOrder(std::move(slots), std::move(equipmentId), isInboundEquipment);
        done = co_await std::move(upload);
    } catch (...) {
        // The upload has told the operator why (its dialog or popup).
        qDebug().noquote() << what << "picture upload failed";
    }
    // A picture the server did not take stops the save: nothing more is sent.
    if (!done)
        notices::warning(picturesNotSaved(what, names));
    co_return done;
}

// Compresses the pictures first and then passes them to the service in a single call, so an
// exception during compression means that nothing has been sent.
QCoro::Task<bool> InspectionController::saveMultiplePicturesToTransloadOrder(QList<PictureModel> pictureSlots,
                                                                             QString equipmentId,
                                                                             bool isInboundEquipment)
{
    QPointer<InspectionController> self(this);
    // Scale tickets are not sent here, but they are still required.
    for (const PictureModel &slot : pictureSlots) {
        if (!slot.hasPicture()) {
            notices::error(kAddAnImageText + slot.pictureType);
            co_return false;
        }
    }
    // Read before the waits, so choosing another loading instruction meanwhile does not redirect
    // the pictures. The id may be absent and is passed on as it is.
    const std::optional<QString> transloadOrderId =
        LoadingInstructionController::to().selectedLoadingInstruction.value().transloadOrderId;
    QStringList files;
    for (const PictureModel &slot : pictureSlots)
        files << *slot.pictureFile;
    const CaptureHold sending(files);

    QList<InspectionPicture> pictures;
    for (const PictureModel &slot : pictureSlots) {
        if (slot.pictureType.toUpper() == QLatin1String(kScaleTicket))
            continue;
        auto compressed = pictureObject(*slot.pictureFile, slot.pictureType, std::nullopt);
        InspectionPicture picture = co_await std::move(compressed);
        if (!self)
            co_return false;
        pictures.push_back(std::move(picture));
    }

    InspectionService service;
    auto upload = service.uploadEquipmentPicturesToTransloadOrder(transloadOrderId, equipmentId, isInboundEquipment,
                                                                  std::move(pictures));
    const bool done = co_await std::move(upload);
    co_return done;
}

} // namespace yard
