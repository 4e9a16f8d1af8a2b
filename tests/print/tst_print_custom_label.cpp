// The customisable label read back from its PDF: the pages, the field grid
// and the footer as the label's switches say, and the blank and logo rules
// of its header.
#include "print_test_support.h"

#include "model/print/print_label_values.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "widgets/print/print_tag_document.h"

#include <QTest>

using namespace yard;
using namespace print_test;

namespace {

// Builds the values every test starts from. With empty `switches`, `v.label` keeps its default,
// which the first data row expects to show every field and Transloaded By. Otherwise the JSON sets
// it, and the rows name just the switches they change: with showLotNumber and amountRequest false,
// the other three fields are still expected.
CustomLabelValues label(const QByteArray &switches)
{
    CustomLabelValues v;
    v.customer = QStringLiteral("Northwind");
    v.equipmentNumber = QStringLiteral("CAR1001");
    v.batch = QStringLiteral("LOT-77");
    v.commodity = QStringLiteral("Polyethylene");
    v.grade = QStringLiteral("HD");
    v.amount = QStringLiteral("ALL");
    if (!switches.isEmpty()) {
        // Held in a named local because fromJson() takes a pointer, so the parsed value has to
        // live through the call.
        const auto value = json::parse(switches);
        v.label = CustomizableLabel::fromJson(&value);
    }
    return v;
}

// Keeps the order of fields(), so comparing the list checks order and number as well as wording.
QStringList captions(const CustomLabelValues &v)
{
    QStringList out;
    for (const auto &f : v.fields())
        out << f.caption;
    return out;
}

// The footer band's colour where the band has no content, on the tag sheet:
// near the bottom edge of the turned label, towards its right end.
bool footerBandShown(const CustomLabelDocument &document)
{
    // The tag page is 288 points wide, so 576 pixels across give 2 pixels a point. The sample is
    // 14 points from the page's left edge and 538 of 576 points down; the label is turned, so its
    // bottom edge runs along that left side.
    const QImage page = document.pageImage(576); // 2 pixels a point
    return page.pixelColor(2 * 14, 2 * 538) == QColor(0xF7, 0xF8, 0xFA);
}

} // namespace

