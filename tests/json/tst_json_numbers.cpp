// Numbers on the wire: how they are written, read back, range-checked and
// converted, and what a number out of range does to a reply and a sign-in.
#include "app_fixture.h"
#include "task_list_support.h"
#include "task_runner.h"

#include "config/local_storage.h"
#include "controller/auth/auth_controller.h"
#include "model/loading_instruction/booking_model.h"
#include "model/task_list/inbound_task_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/profile/user.h"
#include "utils/json.h"
#include "widgets/loading_instruction/loading_instruction_cards.h"
#include "widgets/navigation/navigator.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

using namespace yard;
using namespace yard::test;

// Lets these types be table columns for addColumn and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(boost::json::value)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// A number of 400 digits: far past what a double holds.
QByteArray fourHundredDigits()
{
    // About 9.4e399, while the largest double is about 1.8e308. It has no exponent, so the parser
    // meets it as a plain run of digits.
    return QByteArray("9") + QByteArray(399, '4');
}

// userData is spliced in as raw JSON, so a number such as 1e400 reaches the parser exactly as
// typed; building the reply from json values would write null in its place.
QByteArray loginReply(const QByteArray &userData)
{
    return R"({"success":true,"message":"Login successful","data":{"userData":)" + userData
           + R"(,"accessToken":"acc-1","refreshToken":"ref-1"}})";
}

} // namespace

class TestJsonNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersAreWrittenPlainAndReadBackExactly_data();
    void numbersAreWrittenPlainAndReadBackExactly();
    void manyRealNumbersReadBackExactly();
    void nonFiniteNumbersAreNeverWritten();
    void textsAreEscaped();
    void outOfRangeNumbersFailNamingTheKey_data();
    void outOfRangeNumbersFailNamingTheKey();
    void numbersAtTheEdgeOfTheirRangeAreRead_data();
    void numbersAtTheEdgeOfTheirRangeAreRead();
    void conversionToAWholeNumberIsRangeChecked_data();
    void conversionToAWholeNumberIsRangeChecked();
    void recordsRefuseOutOfRangeNumbers_data();
    void recordsRefuseOutOfRangeNumbers();
    void tolerantFieldsTreatOutOfRangeAsNotANumber();
    void outstandingFigureDoesNotOverflow_data();
    void outstandingFigureDoesNotOverflow();
    void signInWithAnOutOfRangeNumberFailsAndKeepsTheStoreReadable();
};

