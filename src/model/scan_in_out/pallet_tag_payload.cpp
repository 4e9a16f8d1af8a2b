/*
 * Writes and reads the comma-separated text of a pallet tag, and forms the texts shown for a
 * record. Writing cleans each value so that it cannot add a field. Reading splits the text into
 * views, checks counts, free texts and ids in turn, and builds a record only after every check has
 * passed; the first failure ends it with a refusal naming the field. The payload order is repeated
 * in kFieldNames, in toQrDataString and in the targets of readScanned, and the checks use bare
 * indexes into it, so these must change together.
 */
#include "model/scan_in_out/pallet_tag_payload.h"

namespace yard {

namespace {

// Each field as the operator knows it (the print preview's captions), in
// payload order, for the warnings.
constexpr std::array<const char *, ScanData::FieldCount> kFieldNames = {
    "Pallet Number", "Total Bags", "Car Number", "Batch Number", "Number of Bags",
    "Car Number (second car)", "Batch Number (second car)", "Number of Bags (second car)",
    "Transload Order ID", "Loading Instruction ID", "Pallet Instruction ID", "Booking ID", "Booking Number",
    "Cargo ID", "Inbound Equipment ID", "Inbound Equipment ID (second car)", "Incomplete Pallet",
};

// The longest count a tag may carry: nine digits leave room to add several
// of them up in an int.
constexpr qsizetype kMaxDigits = 9;

// Line breaks vanish without a blank, so "12", a line break and "3" become "123", while "A,B"
// becomes "A B". Trimming comes last because a comma at either end has by then become a blank.
QString cleanValue(QString value)
{
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
    value.replace(QLatin1Char(','), QLatin1Char(' '));
    return value.trimmed();
}

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    // Compared with the ASCII range because QChar::isDigit() would also accept digits of other
    // scripts.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits of a count without its leading zeros ("007" is 7, "000" is 0),
// so that one pallet has one number however it was written.
QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype zeros = 0;
    // Stopping one short of the end keeps the last digit, so "000" gives "0" and not an empty
    // text.
    while (zeros + 1 < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros);
}

// An empty text passes, which lets optional ids stay blank; required ones need their own check for
// emptiness.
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

// Whether a free text holds anything a person cannot read off the tag:
// control characters (escape, tab, ...), invisible format characters
// (direction overrides, zero-width marks), line or paragraph separators, or
// half of a broken surrogate pair.
bool hasControlCharacters(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        // A valid pair is judged as one code point, since its halves alone would look broken. The
        // extra step skips the low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString joinPresent(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1String(", ") + b;
}

// `index` counts from 0, must be below FieldCount and picks the caption. Index 4 with "is missing"
// gives the problem "Number of Bags is missing", which the operator's warning then wraps.
ScanReading refusal(int index, const char *why)
{
    const QString problem = QLatin1String(kFieldNames[size_t(index)]) + QLatin1Char(' ') + QLatin1String(why);
    return {std::nullopt, QStringLiteral("Invalid pallet tag: %1. Please scan again.").arg(problem), problem};
}

// A count field: its canonical digits, or what is wrong with it.
std::optional<QString> countOf(QStringView text, int index, ScanReading &refused)
{
    if (text.isEmpty()) {
        refused = refusal(index, "is missing");
        return std::nullopt;
    }
    if (!isDigits(text)) {
        refused = refusal(index, "is not a whole number");
        return std::nullopt;
    }
    const QStringView digits = withoutLeadingZeros(text);
    // Measured after the leading zeros are gone, so "0000000000012" is accepted as "12".
    if (digits.size() > kMaxDigits) {
        refused = refusal(index, "is too large");
        return std::nullopt;
    }
    return digits.toString();
}

} // namespace

QString ScanData::incompleteScanText()
{
    return QStringLiteral("Incomplete scan data received. Please scan again.");
}

