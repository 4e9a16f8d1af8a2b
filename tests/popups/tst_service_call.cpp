// The one call path of the services against the fake back end: each kind of
// failure ends in one ServiceError with its kind, status and text, the
// operator is told exactly once, and the error says whether they were; a
// server that echoes the operator's token in its errors gets it into no
// line of the log, on any path a failure takes.

#include "app_fixture.h"
#include "console_lines.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/failure_report.h"
#include "net/service_call.h"
#include "config/settings.h"
#include "controller/paged_list.h"
#include "services/street_turn/street_turn_service.h"
#include "utils/json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace yard;
using namespace yard::test;

// Runs fetch and save through runTask against the back end that AppFixture sets up, then compares
// what came back or was thrown with the dialogs open afterwards. The data slots describe a canned
// reply and the outcome expected of it; the slot of the same name fetches those columns, registers
// the reply on a route, makes the call and checks the result. Routes are registered after the
// fixture exists and before the call that uses them. The last test differs: it sends one echoing
// reply down many paths and searches the gathered log lines instead of the dialogs.
class TestServiceCall;

namespace {

constexpr auto kPath = "/Probe/GetAll";

// A record with one required text, so that a reply can be malformed.
struct Probe
{
    // The rows send 7, null and [] here; any of them has to end in a parse failure whose text
    // mentions "name".
    QString name;

    // Passed to fetch through the template argument, so that a reply of the right shape becomes a
    // Probe and a wrong one throws while it is read.
    static Probe fromJson(const boost::json::value &v)
    {
        return Probe{json::text(json::asObject(v, QStringLiteral("probe")), "name")};
    }
};

// Every failure of the call words its own text; a telling call shows one
// popup for it, a quiet one none.
CallRules probeRules(bool envelope, bool telling)
{
    CallRules rules;
    rules.envelope = envelope;
    // Captures `telling` by value, because the rules are returned and the wording runs long after
    // this function has ended.
    rules.word = [telling](const CallFailure &failure) {
        // Kind, status and reason make the text: a 404 without a reason gives "status 404", an
        // unreadable 200 gives "parse 200: " and the reason. The colon goes with the reason, which
        // lets the rows anchor their patterns with "$" where no reason is expected.
        const QString text = ServiceError::kindName(failure.kind) + QStringLiteral(" %1").arg(failure.status)
                             + (failure.reason.isEmpty() ? QString() : QStringLiteral(": ") + failure.reason);
        // The second text is the notice for the operator. Left empty it means no popup, which is
        // all that sets a quiet call apart from a telling one.
        return CallWording{text, telling ? QStringLiteral("Told: ") + text : QString()};
    };
    return rules;
}

// How the far end behaves in a row of failures(): it sends the row's reply, takes the request and
// stays silent, or is a port where nothing listens.
enum class Peer { Answer, Hang, Closed };

// A list reply: `success` beside its rows.
struct ProbePage
{
    // Stays unset when the member is missing or is no bool, so "not said" can be told from a plain
    // false.
    std::optional<bool> success;
    std::vector<QString> data;

    // Lenient about members: a page without `success` or `data` is still a page, with no flag and
    // no rows. What is not an object is left to asObject.
    static ProbePage fromJson(const boost::json::value &v)
    {
        ProbePage page;
        const boost::json::object &o = json::asObject(v, QStringLiteral("page"));
        // The kind is tested first because get_bool, like get_array below, does not check it; on
        // another kind of value its use is undefined.
        if (const boost::json::value *success = o.if_contains("success"); success && success->is_bool())
            page.success = success->get_bool();
        if (const boost::json::value *rows = o.if_contains("data"); rows && rows->is_array()) {
            for (const boost::json::value &row : rows->get_array())
                page.data.push_back(json::displayText(row));
        }
        return page;
    }
};

// The paths a failure's or a server's words take to the log.
enum class EchoPath {
    // Save and SaveStatus make the same call; they differ in the status of the reply, 200 against
    // 400. The two street-turn paths are paired in the same way.
    Save,
    SaveStatus,
    ListPage,
    // Report, Log and Hold send no request: they hand a ready-made ServiceError to the three
    // functions that write a caught failure to the log.
    Report,
    Log,
    Hold,
    // FirstPage and NextPage go through a PagedList, which words its log line with a different
    // prefix for the first page than for later ones.
    FirstPage,
    NextPage,
    StreetTurnApproval,
    StreetTurnApprovalStatus,
};

// An operator's token as a server echoes it, whole and as a JWT.
constexpr auto kOpaqueToken = "opaque-7d41c09b52e8";
// The last of the token's three dotted parts. The test searches for this part alone, so a scrub
// that stopped at a dot and left the tail behind would be noticed.
constexpr auto kJwtSignature = "c2lnbmVkLWJ5LXRoZS15YXJk";

// A refusal envelope that carries the tokens in three places: the JWT after "Authorization:
// Bearer" and the opaque token after "Token Bearer" in `errors`, and the JWT again in
// `errorDetail`. The opaque one is followed by " expired", so a token in the middle of a sentence
// is covered as well as one that ends its text.
QByteArray echoBody()
{
    const QByteArray jwt = QByteArray("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhbm4ifQ.") + kJwtSignature;
    return R"({"success":false,"errors":["Authorization: Bearer )" + jwt + R"(","Token Bearer )" + kOpaqueToken
           + R"( expired"],"errorDetail":"Bearer )" + jwt + R"("})";
}

} // namespace

