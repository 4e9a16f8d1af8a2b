// Seal numbers: splitting, joining and the per-seal length limit of a field.
#include "app_fixture.h"

#include "widgets/fields/seal_number_input.h"

#include "widgets/overlays/error_popup.h"
#include "widgets/overlays/overlay_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>

using namespace yard;

// Tests seal numbers at three levels: splitting and joining text, the formatter that decides
// whether an edit may replace the previous text, and a line edit with that rule attached. The
// field tests send keys to a real QLineEdit, then look at its text and at the popups
// OverlayManager has open. A refused edit must leave the earlier text whole and open one popup.
// The fixture gives every test function and data row its own window as host for those popups.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class TestSealNumbers : public QObject
{
    Q_OBJECT

private:
    // Parent of the line edits the tests create, so they are deleted with it and need no delete of
    // their own.
    std::unique_ptr<QWidget> m_window;

    // Gives one entry for each open error popup, so a test can count refusals as well as read
    // their message. Dialogs that are already closing are passed over; otherwise a popup dismissed
    // by closePopups() could still be counted for the next refusal. Dialogs without the message
    // label are left out too.
    static QStringList popupTexts()
    {
        yard::test::showToldNotices();
        QStringList texts;
        for (const auto &d : OverlayManager::instance().openDialogs())
            if (d && !d->isClosing())
                if (auto *label = d->findChild<QLabel *>(QStringLiteral("errorPopupMessage")))
                    texts << label->text();
        return texts;
    }
    static void closePopups()
    {
        for (const auto &d : OverlayManager::instance().openDialogs())
            OverlayManager::instance().closeDialog(d);
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void split_data();
    void split();
    void join_data();
    void join();
    void formatter_data();
    void formatter();
    void recordedLongSeal_data();
    void recordedLongSeal();
    void fieldRefusesLongSealsAsAWhole();
    void fieldTakesProgrammaticText();
    void fieldKeepsARecordedLongSeal_data();
    void fieldKeepsARecordedLongSeal();
};

void TestSealNumbers::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1024, 700);
    OverlayManager::instance().setHost(m_window.get());
}

// The order matters: popups are closed while their host still exists, and the manager lets go of
// the raw host pointer before the window is destroyed.
void TestSealNumbers::cleanup()
{
    closePopups();
    OverlayManager::instance().setHost(nullptr);
    m_window.reset();
}

void TestSealNumbers::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("seals");
    QTest::addRow("blanks and empty pieces") << "ABC1234, DEF5678 ,, " << QStringList{"ABC1234", "DEF5678"};
    QTest::addRow("empty") << "" << QStringList{};
    QTest::addRow("only commas and blanks") << " , ,," << QStringList{};
    QTest::addRow("one") << "SEAL1" << QStringList{"SEAL1"};
    // Splitting does not apply the length limit: the second seal has 14 characters and comes back
    // whole. The limit belongs to the formatter.
    QTest::addRow("case, inner blanks, length as typed")
        << "abc 12, VERYLONGSEAL99" << QStringList{"abc 12", "VERYLONGSEAL99"};
    QTest::addRow("tabs and newlines trimmed") << "\tA1\n,B2 " << QStringList{"A1", "B2"};
    QTest::addRow("order kept") << "Z9,A1,M5" << QStringList{"Z9", "A1", "M5"};
}

void TestSealNumbers::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, seals);
    QCOMPARE(splitSealNumbers(text), seals);
}

void TestSealNumbers::join_data()
{
    QTest::addColumn<std::optional<QStringList>>("seals");
    QTest::addColumn<QString>("text");
    // Joining puts a bare comma between seals, without a blank, whatever blanks the items carried.
    QTest::addRow("trimmed, empty dropped")
        << std::optional<QStringList>(QStringList{" ABC1234", "", "DEF5678 "}) << "ABC1234,DEF5678";
    // A missing list and an empty one give the same text, so the caller need not tell them apart.
    QTest::addRow("none") << std::optional<QStringList>() << "";
    QTest::addRow("empty list") << std::optional<QStringList>(QStringList{}) << "";
    QTest::addRow("blank items only") << std::optional<QStringList>(QStringList{" ", "\t"}) << "";
    QTest::addRow("one") << std::optional<QStringList>(QStringList{"S1"}) << "S1";
}

void TestSealNumbers::join()
{
    QFETCH(std::optional<QStringList>, seals);
    QFETCH(QString, text);
    QCOMPARE(joinSealNumbers(seals), text);
    // What a field shows splits back into the same seals.
    QCOMPARE(joinSealNumbers(splitSealNumbers(text)), text);
}

