/*
 * Checks how a failed call becomes what the operator and the log get: title, message, endpoint,
 * trace id, and whether anything may have been saved. An ApiError is built by three routes: from a
 * bare reply, from a ServiceError that may or may not carry a reply, and straight from its
 * constructor when a single rule is under test. Most checks are tables: a slot ending in `_data`
 * fills the rows, and its namesake runs once per row, fetching the columns by name. Nothing here
 * opens a connection; requests and replies are plain values put together in the tests.
 */
#include "net/api_error.h"
#include "net/http_types.h"

#include <QTest>

using namespace yard;

// Lets a FailureKind sit in a test table, whose cells are kept as QVariant. The macro belongs at
// global scope and takes the fully qualified name, even with the using-directive above.
Q_DECLARE_METATYPE(yard::FailureKind)

namespace QTest {
// Readable failure messages for the optional fields.
template <>
char *toString(const std::optional<QString> &value)
{
    // QCOMPARE frees the returned text with delete[]. Both branches fit that: QTest::toString and
    // qstrdup each allocate with new[], so a plain literal must not be returned here. The added
    // quotes keep a text reading none apart from an empty optional.
    return value ? QTest::toString(QStringLiteral("\"%1\"").arg(*value)) : qstrdup("none");
}
template <>
char *toString(const std::optional<int> &value)
{
    // Same ownership as the text version above: a fresh array in either case, so a status prints
    // as 404 and a missing one as none.
    return value ? QTest::toString(*value) : qstrdup("none");
}
} // namespace QTest

