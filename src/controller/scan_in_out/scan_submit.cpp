/*
 * Keeps the list of pictures a scan submission needs and carries out the submission. The two
 * setters rebuild the list as the outbound and inbound choices change, setSlotPicture() fills its
 * entries, and slotsChanged reports both. save() reads the pallets and the mode from the shared
 * ScanInOutController, tests the input, then sends the pictures before the booking, so a refused
 * picture leaves the pallets unbooked. The storage tests look at the shared list anew at each
 * call.
 */
#include "controller/scan_in_out/scan_submit.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/section_events.h"
#include "controller/transload/inbound_transload_controller.h"
#include "net/notices.h"

#include <QPointer>

#include <exception>

namespace yard {

namespace {

// These texts also steer the code: removeSlots() finds entries by them, and save() takes a type
// containing INBOUND as a picture of the inbound unit, so an outbound type must not contain that
// word.
constexpr auto kPartial = "PARTIAL OUTBOUND EQUIPMENT";
constexpr auto kPackaging = "PACKAGING AFTER LOAD";
constexpr auto kSealedDoor = "SEALED DOOR";
constexpr auto kSealNumber = "SEAL NUMBER";
constexpr auto kEmptyInbound = "EMPTY INBOUND EQUIPMENT";

PictureModel slot(const char *type) { return PictureModel{QString::fromLatin1(type), std::nullopt}; }

void removeSlots(QList<PictureModel> &slots, const char *type)
{
    slots.removeIf([type](const PictureModel &s) { return s.pictureType == QLatin1String(type); });
}

} // namespace

ScanSubmit::ScanSubmit(QString outboundNumberText, QObject *parent)
    : QObject(parent)
    , m_outboundNumberText(std::move(outboundNumberText))
    , m_slots{slot(kPartial), slot(kPackaging)}
{
    if (isStoragePallet())
        m_slots.clear();
}

bool ScanSubmit::isStoragePallet()
{
    // The first pallet decides for the whole list; an empty list counts as not going into storage.
    const auto &items = ScanInOutController::to().scannedItems.value();
    return !items.isEmpty() && items.first().isIntoStorage();
}

bool ScanSubmit::isFromStorage()
{
    return ScanInOutController::to().scanOutRoute() == QLatin1String("FromStorage");
}

bool ScanSubmit::setOutboundLoaded(bool on)
{
    // Without this test a repeated call would append its pictures a second time.
    if (m_outboundLoaded == on)
        return false;
    m_outboundLoaded = on;
    if (isStoragePallet()) {
        m_slots.clear();
    } else if (on) {
        // Loading turns PARTIAL, PACKAGING into PACKAGING, SEALED DOOR, SEAL NUMBER; going back
        // gives PACKAGING, PARTIAL, so positions shift. A removed entry takes its picture with it.
        removeSlots(m_slots, kPartial);
        m_slots << slot(kSealedDoor) << slot(kSealNumber);
    } else {
        m_slots << slot(kPartial);
        removeSlots(m_slots, kSealedDoor);
        removeSlots(m_slots, kSealNumber);
    }
    Q_EMIT slotsChanged();
    return true;
}

bool ScanSubmit::setInboundEmpty(bool on)
{
    if (isFromStorage() || m_inboundEmpty == on)
        return false;
    m_inboundEmpty = on;
    if (on)
        m_slots << slot(kEmptyInbound);
    else
        removeSlots(m_slots, kEmptyInbound);
    Q_EMIT slotsChanged();
    return true;
}

void ScanSubmit::setSlotPicture(int index, const QString &file)
{
    // An index holds only until the next change of a choice, since the setters remove and append
    // entries.
    if (index < 0 || index >= m_slots.size())
        return;
    m_slots[index].pictureFile = file;
    Q_EMIT slotsChanged();
}

QCoro::Task<bool> ScanSubmit::save(QString sealText)
{
    // The dialog can close while an upload is awaited, so `self` is tested after each one.
    QPointer<ScanSubmit> self(this);
    auto &scan = ScanInOutController::to();
    const bool scanIn = scan.isScanIn.value();
    if (scan.scannedItems.value().isEmpty()) {
        notices::error(QString::fromLatin1(kNoDataText));
        co_return false;
    }
    const OutboundEquipementDatum outbound = InboundTransloadController::to().selectedOutboundEquipment.value();
    // A text shorter than nine characters counts as no container: eight are refused, nine pass.
    if (!scanIn && m_outboundNumberText.size() < 9) {
        notices::error(QString::fromLatin1(kNoOutboundText));
        co_return false;
    }
    if (!scanIn && !outbound.actionsRequired.empty()) {
        notices::error(QString::fromLatin1(kInspectionFirstText));
        co_return false;
    }
    if (scanIn) {
        try {
            auto call = scan.scanInTransaction();
            co_await std::move(call);
        } catch (const std::exception &) {
            co_return false; // the service told the operator
        }
        co_return true;
    }

    if (m_outboundLoaded && sealText.isEmpty()) {
        notices::error(QString::fromLatin1(kNoSealText));
        co_return false;
    }
    for (const PictureModel &s : m_slots)
        if (!s.hasPicture()) {
            notices::error(QString::fromLatin1(kPicturesText) + s.pictureType);
            co_return false;
        }
    QStringList seals;
    // The text "A1, ,B2 " splits into three parts; the blank one is dropped and the others are
    // trimmed, which leaves A1 and B2.
    if (m_outboundLoaded && !sealText.trimmed().isEmpty())
        for (const QString &part : sealText.split(QLatin1Char(',')))
            if (!part.trimmed().isEmpty())
                seals << part.trimmed();
    QList<PictureModel> outboundSlots;
    QList<PictureModel> inboundSlots;
    for (const PictureModel &s : m_slots)
        (s.pictureType.contains(QLatin1String("INBOUND")) ? inboundSlots : outboundSlots).append(s);
    // These values are taken before the first upload, so the steps after it need no member of this
    // object. The route is asked again, so an empty report does not count for pallets from
    // storage.
    const bool inboundEmpty = m_inboundEmpty && !isFromStorage();
    const bool loaded = m_outboundLoaded;
    const QString firstInbound = scan.scannedItems.value().first().inboundEquipmentId1;
    // A picture the server does not take stops the scan-out: nothing more is
    // sent and the dialog keeps everything entered.
    auto &inspections = InspectionController::to();
    if (!outboundSlots.isEmpty()) {
        auto upload = inspections.uploadPicturesOf(QStringLiteral("Scan-out"), outboundSlots,
                                                   outbound.equipmentId.value_or(QString()), false);
        const bool done = co_await std::move(upload);
        if (!self || !done)
            co_return false;
    }
    if (inboundEmpty && !inboundSlots.isEmpty()) {
        auto upload = inspections.uploadPicturesOf(QStringLiteral("Scan-out"), inboundSlots, firstInbound, true);
        const bool done = co_await std::move(upload);
        if (!self || !done)
            co_return false;
    }
    try {
        auto call = scan.scanOutTransaction(inboundEmpty, loaded, seals);
        co_await std::move(call);
    } catch (const std::exception &) {
        co_return false;
    }
    Q_EMIT SectionEvents::to().scanOutDone();
    co_return true;
}

} // namespace yard
