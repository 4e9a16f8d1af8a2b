// The street-turn requests against the stand-in: 57 of them on the yard's
// containers, paged and filtered; a confirmation takes a request off the
// list, and an unknown id is refused with its reason; a bigger day serves
// more requests.

#include "standin_fixture.h"

#include "controller/street_turn/street_turn_controller.h"
#include "utils/clock.h"

#include "street_turn_data.h"

#include <QSet>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

StreetTurnController &streetTurnsAtStandin()
{
    return StreetTurnController::to();
}

} // namespace

class TestStreetTurnStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requestsPageAndFilter();
    void aConfirmationTakesTheRequestOffTheList();
    void anUnknownIdIsRefused();
    void aBiggerDayServesMoreRequests();

private:
    // Left to the destructor, the server would go before the application, since members are
    // destroyed in reverse order. cleanup() resets them explicitly in the opposite order.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestStreetTurnStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("street-pw"));
    // A failed QVERIFY returns from init(), so the dereferences below are not reached with a null
    // server.
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("street-pw")).isEmpty());
    runTask(streetTurnsAtStandin().getStreetTurnRequests());
}

void TestStreetTurnStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestStreetTurnStandin::requestsPageAndFilter()
{
    StreetTurnController &c = streetTurnsAtStandin();
    QCOMPARE(c.requests.failure(), QString());
    QCOMPARE(c.requests.rowCount(), StreetTurnController::kPageSize);
    QCOMPARE(c.requests.model().totalCount, qint64(57));
    // Ends when the controller reports the end of the list; the rows gathered must then equal the
    // total announced with the first page.
    while (!c.requests.atEnd())
        runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(c.requests.rowCount(), 57);

    // Every kind of request the screen tells apart is there.
    QSet<QString> statuses;
    int passed = 0;
    int noDeadline = 0;
    int noId = 0;
    for (const StreetTurnRequest &r : c.requests.rows()) {
        statuses << r.equipmentStatus.value_or(QString());
        passed += r.isDeadlinePassed() ? 1 : 0;
        noDeadline += r.deadlineDate ? 0 : 1;
        noId += r.equipmentId ? 0 : 1;
        QVERIFY(r.equipmentNumber);
    }
    QCOMPARE(statuses, (QSet<QString>{"EMPTY", "LOADED", "PARTIAL", "UNLOADED"}));
    QVERIFY(passed > 0);
    QVERIFY(noDeadline > 0);
    // Exactly one request lacks an id, so the check below has a case to work on.
    QCOMPARE(noId, 1);
    // The request without an id passes the card's checks: Submit tells the
    // missing id.
    for (const StreetTurnRequest &r : c.requests.rows())
        if (!r.equipmentId)
            QCOMPARE(StreetTurnController::refusalOf(r), std::optional<QString>());

    // The filters narrow it.
    const StreetTurnRequest first = c.requests.rows().front();
    // `first` is a copy, so it outlives the reload that replaces the rows. The filter is typed in
    // lower case while the results are compared in the original case: ABCD1234567 would be
    // searched as abcd1234.
    c.equipmentNumberController = first.equipmentNumber->left(8).toLower();
    c.sizeController = *first.equipmentSize;
    runTask(c.getStreetTurnRequests());
    QVERIFY(c.requests.rowCount() >= 1);
    for (const StreetTurnRequest &r : c.requests.rows()) {
        QVERIFY(r.equipmentNumber->startsWith(first.equipmentNumber->left(8)));
        QCOMPARE(r.equipmentSize, first.equipmentSize);
    }
}

void TestStreetTurnStandin::aConfirmationTakesTheRequestOffTheList()
{
    StreetTurnController &c = streetTurnsAtStandin();
    std::optional<StreetTurnRequest> chosen;
    for (const StreetTurnRequest &r : c.requests.rows())
        if (r.equipmentId && !StreetTurnController::refusalOf(r)) {
            // Having an id is tested separately, because a request without one also passes
            // refusalOf().
            chosen = r;
            break;
        }
    QVERIFY(chosen);
    SnackbarLog snackbars;

    QVERIFY(runTask(c.submitConfirm(*chosen, Clock::now(), QStringLiteral("30480"), QStringLiteral("3750"))));

    // The message and the shortened list may arrive after submitConfirm() has returned, hence the
    // polling. One confirmation takes the total from 57 to 56.
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: Street turn of %1 confirmed")
                                             .arg(*chosen->equipmentNumber)));
    QTRY_COMPARE(c.requests.model().totalCount, qint64(56));
    for (const StreetTurnRequest &r : c.requests.rows())
        QVERIFY(r.equipmentId != chosen->equipmentId);
}

void TestStreetTurnStandin::anUnknownIdIsRefused()
{
    StreetTurnRequest unknown;
    unknown.equipmentId = QStringLiteral("EQ-NOPE");
    unknown.equipmentNumber = QStringLiteral("NOPE0000000");

    QVERIFY(!runTask(streetTurnsAtStandin().submitConfirm(unknown, Clock::now(), QStringLiteral("30480"),
                                                          QStringLiteral("3750"))));

    // Exactly one popup is expected, and the unchanged total shows that the refusal took nothing
    // off the list.
    QCOMPARE(errorPopupMessages(), QStringList{"Unknown equipment id EQ-NOPE."});
    QCOMPARE(streetTurnsAtStandin().requests.model().totalCount, qint64(57));
}

void TestStreetTurnStandin::aBiggerDayServesMoreRequests()
{
    standin::StandinOptions options;
    options.demoPassword = QStringLiteral("street-pw");
    options.dayScale = 3;
    options.log = [](const QString &) {};
    standin::StandinServer big(options);
    // Three times the usual 57 is 171. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(int(standin::unconfirmedStreetTurnRequests(big).size()), 3 * 57);
}

QTEST_MAIN(TestStreetTurnStandin)

#include "tst_street_turn_standin.moc"
