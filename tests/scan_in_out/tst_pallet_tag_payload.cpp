// The pallet-tag payload: writing, strict reading and the grid's texts.
#include "model/scan_in_out/pallet_tag_payload.h"

#include <QTest>

using namespace yard;

namespace {

// Every field is filled, so a value lost on the way shows up. The counts add up (40 + 12 = 52),
// the ids use the dash and underscore that the reader allows, and the booking number holds a
// blank, which a free text may have. The tests take a copy and change only the fields they are
// about.
ScanData twoCarPallet()
{
    ScanData d;
    d.palletNumber = QStringLiteral("12");
    d.totalBags = QStringLiteral("52");
    d.carNumber = QStringLiteral("CAR1");
    d.batchNumber = QStringLiteral("LOT-A");
    d.bagsNumber = QStringLiteral("40");
    d.carNumber2 = QStringLiteral("CAR2");
    d.batchNumber2 = QStringLiteral("LOT-B");
    d.bagsNumber2 = QStringLiteral("12");
    d.transloadOrderId = QStringLiteral("to-1");
    d.loadingInstructionId = QStringLiteral("li_1");
    d.palletInstructionId = QStringLiteral("pi1");
    d.bookingId = QStringLiteral("b1");
    d.bookingNumber = QStringLiteral("BK 100");
    d.cargoId = QStringLiteral("c1");
    d.inboundEquipmentId1 = QStringLiteral("eq1");
    d.inboundEquipmentId2 = QStringLiteral("eq2");
    d.isIncompletePallet = true;
    return d;
}

// A valid one-car payload with field `index` (0-based) replaced by `value`.
QString withField(int index, const QString &value)
{
    // The position in this text is the index: 0 pallet, 1 total bags, 2 to 4 first car, lot and
    // bags, 5 to 7 the same for a second car, 8 to 15 the ids and the booking number (12), 16 the
    // flag. The value goes in after the split, so a comma inside it would add a field instead of
    // testing that one. The index must be 0 to 16.
    QStringList f = QStringLiteral("7,40,CAR1,LOT,40,,,,to1,li1,pi1,b1,BK1,c1,eq1,,false").split(QLatin1Char(','));
    f[index] = value;
    return f.join(QLatin1Char(','));
}

// The same for a valid two-car payload.
QString twoCarsWithField(int index, const QString &value)
{
    // The base has its flag set to true, so a row built from it must expect an incomplete pallet
    // unless it replaces field 16.
    QStringList f = QStringLiteral("7,52,CAR1,LOT,40,CAR2,LOT2,12,to1,li1,pi1,b1,BK1,c1,eq1,eq2,true").split(QLatin1Char(','));
    f[index] = value;
    return f.join(QLatin1Char(','));
}

// Needed because operator== of ScanData looks at the pallet number alone (see
// equalityByPalletNumber()). Comparing two records directly would pass even if every other field
// had been lost.
QStringList fieldsOf(const ScanData &d)
{
    // Listed in payload order, with the flag as its payload text, so the index QtTest reports for
    // a difference is also the field's index in the tag.
    return {d.palletNumber, d.totalBags, d.carNumber, d.batchNumber, d.bagsNumber, d.carNumber2,
            d.batchNumber2, d.bagsNumber2, d.transloadOrderId, d.loadingInstructionId,
            d.palletInstructionId, d.bookingId, d.bookingNumber, d.cargoId, d.inboundEquipmentId1,
            d.inboundEquipmentId2, d.isIncompletePallet ? QStringLiteral("true") : QStringLiteral("false")};
}

} // namespace

