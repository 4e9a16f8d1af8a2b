// The standard pallet tag read back from its PDF: one page per copy, the
// sheet's size, the pallet numbers from the starting number, and each page's
// QR code decoded to exactly the payload the scan reader accepts. The
// payload's values and the customer header follow the preview's inputs.
#include "print_test_support.h"

#include "model/print/print_label_values.h"
#include "widgets/print/print_tag_document.h"

#include <QTest>

using namespace yard;
using namespace print_test;

namespace {

// A complete tag for one car and one copy. Tests change just the values they are about, so a
// failure points at that change. The second car, the booking and the storage number are left
// unset.
PalletTagValues oneCar()
{
    PalletTagValues v;
    v.customer = QStringLiteral("Northwind Grain");
    v.copies = 1;
    v.carNumber = QStringLiteral("CAR1001");
    v.batchNumber = QStringLiteral("LOT-77");
    v.bagsNumber = QStringLiteral("40");
    v.grade = QStringLiteral("A");
    v.cargoId = QStringLiteral("cargo-1");
    v.loadingInstructionId = QStringLiteral("li-1");
    v.transloadOrderId = QStringLiteral("to-1");
    v.palletInstructionId = QStringLiteral("pi-1");
    v.inboundEquipmentId1 = QStringLiteral("eq-1");
    v.companyWebAddress = QStringLiteral("www.kvl.example");
    return v;
}

} // namespace