namespace {

// Texts the operator reads when the server says nothing useful.
const QString kTimeoutText = QStringLiteral(
    "The server took too long to answer. Check the tablet is on the yard network, then try again.");
// Expected for a refused certificate. It does not suggest another try, unlike the time-out and
// unreachable texts, and points to IT instead.
const QString kCertificateText =
    QStringLiteral("The connection to the server could not be trusted. Please contact IT.");
const QString kCancelledText = QStringLiteral("The request was cancelled.");
const QString kUnreachableText =
    QStringLiteral("Couldn't reach the server. Check the tablet's connection, then try again.");
// The fallback when there is neither a status nor a more telling kind. With a status that has no
// text of its own, the tables expect the same sentence with the number put in, as in "(HTTP 418)".
const QString kNoStatusText = QStringLiteral(
    "The request did not complete. Please try again, and contact IT if it keeps happening.");
// A save the server may have carried out: it failed with 500 or more, or
// once its request had gone out.
const QString kServerText = QStringLiteral("The server did not answer: the get task list inbound equipment may have "
                                           "been saved. Check whether it was before you try again, and contact IT if "
                                           "it keeps happening.");
// The counterpart of kServerText for loads: a call that changes nothing can be repeated freely, so
// the text says nothing about saving or about checking first.
const QString kLoadServerText = QStringLiteral("The server had a problem loading this. Please try again, and "
                                               "contact IT if it keeps happening.");

// The name inside kServerText comes from the last segment of this path:
// GetTaskListInboundEquipment is split at its capitals and lower-cased to "get task list inbound
// equipment". Change the path and that text has to change with it.
const QString kTaskListPath = QStringLiteral("/Equipment/GetTaskListInboundEquipment");

QString nothingSavedText()
{
    return QStringLiteral("Nothing was saved");
}

// The default is a POST with no load mark, which counts as a save although the path begins with
// Get. Tests that expect the texts of a load pass "GET" instead.
HttpRequest request(const QByteArray &method = "POST", const QString &path = kTaskListPath)
{
    HttpRequest r;
    r.method = method;
    r.path = path;
    return r;
}

// A null QString in a table stands for "none".
std::optional<QString> opt(const QString &text)
{
    // The test is isNull, not isEmpty: QString() means that no value is expected, while an empty
    // but non-null text would be expected as a present, empty value.
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

class TestApiError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReplyIsReadOnceForEveryCopy();
    void fromRequestError_data();
    void fromRequestError();
    void fromResponse_data();
    void fromResponse();
    void traceIdAndMessage_data();
    void traceIdAndMessage();
    void oddBodiesFallBack_data();
    void oddBodiesFallBack();
    void errorDetail_data();
    void errorDetail();
    void endpointLeavesQueryOut_data();
    void endpointLeavesQueryOut();
    void operation_data();
    void operation();
    void nothingWasSaved_data();
    void nothingWasSaved();
    void loadOrSaveAndOutage_data();
    void loadOrSaveAndOutage();
    void textForm_data();
    void textForm();
    void sessionExpiredIsARefusedReply();
    void failureKindNames_data();
    void failureKindNames();
    void headersIgnoreCase();
};

// The links of the chain and the call path each get a copy of the reply: a
// body is read as JSON once for all of them, and read anew only when a copy
// is given another body.
void TestApiError::aReplyIsReadOnceForEveryCopy()
{
    HttpReply reply{400, R"({"success":false,"errors":["Seal number is missing"]})", {}};
    // The copy is taken before anything has read the body. The equal pointers below therefore show
    // that copies share the parsed document even when the reading happens after the copying, not
    // just that a finished result is copied along.
    const HttpReply seen = reply;
    const boost::json::value *document = reply.document();
    QVERIFY(document);
    QVERIFY(document->is_object());
    QCOMPARE(seen.document(), document);
    // What the crash-report link and the call path take from it reads that one document.
    QCOMPARE(ApiError::fromResponse(makeRequest("PUT", QStringLiteral("/Pictures")), seen).operatorMessage(),
             QStringLiteral("Seal number is missing"));
    // Still the same address after an ApiError was built from the copy, so building it neither
    // parsed the body again nor replaced the shared document.
    QCOMPARE(seen.document(), document);

    // This copy brings along a document already read from the old body, an object. Since the new
    // body is a list, a stale result would fail the isArray check; setting the body has to be
    // enough for the next read to notice.
    HttpReply replaced = seen;
    replaced.body = R"(["another"])";
    QVERIFY(replaced.document());
    QVERIFY(replaced.document()->is_array());
    // Here a stale result would show as a non-null pointer. A body that is not JSON gives null, so
    // callers must test the pointer before using it.
    HttpReply notJson = seen;
    notJson.body = "<html>";
    QVERIFY(!notJson.document());
}

void TestApiError::fromRequestError_data()
{
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<int>("status"); // 0: no reply arrived
    // QByteArray cells are spelled out in the rows because a bare string literal goes into a test
    // table as a QString, which would not match this column's type.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Whether errorKind() still gives the kind afterwards. It is true in just those rows where no
    // reply arrived; once there is a status, the status stands in its place.
    QTest::addColumn<bool>("keepsKind");

    // The connection was never made, so nothing can have been saved and the text simply invites
    // another try. The two time-outs after it share the title but not the message.
    QTest::addRow("connection time-out") << FailureKind::ConnectionTimeout << 0 << QByteArray()
                                         << "The server took too long" << kTimeoutText << true;
    // Sending or receiving, the request had gone out: the save may be there.
    QTest::addRow("send time-out") << FailureKind::SendTimeout << 0 << QByteArray() << "The server took too long"
                                   << kServerText << true;
    QTest::addRow("receive time-out") << FailureKind::ReceiveTimeout << 0 << QByteArray()
                                      << "The server took too long" << kServerText << true;
    QTest::addRow("bad certificate") << FailureKind::BadCertificate << 0 << QByteArray()
                                     << "The connection was not trusted" << kCertificateText << true;
    QTest::addRow("cancelled") << FailureKind::Cancelled << 0 << QByteArray() << "Request cancelled"
                               << kCancelledText << true;
    // A failure to connect also comes before the request goes out, so the operator is told to try
    // again with no warning about a possible save.
    QTest::addRow("connection error") << FailureKind::ConnectionError << 0 << QByteArray()
                                      << "The server could not be reached" << kUnreachableText << true;
    QTest::addRow("unclassified") << FailureKind::Unknown << 0 << QByteArray() << "The server could not be reached"
                                  << kNoStatusText << true;
    // A kind that promises a reply but comes without one reads exactly like an unclassified
    // failure: with no status and no body there is nothing more to go on.
    QTest::addRow("bad response without a reply")
        << FailureKind::BadResponse << 0 << QByteArray() << "The server could not be reached" << kNoStatusText
        << true;
    QTest::addRow("500, empty body") << FailureKind::BadResponse << 500 << QByteArray() << "The server had a problem"
                                     << kServerText << false;
    // The server's own words win over the fallback at 500 and above too. The entries are joined
    // with line breaks, so two errors give two lines.
    QTest::addRow("503, errors list") << FailureKind::BadResponse << 503
                                      << QByteArray(R"({"success":false,"errors":["Yard is locked","Try later"]})")
                                      << "The server had a problem" << "Yard is locked\nTry later" << false;
    // A gateway's page is not JSON, so none of its markup reaches the operator and the text is the
    // same as for an empty body.
    QTest::addRow("502, gateway page") << FailureKind::BadResponse << 502
                                       << QByteArray("<html><body>Bad gateway</body></html>")
                                       << "The server had a problem" << kServerText << false;
    // The kind decides the fallback text; the status decides the title.
    QTest::addRow("time-out after a status") << FailureKind::ReceiveTimeout << 500 << QByteArray()
                                             << "The server had a problem" << kTimeoutText << false;
    // No title or text belongs to 418, so the general ones are used and the number goes into the
    // message for whoever is called to help.
    QTest::addRow("unclassified 418") << FailureKind::Unknown << 418 << QByteArray() << "That did not go through"
                                      << "The request did not complete (HTTP 418). Please try again, and contact "
                                         "IT if it keeps happening."
                                      << false;
}

void TestApiError::fromRequestError()
{
    // QFETCH finds a column by this variable's name and type at run time, so renaming or retyping
    // one here without its addColumn compiles but fails when the test runs.
    QFETCH(FailureKind, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, keepsKind);

    std::optional<HttpReply> reply;
    // Status 0 leaves the optional empty. That is a call without any reply, which is read
    // differently from a reply whose status happens to be odd.
    if (status > 0)
        reply = HttpReply{status, body, {}};
    // No row expects the words "transport said no", so the exact comparison of the message also
    // shows that the transport's own text is kept from the operator.
    const ServiceError failure = ServiceError::fromClient(kind, QStringLiteral("transport said no"), request(), reply);
    const ApiError error = ApiError::fromRequestError(failure);

    QCOMPARE(error.title(), title);
    QCOMPARE(error.operatorMessage(), message);
    QCOMPARE(error.endpoint(), QStringLiteral("POST ") + kTaskListPath);
    QCOMPARE(error.statusCode(), status > 0 ? std::optional<int>(status) : std::nullopt);
    // Exactly one of status and kind is set: a row with a status expects no kind, and a row
    // without one expects the kind it was given.
    QCOMPARE(error.errorKind(), keepsKind ? std::optional<FailureKind>(kind) : std::nullopt);
}

void TestApiError::fromResponse_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    // The rows with an empty body show the fallback, chosen by status alone. The later rows fix
    // the order in which a body is searched: errors, Errors, title with detail, message, Message,
    // and then the fallback.
    QTest::addRow("400") << 400 << QByteArray() << "Some details need fixing"
                         << "The server rejected this entry. Check the values and try again.";
    QTest::addRow("401") << 401 << QByteArray() << "Your session has expired"
                         << "Your session has expired. Please sign in again.";
    QTest::addRow("403") << 403 << QByteArray() << "Not allowed" << "You don't have permission to do this.";
    QTest::addRow("404") << 404 << QByteArray() << "Not found"
                         << "That record could not be found. It may have been changed by someone else.";
    QTest::addRow("409") << 409 << QByteArray() << "Someone else changed this"
                         << "Someone else changed this record first. Reload and try again.";
    QTest::addRow("413") << 413 << QByteArray() << "File too large" << "That file is too large to upload.";
    // 422 has no text of its own, so it gets the general title and the message with its number,
    // unlike 400, which is also about rejected values.
    QTest::addRow("422") << 422 << QByteArray() << "That did not go through"
                         << "The request did not complete (HTTP 422). Please try again, and contact IT if it "
                            "keeps happening.";
    QTest::addRow("500") << 500 << QByteArray() << "The server had a problem" << kLoadServerText;
    QTest::addRow("504") << 504 << QByteArray() << "The server had a problem" << kLoadServerText;
    // White space counts as an empty body, not as a broken one or as a message.
    QTest::addRow("blank body") << 404 << QByteArray(" \n\t ") << "Not found"
                                << "That record could not be found. It may have been changed by someone else.";

