/*
 * Checks with Qt Test what redaction, the API interceptor and the crash report configuration let
 * through: paths, addresses, free text, bodies, headers, local file names, and the choice of which
 * events to drop or photograph. A slot ending in _data fills a table, and the slot of the same
 * name without that ending runs once per row, fetches the columns by name, calls the function
 * under test and compares the result. The slots share no fields, so they do not depend on one
 * another's order. Expected results are spelled out as literals, so changing the "[redacted]"
 * marker or the truncation suffix means changing rows in several tables.
 */
#include "net/crash_report_api_interceptor.h"
#include "net/crash_report_config.h"
#include "utils/json.h"
#include "utils/redaction.h"

#include <QTest>

using namespace yard;

// Qt Test finds the tests through the private slots in the meta-object, and pairs a test with its
// table purely by the _data ending. Renaming one of a pair alone leaves the test without its rows,
// and QFETCH then has no column to read.
class TestRedaction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathsLoseTheirIds_data();
    void pathsLoseTheirIds();
    void addressesAreSanitised_data();
    void addressesAreSanitised();
    void freeTextIsScrubbed_data();
    void freeTextIsScrubbed();
    void bodiesAreSummarised_data();
    void bodiesAreSummarised();
    void largeBodiesAreReadOnlyAtTheStart_data();
    void largeBodiesAreReadOnlyAtTheStart();
    void headersAreRedacted();
    void apiKeyHeaderIsSecret();
    void hostileBodiesKeepNoSecret_data();
    void hostileBodiesKeepNoSecret();
    void secretAtTheCutStaysHidden_data();
    void secretAtTheCutStaysHidden();
    void localPathsKeepTheirFileName_data();
    void localPathsKeepTheirFileName();
    void applicationFailures_data();
    void applicationFailures();
    void noiseFilter_data();
    void noiseFilter();
    void screenshotDecision_data();
    void screenshotDecision();
};

void TestRedaction::pathsLoseTheirIds_data()
{
    // The column name and type given here must match the QFETCH in the test slot, which looks them
    // up at run time. Plain string literals in the rows work for QString columns because Qt Test
    // turns const char* into QString; QByteArray columns need the explicit type.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("normalised");
    // A segment is replaced only when the whole of it is a number or a UUID. So "123" becomes
    // "{id}", while "abc123" stays, and a UUID with one more digit at its end stays as well.
    QTest::addRow("number") << "/Equipment/123/Pictures" << "/Equipment/{id}/Pictures";
    QTest::addRow("letters and digits stay") << "/Equipment/abc123" << "/Equipment/abc123";
    QTest::addRow("uuid") << "/Plan/0F8fad5b-d9cb-469f-a165-70867728950e" << "/Plan/{id}";
    QTest::addRow("uuid with more") << "/Plan/0f8fad5b-d9cb-469f-a165-70867728950e1" << "/Plan/0f8fad5b-d9cb-469f-a165-70867728950e1";
    // Signs and the 0x prefix count as part of a number: "-5", "+7" and "0x1F" each become one
    // "{id}".
    QTest::addRow("signed and hexadecimal") << "/a/-5/+7/0x1F" << "/a/{id}/{id}/{id}";
    // Empty segments have to survive, both the one between the double slash and the one after the
    // last slash, so the result keeps the same number of slashes as the input.
    QTest::addRow("empty segments kept") << "/a//12/" << "/a//{id}/";
}

void TestRedaction::pathsLoseTheirIds()
{
    QFETCH(QString, path);
    QFETCH(QString, normalised);
    QCOMPARE(CrashReportApiInterceptor::normalizePath(path), normalised);
}

void TestRedaction::addressesAreSanitised_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("sanitised");
    // User information, query and fragment go, while scheme, host and port 8443 stay, as does the
    // path. The id in the path is untouched here, because replacing ids is the job of
    // normalizePath.
    QTest::addRow("web") << "https://u:p@api.example.com:8443/Equipment/1?token=x#f" << "https://api.example.com:8443/Equipment/1";
    // Without a host there is no origin to keep, so even the scheme is dropped and just the path
    // "/tmp/x" is left.
    QTest::addRow("no origin") << "file:///tmp/x?y=1" << "/tmp/x";
}

void TestRedaction::addressesAreSanitised()
{
    QFETCH(QString, address);
    QFETCH(QString, sanitised);
    QCOMPARE(CrashReportApiInterceptor::sanitizeUri(QUrl(address)).toString(), sanitised);
}

