// The card model of a loaded list: it follows its load by itself (records
// replaced, busy flag) and shows placeholders by the rule it was given.
#include "controller/load.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/load_card_model.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using namespace yard;

// Needed by rowsOf(), which names the class as a template argument of its Load before the class is
// defined.
class TestLoadCardModel;

Q_DECLARE_METATYPE(yard::LoadCardModel::Placeholders)

namespace {

// Differs from the two records held and the three stored later, so a row count alone tells
// placeholders from records.
constexpr int kCardPlaceholders = 4;

// Records "title|id".
LoadCardModel::Rows rowsOf(const Load<QStringList, TestLoadCardModel> &list)
{
    // Picks one field of a record: of "A|a-1", field 0 is "A" and field 1 is "a-1".
    const auto part = [&list](int row, int which) { return list.value().at(row).section(QLatin1Char('|'), which, which); };
    // The readers refer to `list` and read it at each call, so they see replaced records at once,
    // and `list` has to outlive the model that holds them. The "!" on the content sets it apart
    // from the title: a mix-up of the two roles would show.
    return {[&list] { return int(list.value().size()); }, [part](int row) { return QVariant(part(row, 0) + "!"); },
            [part](int row) { return part(row, 0); }, [part](int row) { return part(row, 1); }};
}

// Reads the display role of each row, as a view would; a placeholder has no title and would give
// an empty text.
QStringList titles(const LoadCardModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row).data().toString();
    return shown;
}

} // namespace

class TestLoadCardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeholdersFollowTheRule_data()
    {
        QTest::addColumn<LoadCardModel::Placeholders>("when");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("placeholders"); // while a load runs
        const QStringList two{"A|a-1", "B|b-2"};
        QTest::addRow("empty and busy: nothing held") << LoadCardModel::Placeholders::WhileEmptyAndBusy << QStringList()
                                                     << true;
        // The row where the two rules part: with two records held, a load leaves them on view
        // here, while WhileBusy puts the placeholders over them.
        QTest::addRow("empty and busy: records held")
            << LoadCardModel::Placeholders::WhileEmptyAndBusy << two << false;
        QTest::addRow("busy: nothing held") << LoadCardModel::Placeholders::WhileBusy << QStringList() << true;
        QTest::addRow("busy: records held") << LoadCardModel::Placeholders::WhileBusy << two << true;
    }

    // While a load runs the model shows the placeholders or the records
    // held; when it ends, the records it stored, read without being asked.
    void placeholdersFollowTheRule()
    {
        QFETCH(LoadCardModel::Placeholders, when);
        QFETCH(QStringList, held);
        QFETCH(bool, placeholders);
        Load<QStringList, TestLoadCardModel> list(held);
        LoadCardModel model(&list, rowsOf(list), kCardPlaceholders, when);
        QStringList heldTitles;
        for (const QString &record : held)
            heldTitles << record.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(titles(model), heldTitles);

        // The load runs for as long as its ticket lives. The optional lets the test end it at a
        // chosen line with reset(), before the scope closes.
        std::optional<LoadState::Ticket> load(list.begin());
        QCOMPARE(model.showsPlaceholders(), placeholders);
        QCOMPARE(model.rowCount(), placeholders ? kCardPlaceholders : int(held.size()));
        if (!placeholders)
            QCOMPARE(titles(model), heldTitles);
        if (placeholders) {
            QCOMPARE(model.index(0).data(card_roles::Placeholder).toBool(), true);
            // A placeholder row is marked by its own role and gives neither content nor title, so
            // a delegate must check the mark before it reads either.
            QVERIFY(!model.index(0).data(card_roles::Content).isValid());
            QVERIFY(!model.index(0).data().isValid());
        }

        list.set(QStringList{"C|c-3", "D|d-4", "E|e-5"});
        load.reset(); // the load ends: its ticket clears the busy flag
        QVERIFY(!list.isBusy());
        QVERIFY(!model.showsPlaceholders());
        QCOMPARE(titles(model), (QStringList{"C", "D", "E"}));
        // Row 2 is "E|e-5": the title is "E", the content "E!" and the id, under Qt::UserRole,
        // "e-5".
        const QModelIndex last = model.index(2);
        QCOMPARE(last.data(card_roles::Placeholder).toBool(), false);
        QCOMPARE(last.data(card_roles::Content).toString(), QStringLiteral("E!"));
        QCOMPARE(last.data(Qt::UserRole).toString(), QStringLiteral("e-5"));
        // One past the last of three rows: the index is invalid and gives no data.
        QVERIFY(!model.index(3).data().isValid());
    }

    // A dropped load (a sign-out) takes the placeholders away at once.
    void aDroppedLoadShowsTheRecords()
    {
        auto list = std::make_unique<Load<QStringList, TestLoadCardModel>>(QStringList{"A|a-1"});
        LoadCardModel model(list.get(), rowsOf(*list), kCardPlaceholders, LoadCardModel::Placeholders::WhileBusy);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The ticket stays alive to the end of the test, so it is drop() and not the end of the
        // ticket that takes the placeholders away.
        auto load = list->begin();
        QVERIFY(model.showsPlaceholders());
        list->drop();
        QVERIFY(!model.showsPlaceholders());
        // Dropping the load leaves the held record in place.
        QCOMPARE(titles(model), QStringList{"A"});
        // The spy was made after the model, so it counts one reset when the load began and one
        // when it was dropped; further resets would make a view lay itself out for nothing.
        QCOMPARE(resets.size(), 2);
    }
};

QTEST_MAIN(TestLoadCardModel)
#include "tst_load_card_model.moc"
