// The short card lists whose cards widgets lay out (the loading-instruction
// screen's), on the list panel: what stands in for the cards while they load
// and when there are none, the cards themselves, and taps.
#include "controller/load.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/widget_card_delegate.h"

#include <QLabel>
#include <QTest>

#include <vector>

using namespace yard;

// Declared ahead because the fixture's Load takes it as a template argument before the class is
// defined.
class TestWidgetCardDelegate;

namespace {

using Names = std::vector<QString>;

// A panel of one card per name, each a label of the name.
struct Fixture
{
    Load<Names, TestWidgetCardDelegate> load;
    LoadCardModel *model = nullptr;
    ListPanel *panel = nullptr;
    WidgetCardDelegate *delegate = nullptr;
    // Parent of the model and the panel. It is declared after load and so destroyed before it,
    // which keeps load alive for as long as they point to it.
    QWidget window;
    // Counts the calls of the card builder, so tests can tell a kept card from one built again.
    int built = 0;

    Fixture()
    {
        // The model reads the count and the content out of load through these functions and holds
        // no list of its own. While busy it shows a single placeholder row, however many records
        // there are.
        model = new LoadCardModel(&load,
                                  {[this] { return int(load.value().size()); },
                                   {},
                                   [this](int row) { return load.value().at(std::size_t(row)); },
                                   {}},
                                  1, LoadCardModel::Placeholders::WhileBusy, &window);
        panel = new ListPanel(&load, model, ListPanel::Layout::Scrolling, &window);
        panel->view()->setSingleColumn();
        delegate = new WidgetCardDelegate(
            model,
            [this](const QModelIndex &index) {
                ++built;
                auto *label = new QLabel(load.value().at(std::size_t(index.row())));
                label->setObjectName(QStringLiteral("name"));
                return label;
            },
            panel->view());
        panel->view()->setCardDelegate(delegate);
        panel->resize(400, 600);
        window.resize(400, 600);
    }

    // The label is looked up as a child of the card. A row without a card gives an empty string,
    // so a comparison fails plainly instead of reading through a null pointer.
    QString cardText(int row) const
    {
        QWidget *card = delegate->card(row);
        auto *label = card ? card->findChild<QLabel *>(QStringLiteral("name")) : nullptr;
        return label ? label->text() : QString();
    }
};

} // namespace

class TestWidgetCardDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOneStateAtATime_data();
    void showsOneStateAtATime();
    void cardsAreOneColumnWithTheirMargin();
    void aTapOnACardGivesItsRowAndOnTheMarginNothing();
    void changedContentBuildsTheCardsAgain();
    void cardsArePaintedWhereTheyLie();
    void aLongListBuildsTheCardsOutOfSightInLaterTurns();
};

void TestWidgetCardDelegate::showsOneStateAtATime_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("names");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("rows");
    // Being busy wins over having records: three names are there, yet the one placeholder row
    // stands in for them.
    QTest::addRow("loading with records") << true << 3 << "placeholders" << 1;
    QTest::addRow("loading without records") << true << 0 << "placeholders" << 1;
    QTest::addRow("records") << false << 3 << "cards" << 3;
    QTest::addRow("none") << false << 0 << "empty" << 0;
}

void TestWidgetCardDelegate::showsOneStateAtATime()
{
    QFETCH(bool, busy);
    QFETCH(int, names);
    QFETCH(QString, state);
    QFETCH(int, rows);
    Fixture f;
    Names list;
    for (int i = 0; i < names; ++i)
        list.push_back(QStringLiteral("LI-%1").arg(i));
    f.load.set(list);
    f.load.setBusy(busy);
    QCOMPARE(f.panel->state(), state);
    QCOMPARE(f.model->rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        // A placeholder is known by its fixed height, and a real card by the text its builder put
        // in.
        if (busy)
            QCOMPARE(f.delegate->sizeHint(QStyleOptionViewItem(), f.model->index(row)).height(),
                     CardDelegate::kPlaceholderHeight);
        else
            QCOMPARE(f.cardText(row), list.at(std::size_t(row)));
    }
}

void TestWidgetCardDelegate::cardsAreOneColumnWithTheirMargin()
{
    Fixture f;
    f.load.set({QStringLiteral("A"), QStringLiteral("B")});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    CardGridView *view = f.panel->view();
    const QRect first = view->visualRect(f.model->index(0));
    const QRect second = view->visualRect(f.model->index(1));
    QCOMPARE(first.left(), 0);
    QCOMPARE(first.width(), view->viewport()->width());
    // QRect::bottom() is the last line inside the rectangle: a row at 0 with height 50 ends at 49,
    // and the next starts at 50. The rows touch, so the gap between cards comes from their margins
    // alone.
    QCOMPARE(second.top(), first.bottom() + 1);
    QWidget *card = f.delegate->card(0);
    QVERIFY(card);
    // The margin lies inside the row on both sides, so the card is smaller than its row by twice
    // that amount.
    QCOMPARE(card->width(), first.width() - 2 * WidgetCardDelegate::kMargin);
    QCOMPARE(card->height(), first.height() - 2 * WidgetCardDelegate::kMargin);
}