void TestRedaction::freeTextIsScrubbed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrubbed");
    // The word "Bearer" stays so that a reader still sees which kind of credential was sent. The
    // match has to take in dots, hyphens, underscores and the closing "=", or a tail of the token
    // would remain.
    QTest::addRow("bearer") << "Authorization: Bearer abc.DEF-123_x=" << "Authorization: Bearer [redacted]";
    QTest::addRow("jwt in text") << "token was eyWuuKaoJkTMEjF1JxO8.eyJzdWIiOiIxIn0.sig_1-x here"
                                 << "token was [redacted] here";
    // A value ends at "&" or at the end of the text: "abc" is replaced and "&x=1" is kept, then
    // "zz" is replaced at the very end.
    QTest::addRow("query parameters") << "retry with access_token=abc&x=1 or token=zz" << "retry with access_token=[redacted]&x=1 or token=[redacted]";
    QTest::addRow("address in text") << "GET https://me:pw@host.example/hubs/x?access_token=abc#frag failed"
                                     << "GET https://host.example/hubs/x failed";
    QTest::addRow("plain") << "nothing secret" << "nothing secret";
}

void TestRedaction::freeTextIsScrubbed()
{
    QFETCH(QString, text);
    QFETCH(QString, scrubbed);
    QCOMPARE(redaction::scrubText(text), scrubbed);
}

void TestRedaction::bodiesAreSummarised_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("summary"); // JSON of the summary
    // Maps and lists are walked, so "pin" is found inside a list inside "b". A number under such a
    // key is replaced by the text marker too, which changes its JSON type. "shippingLine", whose
    // letters include "pin", is expected to be redacted as well.
    QTest::addRow("secret keys") << QByteArray("{\"password\":\"p\",\"b\":{\"apiKey\":\"k\",\"list\":[{\"pin\":1}]},\"shippingLine\":\"X\",\"n\":2}")
                                 << 1500
                                 << QByteArray("{\"password\":\"[redacted]\",\"b\":{\"apiKey\":\"[redacted]\",\"list\":[{\"pin\":\"[redacted]\"}]},\"shippingLine\":\"[redacted]\",\"n\":2}");
    // A map under a secret key is replaced as a whole and not walked, so nothing of its shape
    // remains. "auth" is not treated as a secret key, and its map comes through unchanged.
    QTest::addRow("secret map value") << QByteArray("{\"auth\":{\"x\":1},\"Cookie\":{\"a\":[1,2]}}") << 1500
                                      << QByteArray("{\"auth\":{\"x\":1},\"Cookie\":\"[redacted]\"}");
    QTest::addRow("plain text") << QByteArray("just text") << 1500 << QByteArray("\"just text\"");
    QTest::addRow("text with bearer") << QByteArray("failed: Bearer abc") << 1500 << QByteArray("\"failed: Bearer [redacted]\"");
    QTest::addRow("json text") << QByteArray("\"Bearer abc\"") << 1500 << QByteArray("\"Bearer [redacted]\"");
    // The length is passed explicitly because the data ends in two NUL bytes, where a plain C
    // string would stop at 8. The summary gives the size and none of the content.
    QTest::addRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << 1500 << QByteArray("{\"type\":\"binary\",\"bytes\":10}");
    QTest::addRow("empty") << QByteArray() << 1500 << QByteArray("\"\"");
    QTest::addRow("long text") << QByteArray(20, 'a') << 10 << QByteArray("\"aaaaaaaaaa… [truncated, 20 chars total]\"");
    // JSON over the limit becomes a string holding the start of its text, no longer an object.
    // Here the first 10 characters are {"a":"0123, and the suffix reports the full 18.
    QTest::addRow("long json") << QByteArray("{\"a\":\"0123456789\"}") << 10 << QByteArray("\"{\\\"a\\\":\\\"0123… [truncated, 18 chars total]\"");
}

void TestRedaction::bodiesAreSummarised()
{
    QFETCH(QByteArray, body);
    QFETCH(int, limit);
    QFETCH(QByteArray, summary);
    QCOMPARE(json::serialize(redaction::summarize(body, limit)), summary);
    // A missing body gives JSON null, whereas the "empty" row above expects an empty string, so a
    // report can tell the two apart. This check does not depend on the row.
    QVERIFY(redaction::summarize(std::nullopt).is_null());
}

