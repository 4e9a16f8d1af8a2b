#pragma once

#include <QLayout>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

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

// One tab page of task cards over one list of TaskListController: a
// pull-to-refresh grid of cards that pages at its end. The page keeps no
// rows of its own; the subclass tells it what the controller holds and
// builds the cards, and calls scheduleRedraw() when an observed value
// changes.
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
    struct Source
    {
        std::function<int()> rowCount;
        std::function<const void *()> modelIdentity; // changes when the list's model is replaced
        std::function<bool()> busy;
        std::function<bool()> searched;
        std::function<bool()> noMore;
        std::function<QString()> failure;
        std::function<QWidget *(int)> buildCard;      // a card for row i, tappable
        std::function<QCoro::Task<void>()> firstPage; // the controller's first-page load
        std::function<QCoro::Task<void>()> nextPage;  // the controller's next-page load
        bool centreSearchedEmpty = false;
    };
    void setSource(Source source);
    void scheduleRedraw();

    // Where one list lives in its controller `C`: the rows (a model with a
    // `data` vector), the state the page shows and the two loads. The page
    // looks the controller up (C::to()) each time it reads them.
    template <typename C, typename Model>
    struct ListMembers
    {
        QProperty<std::shared_ptr<Model>> C::*model;
        QProperty<bool> C::*busy;
        QProperty<bool> C::*searched;
        bool C::*noMore;
        QProperty<QString> C::*failure;
        QCoro::Task<void> (C::*firstPage)();
        QCoro::Task<void> (C::*nextPage)();
    };

    // Shows the rows of `list`, a card per row from `buildCard` that runs
    // `openRow` for its row when tapped, and redraws when the rows, the busy
    // or searched flag or the failure change.
    template <typename C, typename Model, typename Row>
    void showList(const ListMembers<C, Model> &list, QWidget *(*buildCard)(const Row &, std::function<void()>),
                  void (*openRow)(const Row &), bool centreSearchedEmpty = false)
    {
        const auto model = [m = list.model] { return (C::to().*m).value(); };
        Source source;
        source.rowCount = [model] {
            const auto rows = model();
            return rows ? int(rows->data.size()) : 0;
        };
        source.modelIdentity = [model]() -> const void * { return model().get(); };
        source.busy = [m = list.busy] { return (C::to().*m).value(); };
        source.searched = [m = list.searched] { return (C::to().*m).value(); };
        source.noMore = [m = list.noMore] { return C::to().*m; };
        source.failure = [m = list.failure] { return (C::to().*m).value(); };
        source.buildCard = [model, buildCard, openRow](int i) {
            const auto rows = model();
            return buildCard(rows->data[std::size_t(i)], [rows, i, openRow] { openRow(rows->data[std::size_t(i)]); });
        };
        source.firstPage = [m = list.firstPage] { return (C::to().*m)(); };
        source.nextPage = [m = list.nextPage] { return (C::to().*m)(); };
        source.centreSearchedEmpty = centreSearchedEmpty;
        C &controller = C::to();
        m_watchModel = (controller.*list.model).addNotifier([this] { scheduleRedraw(); });
        m_watchBusy = (controller.*list.busy).addNotifier([this] { scheduleRedraw(); });
        m_watchSearched = (controller.*list.searched).addNotifier([this] { scheduleRedraw(); });
        m_watchFailure = (controller.*list.failure).addNotifier([this] { scheduleRedraw(); });
        setSource(std::move(source));
    }

private:
    QCoro::Task<void> _onRefresh();
    QCoro::Task<void> _onLoading();
    void showCards(QList<QWidget *> cards, bool append);
    QWidget *emptyBox(QWidget *content);

    Source m_source;
    QStackedLayout *m_stack = nullptr;
    RefreshableList *m_list = nullptr;
    QWidget *m_searchedEmpty = nullptr;
    QPointer<QWidget> m_grid;
    CardFlowLayout *m_gridLayout = nullptr;
    const void *m_builtModel = nullptr;
    int m_builtRows = 0;
    QString m_state;
    QTimer m_redraw;
    std::optional<QPropertyNotifier> m_watchModel, m_watchBusy, m_watchSearched, m_watchFailure;
};

} // namespace yard
