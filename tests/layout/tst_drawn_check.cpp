// The screenshot tool's check of what is drawn (every screen is run through
// it by the layout/shots_<area> tests): a control that shows a text, a hint
// or an icon and draws none of it is found; one that draws it, one covered
// by a widget above it and a hidden one are not; what the check empties is
// put back, without a signal.
#include "screenshots/layout_check.h"

#include "widgets/box_shadow.h"
#include "widgets/chrome/tappable_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace yard;
using namespace yard::screenshots;

namespace {

// Picks the window that the test builds. Covered and Hidden use the same blank button as
// PaintsNothing, so only the panel or the hiding can account for their empty result.
enum class DrawnCase {
    Drawn,
    PaintsNothing,
    Covered,
    Hidden,
    BoxWithAShadowInAnother,
};

// A button that keeps its text and draws none of it.
class BlankButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // The base class is not called, so text() still returns the caption while the button puts no
    // pixel on the screen.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

// Lets the enum travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DrawnCase)

class TestDrawnCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsBlankControls_data();
    void findsBlankControls();
};

void TestDrawnCheck::findsBlankControls_data()
{
    QTest::addColumn<DrawnCase>("fixture");
    // Object names of the controls that must be reported, in sorted order, because the findings
    // are sorted before they are compared.
    QTest::addColumn<QStringList>("blank");
    QTest::newRow("a button, a field with a hint, a typed field, a drop-down and a label")
        << DrawnCase::Drawn << QStringList{};
    QTest::newRow("a button that draws nothing") << DrawnCase::PaintsNothing << QStringList{"save"};
    QTest::newRow("a button that draws nothing, under a panel") << DrawnCase::Covered << QStringList{};
    QTest::newRow("a button that draws nothing, hidden") << DrawnCase::Hidden << QStringList{};
    QTest::newRow("fields in a box with a shadow, in a panel with a shadow")
        << DrawnCase::BoxWithAShadowInAnother << QStringList{};
}

void TestDrawnCheck::findsBlankControls()
{
    QFETCH(DrawnCase, fixture);
    QFETCH(QStringList, blank);

    QWidget window;
    window.resize(500, 300);
    // Returns the plain QWidget pointer, so a caller that needs the concrete type, as for a
    // placeholder, keeps its own pointer first.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Only fields with the hint "Lot #" go in here; the checks at the end expect exactly that hint
    // from each of them.
    QList<QLineEdit *> fields;
    switch (fixture) {
    case DrawnCase::Drawn: {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
        auto *hinted = new QLineEdit;
        hinted->setPlaceholderText(QStringLiteral("Lot #"));
        layout->addWidget(named(hinted, "lot"));
        layout->addWidget(named(new QLineEdit(QStringLiteral("MSCU 1234567")), "equipment"));
        auto *kinds = new QComboBox;
        kinds->addItems({QStringLiteral("Inbound"), QStringLiteral("Outbound")});
        layout->addWidget(named(kinds, "kind"));
        layout->addWidget(named(new QLabel(QStringLiteral("Filter")), "filterLabel"));
        fields << hinted;
        break;
    }
    case DrawnCase::PaintsNothing:
    case DrawnCase::Covered:
    case DrawnCase::Hidden: {
        auto *button = named(new BlankButton(QStringLiteral("Save"), &window), "save");
        button->setGeometry(20, 20, 120, 40);
        // The panel is created after the button, so it is stacked above it, and the filled
        // background makes it opaque. Its 300 by 100 area holds the whole button, which spans 20
        // to 140 across and 20 to 60 down.
        if (fixture == DrawnCase::Covered) {
            auto *panel = new QWidget(&window);
            panel->setAutoFillBackground(true);
            panel->setGeometry(0, 0, 300, 100);
        }
        // A child hidden explicitly stays hidden when its window is shown later, so the order of
        // hide() and show() does no harm.
        if (fixture == DrawnCase::Hidden)
            button->hide();
        break;
    }
    case DrawnCase::BoxWithAShadowInAnother: {
        auto *panel = new QWidget(&window);
        panel->setAutoFillBackground(true);
        panel->setGeometry(10, 10, 480, 120);
        // The fields here are drawn inside a box with a shadow of its own, within a panel that is
        // rendered through a graphics effect. Both show their text, so neither may be reported.
        panel->setGraphicsEffect(new BoxShadowEffect(BoxShadow{8, 8, QPointF(0, 2), QColor(0, 0, 0, 60)}, panel));
        auto *box = new TappableBox(panel);
        box->setFill(Qt::white);
        box->setShadow(QColor(0, 0, 0, 60), 1, 10);
        box->setGeometry(20, 20, 400, 48);
        auto *row = new QHBoxLayout(box);
        auto *search = new QLineEdit(box);
        search->setPlaceholderText(QStringLiteral("Lot #"));
        row->addWidget(named(search, "lotSearch"));
        row->addWidget(named(new QLabel(QStringLiteral("Filter"), box), "filterLabel"));
        fields << search;
        break;
    }
    }
    window.show();
    // The window has to be on the screen before the check, which looks at what is drawn.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The spies start only now, so signals from building the window are not counted. They are held
    // by shared pointer because a QSignalSpy cannot be copied into a list.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QLineEdit *field : fields)
        spies << std::make_shared<QSignalSpy>(field, &QLineEdit::textChanged);
    QStringList found;
    for (const BlankControl &b : findBlankControls(&window)) {
        QVERIFY2(!describe(b).isEmpty(), "a blank control is described");
        // Keeps what lies between the first '#' and the next space: "QPushButton#save shown" would
        // give "save". A name without '#' gives an empty string, which matches no expected entry.
        found << b.name.section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0);
    }
    // The order in which controls are found is not part of what is tested.
    found.sort();
    QCOMPARE(found, blank);

    // What was emptied is back, and no one was told.
    for (QLineEdit *field : fields)
        QCOMPARE(field->placeholderText(), QStringLiteral("Lot #"));
    // Clearing a field's text and setting it again would emit textChanged twice unless signals
    // were blocked, so a count of 0 also rules out a silent-looking round trip.
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    // Only this window has all four of these controls, and the values are the ones given when it
    // was built. The drop-down was never set: its first item, "Inbound", became current when the
    // items were added.
    if (fixture == DrawnCase::Drawn) {
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("equipment"))->text(), QStringLiteral("MSCU 1234567"));
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("kind"))->currentText(), QStringLiteral("Inbound"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("filterLabel"))->text(), QStringLiteral("Filter"));
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("save"))->text(), QStringLiteral("Save"));
    }
}

QTEST_MAIN(TestDrawnCheck)
#include "tst_drawn_check.moc"
