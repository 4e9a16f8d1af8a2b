/*
 * Turns a pallet tag's data into the comma-separated text of its QR code and reads a scanned text
 * back. toQrDataString() writes sixteen texts and a closing true or false by position, and
 * readScanned() splits, checks and copies them by the same positions. The writer, the reader and
 * kFieldNames therefore share one field order, which has to change in all of them together.
 */
#include "model/pallet_tag_payload.h"

namespace yard {

namespace {

// Member name of each field, in payload order, for the warnings.
constexpr std::array<const char *, ScanData::FieldCount> kFieldNames = {
    "palletNumber", "totalBags", "carNumber", "batchNumber", "bagsNumber",
    "carNumber2", "batchNumber2", "bagsNumber2", "transloadOrderId",
    "loadingInstructionId", "palletInstructionId", "bookingId", "bookingNumber",
    "cargoId", "inboundEquipmentId1", "inboundEquipmentId2", "isIncompletePallet",
};

// A comma inside a value would count as a separator when scanned, so "A,B" goes out as "A B".
QString cleanValue(QString value)
{
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
    value.replace(QLatin1Char(','), QLatin1Char(' '));
    return value.trimmed();
}

// Takes ASCII digits only, so a sign, a decimal point or an empty text fails. Two nine-digit
// counts add up to at most 1999999998, below the int limit of 2147483647.
bool isWholeNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 9) // fits an int with room to add two
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isIdText(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
                        || u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString joinPresent(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1String(", ") + b;
}

// `index` counts from 0 but the message from 1: 7 gives "field 8 (bagsNumber2)".
QString malformed(int index)
{
    return QStringLiteral("Invalid pallet tag: field %1 (%2) is malformed. Please scan again.")
        .arg(index + 1)
        .arg(QLatin1String(kFieldNames[size_t(index)]));
}

} // namespace

QString ScanData::incompleteScanText()
{
    return QStringLiteral("Incomplete scan data received. Please scan again.");
}

QString ScanData::toQrDataString() const
{
    const std::array<const QString *, FieldCount - 1> texts = {
        &palletNumber, &totalBags, &carNumber, &batchNumber, &bagsNumber, &carNumber2,
        &batchNumber2, &bagsNumber2, &transloadOrderId, &loadingInstructionId,
        &palletInstructionId, &bookingId, &bookingNumber, &cargoId, &inboundEquipmentId1,
        &inboundEquipmentId2,
    };
    QString out;
    out.reserve(160);
    // Even an empty text gets its comma, which keeps the later fields in their positions.
    for (const QString *text : texts) {
        out += cleanValue(*text);
        out += QLatin1Char(',');
    }
    out += isIncompletePallet ? QLatin1String("true") : QLatin1String("false");
    return out;
}

bool ScanData::parseBool(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

ScanReading ScanData::readScanned(const QString &text)
{
    QString line = text;
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    // The parts below are views into `line`, so it must stay alive and unchanged until they are
    // copied into the record.
    const QStringView trimmed = QStringView(line).trimmed();

    std::array<QStringView, FieldCount> parts;
    qsizetype count = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = trimmed.indexOf(QLatin1Char(','), start);
        // Tested before storing, so a surplus field ends the reading instead of being written past
        // the end of the array.
        if (count == FieldCount)
            return {std::nullopt, incompleteScanText()};
        // After the last comma the length is -1, with which mid() takes the rest of the text.
        parts[size_t(count++)] = trimmed.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (count != FieldCount)
        return {std::nullopt, incompleteScanText()};

    // A filled carNumber2 makes bagsNumber2 (7) and inboundEquipmentId2 (15) mandatory; with one
    // car both may be empty.
    const bool secondCar = !parts[5].isEmpty();
    for (int i : {0, 1, 4})
        if (!isWholeNumber(parts[size_t(i)]))
            return {std::nullopt, malformed(i)};
    if (secondCar && !isWholeNumber(parts[7]))
        return {std::nullopt, malformed(7)};
    // bookingNumber (12) is not among these, since a storage booking holds a '+', which isIdText()
    // refuses.
    for (int i : {8, 9, 10, 11, 13, 14, 15})
        if (!isIdText(parts[size_t(i)]))
            return {std::nullopt, malformed(i)};
    // isIdText() lets an empty text through, so the ids a tag cannot do without are tested for
    // that here.
    for (int i : {8, 9, 14})
        if (parts[size_t(i)].isEmpty())
            return {std::nullopt, malformed(i)};
    if (secondCar && parts[15].isEmpty())
        return {std::nullopt, malformed(15)};

    ScanData d;
    QString *const targets[FieldCount - 1] = {
        &d.palletNumber, &d.totalBags, &d.carNumber, &d.batchNumber, &d.bagsNumber, &d.carNumber2,
        &d.batchNumber2, &d.bagsNumber2, &d.transloadOrderId, &d.loadingInstructionId,
        &d.palletInstructionId, &d.bookingId, &d.bookingNumber, &d.cargoId, &d.inboundEquipmentId1,
        &d.inboundEquipmentId2,
    };
    for (int i = 0; i < FieldCount - 1; ++i)
        *targets[i] = parts[size_t(i)].toString();
    const QStringView flag = parts[16];
    d.isIncompletePallet = flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || flag == QLatin1String("1");
    return {std::move(d), QString()};
}

QString ScanData::storageNumber() const
{
    // "into_storage+S12" gives "S12"; a booking number without a plus gives a null string.
    const qsizetype plus = bookingNumber.lastIndexOf(QLatin1Char('+'));
    return plus < 0 ? QString() : bookingNumber.mid(plus + 1);
}

QString ScanData::displaySourceUnits() const { return joinPresent(carNumber, carNumber2); }
QString ScanData::displayLotNumbers() const { return joinPresent(batchNumber, batchNumber2); }
QString ScanData::displayBagNumbers() const { return joinPresent(bagsNumber, bagsNumber2); }

std::array<QString, 5> ScanData::toDisplayData() const
{
    return {palletNumber, totalBags, displaySourceUnits(), displayLotNumbers(), displayBagNumbers()};
}

QString ScanData::toString() const
{
    return QStringLiteral("ScanData{palletNumber: ") + palletNumber + QStringLiteral(", totalBags: ") + totalBags
           + QLatin1Char('}');
}

} // namespace yard
