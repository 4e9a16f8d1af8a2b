#pragma once

#include "widgets/task_list/temporary_storage/transfer_card_delegate.h"

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace yard {

class BasicSearchField;
class CardGridView;
class ListPanel;
class LoadCardModel;
class LoadState;

// A load-out panel: a bold title row (with room for buttons and a search
// field) over a grid of cards in as many columns of at least 310 as fit,
// sharing each line's whole width, in a ListPanel of the list's load. While
// its list loads the grid shows one shimmer box; an empty (or failed) list
// shows a grey line of text instead.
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
    // Adds the grid of the records of `load` under the title row: `rows`
    // of them, card i with the content `content` gives. Call once the title
    // row is complete. A tap on card i runs `onTap(i)`.
    void addCardGrid(LoadState *load, std::function<int()> rows, std::function<TransferCardContent(int)> content,
                     std::function<void(int)> onTap);
    // The selection changed: the cards show it.
    void selectionChanged();

private:
    Texts m_texts;
    TransferCardDelegate::Kind m_kind;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_header = nullptr;
    BasicSearchField *m_search = nullptr;
    ListPanel *m_panel = nullptr;
    CardGridView *m_view = nullptr;
    LoadCardModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace yard