// The tests check the finished PDF rather than the drawing calls: text and sizes are read from its
// pages, and the QR code is decoded from a page's picture.
class TestPrintTagDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { printFontFamily(); }

    void pagesSizesAndPalletNumbers_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QSizeF>("points");
        // The sizes are in points, 72 to the inch: the tag is 4 x 8 inches, and A4's 210 x 297 mm
        // comes to 595.28 x 841.89. The sheet travels as an int and is cast back to the enum in
        // the test.
        QTest::addRow("3 tags from 10") << 3 << 10 << int(PrintSheet::Tag) << QSizeF(288, 576);
        QTest::addRow("1 tag from 1") << 1 << 1 << int(PrintSheet::Tag) << QSizeF(288, 576);
        // Starting at 99 takes the second page to 100, so the number gains a digit within one
        // document.
        QTest::addRow("2 on A4 from 99") << 2 << 99 << int(PrintSheet::A4) << QSizeF(595.28, 841.89);
    }
    void pagesSizesAndPalletNumbers()
    {
        QFETCH(int, copies);
        QFETCH(int, start);
        QFETCH(int, sheet);
        QFETCH(QSizeF, points);
        PalletTagValues values = oneCar();
        values.copies = copies;
        values.startingPalletNumber = start;
        const PalletTagDocument document(values, PrintSheet(sheet), PrintLogos::load());
        const ReadPdf pdf(document.pdf());
        QCOMPARE(pdf.pages(), copies);
        for (int i = 0; i < copies; ++i) {
            // A tolerance of half a point absorbs rounding, as the expected A4 figures are
            // themselves rounded to two decimals. The message names the page that failed.
            QVERIFY2(qAbs(pdf.pointSize(i).width() - points.width()) < 0.5, qPrintable(QString::number(i)));
            QVERIFY(qAbs(pdf.pointSize(i).height() - points.height()) < 0.5);
            const QString text = squeezed(pdf.text(i));
            // Page i carries start + i: three tags from 10 read 10, 11 and 12.
            QVERIFY2(text.contains(QStringLiteral("Pallet#:%1").arg(start + i)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Car#:CAR1001")));
            QVERIFY(text.contains(QStringLiteral("Grade#:A")));
        }
    }

    // Each page's QR code reads back as that page's payload, which the scan
    // reader accepts as it stands.
    void qrCodeReadsBackAsTheScannedPayload_data()
    {
        QTest::addColumn<bool>("twoCars");
        QTest::addColumn<bool>("intoStorage");
        QTest::addColumn<int>("sheet");
        // The first flag switches on both the second car and the incomplete pallet. The test
        // relies on this when it compares isIncompletePallet with twoCars.
        QTest::addRow("one car") << false << false << int(PrintSheet::Tag);
        QTest::addRow("two cars, incomplete pallet") << true << false << int(PrintSheet::Tag);
        QTest::addRow("into storage, A4") << false << true << int(PrintSheet::A4);
    }
    void qrCodeReadsBackAsTheScannedPayload()
    {
        QFETCH(bool, twoCars);
        QFETCH(bool, intoStorage);
        QFETCH(int, sheet);
        PalletTagValues values = oneCar();
        values.copies = 3;
        values.startingPalletNumber = 10;
        if (twoCars) {
            values.carsPerSheet = 2;
            values.carNumber2 = QStringLiteral("CAR2002");
            values.batchNumber2 = QStringLiteral("LOT-78");
            // 28 and 12 add up to the 40 bags of the single car, so one check of the total holds
            // for every row.
            values.bagsNumber = QStringLiteral("28");
            values.bagsNumber2 = QStringLiteral("12");
            values.inboundEquipmentId2 = QStringLiteral("eq-2");
            values.useIncompletePallet = true;
        }
        values.isIntoStorage = intoStorage;
        // The storage number and the booking are given in every row, so the isIntoStorage flag
        // alone decides which of them the payload carries.
        values.storageNumber = QStringLiteral("ST-5");
        values.bookingId = QStringLiteral("bk-1");
        values.bookingNumber = QStringLiteral("BOOK1");
        const PalletTagDocument document(values, PrintSheet(sheet), PrintLogos::load());
        const ReadPdf pdf(document.pdf());
        QCOMPARE(pdf.pages(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString decoded = decodeQr(pdf.image(i));
            // The code is decoded from the page's picture, so this covers the drawn symbol as well
            // as the text put into it.
            QCOMPARE(decoded, values.scanData(10 + i).toQrDataString());
            const ScanReading reading = ScanData::readScanned(decoded);
            // readScanned() gives either data or an error text. QVERIFY2 leaves the test when
            // there is no data, which protects the dereferences below.
            QVERIFY2(reading.data, qPrintable(reading.error));
            QCOMPARE(reading.data->palletNumber, QString::number(10 + i));
            QCOMPARE(reading.data->totalBags, QStringLiteral("40"));
            QCOMPARE(reading.data->isIntoStorage(), intoStorage);
            QCOMPARE(reading.data->isIncompletePallet, twoCars);
            // Writing the parsed data out again must give the same text, which shows that reading
            // neither drops nor alters a field.
            QCOMPARE(reading.data->toQrDataString(), decoded);
        }
    }

    // What goes into the payload from the preview's values.
    void payloadFields_data()
    {
        // The first six columns are inputs, the last three the expected results.
        QTest::addColumn<QString>("bags1");
        QTest::addColumn<QString>("car2");
        QTest::addColumn<QString>("bags2");
        QTest::addColumn<bool>("incomplete");
        QTest::addColumn<bool>("intoStorage");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("totalBags");
        QTest::addColumn<bool>("incompleteOut");
        QTest::addColumn<QString>("bookingNumber");
        // The bags of both cars are added up: 12 + 8 = 20.
        QTest::addRow("12 and 8") << "12" << "CAR2" << "8" << true << false << "" << "20" << true << "BOOK1";
        // A second count that is not a number adds nothing, so the total stays 12.
        QTest::addRow("12 and not a number") << "12" << "CAR2" << "x" << false << false << "" << "12" << false
                                            << "BOOK1";
        // A car number of blanks counts as no second car, and the incomplete flag is dropped
        // although it was asked for.
        QTest::addRow("blank car 2 is never incomplete") << "12" << "   " << "" << true << false << "" << "12"
                                                         << false << "BOOK1";
        // For storage, the booking number gives way to "into_storage+" and the storage number.
        // Without a storage number the prefix still stands, so BOOK1 does not appear in either
        // case.
        QTest::addRow("into storage") << "5" << "" << "" << false << true << "ST-9" << "5" << false
                                      << "into_storage+ST-9";
        QTest::addRow("into storage without number") << "5" << "" << "" << false << true << "" << "5" << false
                                                     << "into_storage+";
    }
    void payloadFields()
    {
        QFETCH(QString, bags1);
        QFETCH(QString, car2);
        QFETCH(QString, bags2);
        QFETCH(bool, incomplete);
        QFETCH(bool, intoStorage);
        QFETCH(QString, storage);
        PalletTagValues v = oneCar();
        v.bagsNumber = bags1;
        v.carNumber2 = car2;
        v.bagsNumber2 = bags2;
        v.useIncompletePallet = incomplete;
        v.isIntoStorage = intoStorage;
        v.storageNumber = storage;
        v.bookingNumber = QStringLiteral("BOOK1");
        // The pallet number comes from this argument and not from the starting number in the
        // values.
        const ScanData data = v.scanData(7);
        QCOMPARE(data.palletNumber, QStringLiteral("7"));
        // QTEST compares with the named column of the current row, which is why the expected
        // columns are not fetched above.
        QTEST(data.totalBags, "totalBags");
        QTEST(data.isIncompletePallet, "incompleteOut");
        QTEST(data.bookingNumber, "bookingNumber");
        QCOMPARE(data.bagsNumber, bags1); // as typed
    }

    void headerShowsLogoOrName_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("nameShown");
        QTest::addRow("VeSk") << "VeSk" << false;
        QTest::addRow("OXU") << "OXU" << false;
        // A longer name that merely begins like a customer with a logo is still printed as text.
        QTest::addRow("vesk foods") << "vesk foods" << true;
        QTest::addRow("N/A") << "N/A" << true;
    }
    void headerShowsLogoOrName()
    {
        QFETCH(QString, customer);
        QFETCH(bool, nameShown);
        PalletTagValues v = oneCar();
        v.customer = customer;
        const ReadPdf pdf(PalletTagDocument(v, PrintSheet::Tag, PrintLogos::load()).pdf());
        // The logo is a picture, so it shows here only as the customer's name missing from the
        // page's text.
        QCOMPARE(squeezed(pdf.text(0)).contains(squeezed(customer)), nameShown);
    }

    // The text is set in the bundled typeface, embedded in the document,
    // never in one of the PDF's standard base fonts.
    void fontsAreEmbedded()
    {
        const QByteArray pdf = PalletTagDocument(oneCar(), PrintSheet::Tag, PrintLogos::load()).pdf();
        // The pattern runs over the raw PDF bytes. Latin-1 maps each byte to one character, so the
        // binary streams do no harm. The "+" is allowed because an embedded subset is named with a
        // prefix, as in ABCDEF+Name, which is also why the check below uses contains().
        QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([A-Za-z0-9+_-]+)"));
        QStringList fonts;
        for (auto it = baseFont.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
            fonts << it.next().captured(1);
        // Without this check the loop would pass on a document in which no font name was found.
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.contains(QStringLiteral("Outfit")), qPrintable(fonts.join(QLatin1Char(' '))));
        // FontFile2 is the PDF key under which a TrueType font program is embedded. A font that is
        // merely named has no such entry.
        QVERIFY(pdf.contains("/FontFile2"));
    }

    void gradesFallBack()
    {
        QCOMPARE(getGrades(std::nullopt), QStringLiteral("--"));
        // An empty grade is treated like a missing one, while any other text comes back unchanged.
        QCOMPARE(getGrades(QString()), QStringLiteral("--"));
        QCOMPARE(getGrades(QStringLiteral("B+")), QStringLiteral("B+"));
    }

    // Copies below 1 give an empty document.
    void noCopiesNoPages()
    {
        PalletTagValues v = oneCar();
        v.copies = 0;
        const PalletTagDocument document(v, PrintSheet::Tag, PrintLogos::load());
        QCOMPARE(document.pageCount(), 0);
        // The result is an empty byte array, not a PDF file without pages, so a caller can test it
        // with isEmpty().
        QVERIFY(document.pdf().isEmpty());
    }

    // The preview's picture is the page the PDF holds: its QR code reads the
    // same.
    void pageImageCarriesTheSameCode()
    {
        PalletTagValues v = oneCar();
        v.copies = 2;
        v.startingPalletNumber = 4;
        const PalletTagDocument document(v, PrintSheet::Tag, PrintLogos::load());
        // Pages are counted from zero: index 1 with a start of 4 is pallet 5.
        QCOMPARE(decodeQr(document.pageImage(1, 864)), v.scanData(5).toQrDataString());
    }
};

QTEST_MAIN(TestPrintTagDocument)
#include "tst_print_tag_document.moc"
