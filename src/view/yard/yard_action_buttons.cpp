/*
 * Turns one yard record into the tappable buttons that act on it. buildActionButtons() asks
 * yardActionsFor() which actions apply and pairs each with a callback made by a helper here; the
 * callback holds its own copy of the record and does its work only when tapped. Photo, inspection,
 * date, sample and unit changes first go through actionsIdOrRefuse(), then open their dialog with
 * the id it returned. Samples take one more step, through a chooser that closes itself before the
 * photo dialog opens. Weighing is a coroutine that waits for the scale picker and then has
 * YardController read the selected unit again.
 */
#include "view/yard/yard_action_buttons.h"

#include "view/yard/upload_multiple_pictures.h"
#include "widgets/yard/hold_equipment_dialog.h"

#include "controller/yard/yard_actions.h"
#include "controller/yard/yard_controller.h"
#include "model/transload/outbound_equipment_model.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/equipment_check/resin_check_dialog.h"
#include "widgets/equipment_check/single_check_dialog.h"
#include "widgets/equipment_check/single_photo_dialog.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/scale/scale_entry_points.h"
#include "widgets/theme.h"
#include "widgets/transload/modify_container_dialog.h"
#include "widgets/yard/update_dates_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr auto kActionsNoIdText = "This container has no equipment id";

// The record's id, or none after the operator was told it has none.
std::optional<QString> actionsIdOrRefuse(const YardEqDatum &record)
{
    // An absent id and an empty one are treated alike: both end in the snackbar and nullopt, so a
    // caller that gets a value can dereference it and knows it is not empty.
    if (record.id && !record.id->isEmpty())
        return record.id;
    showErrorSnackBar(QString::fromLatin1(kActionsNoIdText));
    return std::nullopt;
}

// The dialogs take a plain string, so a unit without a number reaches them as an empty one; unlike
// a missing id, that does not stop the action.
QString actionsNumber(const YardEqDatum &record)
{
    return record.equipmentNumber.value_or(QString());
}

// A dialog opened from the details keeps its picture when a pick is
// cancelled.
void actionsKeepPictureOnCancel(const QPointer<OverlayDialog> &handle)
{
    // A QPointer is null when no dialog was handed back or when it has been destroyed since, so it
    // is tested before it is searched.
    if (!handle)
        return;
    // findChild() searches the whole widget tree below the dialog and gives the first match; a
    // dialog without such a card is left as it is.
    if (auto *card = handle->findChild<CheckDialogCard *>())
        card->setKeepsPictureOnCancel(true);
}

// A typed picture of the unit.
std::function<void()> actionsPhoto(const YardEqDatum &record, const QString &pictureType)
{
    // Captured by value because the tap comes long after the caller's reference to the record may
    // have ended.
    return [record, pictureType] {
        if (const auto id = actionsIdOrRefuse(record))
            actionsKeepPictureOnCancel(uploadSinglePhoto(*id, actionsNumber(record), pictureType));
    };
}

// An inspection of the unit.
std::function<void()> actionsInspection(const YardEqDatum &record, const QString &inspectionType)
{
    // The id is checked at the tap and not while the button is built, so a unit without one still
    // shows its button and the operator learns the reason on pressing it.
    return [record, inspectionType] {
        if (const auto id = actionsIdOrRefuse(record))
            actionsKeepPictureOnCancel(
                doInspectionSingle(*id, actionsNumber(record), inspectionType, inspectedRecordOf(record)));
    };
}

// Picks the dialog by cargo: a unit whose first cargo is "Resin" gets the resin inspection, while
// one with other cargo or none gets the single "LOADED INBOUND EQUIPMENT" check. Only the single
// check is told to keep its picture on cancel.
std::function<void()> actionsLoadedInspection(const YardEqDatum &record)
{
    return [record] {
        const auto id = actionsIdOrRefuse(record);
        if (!id)
            return;
        // From the yard its SKIP only closes: a yard record is no inbound job.
        if (yardRecordIsResin(record))
            resinInspection(*id, actionsNumber(record));
        else
            actionsKeepPictureOnCancel(doInspectionSingle(*id, actionsNumber(record),
                                                          QStringLiteral("LOADED INBOUND EQUIPMENT"),
                                                          inspectedRecordOf(record)));
    };
}

