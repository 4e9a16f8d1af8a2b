// The keyboard on the overlays, as desktop users expect: Enter presses a
// dialog's default button, Escape its cancel button, and the control that
// the keyboard moved the focus to shows it.
#include "app_fixture.h"

#include "utils/clock.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace yard;
using namespace yard::test;

namespace {

// The focus ring's colour in the style sheet.
const QColor kFocusRing(0x21, 0x96, 0xF3);

// The key goes where the keyboard's keys go: to the widget with the focus.
void press(int key)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key));
}

bool poppedIn(const QPointer<OverlayDialog> &dialog)
{
    return QTest::qWaitFor([&] { return !dialog || !dialog->isPoppingIn(); }, 30000) && dialog;
}

bool closing(const QPointer<OverlayDialog> &dialog)
{
    return !dialog || dialog->isClosing();
}

// How many pixels of `image` are near `colour`.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private Q_SLOTS:
    void initTestCase() { theme::apply(*qApp); }
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
        m_app->window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void enterClosesTheErrorPopup();
    void keysPressTheDialogsButtons_data();
    void keysPressTheDialogsButtons();
    void focusedButtonShowsTheMarkAndEnterPressesIt();
    void timePickerByKeys_data();
    void timePickerByKeys();
};

void TestDialogKeys::enterClosesTheErrorPopup()
{
    const QPointer<OverlayDialog> popup = showErrorSnackBar(QStringLiteral("Could not save"));
    QVERIFY(poppedIn(popup));
    QTRY_VERIFY(popup->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == popup);
    press(Qt::Key_Return);
    QTRY_VERIFY(closing(popup));
}

void TestDialogKeys::keysPressTheDialogsButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    QTest::addRow("Enter saves") << int(Qt::Key_Return) << "save";
    QTest::addRow("Enter of the keypad saves") << int(Qt::Key_Enter) << "save";
    QTest::addRow("Escape cancels") << int(Qt::Key_Escape) << "cancel";
}

void TestDialogKeys::keysPressTheDialogsButtons()
{
    QFETCH(int, key);
    QFETCH(QString, pressed);
    // A dialog that a tap beside it does not close: Escape goes to its Cancel.
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(420, QStringLiteral("keysDialog"), &column);
    auto chosen = std::make_shared<QString>();
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    column->addWidget(dialog_parts::outlinedButton(
        QStringLiteral("Cancel"),
        [chosen, handle] {
            *chosen = QStringLiteral("cancel");
            OverlayManager::instance().closeDialog(*handle);
        },
        QStringLiteral("keysCancel"), card));
    column->addWidget(dialog_parts::solidButton(
        QString(), QStringLiteral("Save"), theme::buttonSuccess,
        [chosen, handle] {
            *chosen = QStringLiteral("save");
            OverlayManager::instance().closeDialog(*handle);
        },
        QStringLiteral("keysSave"), card));
    *handle = OverlayManager::instance().openDialog(card, false);
    QVERIFY(poppedIn(*handle));
    press(key);
    QTRY_COMPARE(*chosen, pressed);
    QTRY_VERIFY(closing(*handle));
}

void TestDialogKeys::focusedButtonShowsTheMarkAndEnterPressesIt()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("twoButtons"));
    card->setFill(theme::white);
    auto *column = new QVBoxLayout(card);
    auto *first = new QPushButton(QStringLiteral("First"), card);
    first->setObjectName(QStringLiteral("firstButton"));
    auto *second = new QPushButton(QStringLiteral("Second"), card);
    second->setObjectName(QStringLiteral("secondButton"));
    column->addWidget(first);
    column->addWidget(second);
    int firstPressed = 0;
    int secondPressed = 0;
    connect(first, &QPushButton::clicked, this, [&firstPressed] { ++firstPressed; });
    connect(second, &QPushButton::clicked, this, [&secondPressed] { ++secondPressed; });
    const QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    QVERIFY(poppedIn(dialog));
    QTRY_COMPARE(QApplication::focusWidget(), dialog.data());

    const QImage unfocused = second->grab().toImage();
    QCOMPARE(pixelsNear(unfocused, kFocusRing), 0);
    press(Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    press(Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), second);
    // The ring is drawn on the focused button, in the theme's colour.
    QTRY_VERIFY(second->grab().toImage() != unfocused);
    const QImage focused = second->grab().toImage();
    QVERIFY2(pixelsNear(focused, kFocusRing) > 2 * (focused.width() + focused.height()),
             qPrintable(QString::number(pixelsNear(focused, kFocusRing))));
    // The button the focus left shows no ring.
    QCOMPARE(pixelsNear(first->grab().toImage(), kFocusRing), 0);

    // Enter presses the focused button, not the other.
    press(Qt::Key_Return);
    QTRY_COMPARE(secondPressed, 1);
    QCOMPARE(firstPressed, 0);
    QVERIFY(dialog && !dialog->isClosing());

    // A tap moves the focus without the keyboard: no ring.
    tap(first);
    QTRY_COMPARE(firstPressed, 1);
    QCOMPARE(pixelsNear(second->grab().toImage(), kFocusRing), 0);

    // The tapped control goes, and Qt passes the focus on as if by Tab:
    // nobody chose the next one with a key, so it shows no ring either.
    QTRY_COMPARE(QApplication::focusWidget(), first);
    first->hide();
    QTRY_COMPARE(QApplication::focusWidget(), second);
    QCOMPARE(pixelsNear(second->grab().toImage(), kFocusRing), 0);
}

void TestDialogKeys::timePickerByKeys_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addRow("Enter takes the day, then the time") << true;
    QTest::addRow("Escape cancels") << false;
}

void TestDialogKeys::timePickerByKeys()
{
    QFETCH(bool, accept);
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30)));
    auto picked = std::make_shared<std::optional<QDateTime>>();
    const QPointer<OverlayDialog> picker = pickInspectionDateTime([picked](const QDateTime &at) { *picked = at; });
    QVERIFY(poppedIn(picker));
    auto *time = picker->findChild<QTimeEdit *>(QStringLiteral("inspectionTime"));
    QVERIFY(time);
    if (!accept) {
        press(Qt::Key_Escape);
        QTRY_VERIFY(closing(picker));
        QVERIFY(!*picked);
        return;
    }
    press(Qt::Key_Return);
    // The time page, with the time field taking the keys.
    QTRY_VERIFY(time->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), time);
    press(Qt::Key_Return);
    QTRY_VERIFY(closing(picker));
    QVERIFY(*picked);
    QCOMPARE(**picked, QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialog_keys.moc"