    // What the server says wins over the fallback.
    QTest::addRow("errors list, odd items")
        << 400 << QByteArray(R"({"errors":[null,"  Seal too long  ","",12,2.5,true,"   ","Booking closed"]})")
        << "Some details need fixing" << "Seal too long\n12\n2.5\ntrue\nBooking closed";
    // One text is accepted in place of a list, and trimmed as the items of a list are.
    QTest::addRow("errors as one text") << 400 << QByteArray(R"({"errors":"  Seal missing  "})")
                                        << "Some details need fixing" << "Seal missing";
    // An empty list is no answer, so the search goes on to the capitalised key instead of stopping
    // at the first key that exists.
    QTest::addRow("empty errors, then Errors") << 400 << QByteArray(R"({"errors":[],"Errors":["From the other key"]})")
                                               << "Some details need fixing" << "From the other key";
    // A list that holds items but yields no text is treated like an empty one: null and the blank
    // both drop out, and the message "Locked" is used.
    QTest::addRow("errors of nulls and blanks") << 409 << QByteArray(R"({"errors":[null," "],"message":"Locked"})")
                                                << "Someone else changed this" << "Locked";
    QTest::addRow("errors over title") << 400
                                       << QByteArray(R"({"errors":["From errors"],"title":"T","detail":"D"})")
                                       << "Some details need fixing" << "From errors";
    // Title and detail are joined with a spaced em dash when both are there. With only one of
    // them, that one stands alone without the dash.
    QTest::addRow("title and detail") << 400
                                      << QByteArray(R"({"title":"Validation failed","detail":"Seal too long"})")
                                      << "Some details need fixing"
                                      << QString::fromUtf8("Validation failed \u2014 Seal too long");
    QTest::addRow("Title and Detail") << 400 << QByteArray(R"({"Title":" Upper ","Detail":" Case "})")
                                      << "Some details need fixing" << QString::fromUtf8("Upper \u2014 Case");
    // A title is enough to end the search, so the message "m" is neither shown nor added to it.
    QTest::addRow("title only, message ignored") << 400 << QByteArray(R"({"title":"Only title","message":"m"})")
                                                 << "Some details need fixing" << "Only title";
    QTest::addRow("detail only") << 400 << QByteArray(R"({"detail":"Only detail"})") << "Some details need fixing"
                                 << "Only detail";
    QTest::addRow("message") << 404 << QByteArray(R"({"success":false,"message":" No records exists! "})")
                             << "Not found" << "No records exists!";
    QTest::addRow("Message") << 404 << QByteArray(R"({"Message":"Upper case key"})") << "Not found"
                             << "Upper case key";
    QTest::addRow("blank message, then Message") << 404 << QByteArray(R"({"message":"  ","Message":"Second"})")
                                                 << "Not found" << "Second";
    // A number is not taken as a title, although numbers inside an errors list are turned into
    // text. Title and detail both drop out here, and the search reaches message.
    QTest::addRow("title of a wrong type") << 400 << QByteArray(R"({"title":5,"detail":null,"message":"Fine"})")
                                           << "Some details need fixing" << "Fine";
    // An object under message is skipped, not printed as JSON, which leaves nothing from the
    // server and brings back the text for 404.
    QTest::addRow("message of a wrong type") << 404 << QByteArray(R"({"message":{"text":"x"}})") << "Not found"
                                             << "That record could not be found. It may have been changed by "
                                                "someone else.";
}