void TestRedaction::largeBodiesAreReadOnlyAtTheStart_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("start");
    QByteArray json = "{\"accessToken\":\"eyWuuKaoJkTMEjF1JxO8.eyJzdWIiOiIxIn0.c2ln\",\"user\":{\"password\":\"pw\"},\"rows\":[";
    // The repeated entry contains secrets too, so the expected start also shows that redaction
    // goes on inside the list and does not end after the first few keys.
    while (json.size() < 5'000'000)
        json += "{\"id\":12,\"text\":\"Bearer abc\",\"shippingLine\":\"M\"},";
    json += "{}]}";
    QTest::addRow("json") << json
                          << "{\"accessToken\":\"[redacted]\",\"user\":{\"password\":\"[redacted]\"},\"rows\":[{\"id\":12,\"text\":\"Bearer [redacted]\",\"shippingLine\":\"[redacted]\"}";
    QByteArray text = "log: Bearer eyWuuKaoJkTMEjF1JxO8.eyJzdWIiOiIxIn0.c2ln then ";
    while (text.size() < 5'000'000)
        text += "more words ";
    QTest::addRow("text") << text << "log: Bearer [redacted] then more words";
    // The opening brace makes this look like JSON although it cannot be parsed, so the token has
    // to be found by scrubbing it as text.
    QByteArray broken = "{not json at all, token=abc " + QByteArray(5'000'000, 'z');
    QTest::addRow("not json") << broken << "{not json at all, token=[redacted] zzz";
}

void TestRedaction::largeBodiesAreReadOnlyAtTheStart()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, start);
    const auto summary = redaction::summarize(body, 1500);
    // A shortened summary must be a string; checking this first makes the test stop here, before
    // as_string is called on another kind of value.
    QVERIFY(summary.is_string());
    const QString text = QString::fromUtf8(summary.as_string().data(), qsizetype(summary.as_string().size()));
    QVERIFY2(text.startsWith(start), qPrintable(text.left(200)));
    QVERIFY(text.endsWith(QStringLiteral("… [truncated, %1 chars total]").arg(body.size())));
    // Exactly 1500 characters precede the suffix although the secrets at the start have shrunk, so
    // the limit applies to the redacted text and not to the raw body. The length is taken from the
    // QString, where "…" is one character; in UTF-8 it would be three. The total in the suffix
    // equals body.size() because the test bodies are pure ASCII.
    QCOMPARE(text.size(), 1500 + QStringLiteral("… [truncated, %1 chars total]").arg(body.size()).size());
}

void TestRedaction::headersAreRedacted()
{
    const HttpHeaders headers{{"Authorization", "Bearer x"}, {"Set-Cookie", "a=b"}, {"Accept", "a"}, {"Accept", "b"},
                              {"Location", "https://h/x?token=1"}};
    // Two headers of the same name are joined with a comma at the place of the first. Location is
    // not secret as a whole, but its value is an address, so its query is dropped.
    QCOMPARE(json::serialize(redaction::redactHeaders(headers)),
             QByteArray("{\"Authorization\":\"[redacted]\",\"Set-Cookie\":\"[redacted]\",\"Accept\":\"a, b\",\"Location\":\"https://h/x\"}"));
}

void TestRedaction::apiKeyHeaderIsSecret()
{
    // The name is matched without regard to case, yet each spelling keeps its own entry in the
    // output. X-Request-Id shows that the X- prefix alone does not make a header secret.
    const HttpHeaders headers{{"X-Api-Key", "k-123"}, {"x-api-key", "k-456"}, {"X-Request-Id", "r-1"}};
    QCOMPARE(json::serialize(redaction::redactHeaders(headers)),
             QByteArray(R"({"X-Api-Key":"[redacted]","x-api-key":"[redacted]","X-Request-Id":"r-1"})"));
}