// Most tests here come in pairs: a _data() function fills a table and the function of the same
// name runs once per row, fetching the columns by name. The columns fetched must match the ones
// added in name and type.
class TestPalletTagPayload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<ScanData>("record");
        QTest::addColumn<QString>("payload");
        // Clearing the four fields of the second car leaves their commas in place, so the payload
        // still has 17 fields. The total stays 52 beside a single car of 40 bags, and the row
        // still reads back: the reader does not compare the total with the sum of the cars.
        ScanData oneCar = twoCarPallet();
        oneCar.carNumber2.clear();
        oneCar.batchNumber2.clear();
        oneCar.bagsNumber2.clear();
        oneCar.inboundEquipmentId2.clear();
        oneCar.isIncompletePallet = false;
        QTest::addRow("one car") << oneCar << QStringLiteral("12,52,CAR1,LOT-A,40,,,,to-1,li_1,pi1,b1,BK 100,c1,eq1,,false");
        QTest::addRow("two cars")
            << twoCarPallet() << QStringLiteral("12,52,CAR1,LOT-A,40,CAR2,LOT-B,12,to-1,li_1,pi1,b1,BK 100,c1,eq1,eq2,true");
        ScanData storage = oneCar;
        // A storage pallet travels in the same layout: the booking number carries the
        // "into_storage+" prefix with the storage number behind it. The zeros in the inbound id
        // count as a value, so the "is missing" rule does not apply to them.
        storage.bookingNumber = QStringLiteral("into_storage+ST-9");
        storage.inboundEquipmentId1 = QStringLiteral("00000000");
        QTest::addRow("storage") << storage
                                 << QStringLiteral("12,52,CAR1,LOT-A,40,,,,to-1,li_1,pi1,b1,into_storage+ST-9,c1,00000000,,false");
    }
    void roundTrip()
    {
        QFETCH(ScanData, record);
        QFETCH(QString, payload);
        // Both directions are checked against the same literal text, so an error made alike in the
        // writer and the reader cannot cancel itself out.
        QCOMPARE(record.toQrDataString(), payload);
        const auto read = ScanData::readScanned(payload);
        // The result holds either data or an error text. This check must come before the
        // dereference below, and it prints the reader's reason when a row fails.
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(fieldsOf(*read.data), fieldsOf(record));
    }

    // The writer keeps the payload at 17 fields whatever the values hold.
    void writerCleansValues_data()
    {
        QTest::addColumn<QString>("carNumber");
        QTest::addColumn<QString>("written");
        // Line breaks vanish without a trace, while a comma inside a value turns into a blank so
        // that the two parts stay apart. At either end of a value nothing is left of blanks or a
        // comma.
        QTest::addRow("CR LF inside") << QStringLiteral("AB\r\nC") << QStringLiteral("ABC");
        QTest::addRow("blanks around") << QStringLiteral("  12 ") << QStringLiteral("12");
        QTest::addRow("comma inside") << QStringLiteral("CA,R1") << QStringLiteral("CA R1");
        QTest::addRow("comma at the end") << QStringLiteral("CAR1,") << QStringLiteral("CAR1");
    }
    void writerCleansValues()
    {
        QFETCH(QString, carNumber);
        QFETCH(QString, written);
        ScanData d = twoCarPallet();
        d.carNumber = carNumber;
        const QString payload = d.toQrDataString();
        // A comma left in the car number would split it in two and give 18 fields, which the
        // reader refuses as an incomplete scan.
        QCOMPARE(payload.split(QLatin1Char(',')).size(), 17);
        QCOMPARE(payload.split(QLatin1Char(','))[2], written);
        // The cleaned text is what comes back, not the one put in: for such values writing and
        // reading is not a lossless round trip.
        const auto read = ScanData::readScanned(payload);
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(read.data->carNumber, written);
    }

    // What the reader accepts (and how) and what it refuses with which text.
    void reader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");    // empty when accepted
        QTest::addColumn<QString>("carNumber"); // when accepted
        QTest::addColumn<bool>("incomplete");   // when accepted
        // One text serves every scan with the wrong number of fields, whether it is empty, too
        // short or too long. No field can be named there, because the positions mean nothing until
        // the count is right.
        const QString incomplete = ScanData::incompleteScanText();
        // The warning names the field as the print preview does.
        const auto bad = [](const char *field, const char *why) {
            // For example, "Pallet Number" and "is missing" give "Invalid pallet tag: Pallet
            // Number is missing. Please scan again." Both values go into one arg() call, so a
            // percent sign in the first could not be taken for a placeholder of the second.
            return QStringLiteral("Invalid pallet tag: %1 %2. Please scan again.").arg(QLatin1String(field), QLatin1String(why));
        };
        const char *missing = "is missing";
        const char *notWhole = "is not a whole number";
        const char *unprintable = "holds characters that cannot be printed";
        const char *notId = "may hold only letters, digits, \"-\" and \"_\"";
        const QString valid = withField(0, QStringLiteral("7"));
        QTest::addRow("valid") << valid << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("CR LF after") << valid + QStringLiteral("\r\n") << QString() << QStringLiteral("CAR1") << false;
        // The reader drops a line break inside a value without putting a blank in its place: "CA",
        // CR LF, "R1" reads as "CAR1".
        QTest::addRow("CR LF inside a value") << withField(2, QStringLiteral("CA\r\nR1")) << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("blanks around values") << withField(2, QStringLiteral("  CAR1 ")) << QString() << QStringLiteral("CAR1") << false;
        // The flag is true for "true" in any case, with or without blanks around it, and for "1".
        // Anything else, such as "yes", "0" or nothing, reads as false and is not an error.
        QTest::addRow("TRUE") << withField(16, QStringLiteral("TRUE")) << QString() << QStringLiteral("CAR1") << true;
        QTest::addRow("true in blanks") << withField(16, QStringLiteral(" true ")) << QString() << QStringLiteral("CAR1") << true;
        QTest::addRow("1") << withField(16, QStringLiteral("1")) << QString() << QStringLiteral("CAR1") << true;
        QTest::addRow("yes") << withField(16, QStringLiteral("yes")) << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("0") << withField(16, QStringLiteral("0")) << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("empty flag") << withField(16, QString()) << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("empty text") << QString() << incomplete << QString() << false;
        QTest::addRow("blanks only") << QStringLiteral("   ") << incomplete << QString() << false;
        QTest::addRow("16 fields") << valid.left(valid.lastIndexOf(QLatin1Char(','))) << incomplete << QString() << false;
        QTest::addRow("18 fields") << valid + QStringLiteral(",x") << incomplete << QString() << false;
        // Each tag has 16 commas and there is none between the two, so the last field of the first
        // runs into the pallet number of the second ("false7"). That makes 33 fields, not 34, and
        // the scan is refused as a whole instead of taking its first tag.
        QTest::addRow("two tags in one burst") << valid + valid << incomplete << QString() << false;
        QTest::addRow("3 fields") << QStringLiteral("7, 40 ,CAR1\r\n") << incomplete << QString() << false;
        QTest::addRow("pallet empty") << withField(0, QString()) << bad("Pallet Number", missing) << QString() << false;
        QTest::addRow("pallet letters") << withField(0, QStringLiteral("P7")) << bad("Pallet Number", notWhole) << QString() << false;
        QTest::addRow("pallet negative") << withField(0, QStringLiteral("-7")) << bad("Pallet Number", notWhole) << QString() << false;
        QTest::addRow("total letters") << withField(1, QStringLiteral("forty")) << bad("Total Bags", notWhole) << QString() << false;
        QTest::addRow("total decimal") << withField(1, QStringLiteral("4.5")) << bad("Total Bags", notWhole) << QString() << false;
        // Digits only, but beyond the limit: a text of its own, so that the operator is not told
        // that a plain number is no number.
        QTest::addRow("total huge") << withField(1, QStringLiteral("99999999999")) << bad("Total Bags", "is too large") << QString() << false;
        QTest::addRow("bags empty") << withField(4, QString()) << bad("Number of Bags", missing) << QString() << false;
        // The second car's fields may all be empty, as in the base text, but naming the car makes
        // its bag count required.
        QTest::addRow("car 2 without bags") << withField(5, QStringLiteral("CAR2")) << bad("Number of Bags (second car)", missing) << QString() << false;
        QTest::addRow("transload order empty") << withField(8, QString()) << bad("Transload Order ID", missing) << QString() << false;
        QTest::addRow("transload order blank") << withField(8, QStringLiteral("to 1")) << bad("Transload Order ID", notId) << QString() << false;
        QTest::addRow("instruction empty") << withField(9, QString()) << bad("Loading Instruction ID", missing) << QString() << false;
        QTest::addRow("pallet instruction slash") << withField(10, QStringLiteral("a/b")) << bad("Pallet Instruction ID", notId) << QString() << false;
        QTest::addRow("booking id dot") << withField(11, QStringLiteral("b.1")) << bad("Booking ID", notId) << QString() << false;
        QTest::addRow("cargo id query") << withField(13, QStringLiteral("c?1")) << bad("Cargo ID", notId) << QString() << false;
        QTest::addRow("inbound 1 empty") << withField(14, QString()) << bad("Inbound Equipment ID", missing) << QString() << false;
        // The base text names no second car, so this id could be left out. Once it is there it
        // still has to keep to the allowed characters.
        QTest::addRow("inbound 2 percent") << withField(15, QStringLiteral("%2e")) << bad("Inbound Equipment ID (second car)", notId) << QString() << false;
        // This row needs two changes, the second car's name and its bags. Without the bags the
        // reader would stop at the missing count, as in "car 2 without bags", and never report the
        // id.
        QString secondCarNoId = withField(5, QStringLiteral("CAR2"));
        {
            QStringList f = secondCarNoId.split(QLatin1Char(','));
            f[7] = QStringLiteral("12");
            secondCarNoId = f.join(QLatin1Char(','));
        }
        QTest::addRow("car 2 without its id") << secondCarNoId << bad("Inbound Equipment ID (second car)", missing) << QString() << false;
        QTest::addRow("empty optional ids") << withField(11, QString()) << QString() << QStringLiteral("CAR1") << false;
        // Counts are read without their leading zeros: one pallet, one number.
        QTest::addRow("pallet 07") << withField(0, QStringLiteral("07")) << QString() << QStringLiteral("CAR1") << false;
        // The zeros go before the size is judged: ten characters, but the value is 7. The row
        // "bags of ten digits" has the same length without leading zeros and is too large.
        QTest::addRow("pallet of ten digits, zeros first")
            << withField(0, QStringLiteral("0000000007")) << QString() << QStringLiteral("CAR1") << false;
        QTest::addRow("car 2 bags 012") << twoCarsWithField(7, QStringLiteral("012")) << QString() << QStringLiteral("CAR1")
                                        << true;
        QTest::addRow("bags of ten digits") << withField(4, QStringLiteral("1000000000")) << bad("Number of Bags", "is too large")
                                            << QString() << false;
        // The free texts hold only what can be read off the tag.
        QTest::addRow("escape in car") << withField(2, QStringLiteral("CAR\x1b[2J1")) << bad("Car Number", unprintable)
                                       << QString() << false;
        // A tab is refused, unlike CR and LF, which are taken out of a value without complaint.
        QTest::addRow("tab in lot") << withField(3, QStringLiteral("LO\tT")) << bad("Batch Number", unprintable) << QString()
                                    << false;
        QTest::addRow("NUL in car") << withField(2, QStringLiteral("CAR") + QChar(0) + QStringLiteral("1"))
                                    << bad("Car Number", unprintable) << QString() << false;
        // U+202E makes the text after it display from right to left, so the printed car number
        // would differ from the stored one.
        QTest::addRow("direction override in car 2")
            << twoCarsWithField(5, QStringLiteral("CAR") + QChar(0x202E) + QStringLiteral("2")) << bad("Car Number (second car)", unprintable)
            << QString() << false;
        // U+200B has no width: this lot would look exactly like "LOT" on the tag and yet be a
        // different value.
        QTest::addRow("zero-width space in lot 2")
            << twoCarsWithField(6, QStringLiteral("LOT") + QChar(0x200B)) << bad("Batch Number (second car)", unprintable) << QString()
            << false;
        // U+D800 is the first half of a surrogate pair. With no second half behind it, it stands
        // for no character.
        QTest::addRow("broken surrogate in booking number")
            << withField(12, QStringLiteral("BK") + QChar(0xD800)) << bad("Booking Number", unprintable) << QString() << false;
        // U+009B is a control character above the ASCII range, so a check that only looks below
        // the blank would let it through.
        QTest::addRow("C1 control in car") << withField(2, QStringLiteral("CAR") + QChar(0x9B) + QStringLiteral("1"))
                                           << bad("Car Number", unprintable) << QString() << false;
        // The counterpart of the broken surrogate: the emoji lies above U+FFFF and takes two
        // UTF-16 units. A check that judged each QChar by itself would refuse both halves, so
        // pairs have to be judged together.
        QTest::addRow("accents and a whole emoji in car")
            << withField(2, QStringLiteral("CAR1 \u00e9") + QString::fromUcs4(U"\U0001F69A")) << QString()
            << QStringLiteral("CAR1 \u00e9") + QString::fromUcs4(U"\U0001F69A") << false;
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(QString, carNumber);
        QFETCH(bool, incomplete);
        const auto read = ScanData::readScanned(text);
        QCOMPARE(read.error, error);
        // Exactly one of the two is set: a refused scan never hands out a half-filled record, and
        // an accepted one carries no warning.
        QCOMPARE(bool(read.data), error.isEmpty());
        if (read.data) {
            // Holds for every accepted row, since none of them changes the pallet number's value:
            // "07" and "0000000007" must both come out as "7".
            QCOMPARE(read.data->palletNumber, QStringLiteral("7"));
            QCOMPARE(read.data->carNumber, carNumber);
            QCOMPARE(read.data->isIncompletePallet, incomplete);
        }
    }

    // Counts keep their value without the zeros in front.
    void countsWithoutLeadingZeros()
    {
        QStringList f = twoCarsWithField(0, QStringLiteral("007")).split(QLatin1Char(','));
        f[1] = QStringLiteral("0052");
        f[4] = QStringLiteral("040");
        // Stripping must stop at the last digit: "000" becomes "0" and not an empty text, which
        // would count as missing.
        f[7] = QStringLiteral("000");
        const auto read = ScanData::readScanned(f.join(QLatin1Char(',')));
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(read.data->palletNumber, QStringLiteral("7"));
        QCOMPARE(read.data->totalBags, QStringLiteral("52"));
        QCOMPARE(read.data->bagsNumber, QStringLiteral("40"));
        QCOMPARE(read.data->bagsNumber2, QStringLiteral("0"));
    }

    void display_data()
    {
        QTest::addColumn<QString>("car1");
        QTest::addColumn<QString>("car2");
        QTest::addColumn<QString>("units");
        QTest::addRow("one car") << QStringLiteral("CAR1") << QString() << QStringLiteral("CAR1");
        QTest::addRow("two cars") << QStringLiteral("CAR1") << QStringLiteral("CAR2") << QStringLiteral("CAR1, CAR2");
        // The separator stands only between two values, so a lone second car gets no comma in
        // front.
        QTest::addRow("only car 2") << QString() << QStringLiteral("CAR2") << QStringLiteral("CAR2");
        QTest::addRow("none") << QString() << QString() << QString();
    }
    void display()
    {
        QFETCH(QString, car1);
        QFETCH(QString, car2);
        QFETCH(QString, units);
        // Only the car numbers vary by row. Lots and bags keep both values, so their columns stay
        // joined even in the row without any car: each column is put together on its own.
        ScanData d = twoCarPallet();
        d.carNumber = car1;
        d.carNumber2 = car2;
        QCOMPARE(d.displaySourceUnits(), units);
        const auto row = d.toDisplayData();
        QCOMPARE(row[0], QStringLiteral("12"));
        QCOMPARE(row[2], units);
        QCOMPARE(row[3], QStringLiteral("LOT-A, LOT-B"));
        QCOMPARE(row[4], QStringLiteral("40, 12"));
    }

    void equalityByPalletNumber()
    {
        ScanData a = twoCarPallet();
        ScanData b = twoCarPallet();
        // A different bag total does not make a different pallet; the pallet number alone decides.
        b.totalBags = QStringLiteral("3");
        QVERIFY(a == b);
        // The comparison is by text, so "012" and "12" are two pallets. Records from the reader do
        // not run into this, because it strips the leading zeros first.
        b.palletNumber = QStringLiteral("012");
        QVERIFY(!(a == b));
        QCOMPARE(a.toString(), QStringLiteral("ScanData{palletNumber: 12, totalBags: 52}"));
        // The storage number is what follows the last plus, not the first: "into_storage+S+9"
        // gives "9".
        a.bookingNumber = QStringLiteral("into_storage+S+9");
        QVERIFY(a.isIntoStorage());
        QCOMPARE(a.storageNumber(), QStringLiteral("9"));
    }
};

// Supplies main() and runs the private slots above. The class is declared in a .cpp file, so the
// .moc that Q_OBJECT needs has to be included here by hand.
QTEST_MAIN(TestPalletTagPayload)
#include "tst_pallet_tag_payload.moc"
