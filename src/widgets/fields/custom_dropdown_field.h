#pragma once

#include <QComboBox>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace yard {

// The record-independent part of the drop-down: a floating label over a white,
// outlined box with a grey arrow, a hint while nothing is chosen and a menu
// at most 300 high. CustomDropdownField<T> adds the records.
class DropdownField : public QWidget
{
    Q_OBJECT
public:
    DropdownField(const QString &label, const QString &hint, QWidget *parent = nullptr);
    ~DropdownField() override;

    QComboBox *comboBox() const { return m_combo; }
    // The chosen entry, or -1 while the hint shows.
    int currentIndex() const { return m_combo->currentIndex(); }
    // What the closed box shows in place of the chosen record's text, or
    // null when it shows the text.
    QWidget *selectedWidget() const;
    // Whether the menu is open (from the press that opens it until it
    // closes, whether an entry was chosen or not).
    bool isMenuOpen() const { return m_menuOpen; }

Q_SIGNALS:
    void menuClosed();

protected:
    // Fills the menu; `chosen` is -1 for none. Does not report a change.
    void setEntries(const QStringList &texts, int chosen);
    void setEntryWidget(int index, QWidget *widget);
    // Shown in the closed box instead of the chosen record's text; null for
    // the text. The box takes ownership.
    void setSelectedWidget(QWidget *widget);
    virtual void entryChosen(int index) = 0;

private:
    QLabel *m_label = nullptr;
    QComboBox *m_combo = nullptr;
    bool m_filling = false;
    bool m_menuOpen = false;
};

// A plain drop-down over a list of records, with a hint while none is chosen.
template <typename T>
class CustomDropdownField : public DropdownField
{
public:
    struct Options
    {
        QString label;
        QList<T> items;
        std::function<QString(const T &)> itemLabel;
        // One menu entry; null for the record's text, cut with an ellipsis.
        std::function<QWidget *(const T &)> itemBuilder;
        // The closed box's display of the chosen record; null for its text on
        // one line, cut with an ellipsis.
        std::function<QWidget *(const T &)> selectedItemBuilder;
        std::function<void(const std::optional<T> &)> onChanged;
        std::optional<T> value;
        QString hint;
        // Which record of `items` is `value`; by default equal records.
        std::function<bool(const T &, const T &)> sameItem;
    };

    explicit CustomDropdownField(Options options, QWidget *parent = nullptr)
        : DropdownField(options.label, options.hint, parent)
        , m_options(std::move(options))
    {
        refill();
    }

    void setItems(QList<T> items, std::optional<T> value)
    {
        m_options.items = std::move(items);
        m_options.value = std::move(value);
        refill();
    }
    void setValue(std::optional<T> value)
    {
        m_options.value = std::move(value);
        refill();
    }
    const std::optional<T> &value() const { return m_options.value; }

protected:
    void entryChosen(int index) override
    {
        if (index < 0 || index >= m_options.items.size())
            return;
        m_options.value = m_options.items.at(index);
        showSelected(index);
        if (m_options.onChanged) {
            const std::optional<T> chosen = m_options.value;
            m_options.onChanged(chosen);
        }
    }

private:
    bool same(const T &a, const T &b) const
    {
        if (m_options.sameItem)
            return m_options.sameItem(a, b);
        if constexpr (requires { a == b; })
            return a == b;
        else
            return false;
    }

    void refill()
    {
        QStringList texts;
        int chosen = -1;
        for (qsizetype i = 0; i < m_options.items.size(); ++i) {
            const T &item = m_options.items.at(i);
            texts.append(m_options.itemLabel ? m_options.itemLabel(item) : QString());
            if (chosen < 0 && m_options.value && same(*m_options.value, item))
                chosen = int(i);
        }
        setEntries(texts, chosen);
        showSelected(chosen);
        if (m_options.itemBuilder) {
            for (qsizetype i = 0; i < m_options.items.size(); ++i) {
                if (QWidget *entry = m_options.itemBuilder(m_options.items.at(i)))
                    setEntryWidget(int(i), entry);
            }
        }
    }

    void showSelected(int index)
    {
        QWidget *shown = nullptr;
        if (index >= 0 && index < m_options.items.size() && m_options.selectedItemBuilder)
            shown = m_options.selectedItemBuilder(m_options.items.at(index));
        setSelectedWidget(shown);
    }

    Options m_options;
};

} // namespace yard