void TestApiError::fromResponse()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);

    // GET makes this a load, which is why the 500 and 504 rows expect kLoadServerText where the
    // same statuses on a POST warn of a possible save.
    const ApiError error = ApiError::fromResponse(request("GET"), HttpReply{status, body, {}});
    QCOMPARE(error.title(), title);
    QCOMPARE(error.operatorMessage(), message);
    QCOMPARE(error.statusCode(), std::optional<int>(status));
    QCOMPARE(error.errorKind(), std::nullopt);
    QCOMPARE(error.endpoint(), QStringLiteral("GET ") + kTaskListPath);
}

void TestApiError::traceIdAndMessage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("traceId"); // null: none
    QTest::addColumn<QString>("message");

    // The id is looked for under its own keys first, then as a phrase in the texts: "trace id" in
    // any case, with or without the space, followed by a colon or an equals sign. The phrase is
    // then cut from what the operator reads.
    QTest::addRow("no trace id") << QByteArray(R"({"message":"Plain"})") << QString() << "Plain";
    QTest::addRow("traceid key") << QByteArray(R"({"message":"Failed","traceid":"k1"})") << "k1" << "Failed";
    // An id under a key is taken whole, hyphens included. One found inside a text ends at the
    // first hyphen, as a later row shows.
    QTest::addRow("traceId key keeps hyphens")
        << QByteArray(R"({"title":"Conflict","detail":"Stale row","traceId":"00-4bf92f-01"})") << "00-4bf92f-01"
        << QString::fromUtf8("Conflict \u2014 Stale row");
    QTest::addRow("TraceId key") << QByteArray(R"({"message":"m","TraceId":" T-2 "})") << "T-2" << "m";
    QTest::addRow("trace_id key") << QByteArray(R"({"message":"m","trace_id":"t3"})") << "t3" << "m";
    QTest::addRow("blank key, next key") << QByteArray(R"({"message":"m","traceid":"  ","trace_id":"t4"})") << "t4"
                                         << "m";
    // Only the phrase that names the chosen id is cut. K1 comes from the key, so the T2 in the
    // message is left where it stands.
    QTest::addRow("key wins over text") << QByteArray(R"({"message":"Failed trace id: T2","traceId":"K1"})") << "K1"
                                        << "Failed trace id: T2";
    // The comma before the phrase goes too: "Failed, trace id: K1" becomes "Failed", with no
    // separator left hanging at the end.
    QTest::addRow("key phrase taken out") << QByteArray(R"({"message":"Failed, trace id: K1","traceId":"K1"})")
                                          << "K1" << "Failed";
    QTest::addRow("phrase at the end of an error")
        << QByteArray(R"({"errors":["Could not save booking, Trace Id: ABC123"]})") << "ABC123"
        << "Could not save booking";
    // Without a colon or equals sign straight after the words, ZZ9 is not taken as an id, and the
    // text stays as the server wrote it.
    QTest::addRow("no sign after the words") << QByteArray(R"({"message":"Pallet locked: trace id ZZ9"})") << QString()
                                           << "Pallet locked: trace id ZZ9";
    QTest::addRow("equals sign, any case") << QByteArray(R"({"message":"Failed; TRACEID=xyz9"})") << "xyz9"
                                           << "Failed";
    // Runs of spaces are allowed around the words and the sign. The space before the phrase is
    // removed with it, so "Failed" and " ." meet as "Failed ."; the full stop is not among the
    // signs trimmed from the end.
    QTest::addRow("spaces around the sign") << QByteArray(R"({"message":"Failed trace  id  =  q7 ."})") << "q7"
                                            << "Failed .";
    QTest::addRow("trailing run of punctuation") << QByteArray(R"({"errors":["Pallet locked :- trace id: Z9"]})")
                                                 << "Z9" << "Pallet locked";
    // Inside a sentence only the phrase itself goes; the brackets around it stay, empty.
    QTest::addRow("phrase in the middle") << QByteArray(R"({"message":"Seal (trace id: S1) rejected"})") << "S1"
                                          << "Seal () rejected";
    // The texts searched for an id are not just the ones shown: M5 is found in message although
    // the operator reads the entry from Errors.
    QTest::addRow("found in Errors and message")
        << QByteArray(R"({"Errors":["First"],"message":"Second, traceid:M5"})") << "M5" << "First";
    // The id ends at the first character that is not a letter or digit, so 0HMV is taken and
    // "-12-AB" stays behind in the message.
    QTest::addRow("cut at the first hyphen")
        << QByteArray(R"({"message":"Failed. trace id: 0HMV-12-AB"})") << "0HMV" << "Failed.-12-AB";
    // Cutting the phrase would leave an empty message, so the text is kept whole and the id is
    // reported as well.
    QTest::addRow("only the phrase stays whole") << QByteArray(R"({"message":"Trace id: ABC123"})") << "ABC123"
                                                 << "Trace id: ABC123";
    // The first occurrence gives the id, R1, and the cutting ignores case, so r1 in the second
    // entry goes too. Each entry is tidied at its own end, giving "A" and "B" on two lines.
    QTest::addRow("every occurrence removed")
        << QByteArray(R"({"errors":["A trace id: R1","B Trace Id = r1"]})") << "R1" << "A\nB";
}