void TestRedaction::hostileBodiesKeepNoSecret_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("secrets"); // none may survive
    QTest::addColumn<QStringList>("kept");    // all must survive

    // Builds 42 nested objects: the outer one, 40 levels and the innermost with the password.
    // Boost.JSON stops at a depth of 32 by default, so the secret has to be removed without a
    // parsed document.
    QByteArray deep = R"({"name":"keepme","d":)";
    for (int i = 0; i < 40; ++i)
        deep += R"({"level":)";
    deep += R"({"password":"hunter2","note":"keepme too"})";
    for (int i = 0; i < 40; ++i)
        deep += "}";
    deep += "}";
    const QStringList hunter{QStringLiteral("hunter2")};
    const QStringList keep{QStringLiteral("keepme")};

    QTest::addRow("nested deeper than the parser allows")
        << deep << hunter << QStringList{QStringLiteral("keepme"), QStringLiteral("keepme too")};
    // The mark is a separate literal because escapes such as \xEF are not interpreted inside a raw
    // string.
    QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" R"({"password":"hunter2","name":"keepme"})")
                                     << hunter << keep;
    // The secret has no closing quote, so a match that insists on one would let it through.
    QTest::addRow("cut inside the secret") << QByteArray(R"({"name":"keepme","password":"hunter2)") << hunter << keep;
    QTest::addRow("cut after the key") << QByteArray(R"({"name":"keepme","password": "hunter2", "rows":[1,2)")
                                       << hunter << keep;
    QTest::addRow("trailing comma") << QByteArray(R"({"password":"hunter2","name":"keepme",})") << hunter << keep;
    QTest::addRow("trailing garbage") << QByteArray(R"({"password":"hunter2","name":"keepme"} and more)")
                                      << hunter << keep;
    QTest::addRow("NaN") << QByteArray(R"({"n":NaN,"password":"hunter2","name":"keepme"})") << hunter << keep;
    QTest::addRow("number and NaN as secrets")
        << QByteArray(R"({"pin":482913,"passcode":NaN,"name":"keepme",})")
        << QStringList{QStringLiteral("482913"), QStringLiteral("NaN")} << keep;
    // The "}" inside the list is text, not the end of the map. Counting braces without regard to
    // quotes would end the secret value too early.
    QTest::addRow("map under a secret key, broken")
        << QByteArray(R"({"apiKey":{"value":"k-secret","list":["}"]},"name":"keepme",})")
        << QStringList{QStringLiteral("k-secret")} << keep;
    QTest::addRow("JSON inside a string")
        << QByteArray(R"({"errorDetail":"{\"token\":\"tok-secret\",\"where\":\"keepme\"}"})")
        << QStringList{QStringLiteral("tok-secret")} << keep;
    QTest::addRow("JSON inside a string, broken outside")
        << QByteArray(R"({"errorDetail":"{\"token\":\"tok-secret\",\"where\":\"keepme\"}",)")
        << QStringList{QStringLiteral("tok-secret")} << keep;
    // Each level of nesting escapes the quotes again: those around "password" carry three
    // backslashes in the body. The trailing comma keeps the outer document from being parsed, so
    // the key must be recognised through these escapes.
    QTest::addRow("JSON two strings deep, broken outside")
        << QByteArray(R"({"e":"{\"inner\":\"{\\\"password\\\":\\\"hunter2\\\",\\\"w\\\":\\\"keepme\\\"}\"}",)")
        << hunter << keep;
    QTest::addRow("form body") << QByteArray("password=hunter2&pin=4321&name=keepme")
                               << QStringList{QStringLiteral("hunter2"), QStringLiteral("4321")} << keep;
    QTest::addRow("api_key parameter") << QByteArray("GET /x?q=keepme failed; retry api_key=k-secret later")
                                       << QStringList{QStringLiteral("k-secret")} << keep;
    // "%3D" stands for "=" and "%26" for "&". The secret must end at the encoded "&", and the rest
    // must stay encoded, as the kept text "view%3Dkeepme" shows.
    QTest::addRow("URL-encoded token")
        << QByteArray("next=%2Fhome%3Faccess_token%3Dtok-secret%26view%3Dkeepme")
        << QStringList{QStringLiteral("tok-secret")} << QStringList{QStringLiteral("view%3Dkeepme")};
    QTest::addRow("Basic credentials") << QByteArray("sent Basic dXNlcjpodW50ZXIy to keepme")
                                       << QStringList{QStringLiteral("dXNlcjpodW50ZXIy")}
                                       << QStringList{QStringLiteral("Basic [redacted] to keepme")};
    QTest::addRow("header lines")
        << QByteArray("X-Api-Key: k-secret\nAuthorization: Basic dXNlcjpodW50ZXIy\nAccept: keepme")
        << QStringList{QStringLiteral("k-secret"), QStringLiteral("dXNlcjpodW50ZXIy")}
        << QStringList{QStringLiteral("Accept: keepme"), QStringLiteral("Authorization: Basic [redacted]")};
    // Guards against redacting too much: "basic" followed by an ordinary word is not a credential,
    // and the container number has to stay readable.
    QTest::addRow("prose stays")
        << QByteArray("basic check failed: container MSKU1234567 is not at the gate") << QStringList{}
        << QStringList{QStringLiteral("basic check failed: container MSKU1234567 is not at the gate")};
}

void TestRedaction::hostileBodiesKeepNoSecret()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, secrets);
    QFETCH(QStringList, kept);
    // In an event, in a recorded call, and as a text inside a reported value.
    const QByteArray inEvent = json::serialize(redaction::summarize(body, 8000));
    const QByteArray inRecord = json::serialize(redaction::summarize(body, 1500));
    const QString inText = redaction::scrubText(QString::fromUtf8(body));
    // The whole body becomes the value of the harmless key "detail", so the key gives no hint and
    // the text itself has to be scrubbed. Searching the serialised JSON works because the listed
    // secrets hold no characters that JSON would escape.
    const QString asValue = QString::fromUtf8(json::serialize(
        redaction::redactAndScrub(boost::json::object{{"detail", body.toStdString()}})));
    for (const QString &secret : secrets) {
        QVERIFY2(!inEvent.contains(secret.toUtf8()), inEvent.constData());
        QVERIFY2(!inRecord.contains(secret.toUtf8()), inRecord.constData());
        QVERIFY2(!inText.contains(secret), qPrintable(inText));
        QVERIFY2(!asValue.contains(secret), qPrintable(asValue));
    }
    // The text to keep is looked for only in the scrubText result, while the secrets are looked
    // for in all four forms.
    for (const QString &text : kept)
        QVERIFY2(inText.contains(text), qPrintable(inText));
}