// QFETCH and addColumn move values through Qt's meta-type system, which needs these types
// declared. The macro specialises a template of Qt's own and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Peer)
Q_DECLARE_METATYPE(EchoPath)
Q_DECLARE_METATYPE(ServiceError::Kind)

class TestServiceCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a private slot as a test and first calls the slot with the same name plus
    // "_data", if there is one, to get its rows. Rename such a pair together, or the test loses
    // its data.
    void failures_data();
    void failures();
    void aReadableReplyIsTheRecord();
    void theRequestGoesAsBuilt();
    void saveAnswersYesOrNo_data();
    void saveAnswersYesOrNo();
    void saveLeavesClientFailuresToTheClient();
    void presetsWordTheirFailures_data();
    void presetsWordTheirFailures();
    void aCaughtFailureIsToldOnce_data();
    void aCaughtFailureIsToldOnce();
    void aFailureOtherThanACallIsTold();
    void echoedTokenReachesNoLogLine_data();
    void echoedTokenReachesNoLogLine();
};

// The values of a row are streamed in the order of the columns declared here, and their types must
// match. A new column therefore needs a value at the same place in every row below.
void TestServiceCall::failures_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("envelope");
    QTest::addColumn<bool>("telling");
    QTest::addColumn<ServiceError::Kind>("kind");
    QTest::addColumn<int>("status"); // 0: none
    QTest::addColumn<QString>("text"); // a pattern
    QTest::addColumn<bool>("told");
    QTest::addColumn<QStringList>("dialogs");

    using K = ServiceError::Kind;
    // Names of the dialogs expected to be open after the call: errorPopup for a failure told by
    // the rules or the sign-out, apiErrorDialog for one the client tells.
    const QStringList popup{QStringLiteral("errorPopup")};
    const QStringList apiDialog{QStringLiteral("apiErrorDialog")};
    // Fills the reply column for the peers that send nothing; failures() does not register it
    // there.
    const CannedReply ok = CannedReply::json(200, R"({"success":true,"name":"a"})");

    // The `errors` of the body do not become the reason here, so the text ends right after the
    // number.
    QTest::addRow("refused status") << Peer::Answer << CannedReply::json(404, R"({"errors":["x"]})") << false << true
                                    << K::Status << 404 << "^status 404$" << true << popup;
    QTest::addRow("refused status, quiet") << Peer::Answer << CannedReply::json(400, "{}") << false << false
                                           << K::Status << 400 << "^status 400$" << false << QStringList();
    // The client words and shows this one itself. Although the rules are telling, neither their
    // text nor their popup may appear beside its dialog.
    QTest::addRow("server failure") << Peer::Answer << CannedReply::json(500, R"({"message":"Server error"})") << false
                                    << true << K::Status << 500 << "^The server answered with status 500\\.$" << true
                                    << apiDialog;
    QTest::addRow("no JSON") << Peer::Answer << CannedReply::text(200, "<html>") << false << true << K::Parse << 200
                             << "^parse 200: .+" << true << popup;
    // The same reply as in the row above, but the rules ask for an envelope: a body that cannot be
    // read as one counts as refused, not as a parse failure.
    QTest::addRow("no JSON, envelope") << Peer::Answer << CannedReply::text(200, "<html>") << true << true << K::Refused
                                       << 200 << "^refused 200: .+" << true << popup;
    // Valid JSON this time, so there is no reason to report and the text stops at "refused 200".
    QTest::addRow("envelope not an object") << Peer::Answer << CannedReply::json(200, "[]") << true << true
                                            << K::Refused << 200 << "^refused 200$" << true << popup;
    QTest::addRow("refused envelope") << Peer::Answer << CannedReply::json(200, R"({"success":false})") << true << true
                                      << K::Refused << 200 << "^refused 200$" << true << popup;
    QTest::addRow("refused envelope, quiet") << Peer::Answer << CannedReply::json(200, R"({"success":false})") << true
                                             << false << K::Refused << 200 << "^refused 200$" << false << QStringList();
    // The envelope is accepted and the record in it is not: with success true the failure moves on
    // from refused to parse.
    QTest::addRow("malformed record") << Peer::Answer << CannedReply::json(200, R"({"success":true,"name":7})") << true
                                      << true << K::Parse << 200 << "^parse 200: .*name.*" << true << popup;
    QTest::addRow("malformed record, quiet") << Peer::Answer << CannedReply::json(200, R"({"name":null})") << false
                                             << false << K::Parse << 200 << "^parse 200: .*name.*" << false
                                             << QStringList();
    // A long reply is read on a worker thread, and fails the same way.
    const QByteArray padding = R"(,"padding":")" + QByteArray(service_call::kReadAwayBytes, 'x') + '"';
    // The padding goes in before the closing brace, giving
    // {"success":true,"name":7,"padding":"xx..."}. Its value alone has kReadAwayBytes characters,
    // so the whole body is longer than that limit.
    QTest::addRow("malformed record, long reply")
        << Peer::Answer << CannedReply::json(200, R"({"success":true,"name":7)" + padding + "}") << true << true
        << K::Parse << 200 << "^parse 200: .*name.*" << true << popup;
    QTest::addRow("no JSON, long reply") << Peer::Answer
                                         << CannedReply::text(200, "<html>" + QByteArray(service_call::kReadAwayBytes, 'x'))
                                         << false << true << K::Parse << 200 << "^parse 200: .+" << true << popup;
    QTest::addRow("refused envelope, long reply")
        << Peer::Answer << CannedReply::json(200, R"({"success":false)" + padding + "}") << true << true << K::Refused
        << 200 << "^refused 200$" << true << popup;
    // A 401 ends the session: its text and popup come from the sign-out and not from probeRules,
    // hence no "Told: " in front.
    QTest::addRow("session ended") << Peer::Answer << CannedReply::json(401, "{}") << false << true << K::Session << 401
                                   << "^Unauthorized! Please login again\\.$" << true << popup;
    // No reply means no status. The 0 stands for that, and the wording belongs to the client, so
    // any text that is not empty will do.
    QTest::addRow("time-out") << Peer::Hang << ok << false << true << K::Timeout << 0 << ".+" << true << apiDialog;
    QTest::addRow("network failure") << Peer::Closed << ok << false << true << K::Network << 0 << ".+" << true
                                     << apiDialog;
}