void TestApiError::traceIdAndMessage()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, traceId);
    QFETCH(QString, message);

    const ApiError error = ApiError::fromResponse(request(), HttpReply{500, body, {}});
    QCOMPARE(error.traceId(), opt(traceId));
    QCOMPARE(error.operatorMessage(), message);

    // The same reading applies to failures that carry the reply.
    const ApiError failed = ApiError::fromRequestError(
        ServiceError::fromClient(FailureKind::BadResponse, QStringLiteral("500"), request(), HttpReply{500, body, {}}));
    QCOMPARE(failed.traceId(), opt(traceId));
    QCOMPARE(failed.operatorMessage(), message);
}

void TestApiError::oddBodiesFallBack_data()
{
    QTest::addColumn<QByteArray>("body");

    // Valid JSON, but not an object. Its text looks like an error message, yet without a key it is
    // not taken as one.
    QTest::addRow("list") << QByteArray(R"(["Seal too long"])");
    QTest::addRow("text") << QByteArray(R"("Seal too long")");
    QTest::addRow("number") << QByteArray("42");
    QTest::addRow("null") << QByteArray("null");
    QTest::addRow("truncated") << QByteArray(R"({"errors":["Seal too lo)");
    QTest::addRow("html") << QByteArray("<html><title>Service Unavailable</title></html>");
    // The two bytes are not valid UTF-8, so the whole body is given up; no half-decoded message
    // may appear.
    QTest::addRow("not utf-8") << QByteArray("{\"message\":\"\xff\xfe\"}");
    // Forty thousand brackets, nested twenty thousand deep: reading this must end in the fallback
    // and not use up the stack.
    QTest::addRow("deep nesting") << QByteArray(20000, '[') + QByteArray(20000, ']');
    QTest::addRow("empty object") << QByteArray("{}");
    // A null under a known key counts as an absent key. It must not turn into the word "null" as a
    // message or a trace id.
    QTest::addRow("nulls everywhere")
        << QByteArray(R"({"errors":null,"Errors":null,"title":null,"message":null,"traceId":null})");
}

void TestApiError::oddBodiesFallBack()
{
    QFETCH(QByteArray, body);

    const ApiError error = ApiError::fromResponse(request(), HttpReply{503, body, {}});
    // The request is a POST, so the fallback for 503 is the one that warns of a possible save.
    QCOMPARE(error.operatorMessage(), kServerText);
    QCOMPARE(error.traceId(), std::nullopt);
    QCOMPARE(error.errorDetail(), std::nullopt);
    QCOMPARE(error.title(), QStringLiteral("The server had a problem"));
}

void TestApiError::errorDetail_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("detail"); // null: none

    QTest::addRow("errorDetail") << QByteArray(R"({"errorDetail":" NullReference at Save "})")
                                 << "NullReference at Save";
    // The lower-case key is asked first, so it wins when both are there. The row below shows that
    // a blank value under it does not hide the other key.
    QTest::addRow("errordetail first") << QByteArray(R"({"errordetail":"lower","errorDetail":"camel"})") << "lower";
    QTest::addRow("blank errordetail") << QByteArray(R"({"errordetail":" ","errorDetail":"camel"})") << "camel";
    // Only a text counts as a detail; a list is ignored, not flattened as it would be under
    // errors.
    QTest::addRow("not a text") << QByteArray(R"({"errorDetail":["x"]})") << QString();
    QTest::addRow("absent") << QByteArray(R"({"message":"m"})") << QString();
}