// The limit applies to each seal after its outer blanks are trimmed, not to the text as a whole. "
// ABC1234  " has 11 characters but a seal of seven, so it passes; "AB 12345" has eight with its
// inner blank and is refused.
void TestSealNumbers::formatter_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("eighth character in the first seal") << "ABC12345,DEF" << false;
    QTest::addRow("two seals with a blank") << "ABC1234, DEF5678" << true;
    QTest::addRow("blanks around one seal") << "  ABC1234  " << true;
    QTest::addRow("inner blank counts") << "AB 12345" << false;
    QTest::addRow("exactly seven") << "ABCDEFG" << true;
    QTest::addRow("second seal too long") << "ABC1234,DEF56789" << false;
    QTest::addRow("empty pieces allowed") << ",,ABC1234,," << true;
    QTest::addRow("any characters, any count") << "a-b_c.d,1,2,3,4,5,6,7,8,9" << true;
    QTest::addRow("empty") << "" << true;
}

void TestSealNumbers::formatter()
{
    QFETCH(QString, proposed);
    QFETCH(bool, accepted);
    SealNumberInputFormatter formatter;
    QCOMPARE(formatter.maxLength(), 7);
    // Both seals here are within the limit, so no long seal is exempt in these rows;
    // recordedLongSeal covers that case.
    const QString previous = QStringLiteral("ABC1234,DEF");
    QCOMPARE(formatter.formatEditUpdate(previous, proposed), accepted ? proposed : previous);
    // What the field tells on a refusal (fieldRefusesLongSealsAsAWhole).
    QCOMPARE(formatter.refusalText(), QStringLiteral("Seal number cannot exceed 7 characters"));
}

// A seal on record that is longer than new ones may be: edits that leave it
// as it was are taken, edits that make any seal too long are not.
void TestSealNumbers::recordedLongSeal_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("a comma after it") << "SL480100," << true;
    QTest::addRow("a second seal") << "SL480100, AB12" << true;
    QTest::addRow("blanks around it") << " SL480100 ,AB12" << true;
    QTest::addRow("shortened") << "SL48010" << true;
    QTest::addRow("removed") << "AB12" << true;
    QTest::addRow("a character more") << "SL480100X" << false;
    // Still eight characters, but no longer the seal on record, so it is judged as a new one and
    // refused.
    QTest::addRow("changed inside") << "SL4Z0100" << false;
    QTest::addRow("a second long seal") << "SL480100,AB123456" << false;
    // The previous text holds the long seal once, so one copy is exempt and the second is refused
    // as new.
    QTest::addRow("the long seal twice") << "SL480100,SL480100" << false;
}

void TestSealNumbers::recordedLongSeal()
{
    QFETCH(QString, proposed);
    QFETCH(bool, accepted);
    SealNumberInputFormatter formatter;
    const QString previous = QStringLiteral("SL480100");
    // Both calls must agree: allows() gives the decision, formatEditUpdate() the text that results
    // from it.
    QCOMPARE(formatter.allows(previous, proposed), accepted);
    QCOMPARE(formatter.formatEditUpdate(previous, proposed), accepted ? proposed : previous);
}

void TestSealNumbers::fieldRefusesLongSealsAsAWhole()
{
    auto *field = new QLineEdit(m_window.get());
    attachSealNumberInput(field);
    m_window->show();
    field->setFocus();

    QTest::keyClicks(field, QStringLiteral("ABC1234,DEF"));
    QCOMPARE(field->text(), QStringLiteral("ABC1234,DEF"));
    QVERIFY(popupTexts().isEmpty());

    // One more character in the first seal: refused, with the popup.
    field->setCursorPosition(7);
    // The cursor is at the end of the first seal, so this key would make it "ABC1234X", eight
    // characters, while the second seal still has room.
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), QStringLiteral("ABC1234,DEF"));
    QCOMPARE(popupTexts(), QStringList{QStringLiteral("Seal number cannot exceed 7 characters")});
    // The cursor must stay where the user was typing. Putting the old text back with setText()
    // alone would move it to the end, position 11.
    QCOMPARE(field->cursorPosition(), 7);
    closePopups();

    // Typing on in the second seal is fine up to seven characters.
    field->setFocus();
    field->setCursorPosition(field->text().size());
    QTest::keyClicks(field, QStringLiteral("5678"));
    QCOMPARE(field->text(), QStringLiteral("ABC1234,DEF5678"));
    // "DEF5678" is full at seven characters, so the 9 would be its eighth.
    QTest::keyClick(field, Qt::Key_9);
    QCOMPARE(field->text(), QStringLiteral("ABC1234,DEF5678"));
    QCOMPARE(popupTexts().size(), 1);
    closePopups();

    // A paste is refused as a whole; each refusal shows the popup again.
    field->setFocus();
    field->selectAll();
    // insert() replaces the selection in one edit, as a paste does, so a refusal has to bring back
    // the replaced text as well.
    field->insert(QStringLiteral("AB 12345"));
    QCOMPARE(field->text(), QStringLiteral("ABC1234,DEF5678"));
    QCOMPARE(popupTexts().size(), 1);
    field->insert(QStringLiteral("LONGSEAL1"));
    // The first popup was not closed in between, so two open popups show that the second refusal
    // raised its own.
    QCOMPARE(popupTexts().size(), 2);
    closePopups();

    // Blanks around a seal and a comma with a blank are kept as typed.
    field->setFocus();
    field->selectAll();
    // The keys arrive one at a time, so every text on the way must be acceptable too, including
    // the one that ends in a comma and a blank.
    QTest::keyClicks(field, QStringLiteral("  ABC1234  , DEF5678"));
    QCOMPARE(field->text(), QStringLiteral("  ABC1234  , DEF5678"));
    QVERIFY(popupTexts().isEmpty());
}