void TestServiceCall::failures()
{
    QFETCH(Peer, peer);
    QFETCH(CannedReply, reply);
    QFETCH(bool, envelope);
    QFETCH(bool, telling);
    QFETCH(ServiceError::Kind, kind);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(bool, told);
    QFETCH(QStringList, dialogs);

    AppFixture app;
    switch (peer) {
    case Peer::Answer:
        app.backend().on("POST", kPath, reply);
        break;
    case Peer::Hang:
        app.backend().on("POST", kPath, CannedReply::neverAnswer());
        // The reply never comes, so these time-outs are what ends the call.
        Api::instance().client().setTimeouts(200, 200);
        break;
    case Peer::Closed:
        // The order counts: the variable is set before the settings are read again, and the client
        // is rebuilt after that, so that it takes up the new address.
        qputenv("YARD_API_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
        Settings::reload();
        Api::rebuild();
        break;
    }

    // Stays empty if the call returns normally, which the QVERIFY below turns into a failed test.
    // The error is copied out because `e` ends with its handler.
    std::optional<ServiceError> failure;
    try {
        runTask(service_call::fetch<Probe>(makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"),
                                           probeRules(envelope, telling)));
    } catch (const ServiceError &e) {
        failure = e;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    // Turns the row's 0 into "no status": 404 is compared as optional(404), 0 as nullopt.
    QCOMPARE(failure->status(), status ? std::optional<int>(status) : std::nullopt);
    // The match is not anchored by itself: a pattern with "^" and "$" demands the whole text,
    // while ".+" asks for any text at all.
    QVERIFY2(QRegularExpression(text).match(failure->text()).hasMatch(), qPrintable(failure->text()));
    QCOMPARE(failure->told(), told);
    // Exactly one notice when told, none otherwise.
    QCOMPARE(openDialogNames(), dialogs);
    // The popup repeats the failure's text behind "Told: ", as probeRules words it; the session
    // popup shows the text unchanged.
    if (dialogs == QStringList{QStringLiteral("errorPopup")})
        QCOMPARE(errorPopupMessages(), QStringList{kind == ServiceError::Kind::Session
                                                       ? failure->text()
                                                       : QStringLiteral("Told: ") + failure->text()});
}

void TestServiceCall::aReadableReplyIsTheRecord()
{
    AppFixture app;
    // A short reply is read as it comes, a long one on a worker thread.
    const QByteArray padding = R"(,"padding":")" + QByteArray(service_call::kReadAwayBytes, 'x') + '"';
    // The first round sends {"success":true,"name":"Ann"}, the second the same object with the
    // padding as a further member, which takes it past kReadAwayBytes. Probe ignores the extra
    // member.
    for (const QByteArray &rest : {QByteArray(), padding}) {
        app.backend().on("POST", kPath, CannedReply::json(200, R"({"success":true,"name":"Ann")" + rest + "}"));
        const Probe probe = runTask(service_call::fetch<Probe>(
            makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"), probeRules(true, true)));
        QCOMPARE(probe.name, QStringLiteral("Ann"));
    }
    // The rules were telling ones, so a notice shown for a success would be seen here.
    QVERIFY(openDialogNames().isEmpty());
}

// Method, query and body are read back from the request the back end received, not from the one
// that was built.
void TestServiceCall::theRequestGoesAsBuilt()
{
    AppFixture app;
    app.backend().on("PUT", kPath, CannedReply::json(200, R"({"name":"a"})"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    // The result is not needed; a failure would be thrown out of the test and fail it.
    runTask(service_call::fetch<Probe>(
        makeRequest("PUT", QString::fromLatin1(kPath), query, R"({"b":1,"a":2.0})"), probeRules(false, true)));
    const auto sent = app.backend().lastRequestTo(QString::fromLatin1(kPath));
    QCOMPARE(sent.method, QByteArray("PUT"));
    QCOMPARE(sent.query.toString(), QStringLiteral("perPage=100"));
    // Compared byte for byte. "b" before "a" and the 2.0 would give away a body that was parsed,
    // sorted or written anew on its way.
    QCOMPARE(sent.body, QByteArray(R"({"b":1,"a":2.0})"));
}

// Needed by the columns of the data slots below, which carry whole refusals and rule sets from row
// to test.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(CallRules)

void TestServiceCall::saveAnswersYesOrNo_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<bool>("flagged"); // the reply says success true or false

    // Shows the errors of the reply, and the text given here when the reply has none that can be
    // shown.
    const Refusal errors = refusals::errors(QStringLiteral("Not taken"));
    // Puts this text in front of the raw body: "<html>" becomes "Failed: <html>".
    const Refusal body = refusals::withBody(QStringLiteral("Failed: "));

    QTest::addRow("taken") << CannedReply::json(200, R"({"success":true,"messages":["Saved"]})") << errors << true
                           << QStringList() << true;
    // Several errors become one popup, joined with a comma: ["a","b"] shows "a, b".
    QTest::addRow("refused, with errors") << CannedReply::json(200, R"({"success":false,"errors":["a","b"]})")
                                          << errors << false << QStringList{QStringLiteral("a, b")} << true;
    QTest::addRow("refused, one error text") << CannedReply::json(200, R"({"success":false,"errors":"only"})")
                                             << errors << false << QStringList{QStringLiteral("only")} << true;
    QTest::addRow("refused, no errors") << CannedReply::json(200, R"({"success":false})") << errors << false
                                        << QStringList{QStringLiteral("Not taken")} << true;
    // An error of blanks counts as no error, or the operator would get an empty popup.
    QTest::addRow("refused, blank errors") << CannedReply::json(200, R"({"success":false,"errors":[" "]})") << errors
                                           << false << QStringList{QStringLiteral("Not taken")} << true;
    // The text "true" is not the bool true: the save is not done, and the reply counts as having
    // no success flag.
    QTest::addRow("success as a text") << CannedReply::json(200, R"({"success":"true"})") << errors << false
                                       << QStringList{QStringLiteral("Not taken")} << false;
    QTest::addRow("no envelope") << CannedReply::json(200, R"([true])") << errors << false
                                 << QStringList{QStringLiteral("Not taken")} << false;
    QTest::addRow("malformed reply") << CannedReply::text(200, "<html>") << body << false
                                     << QStringList{QStringLiteral("Failed: <html>")} << false;
    QTest::addRow("empty reply") << CannedReply::text(200, "") << errors << false
                                 << QStringList{QStringLiteral("Not taken")} << false;
    // The status wins over the envelope: a 400 is a refusal whatever the body claims. The flag is
    // still reported, as the body does hold a bool.
    QTest::addRow("taken envelope, refused status")
        << CannedReply::json(400, R"({"success":true})") << errors << false << QStringList{QStringLiteral("Not taken")}
        << true;
    QTest::addRow("refused status with errors") << CannedReply::json(409, R"({"success":false,"errors":["busy"]})")
                                                << errors << false << QStringList{QStringLiteral("busy")} << true;
    // The errors are there to be shown, but silent() leaves the telling to the caller.
    QTest::addRow("refused, silent") << CannedReply::json(200, R"({"success":false,"errors":["a"]})")
                                     << refusals::silent() << false << QStringList() << true;
    QTest::addRow("refused, fixed text") << CannedReply::json(404, "{}") << refusals::text(QStringLiteral("Nope"))
                                         << false << QStringList{QStringLiteral("Nope")} << false;
}

// A refusal is an ordinary answer of save, not an exception as with fetch, so nothing is caught
// here.
void TestServiceCall::saveAnswersYesOrNo()
{
    QFETCH(CannedReply, reply);
    QFETCH(Refusal, refusal);
    QFETCH(bool, done);
    QFETCH(QStringList, popups);
    QFETCH(bool, flagged);

    AppFixture app;
    app.backend().on("POST", kPath, reply);
    const SaveAnswer answer =
        runTask(service_call::save(makeRequest("POST", QString::fromLatin1(kPath), {}, R"({"b":1,"a":2})"), refusal));
    QCOMPARE(answer.done, done);
    // Callers test the answer directly, so its conversion to bool has to agree with `done`.
    QCOMPARE(bool(answer), done);
    QCOMPARE(answer.status, reply.status);
    QCOMPARE(answer.hasSuccessFlag(), flagged);
    // One popup for a refusal that has a text, none otherwise.
    QCOMPARE(errorPopupMessages(), popups);
    // Counts dialogs of every name, so one other than an error popup would be noticed too.
    QCOMPARE(openDialogNames().size(), popups.size());
    QCOMPARE(app.backend().lastRequestTo(QString::fromLatin1(kPath)).body, QByteArray(R"({"b":1,"a":2})"));
    // The one row that is done carries the message "Saved"; another such row would need the same
    // message.
    if (done)
        QCOMPARE(answer.messages(), std::optional<QStringList>(QStringList{QStringLiteral("Saved")}));
}

// A 500 is where save does throw. The client has already told the operator, so the error arrives
// marked as told and the "Not taken" of the refusal must not be shown.
void TestServiceCall::saveLeavesClientFailuresToTheClient()
{
    AppFixture app;
    app.backend().on("POST", kPath, CannedReply::json(500, R"({"message":"Server error"})"));
    std::optional<ServiceError> failure;
    try {
        runTask(service_call::save(makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"),
                                   refusals::text(QStringLiteral("Not taken"))));
    } catch (const ServiceError &e) {
        failure = e;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ServiceError::Kind::Status);
    QVERIFY(failure->told());
    // The client's own dialog, and not the save's popup beside it.
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("apiErrorDialog")});
}

// The text goes into the error and the notice to the operator, and the presets word them
// separately. `text` is a pattern, while `popups` is compared exactly.
void TestServiceCall::presetsWordTheirFailures_data()
{
    QTest::addColumn<CallRules>("rules");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<ServiceError::Kind>("kind");
    QTest::addColumn<QString>("text"); // a pattern
    QTest::addColumn<QStringList>("popups");

    using K = ServiceError::Kind;
    const CallRules load = call_rules::load(QStringLiteral("Failed to load data /Probe"));
    QTest::addRow("load, refused status") << load << CannedReply::json(404, R"({"errors":["x"]})") << K::Status
                                          << "^Failed to load data, status code: 404$"
                                          << QStringList{QStringLiteral("Failed to load data /Probe")};
    // The same rules as in the row above, notice included, but a reply that cannot be read stays
    // untold; the error's text then names the member at fault.
    QTest::addRow("load, unread reply") << load << CannedReply::json(200, R"({"name":7})") << K::Parse << ".*name.*"
                                        << QStringList();
    // An empty notice keeps the refusal quiet. The second argument replaces the start of the
    // error's text, and the status is added to it: "...status code: " and 400.
    QTest::addRow("load, own status text, no notice")
        << call_rules::load(QString(), QStringLiteral("Failed to load probes, status code: "))
        << CannedReply::json(400, "{}") << K::Status << "^Failed to load probes, status code: 400$" << QStringList();
    // The body is put straight behind the notice, so the blank and line break at its end are part
    // of what is shown.
    QTest::addRow("load showing the body")
        << call_rules::loadShowingBody(QStringLiteral("Failed to load /Probe \n ")) << CannedReply::text(404, "gone")
        << K::Status << "^Failed to load data, status code: 404$"
        << QStringList{QStringLiteral("Failed to load /Probe \n gone")};
    // The errors are joined and quoted for the popup, while the error's own text keeps to the
    // status.
    QTest::addRow("save, refused with errors")
        << call_rules::saveEnvelope() << CannedReply::json(200, R"({"success":false,"errors":["a","b"]})")
        << K::Refused << "^Failed to save data, status code: 200$" << QStringList{QStringLiteral("Failed: \"a, b\"")};
    // The argument is the separator between the errors: with a line break, "a" and "b" stand on
    // two lines inside one pair of quotes.
    QTest::addRow("save, errors on lines")
        << call_rules::saveEnvelope(QStringLiteral("\n")) << CannedReply::json(200, R"({"success":false,"errors":["a","b"]})")
        << K::Refused << "^Failed to save data, status code: 200$" << QStringList{QStringLiteral("Failed: \"a\nb\"")};
    // Without errors in the reply, a sentence with the status takes their place between the
    // quotes, so the popup is not left empty.
    QTest::addRow("save, refused status without errors")
        << call_rules::saveEnvelope() << CannedReply::json(404, "{}") << K::Status
        << "^Failed to save data, status code: 404$"
        << QStringList{QStringLiteral("Failed: \"The server did not accept the request (status code 404)\"")};
    QTest::addRow("save, malformed reply")
        << call_rules::saveEnvelope() << CannedReply::text(200, "<html>") << K::Refused
        << "^Failed to save data, status code: 200$"
        << QStringList{QStringLiteral("Failed: \"The server did not accept the request (status code 200)\"")};
    // Takes the start of the error's text and adds the status, "Failed probe: " and 200; no notice
    // goes with it.
    QTest::addRow("quiet envelope, refused") << call_rules::quietEnvelope(QStringLiteral("Failed probe: "))
                                             << CannedReply::json(200, R"({"success":false})") << K::Refused
                                             << "^Failed probe: 200$" << QStringList();
    QTest::addRow("quiet envelope, unread") << call_rules::quietEnvelope(QStringLiteral("Failed probe: "))
                                            << CannedReply::json(200, R"({"success":true,"name":[]})") << K::Parse
                                            << ".*name.*" << QStringList();
}

void TestServiceCall::presetsWordTheirFailures()
{
    QFETCH(CallRules, rules);
    QFETCH(CannedReply, reply);
    QFETCH(ServiceError::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, popups);

    AppFixture app;
    app.backend().on("POST", kPath, reply);
    std::optional<ServiceError> failure;
    try {
        runTask(service_call::fetch<Probe>(makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"), rules));
    } catch (const ServiceError &e) {
        failure = e;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    QCOMPARE(failure->status(), std::optional<int>(reply.status));
    QVERIFY2(QRegularExpression(text).match(failure->text()).hasMatch(), qPrintable(failure->text()));
    // In these rows a failure counts as told exactly when a popup is expected, so `told` needs no
    // column of its own.
    QCOMPARE(failure->told(), !popups.isEmpty());
    QCOMPARE(errorPopupMessages(), popups);
}

// Rows where the failure was already told expect the first notice to stay alone and "Caught" not
// to appear; in the untold rows the report itself has to tell.
void TestServiceCall::aCaughtFailureIsToldOnce_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("telling"); // the call's own rules tell
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("told"); // before the report
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QStringList>("dialogs");

    const QStringList popup{QStringLiteral("errorPopup")};
    QTest::addRow("told by the call") << CannedReply::json(404, "{}") << true << QStringLiteral("Caught") << true
                                      << QStringList{QStringLiteral("Told: status 404")} << popup;
    // The rules are quiet, yet the failure is told: the client's dialog counts, and the report
    // must not add a popup to it.
    QTest::addRow("told by the client") << CannedReply::json(500, "{}") << false << QStringLiteral("Caught") << true
                                        << QStringList() << QStringList{QStringLiteral("apiErrorDialog")};
    QTest::addRow("told by the sign-out") << CannedReply::json(401, "{}") << false << QStringLiteral("Caught") << true
                                          << QStringList{QStringLiteral("Unauthorized! Please login again.")}
                                          << popup;
    QTest::addRow("untold, with a notice") << CannedReply::json(404, "{}") << false << QStringLiteral("Caught")
                                           << false << QStringList{QStringLiteral("Caught")} << popup;
    // With no notice given, the report falls back on the text of the failure.
    QTest::addRow("untold, in its own words") << CannedReply::json(404, "{}") << false << QString() << false
                                              << QStringList{QStringLiteral("status 404")} << popup;
}

void TestServiceCall::aCaughtFailureIsToldOnce()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, telling);
    QFETCH(QString, notice);
    QFETCH(bool, told);
    QFETCH(QStringList, popups);
    QFETCH(QStringList, dialogs);

    AppFixture app;
    app.backend().on("POST", kPath, reply);
    // Held as an exception_ptr because that is what toldOf and reportFailure take; it also keeps
    // the exception alive after the handler.
    std::exception_ptr caught;
    try {
        runTask(service_call::fetch<Probe>(makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"),
                                           probeRules(false, telling)));
    } catch (...) {
        caught = std::current_exception();
    }
    QVERIFY(caught);
    // Checked before the report, since it is this answer that decides whether the report shows
    // anything.
    QCOMPARE(toldOf(caught), told);
    // The text comes back whether or not a popup was shown, so a caller can put it to use in
    // either case.
    const QString text = reportFailure(caught, QStringLiteral("Probe"), notice);
    QCOMPARE(text, ServiceError::textOf(caught));
    QCOMPARE(errorPopupMessages(), popups);
    QCOMPARE(openDialogNames(), dialogs);
}

void TestServiceCall::aFailureOtherThanACallIsTold()
{
    AppFixture app;
    // An exception that did not come from a call: it has no kind and no told mark, so the report
    // treats it as untold and shows its what().
    const std::exception_ptr caught = std::make_exception_ptr(std::runtime_error("disk full"));
    QVERIFY(!toldOf(caught));
    QVERIFY(!kindOf(caught));
    QCOMPARE(reportFailure(caught, QStringLiteral("Probe")), QStringLiteral("disk full"));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("disk full")});
}

