#include "widgets/task_list/task_card_grid.h"

#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace yard {

namespace {
constexpr int kSideMargin = 6;
constexpr int kTopMargin = 8;
constexpr int kGap = 8;
constexpr int kShadow = 3; // room around a card's box for its shadow
} // namespace

QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what)
{
    try {
        co_await std::move(load);
    } catch (const std::exception &error) {
        qWarning().noquote() << what << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

int taskCardWidth(int available)
{
    if (available < 400)
        return available - 12;
    if (available < 600)
        return available / 2 - 12;
    return available / 3 - 12;
}

// --- CardFlowLayout ----------------------------------------------------------

CardFlowLayout::CardFlowLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

CardFlowLayout::~CardFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CardFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int CardFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *CardFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *CardFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize CardFlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize CardFlowLayout::minimumSize() const
{
    return QSize(0, 2 * kTopMargin);
}

int CardFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CardFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const int available = rect.width();
    const int columns = available < 400 ? 1 : (available < 600 ? 2 : 3);
    const int width = qMax(1, taskCardWidth(available));
    int y = rect.y() + kTopMargin;
    for (int first = 0; first < m_items.size(); first += columns) {
        int rowHeight = 0;
        for (int c = 0; c < columns && first + c < m_items.size(); ++c) {
            QLayoutItem *item = m_items.at(first + c);
            const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            rowHeight = qMax(rowHeight, height);
            if (apply) {
                const int x = rect.x() + kSideMargin + c * (width + kGap);
                item->setGeometry(QRect(x, y, width, height));
            }
        }
        y += rowHeight + kGap;
    }
    if (!m_items.isEmpty())
        y -= kGap;
    return y + kTopMargin - rect.y();
}

// --- TaskCard ----------------------------------------------------------------

TaskCard::TaskCard(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taskCard"));
    setContentsMargins(12 + kShadow, 12 + kShadow, 12 + kShadow, 12 + kShadow);
    setOnTap(std::move(onTap));
}

void TaskCard::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TaskCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    painter.setPen(Qt::NoPen);
    // A soft shadow: a few widening rings of the shadow colour.
    for (int ring = kShadow; ring >= 1; --ring) {
        QColor shade = theme::softShadow;
        shade.setAlpha(theme::softShadow.alpha() / (ring + 1));
        painter.setBrush(shade);
        painter.drawRoundedRect(box.adjusted(-ring, -ring + 1, ring, ring + 1), 10 + ring, 10 + ring);
    }
    painter.setBrush(m_pressed ? theme::fieldHover : theme::white);
    painter.drawRoundedRect(box, 10, 10);
}

void TaskCard::mousePressEvent(QMouseEvent *event)
{
    if (!m_onTap || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
    event->accept();
}

void TaskCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()) && m_onTap) {
        const auto onTap = m_onTap; // the tap may rebuild the grid and delete this card
        onTap();
    }
}

// --- TaskGridPage ------------------------------------------------------------

TaskGridPage::TaskGridPage(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_list = new RefreshableList(this);
    m_list->setObjectName(QStringLiteral("taskCardList"));
    m_list->setOnRefresh([this] { return _onRefresh(); });
    m_list->setOnLoadMore([this] { return _onLoading(); });
    m_stack->addWidget(m_list);

    // A search that found nothing: only the animation, nothing to pull.
    m_searchedEmpty = new QWidget(this);
    m_searchedEmpty->setObjectName(QStringLiteral("searchedEmpty"));
    auto *column = new QVBoxLayout(m_searchedEmpty);
    column->addStretch(1);
    column->addWidget(noDataAnimation(), 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_searchedEmpty);

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &TaskGridPage::redraw);
}

void TaskGridPage::bindList(PagedListCore *list, std::function<QWidget *(int)> buildCard, bool centreSearchedEmpty)
{
    m_source = list;
    m_buildCard = std::move(buildCard);
    connect(list, &LoadState::changed, this, [this] {
        ++m_rowsVersion;
        scheduleRedraw();
    });
    connect(list, &PagedListCore::rowsAppended, this, &TaskGridPage::scheduleRedraw);
    connect(list, &LoadState::busyChanged, this, &TaskGridPage::scheduleRedraw);
    connect(list, &PagedListCore::searchedChanged, this, &TaskGridPage::scheduleRedraw);
    connect(list, &LoadState::failed, this, &TaskGridPage::scheduleRedraw);
    if (centreSearchedEmpty) {
        // The temporary-storage page centres the animation on the page; the
        // others show it at the top.
    } else if (auto *column = qobject_cast<QVBoxLayout *>(m_searchedEmpty->layout())) {
        if (QLayoutItem *item = column->takeAt(0))
            delete item;
        column->insertSpacing(0, 24);
    }
    redraw();
}

void TaskGridPage::scheduleRedraw()
{
    m_redraw.start();
}

