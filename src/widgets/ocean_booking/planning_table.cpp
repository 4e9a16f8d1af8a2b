#include "widgets/ocean_booking/planning_table.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/ocean_booking/planning_theme.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <numeric>

namespace yard {

namespace {

constexpr int kBadgeHeight = 24;
constexpr int kCopyIcon = 14;

// The header row: blue-grey, white bold titles, centred.
class PlanningHeader : public QHeaderView
{
public:
    PlanningHeader(int padding, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_padding(padding)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        // Narrow columns keep their share of the width.
        setMinimumSectionSize(16);
        setHighlightSections(false);
        setSectionsClickable(false);
        setFont(theme::font(13, 600));
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(QFontMetrics(font()).height() + 2 * m_padding);
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, theme::blueGrey);
        painter->setPen(theme::white);
        painter->setFont(font());
        const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                          QFontMetrics(font()).elidedText(title, Qt::ElideRight, rect.width() - 8));
        painter->restore();
    }

private:
    int m_padding;
};

class PlanningCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PlanningCell cell = index.data(PlanningTableModel::CellRole).value<PlanningCell>();
        const QRect rect = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(rect, index.row() % 2 ? theme::gridAlternateRow : theme::white);
        QFont font = theme::font(13, cell.weight);
        switch (cell.kind) {
        case PlanningCell::Kind::Text: {
            painter->setFont(font);
            painter->setPen(cell.color.isValid() ? cell.color : theme::planning::valueInk);
            const QFontMetrics metrics(font);
            painter->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                              metrics.elidedText(cell.text, Qt::ElideRight, rect.width() - 6));
            break;
        }
        case PlanningCell::Kind::Number:
        case PlanningCell::Kind::Badge: {
            font = theme::font(12, 600);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const int room = rect.width() - 8;
            const QString text = metrics.elidedText(cell.text, Qt::ElideRight, std::max(0, room - 16));
            const int width = std::min(room, metrics.horizontalAdvance(text) + 16);
            const QRect badge(rect.center().x() - width / 2, rect.center().y() - kBadgeHeight / 2, width, kBadgeHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(cell.color);
            painter->drawRoundedRect(badge, cell.kind == PlanningCell::Kind::Number ? kBadgeHeight / 2 : 6,
                                     cell.kind == PlanningCell::Kind::Number ? kBadgeHeight / 2 : 6);
            painter->setPen(theme::white);
            painter->drawText(badge, Qt::AlignCenter, text);
            break;
        }
        case PlanningCell::Kind::Link: {
            font = theme::font(13, 700);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const int room = rect.width() - 12 - kCopyIcon - 4;
            const QString text = metrics.elidedText(cell.text, Qt::ElideRight, std::max(0, room));
            const int width = metrics.horizontalAdvance(text) + 4 + kCopyIcon;
            const int left = rect.center().x() - width / 2;
            painter->setPen(cell.color);
            painter->drawText(QRect(left, rect.top(), width - kCopyIcon - 4, rect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, text);
            const QPixmap icon = glyphPixmap(QStringLiteral("content_copy"), cell.color, kCopyIcon,
                                             painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
            painter->drawPixmap(QPoint(left + width - kCopyIcon, rect.center().y() - kCopyIcon / 2), icon);
            break;
        }
        }
        painter->restore();
    }
};

} // namespace

PlanningCell PlanningCell::plain(QString text, int weight, QColor color)
{
    return PlanningCell{std::move(text), Kind::Text, color, weight};
}

PlanningCell PlanningCell::number(int number, QColor color)
{
    return PlanningCell{QString::number(number), Kind::Number, color, 600};
}

PlanningCell PlanningCell::badge(QString text, QColor color)
{
    return PlanningCell{std::move(text), Kind::Badge, color, 600};
}

PlanningCell PlanningCell::link(QString text, QColor color)
{
    return PlanningCell{std::move(text), Kind::Link, color, 700};
}

PlanningTableModel::PlanningTableModel(QStringList headers, QList<int> flexes, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
    , m_flexes(std::move(flexes))
{
}

void PlanningTableModel::setRows(QList<QList<PlanningCell>> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PlanningTableModel::appendRows(QList<QList<PlanningCell>> rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
}

int PlanningTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PlanningTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant PlanningTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_rows[index.row()].size())
        return {};
    const PlanningCell &cell = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::ToolTipRole:
        return cell.kind == PlanningCell::Kind::Text ? QVariant(cell.text) : QVariant();
    case CellRole:
        return QVariant::fromValue(cell);
    default:
        return {};
    }
}

QVariant PlanningTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return {};
}

PlanningTable::PlanningTable(PlanningTableModel *model, int headerPadding, int rowPadding, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_rowHeight(QFontMetrics(theme::font(13)).height() + 2 * rowPadding)
{
    model->setParent(this);
    setHorizontalHeader(new PlanningHeader(headerPadding, this));
    setModel(model);
    setItemDelegate(new PlanningCellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_model->cell(index.row(), index.column()).kind == PlanningCell::Kind::Link)
            Q_EMIT linkTapped(index.row(), index.column());
    });
    const auto refit = [this] {
        fitHeight();
        applyWidths();
    };
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    fitHeight();
}

QPoint PlanningTable::cellCentre(int row, int column) const
{
    return visualRect(m_model->index(row, column)).center();
}

QSize PlanningTable::sizeHint() const
{
    return {400, horizontalHeader()->sizeHint().height() + m_model->rowCount() * m_rowHeight};
}

QSize PlanningTable::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void PlanningTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyWidths();
}

void PlanningTable::applyWidths()
{
    const QList<int> &flexes = m_model->flexes();
    const int total = std::accumulate(flexes.begin(), flexes.end(), 0);
    if (total <= 0)
        return;
    // The view has no frame, scroll bar or row header: its width is its
    // viewport's, also while the viewport has not followed a resize yet.
    const int width = contentsRect().width();
    int used = 0;
    for (int i = 0; i < flexes.size(); ++i) {
        const int w = i + 1 == flexes.size() ? width - used : width * flexes[i] / total;
        horizontalHeader()->resizeSection(i, w);
        used += w;
    }
}

void PlanningTable::fitHeight()
{
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

} // namespace yard