void TestRedaction::secretAtTheCutStaysHidden_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("visible"); // the start of the secret, before the cut

    // Text is read up to (limit + 4096) characters first, and at most four
    // times that. JWTs shrink to "[redacted]", which brings the cut into view;
    // each row puts a secret across one of those cuts.
    constexpr int limit = 1500;
    // Builds a body whose secret begins exactly four characters before the cut. JWTs fill the
    // space while they fit, blanks make up the difference, then lead and secret follow. With a cut
    // of 5596 and no lead, 26 tokens of 212 characters fill 5512, 80 blanks reach 5592, and the
    // secret starts there. Once redacted, the tokens take 286 characters, far below the limit of
    // 1500, so the cut comes into view.
    const auto bodyWith = [](int cut, int jwtLength, const QByteArray &lead, const QByteArray &secret) {
        QByteArray jwt = "eyJ" + QByteArray(jwtLength / 2, 'a') + ".eyJ" + QByteArray(jwtLength / 2, 'b') + ".sig ";
        QByteArray body;
        while (body.size() + jwt.size() + lead.size() + 4 < cut)
            body += jwt;
        body += QByteArray(cut - 4 - lead.size() - body.size(), ' ');
        body += lead + secret;
        // Pushes the body far past both cuts, so that it is truncated in each row and the suffix
        // has a total to report.
        while (body.size() < 200'000)
            body += " more words";
        return body;
    };
    struct Row
    {
        const char *name;
        QByteArray lead;
        QByteArray secret;
    };
    const Row rows[] = {
        {"JSON value", R"({"n":1,"password":")", "Zq7Xw9Kp4Lm2\"}"},
        {"JSON value of an invalid document", R"({"n":NaN,"password":")", "Zq7Xw9Kp4Lm2\"}"},
        {"form value", "a=1&password=", "Zq7Xw9Kp4Lm2&b=2"},
        {"JWT", "", "eyJZq7Xw9Kp4Lm2.eyJzdWIiOiIxIn0.c2ln"},
        {"user information of an address", "https://ann:", "Zq7Xw9Kp4Lm2@host.example/x"},
        {"Basic credentials", "Authorization Basic ", "dXNlcjpodW50ZXIy"},
    };
    for (const Row &row : rows) {
        // Four characters are what lies before the cut. The filler tokens contain "eyJa" and
        // "eyJb", so finding "eyJZ" can only mean that the secret showed through.
        const QString visible = QString::fromLatin1(row.secret.left(4));
        QTest::addRow("%s at the first cut", row.name) << bodyWith(limit + 4096, 200, row.lead, row.secret) << visible;
        QTest::addRow("%s at the last cut", row.name)
            << bodyWith(4 * (limit + 4096), 600, row.lead, row.secret) << visible;
    }
}