// Each row pairs a value with the one text it must be written as. Reals keep a ".0" even when they
// have no fraction, because that is what makes them read back as reals, and no row expects an
// exponent.
void TestJsonNumbers::numbersAreWrittenPlainAndReadBackExactly_data()
{
    QTest::addColumn<boost::json::value>("number");
    QTest::addColumn<QByteArray>("text");
    using V = boost::json::value;
    // The integer types are spelled out below because the kind of the value, signed, unsigned or
    // double, is part of what the test compares.
    const auto i64 = std::numeric_limits<std::int64_t>();
    QTest::addRow("whole") << V(std::int64_t(21)) << QByteArray("21");
    QTest::addRow("negative whole") << V(std::int64_t(-4)) << QByteArray("-4");
    QTest::addRow("whole zero") << V(std::int64_t(0)) << QByteArray("0");
    QTest::addRow("largest whole") << V(i64.max()) << QByteArray("9223372036854775807");
    QTest::addRow("smallest whole") << V(i64.min()) << QByteArray("-9223372036854775808");
    // Too large for a signed 64-bit integer but still a whole number: it has to come back as an
    // unsigned integer, not as a rounded double.
    QTest::addRow("unsigned past the whole range") << V(std::numeric_limits<std::uint64_t>::max())
                                                   << QByteArray("18446744073709551615");
    QTest::addRow("real without a fraction") << V(2721.0) << QByteArray("2721.0");
    QTest::addRow("real") << V(453.59) << QByteArray("453.59");
    QTest::addRow("real zero") << V(0.0) << QByteArray("0.0");
    QTest::addRow("negative zero") << V(-0.0) << QByteArray("-0.0");
    QTest::addRow("negative real") << V(-12.25) << QByteArray("-12.25");
    QTest::addRow("a tenth") << V(0.1) << QByteArray("0.1");
    // The sum is not the double nearest to 0.3, so the shortest text that reads back to the same
    // bits needs 17 digits.
    QTest::addRow("a tenth plus two tenths") << V(0.1 + 0.2) << QByteArray("0.30000000000000004");
    QTest::addRow("a third") << V(1.0 / 3.0) << QByteArray("0.3333333333333333");
    QTest::addRow("small") << V(1e-7) << QByteArray("0.0000001");
    QTest::addRow("large") << V(1e21) << QByteArray("1000000000000000000000.0");
    // Two above 2^53, where neighbouring doubles are 2 apart and odd whole numbers can no longer
    // be held.
    QTest::addRow("past exact whole doubles") << V(9007199254740994.0) << QByteArray("9007199254740994.0");
    // Values that a fast reading lands one unit in the last place away from.
    QTest::addRow("weight with 17 digits") << V(57495.340000000004) << QByteArray("57495.340000000004");
    QTest::addRow("quotient with 17 digits") << V(13532.495714285715) << QByteArray("13532.495714285715");
    // 17 digits and 292 zeros make 309 digits before the point, which is 1.7976931348623157e308
    // written out.
    QTest::addRow("largest double") << V(std::numeric_limits<double>::max())
                                    << QByteArray("17976931348623157") + QByteArray(292, '0') + ".0";
    // The value is about 4.94e-324; a single 5 after 323 zeros is enough to tell it from its
    // neighbours.
    QTest::addRow("smallest double") << V(std::numeric_limits<double>::denorm_min())
                                     << QByteArray("0.") + QByteArray(323, '0') + "5";
}

void TestJsonNumbers::numbersAreWrittenPlainAndReadBackExactly()
{
    QFETCH(boost::json::value, number);
    QFETCH(QByteArray, text);
    QCOMPARE(json::serialize(number), text);

    // Read back inside a document, it is the same kind and the same bits.
    const auto back = json::parse("{\"k\":" + text + "}").get_object().at("k");
    // Checked first because the branch below reads both numbers by kind, and get_double does not
    // check it.
    QCOMPARE(int(back.kind()), int(number.kind()));
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    if (number.is_double())
        QCOMPARE(std::bit_cast<quint64>(back.get_double()), std::bit_cast<quint64>(number.get_double()));
    else
        QVERIFY(back == number);
    QCOMPARE(json::serialize(back), text);
}

void TestJsonNumbers::manyRealNumbersReadBackExactly()
{
    // Every bit pattern's shortest text, and amounts with cents or sevenths.
    QRandomGenerator random(13);
    // The generator's seed is fixed, so every run tests the same numbers and a failure can be
    // repeated.
    json::array values;
    // Each turn adds two or three numbers, so the list ends with 40000 to 40002 of them.
    while (values.size() < 40000) {
        // Random bits reach all exponents, including the tiny subnormal numbers. Infinities and
        // NaN are left out below, since they are written as null and could not read back.
        const double bits = std::bit_cast<double>(random.generate64());
        if (std::isfinite(bits))
            values.push_back(bits);
        // Amounts from 0 to 999999.99: a draw of 45359 gives 453.59. Its seventh, 64.798571 and so
        // on, has no short decimal form and so needs many more digits.
        const double cents = double(random.bounded(100000000)) / 100.0;
        values.push_back(cents);
        values.push_back(cents / 7.0);
    }
    const QByteArray text = json::serialize(values);
    // The array holds nothing but finite numbers, so the letter e could only come from an
    // exponent.
    QVERIFY(!text.contains('e') && !text.contains('E'));
    const auto back = json::parse(text).get_array();
    QCOMPARE(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Compared by hand so that the text with both values is built only on a mismatch; 17
        // significant digits are enough to tell two doubles apart.
        if (std::bit_cast<quint64>(back[i].get_double()) != std::bit_cast<quint64>(values[i].get_double()))
            QFAIL(qPrintable(QStringLiteral("%1 read back as %2")
                                 .arg(values[i].get_double(), 0, 'g', 17)
                                 .arg(back[i].get_double(), 0, 'g', 17)));
    }
}

