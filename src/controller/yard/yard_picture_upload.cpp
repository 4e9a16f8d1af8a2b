/*
 * Holds the picture slots of one inbound or outbound unit, grouped by picture type, and uploads
 * the filled ones with progress. Each change of a type's slots runs a recount, which updates the
 * number of filled slots and the set of camera captures kept on disk. Edits therefore work on a
 * copy of a slot list and assign it back, so that the watchers fire. checkSave tells whether an
 * upload makes sense, and upload then sends a copy of the types and empties the slots whose
 * pictures were taken.
 */
#include "controller/yard/yard_picture_upload.h"

#include "controller/camera/camera_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "net/notices.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcYardUpload, "yard.upload")

} // namespace

// A total below 1 gives 0 and avoids a division by zero. Otherwise 3 of 12 gives 0.25, and a count
// beyond the total stays at 1.0.
double YardUploadProgress::fraction() const
{
    if (total.value() < 1)
        return 0;
    return std::clamp(double(current.value()) / double(total.value()), 0.0, 1.0);
}

// The order matters: the constructor makes one entry per name, and the `type` index of the slot
// methods is the position in this list.
QStringList YardPictureUpload::pictureTypeNames(bool isInbound)
{
    if (isInbound)
        return {QStringLiteral("LOADED INBOUND EQUIPMENT"), QStringLiteral("EMPTY INBOUND EQUIPMENT"),
                QStringLiteral("CFIA SAMPLE"), QStringLiteral("OTHER SUBMISSION SAMPLE"),
                QStringLiteral("RETAINED SAMPLE")};
    return {QStringLiteral("EMPTY OUTBOUND EQUIPMENT"), QStringLiteral("BULK HEAD"),
            QStringLiteral("BULK HEAD LABEL"),          QStringLiteral("PACKAGING BEFORE LOAD"),
            QStringLiteral("TAG AFTER LOAD"),           QStringLiteral("PACKAGING AFTER LOAD"),
            QStringLiteral("PARTIAL OUTBOUND EQUIPMENT"), QStringLiteral("LOADED OUTBOUND EQUIPMENT"),
            QStringLiteral("SEAL NUMBER"),              QStringLiteral("SEALED DOOR"),
            QStringLiteral("CONTAINER DOOR")};
}

// All types are added before any is watched. The closing countFilled sets the first count and the
// held files, as no change has been notified yet.
YardPictureUpload::YardPictureUpload(bool isInbound, QString equipmentId, QString equipmentNumber, QObject *parent)
    : QObject(parent)
    , m_isInbound(isInbound)
    , m_equipmentId(std::move(equipmentId))
    , m_equipmentNumber(std::move(equipmentNumber))
{
    for (const QString &type : pictureTypeNames(isInbound))
        pictureTypes.emplace_back(type);
    // The deque keeps its elements in place, so each type can be watched.
    for (MultiplePictureTypeModel &type : pictureTypes)
        m_watches.push_back(type.slots.addNotifier([this] { countFilled(); }));
    countFilled();
}

YardPictureUpload::~YardPictureUpload()
{
    // The watches go first, so no late slot change can run countFilled while the object is torn
    // down. The held captures are then let go.
    m_watches.clear();
    CameraController::holdExactly(m_held, {});
}

// Count and file list are rebuilt from all slots each time and not adjusted step by step, so they
// cannot drift from what the slots hold.
void YardPictureUpload::countFilled()
{
    int filled = 0;
    QStringList files;
    for (const MultiplePictureTypeModel &type : pictureTypes) {
        filled += type.uploadedCount();
        for (const PictureModel &slot : type.slots.value())
            if (slot.hasPicture())
                files << *slot.pictureFile;
    }
    // A camera capture stays on disk while a slot holds it.
    CameraController::holdExactly(m_held, files);
    filledSlots = filled;
}

bool YardPictureUpload::isPicture(const QString &file)
{
    // The header names a picture format and its size reads.
    QImageReader reader(file);
    return reader.canRead() && reader.size().isValid();
}