void TestApiError::errorDetail()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, detail);

    const ApiError error = ApiError::fromResponse(request(), HttpReply{500, body, {}});
    QCOMPARE(error.errorDetail(), opt(detail));
    // The detail is never part of what the operator reads.
    if (!detail.isNull())
        QVERIFY(!error.operatorMessage().contains(detail));
}

void TestApiError::endpointLeavesQueryOut_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("endpoint");

    QTest::addRow("plain") << QByteArray("GET") << "/Auth/IsValidToken" << "GET /Auth/IsValidToken";
    QTest::addRow("query in the path") << QByteArray("POST") << "/Equipment/GetTaskListInboundEquipment?page=2&perPage=21"
                                       << "POST /Equipment/GetTaskListInboundEquipment";
    // Scheme, host, port, query and fragment all go, so a full address and a bare path give the
    // same endpoint.
    QTest::addRow("absolute address") << QByteArray("POST") << "https://api.yard.test:8443/Auth/Login?x=1#top"
                                      << "POST /Auth/Login";
    // The escape is kept as written. Decoding %2F to a slash would turn the one id A/B into two
    // path segments.
    QTest::addRow("percent-encoded id") << QByteArray("GET") << "/Packaging/GetPackaging/A%2FB"
                                        << "GET /Packaging/GetPackaging/A%2FB";
}

void TestApiError::endpointLeavesQueryOut()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, endpoint);

    HttpRequest r = request(method, path);
    // A query can come in two ways, inside the path text or through this separate field. Adding
    // one here makes each row check both, the plain row included.
    r.query.addQueryItem(QStringLiteral("yard"), QStringLiteral("EASTPIER"));
    QCOMPARE(r.endpoint(), endpoint);
    QCOMPARE(ApiError::fromResponse(r, HttpReply{404, {}, {}}).endpoint(), endpoint);
}

void TestApiError::operation_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("operation"); // null: none

    // The name is made from the last segment that is not empty: split before a capital that
    // follows a lower-case letter or digit, lower-cased, and its first letter raised.
    QTest::addRow("task list") << "POST /Equipment/GetTaskListInboundEquipment" << "Get task list inbound equipment";
    QTest::addRow("all lower case") << "GET /auth/logout" << "Logout";
    QTest::addRow("trailing slash") << "GET /Equipment/" << "Equipment";
    // The digit stays with the word before it and the capital after it starts a new one, so
    // Update2Dates gives "Update2 dates".
    QTest::addRow("digit before a capital") << "POST /Yard/Update2Dates" << "Update2 dates";
    // A run of capitals is not split: the only break in getIDs is between t and I, which gives
    // "Get ids", not "Get i ds".
    QTest::addRow("run of capitals") << "GET /api/getIDs" << "Get ids";
    QTest::addRow("single piece") << "GET /LoadingInstruction" << "Loading instruction";
    // With no segment to name there is no operation at all, not an empty one. The next two rows
    // expect the same for a missing path and a missing endpoint.
    QTest::addRow("only a slash") << "GET /" << QString();
    QTest::addRow("empty path") << "GET " << QString();
    QTest::addRow("empty endpoint") << "" << QString();
}

void TestApiError::operation()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, operation);

    const ApiError error(QStringLiteral("m"), std::nullopt, std::nullopt, 500, endpoint, std::nullopt);
    QCOMPARE(error.operation(), opt(operation));
}

void TestApiError::nothingWasSaved_data()
{
    QTest::addColumn<int>("status"); // 0: none
    QTest::addColumn<bool>("reached"); // the request may have reached the server
    QTest::addColumn<bool>("nothingSaved");
    QTest::addColumn<bool>("unknown");

    // Without a status, the reached flag alone decides: never sent means nothing was saved, once
    // sent means nobody can tell.
    QTest::addRow("no reply, never sent") << 0 << false << true << false;
    QTest::addRow("no reply once sent") << 0 << true << false << true;
    QTest::addRow("400") << 400 << true << true << false;
    // Among the 4xx rows only 400 and 403 promise that nothing was saved. The others, 401 among
    // them, make neither claim, so both flags are false.
    QTest::addRow("401") << 401 << true << false << false;
    QTest::addRow("403") << 403 << true << true << false;
    QTest::addRow("404") << 404 << true << false << false;
    QTest::addRow("409") << 409 << true << false << false;
    QTest::addRow("413") << 413 << true << false << false;
    // 499 and 500 mark the border: below it the outcome is not called unknown, and from it up to
    // 599 it is.
    QTest::addRow("499") << 499 << true << false << false;
    QTest::addRow("500") << 500 << true << false << true;
    QTest::addRow("502") << 502 << true << false << true;
    QTest::addRow("599") << 599 << true << false << true;
}

