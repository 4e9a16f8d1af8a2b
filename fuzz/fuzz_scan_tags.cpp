// A scanned pallet tag, as the scanner types it: the reader must refuse what
// it cannot read with a message, and what it accepts must be clean (counts
// of at most nine digits without leading zeros, nothing unprintable, no
// separator inside a value) and survive being written back and read again
// unchanged. The bytes are read both as UTF-8 and as UTF-16, so that broken
// surrogate pairs reach the reader too.
#include "model/scan_in_out/pallet_tag_payload.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isCanonicalCount(const QString &text)
{
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == QLatin1Char('0')))
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::array<const QString *, 16> textsOf(const yard::ScanData &d)
{
    return {&d.palletNumber, &d.totalBags, &d.carNumber, &d.batchNumber, &d.bagsNumber, &d.carNumber2,
            &d.batchNumber2, &d.bagsNumber2, &d.transloadOrderId, &d.loadingInstructionId,
            &d.palletInstructionId, &d.bookingId, &d.bookingNumber, &d.cargoId, &d.inboundEquipmentId1,
            &d.inboundEquipmentId2};
}

void readOne(const QString &text)
{
    const yard::ScanReading reading = yard::ScanData::readScanned(text);
    if (!reading.data) {
        check(!reading.error.isEmpty());
        return;
    }
    check(reading.error.isEmpty());
    const yard::ScanData &d = *reading.data;
    check(isCanonicalCount(d.palletNumber) && isCanonicalCount(d.totalBags) && isCanonicalCount(d.bagsNumber));
    if (d.hasSecondCar())
        check(isCanonicalCount(d.bagsNumber2));
    for (const QString *value : textsOf(d)) {
        check(!value->contains(QLatin1Char(',')) && *value == value->trimmed());
        for (QChar c : *value)
            check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    }
    check(!d.transloadOrderId.isEmpty() && !d.loadingInstructionId.isEmpty() && !d.inboundEquipmentId1.isEmpty());

    const QString payload = d.toQrDataString();
    check(payload.count(QLatin1Char(',')) == yard::ScanData::FieldCount - 1);
    const yard::ScanReading again = yard::ScanData::readScanned(payload);
    check(bool(again.data));
    const auto before = textsOf(d);
    const auto after = textsOf(*again.data);
    for (std::size_t i = 0; i < before.size(); ++i)
        check(*before[i] == *after[i]);
    check(again.data->isIncompletePallet == d.isIncompletePallet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    readOne(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (size % 2 == 0) {
        QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
        if (size > 0)
            std::memcpy(utf16.data(), data, size);
        readOne(utf16);
    }
    return 0;
}
