// The section header's parts: the count follows its list, and a search
// field bound to a controller's text shows every change of it, while only
// the operator's edits set it and search.
#include "controller/load.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/section_header.h"

#include <QLabel>
#include <QLineEdit>
#include <QProperty>
#include <QTest>
#include <QWidget>

#include <vector>

using namespace yard;

class TestSectionHeader;

class TestSectionHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countFollowsItsList();
    void boundSearchShowsAndSearchesOnlyEdits();
};

void TestSectionHeader::countFollowsItsList()
{
    Load<std::vector<int>, TestSectionHeader> list;
    QWidget bar;
    SectionHeader header(&bar, {});
    QLabel *count = header.addCount(
        list, [&list] { return QString::number(list.value().size()) + QStringLiteral(" Total"); },
        {.chipName = QStringLiteral("chip"), .labelName = QStringLiteral("count"), .fill = Qt::white, .textColour = Qt::blue});
    QCOMPARE(count->text(), QStringLiteral("0 Total"));
    QCOMPARE(count->objectName(), QStringLiteral("count"));
    QVERIFY(bar.findChild<QWidget *>(QStringLiteral("chip")));
    list.set({1, 2, 3});
    QCOMPARE(count->text(), QStringLiteral("3 Total"));
}

void TestSectionHeader::boundSearchShowsAndSearchesOnlyEdits()
{
    QProperty<QString> text(QStringLiteral("MSCU"));
    QStringList searched;
    QWidget bar;
    SectionHeader header(&bar, {});
    BasicSearchField *field = header.addSearch(
        {.hintText = QStringLiteral("EQ #"),
         .showSearchButton = false,
         .text = &text,
         .onEdited = [&searched](const QString &edited) { searched << edited; }},
        QStringLiteral("search"));
    QLineEdit *edit = field->lineEdit();
    QCOMPARE(field->objectName(), QStringLiteral("search"));
    QCOMPARE(edit->text(), QStringLiteral("MSCU"));

    // The controller's own change shows and searches nothing.
    text = QString();
    QCOMPARE(edit->text(), QString());
    QVERIFY(searched.isEmpty());

    // Each key the operator types sets the text, then searches with it.
    QTest::keyClicks(edit, QStringLiteral("TG"));
    QCOMPARE(text.value(), QStringLiteral("TG"));
    QCOMPARE(searched, (QStringList{QStringLiteral("T"), QStringLiteral("TG")}));
}

QTEST_MAIN(TestSectionHeader)
#include "tst_section_header.moc"