void TestWidgetCardDelegate::aTapOnACardGivesItsRowAndOnTheMarginNothing()
{
    Fixture f;
    f.load.set({QStringLiteral("A"), QStringLiteral("B")});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QList<int> tapped;
    QObject::connect(f.panel, &ListPanel::tapped, [&tapped](int row, const QString &) { tapped << row; });
    CardGridView *view = f.panel->view();
    const QRect second = view->visualRect(f.model->index(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(tapped, QList<int>{1});
    // Two pixels in from the row's corner is inside the row but still on the margin, which holds
    // as long as kMargin is larger than 2. The list of taps must stay as it was.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.topLeft() + QPoint(2, 2));
    QCOMPARE(tapped, QList<int>{1});
}

void TestWidgetCardDelegate::changedContentBuildsTheCardsAgain()
{
    Fixture f;
    f.load.set({QStringLiteral("A")});
    QCOMPARE(f.cardText(0), QStringLiteral("A"));
    const int before = f.built;
    // Asking for the size again must use the card that is there; building one for each measurement
    // would make layout costly.
    f.delegate->sizeHint(QStyleOptionViewItem(), f.model->index(0));
    QCOMPARE(f.built, before);
    f.load.set({QStringLiteral("B")});
    QCOMPARE(f.cardText(0), QStringLiteral("B"));
    f.model->contentChanged();
    f.delegate->sizeHint(QStyleOptionViewItem(), f.model->index(0));
    // One build for the new list and one for contentChanged(), which throws the card away even
    // though the name is still "B".
    QCOMPARE(f.built, before + 2);
}

// The card's white box and its text land on the grid, inside the margin;
// the margin keeps the background.
void TestWidgetCardDelegate::cardsArePaintedWhereTheyLie()
{
    Fixture f;
    f.load.set({QStringLiteral("A")});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    CardGridView *view = f.panel->view();
    const QRect row = view->visualRect(f.model->index(0));
    QVERIFY(row.height() > 2 * WidgetCardDelegate::kMargin);
    const QImage grid = view->viewport()->grab().toImage();
    const QRect card = WidgetCardDelegate::cardRect(row);
    // Three pixels from the right edge, at mid height, is inside the box but well clear of the
    // short text on the left.
    QCOMPARE(QColor(grid.pixel(card.right() - 3, card.center().y())), QColor(Qt::white));
    bool text = false;
    // Looks for one dark pixel where the text begins, below the middle of the 0 to 255 lightness
    // scale. The exact shape is left open, since it depends on the font.
    for (int x = card.left() + WidgetCardDelegate::kPadding; x < card.left() + 60 && !text; ++x)
        for (int y = card.top() + 2; y < card.bottom() - 2 && !text; ++y)
            text = QColor(grid.pixel(x, y)).lightness() < 128;
    QVERIFY(text);
}

// The turn that brings a long list builds only the cards in sight; the rest
// come in the turns after, and each row ends as high as its own card, with
// the rows under it moved to follow.
void TestWidgetCardDelegate::aLongListBuildsTheCardsOutOfSightInLaterTurns()
{
    Fixture f;
    // Shown before the list arrives, so that there is a real viewport to decide which cards are in
    // sight.
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    Names list;
    // Rows 2, 5, 8 and so on have three lines and the others one, so a height assumed from one row
    // cannot fit all of them.
    for (int i = 0; i < 40; ++i)
        list.push_back(i % 3 == 2 ? QStringLiteral("LI-%1\nsecond line\nthird line").arg(i) : QStringLiteral("LI-%1").arg(i));
    const int rows = int(list.size());
    f.load.set(list);
    QVERIFY(f.built > 0);
    // Checked before the event loop runs again, so it counts only what the call to set() itself
    // built.
    QVERIFY(f.built < rows);

    CardGridView *view = f.panel->view();
    // True once each row is as high as its card plus both margins and starts right below the row
    // before it. A row whose card is still to come makes it false.
    const auto laidOut = [&f, view, rows] {
        for (int row = 0; row < rows; ++row) {
            const QRect rect = view->visualRect(f.model->index(row));
            const QWidget *card = f.delegate->card(row);
            if (!card || rect.height() != card->height() + 2 * WidgetCardDelegate::kMargin)
                return false;
            if (row > 0 && rect.top() != view->visualRect(f.model->index(row - 1)).bottom() + 1)
                return false;
        }
        return true;
    };
    QVERIFY(QTest::qWaitFor([&f, rows] { return f.built == rows; }));
    QVERIFY(QTest::qWaitFor(laidOut));
    // Still 40 after the layout has settled: moving the rows has built no card a second time.
    QCOMPARE(f.built, rows);
    QCOMPARE(f.cardText(rows - 1), list.back());
}

QTEST_MAIN(TestWidgetCardDelegate)
#include "tst_widget_card_delegate.moc"
