#pragma once

#include "controller/paged_list.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>

class QStackedLayout;
class QLabel;

namespace yard {

class RefreshableList;

// Awaits a list load whose failure the operator has already been shown
// (by the service or the controller), and only logs that failure.
QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what);

// The width of a card from the width available to the grid: one column
// below 400, two below 600, three from 600.
int taskCardWidth(int available);

// Lays cards out left to right at the width taskCardWidth gives, wrapping,
// 8 apart in both directions, inside a margin of 6 at the sides and 8 above
// and below. Each row of cards is as high as its highest card.
class CardFlowLayout : public QLayout
{
public:
    explicit CardFlowLayout(QWidget *parent = nullptr);
    ~CardFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
};

// A task card's white box: corners of radius 10, a soft shadow, an inner
// margin of 12. A tap (press and release inside) calls `onTap`.
class TaskCard : public QWidget
{
    Q_OBJECT
public:
    explicit TaskCard(std::function<void()> onTap = {}, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

// One tab page of task cards over one paged list: a pull-to-refresh grid of
// cards that pages at its end. The page keeps no rows of its own; it reads
// the list, builds a card per row, and redraws when the list changes.
class TaskGridPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderCards = 21;

    explicit TaskGridPage(QWidget *parent = nullptr);

    RefreshableList *list() const { return m_list; }
    // The cards shown now (placeholders while the first page loads).
    QList<QWidget *> cards() const;
    // "cards", "placeholders", "empty", "searchedEmpty" or "failed".
    QString state() const { return m_state; }

    // Redraws now (the pages redraw on their own after a change).
    void redraw();

protected:
    // Shows the rows of `list`, a card per row from `buildCard` that runs
    // `openRow` for its row when tapped.
    template <typename Model, typename Row>
    void showList(PagedList<Model> &list, QWidget *(*buildCard)(const Row &, std::function<void()>),
                  void (*openRow)(const Row &), bool centreSearchedEmpty = false)
    {
        PagedList<Model> *rows = &list;
        bindList(&list, [rows, buildCard, openRow](int i) {
            const Row row = rows->rows()[std::size_t(i)];
            return buildCard(row, [row, openRow] { openRow(row); });
        }, centreSearchedEmpty);
    }

private:
    // Follows `list`; `buildCard` gives the card of row i (tappable).
    void bindList(PagedListCore *list, std::function<QWidget *(int)> buildCard, bool centreSearchedEmpty);
    void scheduleRedraw();
    QCoro::Task<void> _onRefresh();
    QCoro::Task<void> _onLoading();
    void showCards(QList<QWidget *> cards, bool append);
    QWidget *emptyBox(QWidget *content);

    QPointer<PagedListCore> m_source;
    std::function<QWidget *(int)> m_buildCard;
    QStackedLayout *m_stack = nullptr;
    RefreshableList *m_list = nullptr;
    QWidget *m_searchedEmpty = nullptr;
    QPointer<QWidget> m_grid;
    CardFlowLayout *m_gridLayout = nullptr;
    // Counts replacements of the list's rows: cards are appended only to
    // the rows they were built from.
    quint64 m_rowsVersion = 0;
    quint64 m_builtVersion = 0;
    int m_builtRows = 0;
    QString m_state;
    QTimer m_redraw;
};

} // namespace yard