QList<QWidget *> TaskGridPage::cards() const
{
    QList<QWidget *> result;
    if (!m_grid || !m_gridLayout)
        return result;
    for (int i = 0; i < m_gridLayout->count(); ++i) {
        if (QWidget *card = m_gridLayout->itemAt(i)->widget())
            result.append(card);
    }
    return result;
}

void TaskGridPage::showCards(QList<QWidget *> cards, bool append)
{
    if (!append || !m_grid) {
        auto *grid = new QWidget;
        grid->setObjectName(QStringLiteral("taskCardGrid"));
        m_gridLayout = new CardFlowLayout(grid);
        m_grid = grid;
        for (QWidget *card : cards)
            m_gridLayout->addWidget(card);
        m_list->setItems({grid});
        return;
    }
    for (QWidget *card : cards)
        m_gridLayout->addWidget(card);
}

QWidget *TaskGridPage::emptyBox(QWidget *content)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("emptyBox"));
    const QWidget *top = window();
    const int screenHeight = top && top->height() > 0 ? top->height() : 800;
    box->setFixedHeight(qMax(200, screenHeight * 6 / 10));
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

void TaskGridPage::redraw()
{
    m_redraw.stop();
    if (!m_source)
        return;
    const int rows = m_source->rowCount();
    if (m_source->isSearched() && rows == 0) {
        m_stack->setCurrentWidget(m_searchedEmpty);
        if (m_state != QLatin1String("searchedEmpty")) {
            m_list->setItems({});
            m_grid = nullptr;
        }
        m_state = QStringLiteral("searchedEmpty");
        m_builtVersion = 0;
        m_builtRows = 0;
        return;
    }
    m_stack->setCurrentWidget(m_list);
    m_list->setHasMore(!m_source->atEnd());
    // The footer belongs under cards; the empty and failed views stand alone.
    m_list->footer()->setVisible(rows > 0);

    // A first-page load empties the list before it asks; a next-page load
    // keeps the rows, so the cards already loaded stay on the page.
    if (m_source->isBusy() && rows == 0) {
        if (m_state != QLatin1String("placeholders")) {
            QList<QWidget *> placeholders;
            for (int i = 0; i < kPlaceholderCards; ++i)
                placeholders.append(shimmerCard(-1, 150));
            showCards(placeholders, false);
        }
        m_state = QStringLiteral("placeholders");
        m_builtVersion = 0;
        m_builtRows = 0;
        return;
    }

    if (rows > 0) {
        const bool append =
            m_state == QLatin1String("cards") && m_rowsVersion == m_builtVersion && rows >= m_builtRows;
        const int from = append ? m_builtRows : 0;
        QList<QWidget *> built;
        built.reserve(rows - from);
        for (int i = from; i < rows; ++i)
            built.append(m_buildCard(i));
        if (!append || from < rows)
            showCards(built, append);
        m_state = QStringLiteral("cards");
        m_builtVersion = m_rowsVersion;
        m_builtRows = rows;
        return;
    }

    const QString failure = m_source->failure();
    const QString state = failure.isEmpty() ? QStringLiteral("empty") : QStringLiteral("failed");
    if (state != m_state) {
        QWidget *content = nullptr;
        if (failure.isEmpty()) {
            content = noDataAnimation();
        } else {
            auto *message = new QLabel(failure + QStringLiteral("\nPull down to try again."));
            message->setObjectName(QStringLiteral("taskListFailure"));
            message->setTextFormat(Qt::PlainText);
            message->setAlignment(Qt::AlignCenter);
            message->setWordWrap(true);
            message->setFont(theme::font(15, 500));
            theme::setTextColor(message, theme::textSecondary);
            content = message;
        }
        m_list->setItems({emptyBox(content)});
        m_grid = nullptr;
    } else if (auto *message = m_list->findChild<QLabel *>(QStringLiteral("taskListFailure"))) {
        message->setText(failure + QStringLiteral("\nPull down to try again."));
    }
    m_state = state;
    m_builtVersion = 0;
    m_builtRows = 0;
}

QCoro::Task<void> TaskGridPage::_onRefresh()
{
    QPointer<TaskGridPage> self(this);
    // A failure has been shown to the operator already; the indicator ends
    // in every outcome and the page shows the failure.
    if (!m_source)
        co_return;
    auto load = awaitQuietly(m_source->loadFirst(), QStringLiteral("Task list refresh"));
    co_await std::move(load);
    if (!self || !m_source)
        co_return;
    // Paging may start again, also after the list had reached its end.
    m_list->setHasMore(!m_source->atEnd());
    redraw();
}

QCoro::Task<void> TaskGridPage::_onLoading()
{
    QPointer<TaskGridPage> self(this);
    if (!m_source)
        co_return;
    auto load = awaitQuietly(m_source->loadMore(), QStringLiteral("Task list next page"));
    co_await std::move(load);
    if (!self || !m_source)
        co_return;
    m_list->setHasMore(!m_source->atEnd());
    redraw();
}

} // namespace yard