void TestServiceCall::echoedTokenReachesNoLogLine_data()
{
    QTest::addColumn<EchoPath>("path");
    QTest::addRow("save refused") << EchoPath::Save;
    QTest::addRow("save refused with a status") << EchoPath::SaveStatus;
    QTest::addRow("list page refused") << EchoPath::ListPage;
    QTest::addRow("failure reported") << EchoPath::Report;
    QTest::addRow("failure logged") << EchoPath::Log;
    QTest::addRow("failure held") << EchoPath::Hold;
    QTest::addRow("first page failed") << EchoPath::FirstPage;
    QTest::addRow("next page failed") << EchoPath::NextPage;
    QTest::addRow("street-turn approval refused") << EchoPath::StreetTurnApproval;
    QTest::addRow("street-turn approval refused with a status") << EchoPath::StreetTurnApprovalStatus;
}

// The server echoes the operator's bearer token in `errors` and
// `errorDetail`: the failure is logged on every path, and no line carries
// the token.
void TestServiceCall::echoedTokenReachesNoLogLine()
{
    QFETCH(EchoPath, path);
    AppFixture app;
    const QString route = QString::fromLatin1(kPath);
    // The body is the same either way. With 200 the refusal lies in success false, with 400
    // already in the status, and the two are logged from different replies.
    const CannedReply echo = CannedReply::json(
        path == EchoPath::SaveStatus || path == EchoPath::StreetTurnApprovalStatus ? 400 : 200, echoBody());
    app.backend().on("POST", route, echo);
    // The approval goes to a route of its own, so it needs the echo there as well.
    app.backend().on("POST", QString::fromLatin1(StreetTurnService::kApprovePath), echo);
    // Set up ahead of the calls, so that the lines they write are among those gathered.
    ConsoleLines console;

    // Returns null if the page was read after all, which the QVERIFY of its case then reports.
    const auto failedPage = [&]() -> std::exception_ptr {
        try {
            runTask(service_call::fetch<ProbePage>(makeRequest("POST", route, {}, "{}"), call_rules::load()));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };
    // A failure whose text is the server's errors, as a controller throws
    // one for a refusal.
    const std::optional<QStringList> echoed = service_call::errorItems(echoBody());
    QVERIFY(echoed);
    // Built from the errors joined into one text, so both tokens are in the words handed to the
    // log functions.
    const std::exception_ptr echoedFailure = std::make_exception_ptr(
        ServiceError(ServiceError::Kind::Refused, echoed->join(QStringLiteral(", ")), 200));
    PagedListOptions options;
    options.name = QStringLiteral("probes");
    options.path = route;
    // As many as the queued first page has rows, which makes that page a full one when the next is
    // asked for.
    options.perPage = 2;
    options.firstFailureLog = QStringLiteral("Probes failed: ");
    options.moreFailureLog = QStringLiteral("More probes failed: ");
    // Keeps its own copy of the route and ignores the page number: the back end's replies, not the
    // request, decide what a page holds.
    PagedList<ProbePage, TestServiceCall> list(options, [route](int) {
        return service_call::fetch<ProbePage>(makeRequest("POST", route, {}, "{}"), call_rules::load());
    });

    // Each case sets it. Left empty it would be contained in any line, and the check below would
    // no longer prove that this path wrote one.
    QString logged; // the line the path must have written, scrubbed
    switch (path) {
    case EchoPath::Save:
    case EchoPath::SaveStatus:
        // The refusal is silent towards the operator, but its line in the log is still required.
        QVERIFY(!runTask(service_call::save(makeRequest("POST", route, {}, "{}"), refusals::silent())));
        logged = QStringLiteral("not taken");
        break;
    case EchoPath::ListPage:
        QVERIFY(failedPage());
        logged = QStringLiteral("failed: refused");
        break;
    case EchoPath::Report:
        reportFailure(echoedFailure, QStringLiteral("Probe list"));
        logged = QStringLiteral("Probe list failed:");
        break;
    case EchoPath::Log:
        logFailure(echoedFailure, QStringLiteral("Probe list"));
        logged = QStringLiteral("Probe list:");
        break;
    case EchoPath::Hold:
        holdFailure(echoedFailure, QStringLiteral("Probe list"));
        logged = QStringLiteral("Probe list (not shown):");
        break;
    case EchoPath::FirstPage:
        // Nothing is caught here: the list takes the failure itself and writes the line with its
        // own prefix.
        runTask(list.loadFirst());
        logged = QStringLiteral("Probes failed: ");
        break;
    case EchoPath::NextPage: {
        // The queued reply is used up before the standing one: the first load gets the rows "a"
        // and "b", the next load falls back to the echo and fails.
        app.backend().queue("POST", route, CannedReply::json(200, R"({"success":true,"data":["a","b"]})"));
        runTask(list.loadFirst());
        QCOMPARE(list.rowCount(), 2);
        runTask(list.loadMore());
        // Still the first page: a failed load must not move the list on, or a page would be
        // skipped at the next try.
        QCOMPARE(list.page(), 1);
        logged = QStringLiteral("More probes failed: ");
        break;
    }
    case EchoPath::StreetTurnApproval:
    case EchoPath::StreetTurnApprovalStatus:
        // The answer has to count as refused; the arguments matter little, since the echo comes
        // back whatever is sent.
        QVERIFY(!runTask(StreetTurnService::approveStreetTurnRequest(QStringLiteral("eq-1"), QStringLiteral("MSC"),
                                                                    QDateTime(QDate(2026, 3, 5), QTime(14, 0)), 30000,
                                                                    2200)));
        logged = QStringLiteral("Failed to approve street turn");
        break;
    }

    // Joined once, both to search the whole log for the tokens and to show it when a check fails.
    const QString all = console.lines.join(QLatin1Char('\n'));
    // The path wrote its line, with the server's words scrubbed...
    QVERIFY2(std::any_of(console.lines.cbegin(), console.lines.cend(),
                         [&](const QString &line) { return line.contains(logged) && line.contains(QLatin1String("[redacted]")); }),
             qPrintable(all));
    // ...and no line carries the token, in either form.
    QVERIFY2(!all.contains(QLatin1String(kOpaqueToken)), qPrintable(all));
    // Finding the signature covers the whole JWT as well as a tail left over from it.
    QVERIFY2(!all.contains(QLatin1String(kJwtSignature)), qPrintable(all));
}

// The Q_OBJECT class is defined in this source file and not in a header, so its generated moc code
// has to be included below, after the class.
QTEST_MAIN(TestServiceCall)
#include "tst_service_call.moc"
