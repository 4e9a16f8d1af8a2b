// A scanned pallet tag, as the scanner types it: the reader must refuse what
// it cannot read with a message, and what it accepts must survive being
// written back and read again unchanged.
#include "model/pallet_tag_payload.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const yard::ScanReading reading = yard::ScanData::readScanned(text);
    if (reading.data) {
        const yard::ScanReading again = yard::ScanData::readScanned(reading.data->toQrDataString());
        if (!again.data || again.data->toQrDataString() != reading.data->toQrDataString())
            std::abort();
    } else if (reading.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