// JSON has no notation for infinity or NaN. Writing null keeps the document readable for others
// and for tryParse, and the 2.5 beside them shows that ordinary reals are untouched.
void TestJsonNumbers::nonFiniteNumbersAreNeverWritten()
{
    json::object o;
    o["up"] = std::numeric_limits<double>::infinity();
    o["down"] = -std::numeric_limits<double>::infinity();
    o["nan"] = std::numeric_limits<double>::quiet_NaN();
    o["kept"] = JsonNumber::real(2.5).toJson();
    const QByteArray text = json::serialize(o);
    QCOMPARE(text, QByteArray(R"({"up":null,"down":null,"nan":null,"kept":2.5})"));
    QVERIFY(json::tryParse(text));

    // What was read as infinity is written as null, never as "Infinity".
    const auto read = json::parse(R"({"big":1e400,"list":[-1e400]})");
    // parse accepts 1e400 and holds it as an infinity instead of failing; refusing it is left to
    // the readers that know the key. The writer's rule applies inside lists too.
    QCOMPARE(json::serialize(read), QByteArray(R"({"big":null,"list":[null]})"));
}

void TestJsonNumbers::textsAreEscaped()
{
    json::object o;
    // The key has a quote of its own, so keys go through the same escaping as values.
    o["t\"k"] = json::toValue(QStringLiteral("a\"b\\c/\n\r\t\b\f\x01\u00e9"));
    const QByteArray text = json::serialize(o);
    QCOMPARE(text, QByteArray("{\"t\\\"k\":\"a\\\"b\\\\c/\\n\\r\\t\\b\\f\\u0001\xc3\xa9\"}"));
    QVERIFY(json::parse(text) == json::value(o));
}

void TestJsonNumbers::outOfRangeNumbersFailNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("reader");
    const QByteArray huge = fourHundredDigits();
    // The name serves twice: it makes the row names unique and picks the reader in the test.
    for (const char *reader : {"whole number", "required whole number"}) {
        QTest::addRow("%s: 1e400", reader) << QByteArray("1e400") << reader;
        QTest::addRow("%s: -1e400", reader) << QByteArray("-1e400") << reader;
        QTest::addRow("%s: 400 digits", reader) << huge << reader;
        // One more than the largest signed 64-bit integer. It still fits an unsigned one, so the
        // reader has to refuse it by range and not because parsing failed.
        QTest::addRow("%s: 2^63", reader) << QByteArray("9223372036854775808") << reader;
        // As a double this rounds to exactly -2^63, which is in range, so a reader judging by the
        // rounded value would accept it.
        QTest::addRow("%s: -2^63-1", reader) << QByteArray("-9223372036854775809") << reader;
        // Past the unsigned range as well, whose largest value is 18446744073709551615.
        QTest::addRow("%s: 20 nines", reader) << QByteArray("99999999999999999999") << reader;
        // A finite double without a fraction, yet above 2^63, so checking for infinity alone does
        // not catch it.
        QTest::addRow("%s: 1e19", reader) << QByteArray("1e19") << reader;
    }
    // These readers also take reals, so only numbers past the range of a double belong here; 2^63
    // is absent because it is accepted, as the table of edge values shows.
    for (const char *reader : {"number", "required number"}) {
        QTest::addRow("%s: 1e400", reader) << QByteArray("1e400") << reader;
        QTest::addRow("%s: -1e400", reader) << QByteArray("-1e400") << reader;
        QTest::addRow("%s: 400 digits", reader) << huge << reader;
        QTest::addRow("%s: minus 400 digits", reader) << "-" + huge << reader;
        QTest::addRow("%s: 400 digits with a fraction", reader) << huge + ".5" << reader;
    }
}

