#pragma once

#include "controller/text_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace yard {

// The record-independent part of the type-ahead field: the visible box, the
// suggestion list under it, keeping the caller's text controller in step, and
// settling the field in restricted mode. SingleTypeAheadField<T> below adds
// the records.
class TypeAheadField : public QWidget
{
    Q_OBJECT
public:
    // With an empty query the list shows this many records at most; a typed
    // query searches them all.
    static constexpr int kUnfilteredLimit = 500;

    TypeAheadField(const QString &label, TextController *controller, QWidget *parent = nullptr);
    ~TypeAheadField() override;

    // Another controller: the field follows it from now on.
    void setController(TextController *controller);
    TextController *controller() const { return m_controller; }

    // Show-all: the box cannot be typed in and the list holds every record.
    void setShowAll(bool showAll);
    bool showAll() const { return m_showAll; }
    // Restricted: typing only filters; only a chosen record's text reaches
    // the controller, and a half-typed text is taken back on leaving.
    void setRestrictToItems(bool restrict);
    bool restrictToItems() const { return m_restrict; }
    void setOnCleared(std::function<void()> onCleared) { m_onCleared = std::move(onCleared); }

    QLineEdit *box() const { return m_box; }
    QListWidget *suggestionList() const { return m_list; }
    bool isSuggestionListOpen() const;
    QString internalText() const { return m_internalText; }

    // The indices of the records the list shows for `query`, in order.
    QList<int> suggestions(const QString &query) const;
    // The rows of the open list, as indices of records (empty when closed).
    QList<int> shownSuggestions() const { return m_shown; }

    void openSuggestions();
    void closeSuggestions();
    // Chooses record `index`, as a tap on its row does.
    void choose(int index);

protected:
    virtual int itemCount() const = 0;
    virtual QString itemLabelAt(int index) const = 0;
    // The text typing is matched against; empty when the label serves.
    virtual QString searchTextAt(int index) const;
    // One row of the list; null for the record's label.
    virtual QWidget *buildRow(int index);
    virtual void itemChosen(int index) = 0;
    // The records changed: the open list is worked out again.
    void itemsChanged();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onControllerText(const QString &text);
    void onFocusChanged(QWidget *old, QWidget *now);
    void settleField();
    void fillList();
    void placeList();
    bool focusInList() const;

    QString m_label;
    QPointer<TextController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    QString m_internalText;
    bool m_showAll = false;
    bool m_restrict = false;
    std::function<void()> m_onCleared;
    QLabel *m_labelView = nullptr;
    QLineEdit *m_box = nullptr;
    QFrame *m_popup = nullptr;
    QListWidget *m_list = nullptr;
    QList<int> m_shown;
};

// Picks one record of a list by typing part of its text, or in show-all mode
// like a drop-down over the whole list.
template <typename T>
class SingleTypeAheadField : public TypeAheadField
{
public:
    struct Options
    {
        QString label;
        TextController *controller = nullptr; // the caller's
        QList<T> items;
        std::function<QString(const T &)> itemLabel;
        std::function<QWidget *(const T &)> itemBuilder;   // optional
        std::function<void(const T &)> onSelected;
        bool showAll = false;
        std::function<QString(const T &)> searchText;      // optional
        bool restrictToItems = false;
        std::function<void()> onCleared;                   // optional
    };

    explicit SingleTypeAheadField(Options options, QWidget *parent = nullptr)
        : TypeAheadField(options.label, options.controller, parent)
        , m_options(std::move(options))
    {
        setShowAll(m_options.showAll);
        setRestrictToItems(m_options.restrictToItems);
        setOnCleared(m_options.onCleared);
    }

    void setItems(QList<T> items)
    {
        m_options.items = std::move(items);
        itemsChanged();
    }
    const QList<T> &items() const { return m_options.items; }

protected:
    int itemCount() const override { return int(m_options.items.size()); }
    QString itemLabelAt(int index) const override
    {
        return m_options.itemLabel ? m_options.itemLabel(m_options.items.at(index)) : QString();
    }
    QString searchTextAt(int index) const override
    {
        return m_options.searchText ? m_options.searchText(m_options.items.at(index)) : QString();
    }
    QWidget *buildRow(int index) override
    {
        return m_options.itemBuilder ? m_options.itemBuilder(m_options.items.at(index)) : nullptr;
    }
    void itemChosen(int index) override
    {
        if (!m_options.onSelected)
            return;
        // A copy: the callback may hand the field new records.
        const T item = m_options.items.at(index);
        m_options.onSelected(item);
    }

private:
    Options m_options;
};

} // namespace yard