void TestApiError::nothingWasSaved()
{
    QFETCH(int, status);
    QFETCH(bool, reached);
    QFETCH(bool, nothingSaved);
    QFETCH(bool, unknown);

    // A row without a status gets ConnectionError whether or not it was reached, so the kind
    // cannot be what tells the two apart; the last argument does.
    const ApiError error(QStringLiteral("m"), std::nullopt, std::nullopt,
                         status > 0 ? std::optional<int>(status) : std::nullopt, QStringLiteral("POST /x"),
                         status > 0 ? std::nullopt : std::optional<FailureKind>(FailureKind::ConnectionError), false,
                         reached);
    QCOMPARE(error.nothingWasSaved(), nothingSaved);
    QCOMPARE(error.outcomeUnknown(), unknown);
    // Three results are possible, and the third matters: where neither claim can be made, as for
    // 404, there is no outcome text.
    QCOMPARE(error.outcome(), nothingSaved ? std::optional<QString>(nothingSavedText())
                              : unknown    ? std::optional<QString>(QStringLiteral("May have been saved"))
                                           : std::nullopt);
}

// What a failed call came to, for the dialog: a load (a GET, or a call the
// service marks as one) failed to load; a save says nothing was saved. A
// failure without a reply, or a gateway's 502 to 504, is an outage.
void TestApiError::loadOrSaveAndOutage_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("load");   // -1: unset (by the method), 0: no, 1: yes
    QTest::addColumn<int>("status"); // 0: no reply
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("outcome"); // null: none
    QTest::addColumn<bool>("outage");

    const int refused = int(FailureKind::ConnectionError);
    const int badResponse = int(FailureKind::BadResponse);
    const QString loadFailed = QStringLiteral("Failed to load");
    const QString nothingSaved = QStringLiteral("Nothing was saved");
    const QString maySaved = QStringLiteral("May have been saved");
    QTest::addRow("GET, no reply") << QByteArray("GET") << -1 << 0 << refused << loadFailed << true;
    QTest::addRow("POST, no reply") << QByteArray("POST") << -1 << 0 << refused << nothingSaved << true;
    // The explicit mark overrules the method in both directions: this POST is a load, and the GET
    // in the next row is a save.
    QTest::addRow("POST load, no reply") << QByteArray("POST") << 1 << 0 << refused << loadFailed << true;
    QTest::addRow("GET save, no reply") << QByteArray("GET") << 0 << 0 << refused << nothingSaved << true;
    // A load never ends in an unknown outcome, whatever the status. A plain 500 came from a server
    // that answered, so it is no outage either.
    QTest::addRow("POST load, 500") << QByteArray("POST") << 1 << 500 << badResponse << loadFailed << false;
    QTest::addRow("POST, 500") << QByteArray("POST") << -1 << 500 << badResponse << maySaved << false;
    QTest::addRow("GET, 503") << QByteArray("GET") << -1 << 503 << badResponse << loadFailed << true;
    // Outage and outcome are judged separately: a 502 counts as an outage and still leaves open
    // whether the save went through.
    QTest::addRow("PUT, 502") << QByteArray("PUT") << -1 << 502 << badResponse << maySaved << true;
    QTest::addRow("PUT, 504") << QByteArray("PUT") << -1 << 504 << badResponse << maySaved << true;
    QTest::addRow("POST, time-out") << QByteArray("POST") << -1 << 0 << int(FailureKind::ReceiveTimeout)
                                    << maySaved << true;
    // A refused certificate and a cancelled call are the exceptions among failures without a
    // reply: neither counts as an outage.
    QTest::addRow("POST, untrusted") << QByteArray("POST") << -1 << 0 << int(FailureKind::BadCertificate)
                                     << nothingSaved << false;
    QTest::addRow("GET, cancelled") << QByteArray("GET") << -1 << 0 << int(FailureKind::Cancelled) << loadFailed
                                    << false;
}

void TestApiError::loadOrSaveAndOutage()
{
    QFETCH(QByteArray, method);
    QFETCH(int, load);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QString, outcome);
    QFETCH(bool, outage);

    HttpRequest r = request(method);
    // With -1 the field is left untouched, so that the method decides. Writing false for that case
    // would turn the plain GET rows into saves.
    if (load >= 0)
        r.load = load == 1;
    std::optional<HttpReply> reply;
    if (status > 0)
        reply = HttpReply{status, QByteArray(), {}};
    // No row says whether the request had gone out; that follows from the kind. ConnectionError
    // gives "Nothing was saved" for a POST, and ReceiveTimeout gives "May have been saved".
    const ApiError error =
        ApiError::fromRequestError(ServiceError::fromClient(FailureKind(kind), QStringLiteral("failed"), r, reply));
    QCOMPARE(error.outcome(), opt(outcome));
    QCOMPARE(error.isOutage(), outage);
    // No fallback message says that nothing was saved: where it would be
    // true the sub-line says so, and a failure of 500 or more may have saved.
    QVERIFY(!error.operatorMessage().contains(QLatin1String("Nothing was saved")));
}