// A date change of the unit; the release passes the unit's status on to the
// release-as-empty confirmation.
std::function<void()> actionsDates(const YardEqDatum &record, const QString &action, bool withStatus)
{
    // With withStatus set, a missing status is passed as an empty string; without it the argument
    // is nullopt. RELEASE on a unit without status therefore sends "", and OUTGATE sends nullopt
    // even when the unit has a status.
    return [record, action, withStatus] {
        const auto id = actionsIdOrRefuse(record);
        if (!id)
            return;
        updateDates(action, *id, actionsNumber(record), record.equipmentType.value_or(QString()),
                    withStatus ? std::optional<QString>(record.equipmentStatus.value_or(QString())) : std::nullopt,
                    record.lastYardLocation);
    };
}

// Only the id is settled here; the picture type is chosen later, by the row tapped in
// openSampleChooser().
std::function<void()> actionsSamples(const YardEqDatum &record)
{
    return [record] {
        if (const auto id = actionsIdOrRefuse(record))
            openSampleChooser(*id, actionsNumber(record));
    };
}

// "Modify Unit": the container dialog of the transload screen, prefilled
// from the record.
std::function<void()> actionsModifyUnit(const YardEqDatum &record)
{
    return [record] {
        const auto id = actionsIdOrRefuse(record);
        if (!id)
            return;
        // Fields are copied one by one because the two models name them differently: line becomes
        // shippingLine, tare becomes tareWeight and lastYardLocation becomes lastLocation. A field
        // not copied here reaches the dialog with its default value.
        OutboundEquipementDatum datum;
        datum.equipmentId = *id;
        datum.equipmentNumber = record.equipmentNumber;
        datum.shippingLine = record.line;
        datum.lastLocation = record.lastYardLocation;
        // The record has one optional seal where the dialog's datum takes a list, so a present
        // seal becomes its single entry and an absent one leaves the list untouched.
        if (record.currentSealNumber)
            datum.sealNumber = {*record.currentSealNumber};
        datum.maxWeight = record.maxWeight;
        datum.equipmentSize = record.equipmentSize;
        datum.tareWeight = record.tare;
        datum.equipmentStatus = record.equipmentStatus;
        adjustContainer(std::move(datum), /*refreshTransloadContainers=*/false);
    };
}

// The unit's typed pictures, all of its direction's types on one screen.
std::function<void()> actionsUploadPictures(const YardEqDatum &record, bool inbound)
{
    return [record, inbound] {
        openUploadMultiplePictures(inbound, record.id.value_or(QString()), record.equipmentNumber.value_or(QString()));
    };
}

// Keeps "no weight" apart from a weight of zero: an absent number stays nullopt on its way to the
// scale and is not turned into 0.0.
std::optional<double> actionsWeight(const std::optional<JsonNumber> &n)
{
    return n ? std::optional<double>(n->toDouble()) : std::nullopt;
}

// The row is made without a parent; the chooser's column adopts it when it is added. The label's
// stretch of 1 takes the spare width and so pushes the arrow to the right edge.
QWidget *actionsSampleRow(const QString &type, std::function<void()> onTap)
{
    auto *row = new TappableBox;
    row->setObjectName(QStringLiteral("sampleTypeRow"));
    row->setAccessibleName(type);
    row->setFill(theme::pageBackground);
    row->setRadius(10);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(52);
    row->setOnTap(std::move(onTap));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 8, 14, 8);
    line->setSpacing(12);
    line->addWidget(new GlyphLabel(QStringLiteral("science"), theme::navy, 22, row));
    line->addWidget(theme::textLabel(type, theme::TextStyle::bodyStrong, theme::textNearBlack, row), 1);
    line->addWidget(new GlyphLabel(QStringLiteral("arrow_forward_ios"), theme::textSecondary, 18, row));
    return row;
}

} // namespace