void TestJsonNumbers::outOfRangeNumbersFailNamingTheKey()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, reader);
    // The number is spliced in as text, because several of these values have no C++ literal that
    // would keep them as written.
    const auto v = json::parse(R"({"billedAmount":)" + number + "}");
    const auto &o = v.get_object();
    try {
        if (reader == "whole number")
            json::optInt(o, "billedAmount");
        else if (reader == "required whole number")
            json::wholeNumber(o, "billedAmount");
        else if (reader == "number")
            json::optNumber(o, "billedAmount");
        else
            json::number(o, "billedAmount");
        QFAIL("a number out of range was accepted");
    } catch (const JsonParseError &e) {
        // The reason is matched along with the key, so an error about a wrong type would not pass
        // for one about range.
        QVERIFY2(e.message().contains(QLatin1String("\"billedAmount\" is out of range")), qPrintable(e.message()));
    }
}

void TestJsonNumbers::numbersAtTheEdgeOfTheirRangeAreRead_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("shown");
    QTest::addRow("largest whole") << QByteArray("9223372036854775807") << "whole number" << "9223372036854775807";
    QTest::addRow("smallest whole") << QByteArray("-9223372036854775808") << "whole number" << "-9223372036854775808";
    // toString shows 15 significant digits, so this text is for display: it rounds up past the
    // largest double, unlike the text json::serialize writes.
    QTest::addRow("largest double") << QByteArray("1.7976931348623157e308") << "number" << "1.79769313486232e+308";
    // Too small is not an error: the number becomes zero and stays a real, hence "0.0".
    QTest::addRow("below the smallest double") << QByteArray("1e-400") << "number" << "0.0";
    // The same digits that the whole number readers refuse are read here as a real.
    QTest::addRow("2^63 as a number") << QByteArray("9223372036854775808") << "number" << "9.22337203685478e+18";
}

void TestJsonNumbers::numbersAtTheEdgeOfTheirRangeAreRead()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, reader);
    QFETCH(QString, shown);
    const auto v = json::parse(R"({"k":)" + number + "}");
    const auto &o = v.get_object();
    if (reader == "whole number")
        QCOMPARE(QString::number(*json::optInt(o, "k")), shown);
    else
        QCOMPARE(json::optNumber(o, "k")->toString(), shown);
}

void TestJsonNumbers::conversionToAWholeNumberIsRangeChecked_data()
{
    QTest::addColumn<double>("real");
    QTest::addColumn<std::optional<qint64>>("whole");
    using W = std::optional<qint64>;
    const auto i64 = std::numeric_limits<qint64>();
    // Conversion drops the fraction and does not round: 2.9 gives 2, and -2.9 below gives -2, not
    // -3.
    QTest::addRow("fraction truncated") << 2.9 << W(2);
    QTest::addRow("negative fraction truncated toward zero") << -2.9 << W(-2);
    // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024, the last one that fits.
    QTest::addRow("largest double below 2^63") << 9223372036854774784.0 << W(9223372036854774784LL);
    // The lower bound is a power of two and held exactly, so it belongs to the range, unlike 2^63
    // in the next row.
    QTest::addRow("-2^63") << -9223372036854775808.0 << W(i64.min());
    // The largest qint64 turned into a double rounds up to 2^63, so a check for "at most the
    // maximum" would let this value through.
    QTest::addRow("2^63") << 9223372036854775808.0 << W();
    QTest::addRow("1e19") << 1e19 << W();
    QTest::addRow("-1e19") << -1e19 << W();
    QTest::addRow("1e30") << 1e30 << W();
    QTest::addRow("1e300") << 1e300 << W();
    QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << W();
    // NaN compares false with every bound, so a check has to be written so that a false comparison
    // refuses the value.
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << W();
}