void TestApiError::textForm_data()
{
    QTest::addColumn<int>("status");     // 0: none
    QTest::addColumn<int>("kind");       // -1: none
    QTest::addColumn<QString>("text");

    QTest::addRow("status") << 404 << -1 << "ApiError(404): Gone";
    // A status and a kind can both be handed to the constructor directly; the text form then names
    // the status and leaves the kind out.
    QTest::addRow("status wins over kind") << 500 << int(FailureKind::BadResponse) << "ApiError(500): Gone";
    QTest::addRow("receive time-out") << 0 << int(FailureKind::ReceiveTimeout) << "ApiError(receiveTimeout): Gone";
    // The word in brackets is the one failureKindName gives, so this reads "cancel" and not
    // "cancelled".
    QTest::addRow("cancelled") << 0 << int(FailureKind::Cancelled) << "ApiError(cancel): Gone";
    QTest::addRow("nothing") << 0 << -1 << "ApiError(no response): Gone";
}

void TestApiError::textForm()
{
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QString, text);

    const ApiError error(QStringLiteral("Gone"), std::nullopt, std::nullopt,
                         status > 0 ? std::optional<int>(status) : std::nullopt, QStringLiteral("GET /x"),
                         kind >= 0 ? std::optional<FailureKind>(FailureKind(kind)) : std::nullopt);
    QCOMPARE(error.toString(), text);
}

void TestApiError::sessionExpiredIsARefusedReply()
{
    // The failure is built from a real 401 reply, so it has a client failure, a status and a
    // request like any other, while kind() sets it apart as a session failure.
    const ServiceError expired =
        ServiceError::sessionExpired(request("GET", QStringLiteral("/Yard/GetAll")), HttpReply{401, "{}", {}});
    QCOMPARE(expired.kind(), ServiceError::Kind::Session);
    QCOMPARE(expired.clientFailure(), std::optional<FailureKind>(FailureKind::BadResponse));
    QCOMPARE(expired.status(), std::optional<int>(401));
    // It counts as told from the moment it is made, and its text is fixed instead of being read
    // from the body.
    QVERIFY(expired.told());
    QCOMPARE(expired.text(), QStringLiteral("Unauthorized! Please login again."));
    QCOMPARE(QString::fromUtf8(expired.what()), QStringLiteral("Unauthorized! Please login again."));
    QVERIFY(expired.reply());
    QCOMPARE(expired.reply()->status, 401);
    QCOMPARE(expired.request().endpoint(), QStringLiteral("GET /Yard/GetAll"));

    // The shared conversion needs no special case for the session: the 401 that the failure
    // carries is enough to give the title.
    const ApiError error = ApiError::fromRequestError(expired);
    QCOMPARE(error.title(), QStringLiteral("Your session has expired"));
    QCOMPARE(error.statusCode(), std::optional<int>(401));
}

void TestApiError::failureKindNames_data()
{
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("name");

    QTest::addRow("connection time-out") << FailureKind::ConnectionTimeout << "connectionTimeout";
    QTest::addRow("send time-out") << FailureKind::SendTimeout << "sendTimeout";
    QTest::addRow("receive time-out") << FailureKind::ReceiveTimeout << "receiveTimeout";
    QTest::addRow("bad certificate") << FailureKind::BadCertificate << "badCertificate";
    QTest::addRow("bad response") << FailureKind::BadResponse << "badResponse";
    // This name differs from its enumerator. The names also appear in ApiError::toString(), so
    // changing one here changes the text form as well.
    QTest::addRow("cancelled") << FailureKind::Cancelled << "cancel";
    QTest::addRow("connection error") << FailureKind::ConnectionError << "connectionError";
    QTest::addRow("unclassified") << FailureKind::Unknown << "unknown";
}

void TestApiError::failureKindNames()
{
    QFETCH(FailureKind, kind);
    QFETCH(QString, name);
    QCOMPARE(failureKindName(kind), name);
}

void TestApiError::headersIgnoreCase()
{
    HttpRequest r;
    r.setHeader("Authorization", "Bearer a");
    r.setHeader("content-type", "text/plain");
    // Replaces the first entry although the case differs, so the list stays at two. Appending
    // instead would leave two Authorization values on one request.
    r.setHeader("AUTHORIZATION", "Bearer b");
    QCOMPARE(r.headers.size(), 2);
    QCOMPARE(r.header("authorization"), QByteArray("Bearer b"));
    QCOMPARE(r.header("Content-Type"), QByteArray("text/plain"));

    // Goes straight to the list, past the replacing done by setHeader, to get two entries for one
    // name. removeHeader has to take both, which brings the three entries down to one.
    r.headers.append(qMakePair(QByteArray("authorization"), QByteArray("duplicate")));
    r.removeHeader("Authorization");
    // A header that is not there reads as an empty value, so this call alone cannot tell a missing
    // header from a blank one; the size check after it settles that.
    QCOMPARE(r.header("Authorization"), QByteArray());
    QCOMPARE(r.headers.size(), 1);
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// that follows is needed because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestApiError)
#include "tst_api_error.moc"