// QTest runs the private slots as tests and first calls the slot of the same name ending in _data
// to fill the table. QFETCH finds a column by name, so its name and type must match the
// addColumn() call.
class TestPrintCustomLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once, before the first test; the returned name is dropped, so the call is
    // made for its effect alone.
    void initTestCase() { printFontFamily(); }

    void gridAndFooterFollowTheSwitches_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("footerShown");
        QTest::addColumn<QStringList>("footerHidden");
        QTest::addColumn<bool>("band");
        QTest::addRow("no label: every field, Transloaded By")
            << QByteArray() << QStringList{"EQ Number", "Batch", "Commodity", "Grade", "Amount"}
            << QStringList{"TRANSLOADEDBY"} << QStringList{"MADEINCANADA"} << true;
        QTest::addRow("lot and amount off")
            << QByteArray(R"({"showLotNumber":false,"amountRequest":false})")
            << QStringList{"EQ Number", "Commodity", "Grade"} << QStringList{"TRANSLOADEDBY"}
            << QStringList{"BATCH", "AMOUNT"} << true;
        QTest::addRow("all fields off")
            << QByteArray(R"({"showInboundEquipmentNumber":false,"showLotNumber":false,"showCommodityName":false,
                             "showCommodityGrade":false,"amountRequest":false})")
            << QStringList{} << QStringList{"TRANSLOADEDBY"} << QStringList{"EQNUMBER", "CAR1001", "GRADE"} << true;
        // The one row without a band: Transloaded By is off, Made in Canada is not asked for and
        // there is no free text.
        QTest::addRow("no footer at all")
            << QByteArray(R"({"showTransloadedBy":false})")
            << QStringList{"EQ Number", "Batch", "Commodity", "Grade", "Amount"} << QStringList{}
            << QStringList{"TRANSLOADEDBY", "MADEINCANADA"} << false;
        // Free text alone is enough to keep the band. The expected text is written without blanks
        // because it is looked up in squeezed() output.
        QTest::addRow("free text only")
            << QByteArray(R"({"showTransloadedBy":false,"other":"  Keep dry  "})")
            << QStringList{"EQ Number", "Batch", "Commodity", "Grade", "Amount"} << QStringList{"Keepdry"}
            << QStringList{"TRANSLOADEDBY", "MADEINCANADA"} << true;
        QTest::addRow("made in canada and text")
            << QByteArray(R"({"showMadeInCanada":true,"other":"Keep dry"})")
            << QStringList{"EQ Number", "Batch", "Commodity", "Grade", "Amount"}
            << QStringList{"TRANSLOADEDBY", "MADEINCANADA", "Keepdry"} << QStringList{} << true;
    }
    void gridAndFooterFollowTheSwitches()
    {
        QFETCH(QByteArray, switches);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, footerShown);
        QFETCH(QStringList, footerHidden);
        QFETCH(bool, band);
        const CustomLabelValues values = label(switches);
        // Checks the values before any drawing, so a failure here points at the switches and not
        // at the layout.
        QCOMPARE(captions(values), fields);
        const CustomLabelDocument document(values, PrintSheet::Tag, PrintLogos::load());
        const ReadPdf pdf(document.pdf());
        QCOMPARE(pdf.pages(), 1);
        const QString text = squeezed(pdf.text(0));
        for (const QString &caption : fields)
            QVERIFY2(text.contains(squeezed(caption.toUpper())), qPrintable(caption + QStringLiteral(" in ") + text));
        for (const QString &shown : footerShown)
            QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" in ") + text));
        for (const QString &hidden : footerHidden)
            QVERIFY2(!text.contains(hidden), qPrintable(hidden + QStringLiteral(" in ") + text));
        // Looks at the painted colour, since an empty band would leave no trace in the extracted
        // text.
        QCOMPARE(footerBandShown(document), band);
    }

    void pagesAtLeastOne_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("sheet");
        // Zero copies still give one page. The sheet travels as an int, which QTest columns take
        // without registration, and is cast back in the test.
        QTest::addRow("0") << 0 << 1 << int(PrintSheet::Tag);
        QTest::addRow("4") << 4 << 4 << int(PrintSheet::Tag);
        QTest::addRow("2 on A4") << 2 << 2 << int(PrintSheet::A4);
    }
    void pagesAtLeastOne()
    {
        QFETCH(int, copies);
        QFETCH(int, pages);
        QFETCH(int, sheet);
        CustomLabelValues v = label(QByteArray());
        v.copies = copies;
        const ReadPdf pdf(CustomLabelDocument(v, PrintSheet(sheet), PrintLogos::load()).pdf());
        QCOMPARE(pdf.pages(), pages);
        // In points, 72 to the inch: A4 is 210 x 297 mm, and the tag's 288 x 576 is 4 x 8 inches.
        // The half point of tolerance below allows for rounding in the PDF.
        const QSizeF expected = sheet == int(PrintSheet::A4) ? QSizeF(595.28, 841.89) : QSizeF(288, 576);
        QVERIFY(qAbs(pdf.pointSize(0).width() - expected.width()) < 0.5);
        QVERIFY(qAbs(pdf.pointSize(0).height() - expected.height()) < 0.5);
        // The label has no QR code and no pallet number.
        QVERIFY(!squeezed(pdf.text(0)).contains(QStringLiteral("Pallet#")));
    }

    void headerNameOrLogo_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("header");
        // An empty `header` stands for a logo: the test then requires that OXU, in upper or lower
        // case, is absent from the text. The next row shows that a longer name starting the same
        // way is still printed as text.
        QTest::addRow("oxu shows a logo") << "OxU" << "";
        QTest::addRow("oxu farms in capitals") << "oxu farms" << "OXUFARMS";
        // A customer of blanks only counts as no name and prints as two dashes.
        QTest::addRow("blank") << "   " << "--";
    }
    void headerNameOrLogo()
    {
        QFETCH(QString, customer);
        QFETCH(QString, header);
        CustomLabelValues v = label(QByteArray());
        v.customer = customer;
        // The header must come first in the extracted text, because the named cases are checked
        // with startsWith().
        const QString text = squeezed(ReadPdf(CustomLabelDocument(v, PrintSheet::Tag, PrintLogos::load()).pdf()).text(0));
        if (header.isEmpty())
            QVERIFY2(!text.toUpper().contains(QStringLiteral("OXU")), qPrintable(text));
        else
            QVERIFY2(text.startsWith(header), qPrintable(text));
    }

    // A long value is shrunk to its cell, not wrapped or cut.
    void longValueShrinks()
    {
        CustomLabelValues v = label(QByteArray());
        // 46 characters with no blank between them. The whole run must be found in the page text,
        // so a dropped character or an ellipsis fails the test.
        v.equipmentNumber = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ");
        const QString text = squeezed(ReadPdf(CustomLabelDocument(v, PrintSheet::Tag, PrintLogos::load()).pdf()).text(0));
        QVERIFY2(text.contains(v.equipmentNumber), qPrintable(text));
    }
};

// Creates the application object before the tests run, which drawing text with fonts needs. The
// moc include has to follow the class, as Q_OBJECT is used in a .cpp here.
QTEST_MAIN(TestPrintCustomLabel)
#include "tst_print_custom_label.moc"
