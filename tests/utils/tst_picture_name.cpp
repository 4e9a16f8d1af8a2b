// Picture names for uploads and the extension of a picked file.
#include "utils/picture_name.h"

#include <QTest>

#include <optional>

using namespace yard;

// Checks how a file name is put together from an optional prefix, a type and an extension, and how
// the extension is taken from a path. The _data methods fill tables whose rows the test of the
// same stem reads back with QFETCH, so column names and fetched names must stay equal. Both tests
// compare whole strings, so a stray blank or a changed letter case fails a row.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPictureName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void name_data();
    void name();
    void extension_data();
    void extension();
};

void TestPictureName::name_data()
{
    QTest::addColumn<std::optional<QString>>("prefix");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    using P = std::optional<QString>;
    QTest::addRow("equipment and type") << P("TGHU1234567") << ".jpg" << "SCALE TICKET" << "TGHU1234567 SCALE TICKET.jpg";
    QTest::addRow("prefix trimmed") << P("  TGHU1234567  ") << ".jpg" << "SEALED DOOR" << "TGHU1234567 SEALED DOOR.jpg";
    QTest::addRow("no prefix") << P() << ".jpg" << "SEALED DOOR" << "SEALED DOOR.jpg";
    // A prefix that is blank after trimming counts as none, so the name does not start with the
    // joining blank.
    QTest::addRow("blank prefix") << P("   ") << ".png" << "SCALE TICKET" << "SCALE TICKET.png";
    QTest::addRow("extension case kept") << P("MSCU7654321") << ".JPEG" << "FRONT" << "MSCU7654321 FRONT.JPEG";
    // Only the prefix is trimmed. The type's leading blank follows the joining one, which gives
    // two blanks before "Left", and its trailing blank stays before the extension.
    QTest::addRow("type kept as given") << P("MSCU7654321") << ".jpg" << " Left side " << "MSCU7654321  Left side .jpg";
    // What cannot be part of a file name goes.
    QTest::addRow("separators in the prefix") << P("..\\..\\Windows/TGHU1") << ".jpg" << "DOOR" << "WindowsTGHU1 DOOR.jpg";
    QTest::addRow("reserved characters") << P("A:B*C?\"D<E>F|G") << ".jpg" << "T/Y\\P:E" << "ABCDEFG TYPE.jpg";
    QTest::addRow("control characters") << P(QStringLiteral("TGHU\t1\n2")) << ".jpg" << QStringLiteral("DO\x01OR")
                                         << "TGHU12 DOOR.jpg";
    // Dots go in pairs: four leave none and three leave one, so "TGHU....1" becomes "TGHU1" and
    // "A...B" becomes "A.B".
    QTest::addRow("dots in a row") << P("TGHU....1") << ".jpg" << "A...B" << "TGHU1 A.B.jpg";
    // Nothing is left once the dot pairs and the slash are gone, so the result is the same as
    // without a prefix.
    QTest::addRow("prefix only dangerous") << P("../..") << ".jpg" << "DOOR" << "DOOR.jpg";
    QTest::addRow("single dot kept") << P("TGHU.1") << ".jpg" << "DOOR" << "TGHU.1 DOOR.jpg";
}

void TestPictureName::name()
{
    QFETCH(std::optional<QString>, prefix);
    QFETCH(QString, extension);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QCOMPARE(formatPictureName(prefix, extension, type), name);
}

void TestPictureName::extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addRow("no dot") << "photo" << ".jpg";
    QTest::addRow("leading dot") << ".hidden" << ".jpg";
    QTest::addRow("trailing dot") << "photo." << ".jpg";
    QTest::addRow("windows path without one") << "C:\\pics\\photo" << ".jpg";
    QTest::addRow("windows path") << "C:\\pics\\ticket.png" << ".png";
    QTest::addRow("case kept") << "C:\\pics\\IMG_0042.JPEG" << ".JPEG";
    QTest::addRow("dot only in a folder") << "C:\\pics.old\\photo" << ".jpg";
    QTest::addRow("dot in a folder, file has one") << "C:\\pics.old\\photo.heic" << ".heic";
    QTest::addRow("unix path") << "/home/yard/pics.d/photo" << ".jpg";
    QTest::addRow("unix path with one") << "/tmp/shot.webp" << ".webp";
    QTest::addRow("last dot of the name") << "archive.tar.bmp" << ".bmp";
    // The dot is the first character of the name after the last separator, so it marks a hidden
    // file, not an extension, just as in the row without a folder.
    QTest::addRow("hidden file in a folder") << "C:\\pics\\.hidden" << ".jpg";
    // Five characters after the dot is the longest extension taken; the next row has six and falls
    // back to .jpg.
    QTest::addRow("five characters") << "scan.jpeg2" << ".jpeg2";
    QTest::addRow("six characters") << "scan.abcdef" << ".jpg";
    QTest::addRow("not letters or digits") << "scan.jp g" << ".jpg";
    QTest::addRow("separator-like") << "scan.j*g" << ".jpg";
    // The accented letter is a letter to Unicode, so a check with QChar::isLetterOrNumber would
    // let it through; only ASCII letters and digits may pass.
    QTest::addRow("non-ASCII letter") << "scan.jpé" << ".jpg";
    QTest::addRow("empty") << "" << ".jpg";
}

void TestPictureName::extension()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(pictureExtension(path), extension);
}

QTEST_GUILESS_MAIN(TestPictureName)
#include "tst_picture_name.moc"