QString ScanData::toQrDataString() const
{
    // The order of these pointers is the field order of the payload. The flag is left out because
    // it is not a QString and is added at the end.
    const std::array<const QString *, FieldCount - 1> texts = {
        &palletNumber, &totalBags, &carNumber, &batchNumber, &bagsNumber, &carNumber2,
        &batchNumber2, &bagsNumber2, &transloadOrderId, &loadingInstructionId,
        &palletInstructionId, &bookingId, &bookingNumber, &cargoId, &inboundEquipmentId1,
        &inboundEquipmentId2,
    };
    QString out;
    out.reserve(160);
    for (const QString *text : texts) {
        out += cleanValue(*text);
        out += QLatin1Char(',');
    }
    // Each of the 16 texts was followed by a comma, so the flag completes the 17 fields without a
    // trailing one.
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
    // `trimmed` and all the parts are views into this copy, so it must stay alive and unchanged
    // until the record has its own strings.
    QString line = text;
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    const QStringView trimmed = QStringView(line).trimmed();

    std::array<QStringView, FieldCount> parts;
    qsizetype count = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = trimmed.indexOf(QLatin1Char(','), start);
        // Checked before storing, so an eighteenth field ends the scan instead of being written
        // past the array.
        if (count == FieldCount)
            return {std::nullopt, incompleteScanText(), QString()};
        // Without a further comma, the length -1 takes the rest of the text.
        parts[size_t(count++)] = trimmed.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (count != FieldCount)
        return {std::nullopt, incompleteScanText(), QString()};

    // Index 5 is the second car's number; it alone decides whether fields 7 and 15 are required.
    const bool secondCar = !parts[5].isEmpty();
    // Counts are read into their canonical form; car 2's only with car 2.
    std::array<std::optional<QString>, FieldCount> counts;
    ScanReading refused;
    for (int i : {0, 1, 4}) {
        counts[size_t(i)] = countOf(parts[size_t(i)], i, refused);
        if (!counts[size_t(i)])
            return refused;
    }
    // Without a second car, field 7 is not read as a count. Its text is kept as it stands after
    // the check for unprintable characters below.
    if (secondCar) {
        counts[7] = countOf(parts[7], 7, refused);
        if (!counts[7])
            return refused;
    }
    // Field 7 is skipped here once it has been read as a count, since it then holds only digits.
    for (int i : {2, 3, 5, 6, 7, 12})
        if (!counts[size_t(i)] && hasControlCharacters(parts[size_t(i)]))
            return refusal(i, "holds characters that cannot be printed");
    for (int i : {8, 9, 14})
        if (parts[size_t(i)].isEmpty())
            return refusal(i, "is missing");
    if (secondCar && parts[15].isEmpty())
        return refusal(15, "is missing");
    // Indexes 10, 11 and 13 may be empty, and so may 15 for a one-car pallet; isIdText lets them
    // through.
    for (int i : {8, 9, 10, 11, 13, 14, 15})
        if (!isIdText(parts[size_t(i)]))
            return refusal(i, "may hold only letters, digits, \"-\" and \"_\"");

    ScanData d;
    QString *const targets[FieldCount - 1] = {
        &d.palletNumber, &d.totalBags, &d.carNumber, &d.batchNumber, &d.bagsNumber, &d.carNumber2,
        &d.batchNumber2, &d.bagsNumber2, &d.transloadOrderId, &d.loadingInstructionId,
        &d.palletInstructionId, &d.bookingId, &d.bookingNumber, &d.cargoId, &d.inboundEquipmentId1,
        &d.inboundEquipmentId2,
    };
    // A count is stored in its canonical form, so a scanned "007" becomes "7"; other fields are
    // copied as trimmed.
    for (int i = 0; i < FieldCount - 1; ++i)
        *targets[i] = counts[size_t(i)] ? *counts[size_t(i)] : parts[size_t(i)].toString();
    const QStringView flag = parts[16];
    // Any other flag text, even an empty one, reads as false and does not refuse the tag.
    d.isIncompletePallet = flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || flag == QLatin1String("1");
    return {std::move(d), QString(), QString()};
}

QString ScanData::storageNumber() const
{
    // "into_storage+42" gives "42"; without a "+", or with nothing after it, the result is empty.
    // The prefix is not checked here, so isIntoStorage() has to be asked separately.
    const qsizetype plus = bookingNumber.lastIndexOf(QLatin1Char('+'));
    return plus < 0 ? QString() : bookingNumber.mid(plus + 1);
}

QString ScanData::displaySourceUnits() const { return joinPresent(carNumber, carNumber2); }
QString ScanData::displayLotNumbers() const { return joinPresent(batchNumber, batchNumber2); }
// Bags "20" and "15" show as "20, 15"; for a one-car pallet only "20" is shown, without a comma.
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
