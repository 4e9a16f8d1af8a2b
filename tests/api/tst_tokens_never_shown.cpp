// A server that echoes the request's Authorization header, or the tokens
// themselves, in its errors gets neither shown to the operator nor written
// to the log: the session's own tokens are scrubbed by value.
#include "console_lines.h"
#include "core_fixture.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/failure_report.h"
#include "net/service_call.h"
#include "utils/redaction.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Opaque tokens: neither JWT-shaped nor behind "Bearer" where they are echoed bare.
const QString kAccess = QStringLiteral("opq7Hk2QzAccess91");
const QString kRefresh = QStringLiteral("opqR3fr3shX0tw55");

bool carriesAToken(const QString &text)
{
    return text.contains(kAccess) || text.contains(kRefresh);
}

} // namespace

class TestTokensNeverShown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void echoedTokensAreNeitherShownNorLogged_data();
    void echoedTokensAreNeitherShownNorLogged();
    void scrubbedByValue_data();
    void scrubbedByValue();
};

void TestTokensNeverShown::echoedTokensAreNeitherShownNorLogged_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("refused, 400") << 400;
    QTest::addRow("server failure, 500") << 500;
}

void TestTokensNeverShown::echoedTokensAreNeitherShownNorLogged()
{
    QFETCH(int, status);
    CoreFixture app;
    app.storeTokens(kAccess, kRefresh);
    const QString errors = QStringLiteral("\"Header was Authorization: Bearer %1\", \"token %1 is not valid for this "
                                          "yard\", \"refresh %2 expired\", "
                                          "\"see https://api.example/x?access_token=%1\"")
                               .arg(kAccess, kRefresh);
    const QByteArray body = "{\"success\":false,\"errors\":[" + errors.toUtf8() + "]}";
    app.backend().on("POST", "/Yard/SaveMove", CannedReply::json(status, body));

    ConsoleLines console;
    std::exception_ptr caught;
    try {
        runTask(service_call::send(makeRequest("POST", QStringLiteral("/Yard/SaveMove"), {}, "{\"id\":1}"),
                                   call_rules::saveEnvelope()));
    } catch (const ServiceError &) {
        caught = std::current_exception();
    }
    QVERIFY(caught);
    // The operator was told of it (the API error dialog for a 500, the
    // error popup for a refusal), with the server's words.
    QTRY_VERIFY_WITH_TIMEOUT(!app.notices().isEmpty(), 10000);
    const QString shown = app.notices().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QLatin1String("is not valid for this yard")), qPrintable(shown));
    QVERIFY2(!carriesAToken(shown), qPrintable(shown));

    // The same failure told through the one helper, as an untold failure
    // would be, and its failure line.
    const QString line = reportFailure(caught, QStringLiteral("Saving the move"));
    QVERIFY2(!carriesAToken(line), qPrintable(line));

    const QString logged = console.lines.join(QLatin1Char('\n'));
    QVERIFY2(logged.contains(QLatin1String("expired")), qPrintable(logged));
    QVERIFY2(!carriesAToken(logged), qPrintable(logged));
    QVERIFY2(!carriesAToken(app.notices().join(QLatin1Char('\n'))), qPrintable(app.notices().join(QLatin1Char('\n'))));
}

// The session's own values go wherever they stand; short values are no
// tokens and stay.
void TestTokensNeverShown::scrubbedByValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrubbed");

    QTest::addRow("bare") << QStringLiteral("token %1 refused").arg(kAccess) << "token [redacted] refused";
    QTest::addRow("behind Bearer") << QStringLiteral("got Bearer %1").arg(kAccess) << "got Bearer [redacted]";
    QTest::addRow("inside a word") << QStringLiteral("x%1y").arg(kRefresh) << "x[redacted]y";
    QTest::addRow("percent-encoded") << QStringLiteral("t=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("tok/with+signs=="))))
                                     << "t=[redacted]";
    QTest::addRow("short values stay") << QStringLiteral("short abc") << "short abc";
}

void TestTokensNeverShown::scrubbedByValue()
{
    QFETCH(QString, text);
    QFETCH(QString, scrubbed);
    redaction::rememberSessionSecret(kAccess);
    redaction::rememberSessionSecret(kRefresh);
    redaction::rememberSessionSecret(QStringLiteral("tok/with+signs=="));
    redaction::rememberSessionSecret(QStringLiteral("abc"));
    QCOMPARE(redaction::scrubSessionSecrets(text), scrubbed);
    QVERIFY(!carriesAToken(redaction::scrubText(text)));
}

QTEST_MAIN(TestTokensNeverShown)
#include "tst_tokens_never_shown.moc"
