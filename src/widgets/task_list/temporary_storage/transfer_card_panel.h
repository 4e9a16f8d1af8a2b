#pragma once

#include "widgets/task_list/temporary_storage/transfer_card_delegate.h"

#include <QAbstractListModel>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace yard {

class BasicSearchField;
class CardGridView;

// The rows of a load-out list as cards: the content of card i is read from
// the list when the card is painted. While the list loads the model holds
// one placeholder row; an empty list holds no row.
class TransferCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using Content = std::function<TransferCardContent(int)>;

    explicit TransferCardModel(QObject *parent = nullptr);

    // Shows `rows` rows whose content `content` gives, or the placeholder
    // while `loading`.
    void show(bool loading, int rows, Content content);
    // The contents changed in place (the selection): every card is painted anew.
    void contentChanged();

    bool isLoading() const { return m_loading; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool m_loading = false;
    int m_rows = 0;
    Content m_content;
};

// A load-out panel: a bold title row (with room for buttons and a search
// field) over a grid of cards in as many columns of at least 310 as fit,
// sharing each line's whole width. While its list loads the grid shows one
// shimmer box; an empty (or failed) list shows a grey line of text instead.
class TransferCardPanel : public QWidget
{
    Q_OBJECT
public:
    CardGridView *view() const { return m_view; }
    BasicSearchField *searchField() const { return m_search; }
    // The line shown instead of the cards when there are none.
    QLabel *emptyLabel() const { return m_empty; }

protected:
    struct Texts
    {
        QString objectName; // the panel's
        QString title;
        QString titleName;
        QString gridName;
        QString emptyText;
        QString emptyName;
    };

    // Builds the title row; `headerSpacing` below zero keeps the default.
    TransferCardPanel(Texts texts, int headerSpacing, TransferCardDelegate::Kind kind, QWidget *parent);

    // The title row, for what the panel adds after the title.
    QHBoxLayout *header() const { return m_header; }
    // Adds the search field (150 wide, "Search...", no button) starting at
    // `text` to the title row.
    void addSearchField(const QString &text, std::function<void(const QString &)> onChanged,
                        const QString &objectName);
    // Adds the grid under the title row; call once the title row is
    // complete. A tap on card i runs `onTap(i)`.
    void addCardGrid(std::function<void(int)> onTap);
    // Shows the placeholder while `loading`, the empty text when `rows` is
    // 0, else `rows` cards with the content `content` gives.
    void showCards(bool loading, int rows, TransferCardModel::Content content);
    // The selection changed: the cards show it.
    void selectionChanged();

private:
    Texts m_texts;
    TransferCardDelegate::Kind m_kind;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_header = nullptr;
    BasicSearchField *m_search = nullptr;
    CardGridView *m_view = nullptr;
    TransferCardModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace yard
