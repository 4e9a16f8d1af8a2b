#pragma once

#include <QList>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace yard {

class AnimatedButton;
class InfoCardList;
class TransactionFormBase;
class TransloadAppBar;
struct TransactionDialogs;

// A place in a screen's column for a section shown under a condition: the
// section is made when the condition turns true and dropped when it turns
// false (its values live in the screen's form, so they come back with it).
class ConditionalSection : public QWidget
{
    Q_OBJECT
public:
    ConditionalSection(std::function<bool()> condition, std::function<QWidget *()> build, QWidget *parent = nullptr);

    // Makes or drops the section as the condition now says.
    void update();
    QWidget *section() const { return m_section; }

private:
    std::function<bool()> m_condition;
    std::function<QWidget *()> m_build;
    QWidget *m_section = nullptr;
};

// The dialogs the transaction screens answer the save's questions with.
TransactionDialogs transactionDialogs();

// What both transaction screens share: the title bar on the form's three
// switches, the scrolling column of sections (10 apart) that starts with
// the info cards, and the full-width green "Save Transaction" button that
// runs the form's save.
class TransactionScreen : public QWidget
{
    Q_OBJECT
public:
    TransloadAppBar *appBar() const { return m_appBar; }
    AnimatedButton *saveButton() const { return m_save; }
    TransactionFormBase *baseForm() const { return m_baseForm; }

    // The section of type T on show, or null.
    template <typename T>
    T *section() const
    {
        return findChild<T *>();
    }

protected:
    TransactionScreen(TransactionFormBase *form, const QString &objectName, QWidget *parent);

    // Adds a section that is always shown.
    void addSection(QWidget *section);
    // Adds a section shown while `condition` holds; the conditions are read
    // again whenever one of the title bar's switches changes.
    ConditionalSection *addConditional(std::function<bool()> condition, std::function<QWidget *()> build);
    // Adds the sections every transaction screen ends with: the additional
    // details (seal and loaded pictures), the packaging issues and the empty
    // inbound, each shown while its condition on the form holds.
    void addSharedSections();
    // Puts the save button under the sections.
    void finish();

private:
    void updateSections();

    TransactionFormBase *m_baseForm;
    TransloadAppBar *m_appBar = nullptr;
    QVBoxLayout *m_column = nullptr;
    AnimatedButton *m_save = nullptr;
    QList<ConditionalSection *> m_conditional;
    std::vector<QPropertyNotifier> m_watch;
};

} // namespace yard
