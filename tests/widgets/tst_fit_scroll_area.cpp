// A scrolling area that takes the height of its content: content that wraps
// (a flow of chips) fits once the area has grown to it, whether or not its
// scroll bar showed on the way.

#include "widgets/chrome/flow_layout.h"
#include "widgets/overlays/overlay_manager.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace yard;

class TestFitScrollArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrappingContentFitsOnceTheAreaTakesItsHeight();
};

void TestFitScrollArea::wrappingContentFitsOnceTheAreaTakesItsHeight()
{
    QWidget host;
    host.resize(400, 600);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *chips = new QWidget(content);
    auto *flow = new FlowLayout(chips, 0, 8);
    // Five chips of 60 in a row of 300: one row at the area's whole width,
    // two beside a scroll bar.
    for (int i = 0; i < 5; ++i) {
        auto *chip = new QWidget(chips);
        chip->setFixedSize(60, 30);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    auto *area = new FitScrollArea(content, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Too short at first: the scroll bar shows and the chips wrap beside it.
    area->setGeometry(0, 0, 300, 20);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QTRY_COMPARE(chips->height(), 68);

    // The area takes the height it asks for, as a dialog's card does, until
    // it asks for no other: the scroll bar goes and the chips stand in one row.
    for (int pass = 0; pass < 5 && area->height() != area->sizeHint().height(); ++pass) {
        area->resize(300, area->sizeHint().height());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCOMPARE(area->height(), area->sizeHint().height());
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    QCOMPARE(chips->height(), 30);
    QCOMPARE(area->height(), 30);
}

QTEST_MAIN(TestFitScrollArea)
#include "tst_fit_scroll_area.moc"
