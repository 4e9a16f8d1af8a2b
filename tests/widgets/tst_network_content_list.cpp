/*
 * Checks a list view that shows one of three things: a loading sign, a card for each record, or a
 * message when there are no records. The first test sets records and the loading flag in turn,
 * then looks for the widgets by object name, so those names are part of what is tested. The second
 * clicks a card and expects the callback to get that card's record.
 */
#include "widgets/lists/network_content_list_view.h"

#include <QLabel>
#include <QTest>

using namespace yard;

class TestNetworkContentList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOneStateAtATime_data();
    void showsOneStateAtATime();
    void tapCallsBackWithTheRecord();
};

void TestNetworkContentList::showsOneStateAtATime_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("items"); // -1: absent
    QTest::addColumn<QString>("shows");
    // Loading outranks records: the three cards must give way to the loading sign.
    QTest::addRow("loading with records") << true << 3 << "loading";
    QTest::addRow("loading without records") << true << -1 << "loading";
    QTest::addRow("records") << false << 3 << "cards";
    QTest::addRow("empty list") << false << 0 << "message";
    QTest::addRow("absent list") << false << -1 << "message";
}

void TestNetworkContentList::showsOneStateAtATime()
{
    QFETCH(bool, loading);
    QFETCH(int, items);
    QFETCH(QString, shows);
    NetworkContentListView<QString> list;
    list.setEmptyMessage(QStringLiteral("No loading instruction found."));
    list.itemBuilder = [](const QString &s) { return new QLabel(s); };
    list.resize(600, 400);
    // For -1 setItems() is never called, while 0 passes an empty vector; both have to end in the
    // message.
    if (items >= 0) {
        std::vector<QString> records;
        for (int i = 0; i < items; ++i)
            records.push_back(QStringLiteral("LI-%1").arg(i));
        list.setItems(records);
    }
    // Comes after the records, so cards already built have to go again when loading starts.
    list.setLoading(loading);
    // Widgets given to deleteLater() remain children until that event is handled; without this,
    // findChildren() could still count what the last change replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(bool(list.findChild<QWidget *>("contentListLoading")), shows == "loading");
    QCOMPARE(list.findChildren<QWidget *>("contentListCard").size(), shows == "cards" ? items : 0);
    auto *message = list.findChild<QLabel *>("contentListEmptyMessage");
    QCOMPARE(bool(message), shows == "message");
    if (message)
        QCOMPARE(message->text(), QStringLiteral("No loading instruction found."));
}

void TestNetworkContentList::tapCallsBackWithTheRecord()
{
    NetworkContentListView<QString> list;
    list.itemBuilder = [](const QString &s) { return new QLabel(s); };
    QString tapped;
    list.onTap = [&](const QString &s) { tapped = s; };
    list.setItems(std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")});
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const auto cards = list.findChildren<QWidget *>("contentListCard");
    QCOMPARE(cards.size(), 2);
    // findChildren() lists children in the order they were added, so cards[1] belongs to the
    // second record, "B". The window was shown first so that the card has its size and place.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, cards[1]->rect().center());
    QCOMPARE(tapped, QStringLiteral("B"));
}

QTEST_MAIN(TestNetworkContentList)
#include "tst_network_content_list.moc"