void TestRedaction::secretAtTheCutStaysHidden()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, visible);
    const auto summary = redaction::summarize(body, 1500);
    QVERIFY(summary.is_string());
    const QString text = QString::fromUtf8(summary.as_string().data(), qsizetype(summary.as_string().size()));
    QVERIFY2(!text.contains(visible), qPrintable(text.right(300)));
    QVERIFY2(text.endsWith(QStringLiteral("… [truncated, %1 chars total]").arg(body.size())), qPrintable(text.right(300)));
    // Confirms that the filler tokens were really shrunk; otherwise the cut would lie outside the
    // 1500 visible characters and the check for the secret would prove nothing.
    QVERIFY(text.startsWith(QStringLiteral("[redacted] [redacted]")));
}

void TestRedaction::localPathsKeepTheirFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrubbed");
    QTest::addRow("Windows") << R"(File not found: C:\Users\ann.lee\Pictures\IMG_0042.jpg)"
                             << "File not found: IMG_0042.jpg";
    // Blanks may occur in folders and in the file name, so a blank cannot end the path. The
    // closing "!" is not part of the name and stays.
    QTest::addRow("Windows, blanks in names") << R"(Not a file: D:\Users\Ann Lee\My Pictures\yard photo.jpg!)"
                                              << "Not a file: yard photo.jpg!";
    QTest::addRow("Windows, forward slashes") << "cannot read C:/Users/ann/AppData/Local/Temp/x.png: denied"
                                              << "cannot read x.png: denied";
    QTest::addRow("network share") << R"(open \\fileserver\scans\ann\ticket.pdf failed)" << "open ticket.pdf failed";
    QTest::addRow("file address") << "decode file:///C:/Users/ann/x.heic failed" << "decode x.heic failed";
    QTest::addRow("Unix home") << "File not found: /home/ann/Pictures/IMG_1.jpg" << "File not found: IMG_1.jpg";
    QTest::addRow("macOS home, quoted") << R"(cannot open "/Users/ann/Desktop/a b.jpg")" << R"(cannot open "a b.jpg")";
    QTest::addRow("home shorthand") << "saved to ~/yard/update.exe" << "saved to update.exe";
    QTest::addRow("temporary folder") << "store file cannot be written: /tmp/yard-Xa12/store.json"
                                      << "store file cannot be written: store.json";
    // A leading slash is not enough to make a local path; API routes must stay readable in
    // reports.
    QTest::addRow("API paths stay") << "Failed to read data /TaskList/GetInbound/12"
                                    << "Failed to read data /TaskList/GetInbound/12";
    // "/home/" inside a web address must not be taken for a home folder.
    QTest::addRow("addresses stay") << "GET https://api.example.com/home/users/x failed"
                                    << "GET https://api.example.com/home/users/x failed";
    QTest::addRow("words with slashes stay") << "read/write error" << "read/write error";
}

void TestRedaction::localPathsKeepTheirFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, scrubbed);
    QCOMPARE(redaction::scrubLocalPaths(text), scrubbed);
}

void TestRedaction::applicationFailures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure"); // null: none
    QTest::addRow("errors") << QByteArray("{\"success\":false,\"errors\":[\"A\",\"B\"]}") << "success=false: A; B";
    QTest::addRow("text false") << QByteArray("{\"Success\":\"false\"}") << "success=false";
    QTest::addRow("isSuccess with message") << QByteArray("{\"isSuccess\":false,\"Message\":\"no\"}") << "success=false: no";
    // The errors win over the message when both are given, and a single text is accepted in place
    // of a list. In the next row the list is empty, so the message is used.
    QTest::addRow("errors as text") << QByteArray("{\"success\":false,\"Errors\":\"bad\",\"message\":\"m\"}") << "success=false: bad";
    QTest::addRow("empty errors, message") << QByteArray("{\"success\":false,\"errors\":[],\"message\":\"m\"}") << "success=false: m";
    // The flag decides: errors beside success=true are no failure. The number 0 does not count as
    // false either, only false itself or the text "false".
    QTest::addRow("success") << QByteArray("{\"success\":true,\"errors\":[\"A\"]}") << QString();
    QTest::addRow("other value") << QByteArray("{\"success\":0}") << QString();
    QTest::addRow("absent") << QByteArray("{\"errors\":[\"A\"]}") << QString();
    QTest::addRow("list") << QByteArray("[{\"success\":false}]") << QString();
    QTest::addRow("not json") << QByteArray("success=false") << QString();
    QTest::addRow("empty") << QByteArray() << QString();
}