void TestJsonNumbers::conversionToAWholeNumberIsRangeChecked()
{
    QFETCH(double, real);
    QFETCH(std::optional<qint64>, whole);
    QCOMPARE(JsonNumber::real(real).toInt(), whole);
    // A whole number must not pass through a double on its way out: this one would round to 2^63
    // and be refused.
    QCOMPARE(JsonNumber::whole(std::numeric_limits<qint64>::max()).toInt(), std::numeric_limits<qint64>::max());
}

void TestJsonNumbers::recordsRefuseOutOfRangeNumbers_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("key");
    QTest::addRow("user pid") << "user" << QByteArray(R"({"id":"u-1","pid":1e400})") << "pid";
    QTest::addRow("billed amount") << "inbound" << QByteArray(R"({"billedAmount":1e400})") << "billedAmount";
    QTest::addRow("negative billed amount") << "inbound" << QByteArray(R"({"billedAmount":-1e400})") << "billedAmount";
    // billedAmount is fine here, so the message has to name the second key and not the first
    // amount read.
    QTest::addRow("balance of 400 digits") << "inbound" << R"({"billedAmount":1,"balance":)" + fourHundredDigits() + "}"
                                           << "balance";
    QTest::addRow("containers requested") << "booking" << QByteArray(R"({"quantityOfContainerRequested":1e400})")
                                          << "quantityOfContainerRequested";
}

void TestJsonNumbers::recordsRefuseOutOfRangeNumbers()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, doc);
    QFETCH(QString, key);
    const auto v = json::parse(doc);
    try {
        // Any record name other than the first two is read as a booking, so a new kind of record
        // needs its own branch.
        if (record == "user")
            User::fromJson(v);
        else if (record == "inbound")
            InboundDatum::fromJson(v);
        else
            Bookings::fromJson(v);
        QFAIL("a record with a number out of range was read");
    } catch (const JsonParseError &e) {
        // The quotes around the key make the match exact, so a longer key that merely ends in the
        // same word does not pass.
        QVERIFY2(e.message().contains(QLatin1Char('"') + key + QStringLiteral("\" is out of range")),
                 qPrintable(e.message()));
    }
}

void TestJsonNumbers::tolerantFieldsTreatOutOfRangeAsNotANumber()
{
    // Dunnage amounts: a number too large for a whole amount counts as 0, as
    // any value that is not a number does.
    const auto d = LoadingInstructionDatum::fromJson(json::parse(
        R"({"dunnageService":{"airbagQty":1e30,"clipsQty":-1e30,"strapQty":1e400,"cardboardQty":2.9,"tapeQty":"x"}})"));
    QVERIFY(d.dunnageService);
    // Vectors compare by position, so the amounts must also come in this order, which is the order
    // in the document. 2.9 is a usable number and is truncated to 2; the others count as 0.
    const std::vector<std::pair<QString, qint64>> amounts{
        {"airbagQty", 0}, {"clipsQty", 0}, {"strapQty", 0}, {"cardboardQty", 2}, {"tapeQty", 0}};
    QCOMPARE(*d.dunnageService, amounts);

    // The packaging weight: no weight, as for a value that is not a number.
    const auto p = PackagingInfo::fromJson(json::parse(R"({"packagingWeight":1e400})"));
    QVERIFY(!p.packagingWeight);
    // A text is not converted even when it looks like a number, so it gives no weight either.
    QCOMPARE(PackagingInfo::fromJson(json::parse(R"({"packagingWeight":"1e400"})")).packagingWeight, std::nullopt);
    // The weight is kept as a real: a whole 12 in the document is shown as 12.0.
    QCOMPARE(PackagingInfo::fromJson(json::parse(R"({"packagingWeight":12})")).packagingWeight->toString(),
             QStringLiteral("12.0"));
}