// The emptiness test must come first, since front() on an empty list is undefined. Only the first
// cargo counts: "RESIN" in first place gives true, while resin in second place behind another
// commodity gives false.
bool yardRecordIsResin(const YardEqDatum &record)
{
    return !record.cargo.empty() && record.cargo.front().commodityType
           && record.cargo.front().commodityType->toLower() == QLatin1String("resin");
}

// Each string is both the row's visible text and the picture type passed to uploadSinglePhoto(),
// so rewording one for display also changes the type that is uploaded.
QStringList yardSampleTypes()
{
    return {QStringLiteral("CFIA SAMPLE"), QStringLiteral("OTHER SUBMISSION SAMPLE"), QStringLiteral("RETAINED SAMPLE")};
}

QPointer<OverlayDialog> openSampleChooser(QString equipmentId, QString equipmentNumber)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("sampleChooserDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    column->addWidget(theme::textLabel(QStringLiteral("Select Sample Type"), theme::TextStyle::heading,
                                       theme::textNearBlack, QStringLiteral("sampleChooserTitle"), card));
    // The rows need the dialog's handle, but the dialog is opened only after they are built. They
    // share this holder, which is filled in below by openDialog(), so a tap finds the real dialog
    // and not the null pointer of build time.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    for (const QString &type : yardSampleTypes()) {
        column->addWidget(actionsSampleRow(type, [handle, equipmentId, equipmentNumber, type] {
            // The chooser is closed before the photo dialog opens, so the two are not stacked.
            OverlayManager::instance().closeDialog(*handle);
            actionsKeepPictureOnCancel(uploadSinglePhoto(equipmentId, equipmentNumber, type));
        }));
    }
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

// The record is taken by value because the coroutine outlives its caller's statement: the copy
// lives in the coroutine frame, where a reference could dangle once the scale picker is awaited.
QCoro::Task<void> weighYardRecord(YardEqDatum record)
{
    if (!record.id || record.id->isEmpty()) {
        showErrorSnackBar(QStringLiteral("This container has no equipment id to scale against"));
        co_return;
    }
    auto weighing = weighYardContainer(record.equipmentNumber, record.id, record.equipmentStatus,
                                       actionsWeight(record.tare), actionsWeight(record.scaledTare),
                                       actionsWeight(record.maxWeight));
    const std::optional<ScalePickerResult> result = co_await std::move(weighing);
    // Both a picker that ended without a result and a result that carries no scaled tare stop
    // here, so the unit is not read again for nothing.
    if (!result || !result->scaledTareKg)
        co_return;
    // The details show the new Scaled Tare badge.
    auto refresh = YardController::to().refreshSelectedYeardEq();
    co_await std::move(refresh);
}

// Built without a parent, so the caller has to place the button in a layout or widget that takes
// it over. The icon and label are children of the button and go with it.
QWidget *actionButton(const QString &icon, const QString &label, std::function<void()> onTap)
{
    auto *button = new TappableBox;
    button->setObjectName(QStringLiteral("yardActionButton"));
    button->setAccessibleName(label);
    button->setFixedSize(180, 50);
    button->setFill(theme::navy);
    button->setRadius(10);
    button->setCursor(Qt::PointingHandCursor);
    button->setOnTap(std::move(onTap));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new GlyphLabel(icon, theme::white, 20, button));
    row->addWidget(theme::textLabel(label, theme::TextStyle::bodyStrong, theme::white, button), 1);
    return button;
}

