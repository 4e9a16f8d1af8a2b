// The expiry of an access token read offline from its "exp" claim.
#include "utils/jwt.h"

#include <QTest>

#include <optional>

using namespace yard;

// Feeds jwt::expiry tokens that differ in the raw text of their exp value, and expects either a
// UTC time or an empty optional. A row of expiry_data supplies that text, expiry() puts it
// unquoted into a JSON payload, and tokenWithPayload wraps the payload as a token. The metatype
// declaration lets the optional travel through QTest's columns.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

QString tokenWithPayload(const QByteArray &payload)
{
    auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The third part is the same for every payload, so the rows that expect a time need a reader
    // that does not check the signature.
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(payload) + ".c2lnbmF0dXJl");
}

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

class TestJwt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expiry_data();
    void expiry();
};

void TestJwt::expiry_data()
{
    QTest::addColumn<QByteArray>("exp");
    QTest::addColumn<std::optional<QDateTime>>("expires");
    using D = std::optional<QDateTime>;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTest::addRow("seconds") << QByteArray::number(now + 3600) << D(utc(now + 3600));
    QTest::addRow("seconds as a real number") << QByteArray("1700000000.75") << D(utc(1700000000));
    QTest::addRow("the epoch") << QByteArray("0") << D(utc(0));
    QTest::addRow("last second of the year 9999") << QByteArray("253402300799") << D(utc(253402300799));
    QTest::addRow("first second of the year 10000") << QByteArray("253402300800") << D();
    // For any clock past 253402300 seconds (early 1978) this exceeds the limit of the two rows
    // above, so a time in milliseconds is refused.
    QTest::addRow("milliseconds") << QByteArray::number(now * 1000 + 3600000) << D();
    QTest::addRow("negative") << QByteArray("-60") << D();
    QTest::addRow("1e19") << QByteArray("1e19") << D();
    QTest::addRow("-1e19") << QByteArray("-1e19") << D();
    QTest::addRow("1e300") << QByteArray("1e300") << D();
    QTest::addRow("1e400") << QByteArray("1e400") << D();
    QTest::addRow("past 64 bits") << QByteArray("18446744073709551615") << D();
    // The quotes belong to the bytes, so exp becomes a JSON string and is refused although its
    // digits alone would be a valid time.
    QTest::addRow("a text") << QByteArray(R"("1700000000")") << D();
}

void TestJwt::expiry()
{
    QFETCH(QByteArray, exp);
    QFETCH(std::optional<QDateTime>, expires);
    QCOMPARE(jwt::expiry(tokenWithPayload(R"({"sub":"dana","exp":)" + exp + "}")), expires);
}

QTEST_GUILESS_MAIN(TestJwt)
#include "tst_jwt.moc"