// The figure is requested minus assigned. Signed overflow is undefined in C++, so a result that
// does not fit has to be noticed before subtracting, and is shown as "--".
void TestJsonNumbers::outstandingFigureDoesNotOverflow_data()
{
    QTest::addColumn<qint64>("requested");
    QTest::addColumn<qint64>("assigned");
    QTest::addColumn<QString>("shown");
    const auto i64 = std::numeric_limits<qint64>();
    QTest::addRow("ordinary") << qint64(10) << qint64(3) << "7";
    QTest::addRow("largest requested, none assigned") << i64.max() << qint64(0) << "9223372036854775807";
    // Taking away -1 adds one to the largest qint64, so there is no figure to show.
    QTest::addRow("largest requested, -1 assigned") << i64.max() << qint64(-1) << "--";
    QTest::addRow("smallest requested, 1 assigned") << i64.min() << qint64(1) << "--";
    // -1 minus the largest qint64 is exactly the smallest one. It fits, so it is shown, and that
    // value cannot double as a mark for overflow.
    QTest::addRow("-1 requested, largest assigned") << qint64(-1) << i64.max() << "-9223372036854775808";
}

void TestJsonNumbers::outstandingFigureDoesNotOverflow()
{
    QFETCH(qint64, requested);
    QFETCH(qint64, assigned);
    QFETCH(QString, shown);
    Bookings b;
    b.quantityOfContainerRequested = JsonNumber::whole(requested);
    b.quantityOfContainerAssigned = JsonNumber::whole(assigned);
    QCOMPARE(instruction_card_text::outstanding(b), shown);
}

void TestJsonNumbers::signInWithAnOutOfRangeNumberFailsAndKeepsTheStoreReadable()
{
    AppFixture app;
    // Starts without tokens, so finding none after the failed sign-in says something about that
    // sign-in.
    app.clearTokens();
    answerTaskListsEmpty(app.backend());
    // The reply has status 200, success and both tokens; the pid is the one thing that can make
    // this sign-in fail.
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, loginReply(R"({"id":"u-1","pid":1e400,"firstName":"Dana"})")));
    AuthController::to().userNameField = QStringLiteral("dana");
    AuthController::to().passwordField = QStringLiteral("secret1");
    // Sets the route first, so the check below shows that the failed sign-in did not move on from
    // the login page.
    Navigator::instance().offAllNamed(QStringLiteral("/login"));

    QVERIFY(!runTask(AuthController::to().login()));
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    // The whole list is compared, so a second dialog on top of the alert would fail too.
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("loginFailureAlert")});
    const QString text = topDialogText(QStringLiteral("loginFailureText"));
    QVERIFY2(text.startsWith(QStringLiteral("Something went wrong: \"pid\" is out of range")), qPrintable(text));
    // The reply did carry tokens, so this fails if they remain stored although the user could not
    // be read.
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!LocalStorage::getUserInfo());
    // The file may not exist when nothing was stored, and that is accepted: its contents are
    // checked only if it opens.
    QFile f(app.storeFile());
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray stored = f.readAll();
        QVERIFY2(json::tryParse(stored), stored.constData());
        QVERIFY(!stored.contains("Infinity"));
        // The same QFile is opened again at the end, and open fails on a file that is already
        // open.
        f.close();
    }
    // Takes the alert away before the second sign-in.
    AppFixture::closeOverlays();

    // The next sign-in stores a user that reads back, real pid included.
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, loginReply(R"({"id":"u-1","pid":12.0,"firstName":"Dana"})")));
    QVERIFY(runTask(AuthController::to().login()));
    const auto user = LocalStorage::getUserInfo();
    QVERIFY(user);
    // 12.0 and not 12: the pid stays a real through the reply, the store and the read back.
    QCOMPARE(user->pid->toString(), QStringLiteral("12.0"));
    // After a sign-in that worked the file has to exist, so here a failed open fails the test.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(json::tryParse(f.readAll()));
}

// Unlike a test of plain readers, this one opens dialogs and pages, so it needs the full
// application object.
QTEST_MAIN(TestJsonNumbers)
#include "tst_json_numbers.moc"
