#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace yard {

// The untyped part of the card list: one placeholder card while loading, one
// tappable card per record, or a message card when there is none.
class ContentListViewBase : public QWidget
{
public:
    explicit ContentListViewBase(QWidget *parent = nullptr);

    void setEmptyMessage(const QString &message);
    bool isLoading() const { return m_loading; }

protected:
    // Rebuilds the list: `count` cards, each built by `buildCard(i)` and tapped
    // through `tap(i)`; no records shows the message card.
    void rebuild(bool loading, int count, const std::function<QWidget *(int)> &buildCard,
                 const std::function<void(int)> &tap);

private:
    QVBoxLayout *m_layout;
    QString m_emptyMessage;
    bool m_loading = false;
};

// A card list of records of type T (`NetworkContentListView` of the screens):
// while `isLoading` is true a loading placeholder, even when records are held;
// else one card per record holding `itemBuilder(record)`, a tap calling
// `onTap(record)`; an absent or empty list shows `emptyMessage`.
template <typename T>
class NetworkContentListView : public ContentListViewBase
{
public:
    using ContentListViewBase::ContentListViewBase;

    std::function<QWidget *(const T &)> itemBuilder;
    std::function<void(const T &)> onTap;

    void setLoading(bool loading)
    {
        m_isLoading = loading;
        refresh();
    }
    void setItems(std::optional<std::vector<T>> items)
    {
        m_items = std::move(items);
        refresh();
    }
    const std::optional<std::vector<T>> &items() const { return m_items; }

private:
    void refresh()
    {
        const int count = m_items ? int(m_items->size()) : 0;
        rebuild(
            m_isLoading, count,
            [this](int i) { return itemBuilder ? itemBuilder((*m_items)[std::size_t(i)]) : new QWidget; },
            [this](int i) {
                if (onTap && m_items && i < int(m_items->size()))
                    onTap((*m_items)[std::size_t(i)]);
            });
    }

    bool m_isLoading = false;
    std::optional<std::vector<T>> m_items;
};

} // namespace yard