void TestRedaction::applicationFailures()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    // No failure comes back as an empty optional, which is turned into the null QString that the
    // rows use for "none".
    QCOMPARE(CrashReportApiInterceptor::applicationFailure(body).value_or(QString()), failure);
}

void TestRedaction::noiseFilter_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ignored");
    QTest::addRow("status code") << "" << "ServiceError" << "Failed to load data, status code: 404" << true;
    QTest::addRow("status code in message") << "Failed to load data, status code: 500" << "" << "" << true;
    QTest::addRow("no records") << "No records exists!" << "" << "" << true;
    QTest::addRow("manifest") << "API GET /files/version.json failed: HTTP 404" << "ApiFailure" << "x" << true;
    QTest::addRow("font") << "" << "Error" << "Failed to load font Outfit" << true;
    // Qt's own layout warnings arrive as a plain message without an exception, so the message
    // alone must be enough to ignore an event.
    QTest::addRow("layout") << "QWidget::setGeometry: Unable to set geometry 10x10" << "" << "" << true;
    QTest::addRow("host look-up") << "API GET /x failed: Connection error: Host api.example not found" << "ApiFailure"
                                  << "GET /x — Connection error: Host api.example not found" << true;
    // The kind alone settles this row and the next two, whatever the value says; for "abort" the
    // value is even empty.
    QTest::addRow("client request error") << "" << "RequestFailure" << "anything" << true;
    QTest::addRow("thrown text") << "" << "String" << "anything" << true;
    QTest::addRow("abort") << "" << "abort" << "" << true;
    QTest::addRow("nothing at all") << "" << "" << "" << false;
    // The counterpart to the "manifest" row: the same kind, ApiFailure, must be reported when the
    // call is not the version file and the cause is not a failed host look-up.
    QTest::addRow("real failure") << "API POST /Save failed: HTTP 500: Server error" << "ApiFailure" << "POST /Save — HTTP 500" << false;
    QTest::addRow("case matters") << "no records exists!" << "" << "" << false;
}

void TestRedaction::noiseFilter()
{
    QFETCH(QString, message);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, ignored);
    CrashEvent event;
    // Empty columns mean that the part is absent, not that it is present and empty. The row
    // "nothing at all" therefore tests an event with neither message nor exception.
    if (!message.isEmpty())
        event.message = CrashMessage{message, {}, {}};
    if (!kind.isEmpty())
        event.exceptions.append({kind, value});
    QCOMPARE(CrashReportConfig::isIgnoredEvent(event), ignored);
}

void TestRedaction::screenshotDecision_data()
{
    QTest::addColumn<int>("level"); // -1: none
    QTest::addColumn<bool>("debouncing");
    QTest::addColumn<bool>("screenshot");
    QTest::addRow("error") << int(CrashLevel::Error) << false << true;
    QTest::addRow("fatal") << int(CrashLevel::Fatal) << false << true;
    QTest::addRow("info") << int(CrashLevel::Info) << false << true;
    QTest::addRow("no level") << -1 << false << true;
    // The decision is no threshold on severity: Info and a missing level get a screenshot, while
    // Warning does not.
    QTest::addRow("warning") << int(CrashLevel::Warning) << false << false;
    QTest::addRow("debouncing") << int(CrashLevel::Error) << true << false;
}

void TestRedaction::screenshotDecision()
{
    QFETCH(int, level);
    QFETCH(bool, debouncing);
    QFETCH(bool, screenshot);
    CrashEvent event;
    // The level stays unset for -1, since no cast value could express "none".
    if (level >= 0)
        event.level = CrashLevel(level);
    QCOMPARE(CrashReportConfig::takeScreenshot(event, {}, debouncing), screenshot);
}

// The class is declared in a .cpp file, so moc writes its meta-object code to the .moc file
// included below. Without that include the program does not link.
QTEST_MAIN(TestRedaction)
#include "tst_redaction.moc"