void TestSealNumbers::fieldTakesProgrammaticText()
{
    auto *field = new QLineEdit(m_window.get());
    attachSealNumberInput(field);
    m_window->show();
    // Both seals have exactly seven characters, so the text is within the rule and one more key at
    // its end breaks it.
    field->setText(joinSealNumbers(QStringList{"SEAL001", "SEAL002"}));
    QCOMPARE(field->text(), QStringLiteral("SEAL001,SEAL002"));
    QVERIFY(popupTexts().isEmpty());
    // The filled value is what a refused edit returns to.
    field->setFocus();
    field->setCursorPosition(field->text().size());
    QTest::keyClick(field, Qt::Key_3);
    QCOMPARE(field->text(), QStringLiteral("SEAL001,SEAL002"));
    QCOMPARE(popupTexts().size(), 1);
}

// A field given a seal of eight characters (as recorded) stays editable:
// typing after it works, changing the long seal itself is refused. Whether
// the text is set before or after the rule is attached makes no difference.
void TestSealNumbers::fieldKeepsARecordedLongSeal_data()
{
    // With the text first, attaching the rule must take in what the field already holds. With the
    // rule first, setText() must be let through although typing the eighth character would be
    // refused.
    QTest::addColumn<bool>("textFirst");
    QTest::addRow("text, then the rule") << true;
    QTest::addRow("the rule, then the text") << false;
}

void TestSealNumbers::fieldKeepsARecordedLongSeal()
{
    QFETCH(bool, textFirst);
    auto *field = new QLineEdit(m_window.get());
    if (textFirst)
        field->setText(QStringLiteral("SL480100"));
    attachSealNumberInput(field);
    if (!textFirst)
        field->setText(QStringLiteral("SL480100"));
    m_window->show();
    field->setFocus();
    field->setCursorPosition(field->text().size());

    // Each key is an edit of its own, and each leaves "SL480100" as it was, so the long seal stays
    // exempt throughout.
    QTest::keyClicks(field, QStringLiteral(",AB12"));
    QCOMPARE(field->text(), QStringLiteral("SL480100,AB12"));
    QVERIFY(popupTexts().isEmpty());

    field->setCursorPosition(3);
    // This would give "SL4Z80100", nine characters and a different seal, so the exemption does not
    // cover it.
    QTest::keyClick(field, Qt::Key_Z);
    QCOMPARE(field->text(), QStringLiteral("SL480100,AB12"));
    QCOMPARE(popupTexts(), QStringList{QStringLiteral("Seal number cannot exceed 7 characters")});
    closePopups();

    // Shortening the long seal is fine; it may not grow back.
    field->setFocus();
    // Position 8 is just after the long seal and before the comma, so Backspace removes its last 0
    // and leaves seven characters.
    field->setCursorPosition(8);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("SL48010,AB12"));
    // This key would restore "SL480100", but an edit is compared with the text just before it,
    // which now holds "SL48010". The exemption ended with the shortening.
    QTest::keyClick(field, Qt::Key_0);
    QCOMPARE(field->text(), QStringLiteral("SL48010,AB12"));
    // Popups were closed before the shortening, so a count of one also shows that Backspace raised
    // none.
    QCOMPARE(popupTexts().size(), 1);
}

QTEST_MAIN(TestSealNumbers)
#include "tst_seal_numbers.moc"