void YardPictureUpload::setPicture(int type, int slot, const std::optional<QString> &file)
{
    // No file or an index outside the types leaves everything as it was, without a notice.
    if (!file || type < 0 || type >= int(pictureTypes.size()))
        return;
    MultiplePictureTypeModel &model = pictureTypes[std::size_t(type)];
    // A copy is changed and assigned back as a whole at the end; that assignment is what notifies
    // countFilled.
    QList<PictureModel> slots = model.slots.value();
    if (slot < 0 || slot >= slots.size())
        return;
    if (!isPicture(*file)) {
        notices::error(QStringLiteral("Not a picture: ") + QFileInfo(*file).fileName());
        return;
    }
    slots[slot].pictureFile = *file;
    model.slots = slots;
}

void YardPictureUpload::addPictureSlot(int type)
{
    if (type >= 0 && type < int(pictureTypes.size()))
        pictureTypes[std::size_t(type)].addPictureSlot();
}

void YardPictureUpload::removePictureAt(int type, int slot)
{
    if (type >= 0 && type < int(pictureTypes.size()))
        pictureTypes[std::size_t(type)].removePictureAt(slot);
}

// The crew is tested first and a missing one is told here. NoPicture is only returned, without a
// notice, so telling it is up to the caller.
YardPictureUpload::SaveCheck YardPictureUpload::checkSave() const
{
    if (InspectionController::to().selectedEmployees.value().isEmpty()) {
        notices::error(QString::fromLatin1(kNoCrewText));
        return SaveCheck::NoCrew;
    }
    return filledSlots.value() > 0 ? SaveCheck::Ready : SaveCheck::NoPicture;
}

// Gives true only when at least one picture was sent and none failed. The object may be destroyed
// during the wait; the result is still returned, but no member is touched.
QCoro::Task<bool> YardPictureUpload::upload()
{
    QPointer<YardPictureUpload> self(this);
    progress.completed = false;
    progress.success = false;
    progress.total = filledSlots.value();
    progress.current = 0;
    progress.currentText = QStringLiteral("Preparing upload...");
    // The upload works on a copy: the slots change once it has ended.
    QList<MultiplePictureTypeModel> types(pictureTypes.begin(), pictureTypes.end());
    bool ok = false;
    QList<QList<bool>> taken;
    try {
        // The progress function captures the guarded pointer and not `this`, because it can be
        // called after this object is gone.
        auto call = InspectionController::to().saveMultiplePictureTypes(
            std::move(types), m_equipmentId, m_equipmentNumber, [self](const QString &type, int number, int) {
                if (!self)
                    return;
                // The type first: the number's change shows the whole step.
                self->progress.currentText = type;
                self->progress.current = number;
            });
        const PictureUploadCounts counts = co_await std::move(call);
        // An upload with nothing in it has no failures either, so the total is tested too.
        ok = counts.failed == 0 && counts.total > 0;
        // Stays empty when the call throws, so the loop below then clears no slot and every
        // picture remains for another try.
        taken = counts.taken;
    } catch (const std::exception &e) {
        qCWarning(lcYardUpload).noquote() << "Upload error: " + redaction::scrubText(QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lcYardUpload).noquote() << "Upload error: unknown error";
    }
    if (!self)
        co_return ok;
    // A picture the server took leaves its slot: only the ones not taken
    // stay, so that another Save sends those alone and never one twice.
    for (qsizetype type = 0; type < taken.size() && type < qsizetype(pictureTypes.size()); ++type) {
        MultiplePictureTypeModel &model = pictureTypes[std::size_t(type)];
        QList<PictureModel> slots = model.slots.value();
        bool changed = false;
        for (qsizetype slot = 0; slot < taken.at(type).size() && slot < slots.size(); ++slot) {
            if (taken.at(type).at(slot)) {
                slots[slot].pictureFile.reset();
                changed = true;
            }
        }
        // One assignment per changed type, so countFilled runs once for it and not once per slot.
        if (changed)
            model.slots = slots;
    }
    // The result is set before `completed`, so whoever reacts to the completion already reads the
    // right outcome.
    progress.success = ok;
    progress.completed = true;
    progress.currentText = QString();
    co_return ok;
}

} // namespace yard