// The order comes from yardActionsFor() alone; the order of the cases has no effect. The switch
// has no default, so a compiler that warns about unhandled enumerators points at a newly added
// action, which would otherwise get no button.
QList<QWidget *> buildActionButtons(QWidget *, const YardEqDatum &record)
{
    QList<QWidget *> buttons;
    const auto add = [&buttons](const char *icon, const char *label, std::function<void()> onTap) {
        buttons.append(actionButton(QString::fromLatin1(icon), QString::fromLatin1(label), std::move(onTap)));
    };
    for (const YardAction action : yardActionsFor(record)) {
        switch (action) {
        case YardAction::LoadedInspection:
            add("fact_check", "Loaded Inspection", actionsLoadedInspection(record));
            break;
        case YardAction::EmptyPicture:
            // The label and the stored type differ on purpose of use: the button reads "Empty
            // Picture", while the picture is filed as "EMPTY INBOUND EQUIPMENT". The same split
            // holds for the typed pictures below, such as "Tag Before" and "TAG BEFORE LOAD".
            add("photo_camera", "Empty Picture", actionsPhoto(record, QStringLiteral("EMPTY INBOUND EQUIPMENT")));
            break;
        case YardAction::Samples:
            add("science", "Samples", actionsSamples(record));
            break;
        case YardAction::Hold:
            add("pan_tool", "Hold", [record] {
                holdEquipmentDialog(record.id.value_or(QString()), record.equipmentNumber.value_or(QString()));
            });
            break;
        case YardAction::Release:
            add("lock_open", "Release", actionsDates(record, QStringLiteral("RELEASE"), true));
            break;
        case YardAction::Outgate:
            add("logout", "Outgate", actionsDates(record, QStringLiteral("OUTGATE"), false));
            break;
        case YardAction::UploadInboundPhotos:
            add("add_photo_alternate", "Upload Photos", actionsUploadPictures(record, true));
            break;
        case YardAction::ModifyUnit:
            add("edit", "Modify Unit", actionsModifyUnit(record));
            break;
        case YardAction::EmptyInspection:
            add("fact_check", "Empty Inspection", actionsInspection(record, QStringLiteral("EMPTY OUTBOUND EQUIPMENT")));
            break;
        case YardAction::SealedDoor:
            add("door_front", "Sealed Door", actionsPhoto(record, QStringLiteral("SEALED DOOR")));
            break;
        case YardAction::SealNumber:
            add("pin", "Seal Number", actionsPhoto(record, QStringLiteral("SEAL NUMBER")));
            break;
        case YardAction::ScaleTicket:
            add("receipt_long", "Scale Ticket", actionsInspection(record, QStringLiteral("SCALE TICKET")));
            break;
        case YardAction::BulkHead:
            add("view_agenda", "Bulk Head", actionsPhoto(record, QStringLiteral("BULK HEAD")));
            break;
        case YardAction::Partial:
            add("inventory", "Partial", actionsPhoto(record, QStringLiteral("PARTIAL OUTBOUND EQUIPMENT")));
            break;
        case YardAction::BulkHeadLabel:
            add("label", "Bulk Head Label", actionsPhoto(record, QStringLiteral("BULK HEAD LABEL")));
            break;
        case YardAction::TagBefore:
            add("sell", "Tag Before", actionsPhoto(record, QStringLiteral("TAG BEFORE LOAD")));
            break;
        case YardAction::TagAfter:
            add("sell", "Tag After", actionsPhoto(record, QStringLiteral("TAG AFTER LOAD")));
            break;
        case YardAction::PackagingBefore:
            add("inventory_2", "Packaging Before", actionsPhoto(record, QStringLiteral("PACKAGING BEFORE LOAD")));
            break;
        case YardAction::PackagingAfter:
            add("inventory_2", "Packaging After", actionsPhoto(record, QStringLiteral("PACKAGING AFTER LOAD")));
            break;
        case YardAction::UploadOutboundPhotos:
            add("add_photo_alternate", "Upload photos", actionsUploadPictures(record, false));
            break;
        case YardAction::Scale:
            // weighYardRecord() only returns a task, so launch() is what lets a plain tap callback
            // start it.
            add("scale", "Scale", [record] { launch(weighYardRecord(record), QStringLiteral("weighing a yard unit")); });
            break;
        }
    }
    return buttons;
}

} // namespace yard
