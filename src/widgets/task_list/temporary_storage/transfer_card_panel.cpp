#include "widgets/task_list/temporary_storage/transfer_card_panel.h"

#include "controller/text_controller.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

// --- TransferCardModel -------------------------------------------------------

TransferCardModel::TransferCardModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TransferCardModel::show(bool loading, int rows, Content content)
{
    beginResetModel();
    m_loading = loading;
    m_rows = loading || !content ? 0 : qMax(0, rows);
    m_content = std::move(content);
    endResetModel();
}

void TransferCardModel::contentChanged()
{
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0), index(m_rows - 1), {card_roles::Content});
}

int TransferCardModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_loading ? 1 : m_rows;
}

QVariant TransferCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == card_roles::Placeholder)
        return m_loading;
    if (m_loading)
        return {};
    if (role == card_roles::Content)
        return QVariant::fromValue(m_content(index.row()));
    if (role == Qt::DisplayRole)
        return m_content(index.row()).first.value;
    return {};
}

// --- TransferCardPanel -------------------------------------------------------

TransferCardPanel::TransferCardPanel(Texts texts, int headerSpacing, TransferCardDelegate::Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
    , m_kind(kind)
{
    setObjectName(m_texts.objectName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_header = new QHBoxLayout;
    if (headerSpacing >= 0)
        m_header->setSpacing(headerSpacing);
    auto *title = new QLabel(m_texts.title, this);
    title->setObjectName(m_texts.titleName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(18, 700));
    theme::setTextColor(title, theme::navy);
    m_header->addWidget(title);
    m_header->addStretch(1);
}

void TransferCardPanel::addSearchField(const QString &text, std::function<void(const QString &)> onChanged,
                                       const QString &objectName)
{
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.controller = new TextController(text, this);
    options.width = 150;
    options.showSearchButton = false;
    options.onChanged = std::move(onChanged);
    m_search = new BasicSearchField(options, this);
    m_search->setObjectName(objectName);
    m_header->addWidget(m_search);
}

void TransferCardPanel::addCardGrid(std::function<void(int)> onTap)
{
    m_column->addLayout(m_header);
    m_view = new CardGridView(this);
    m_view->setObjectName(m_texts.gridName);
    // The cards share each line's whole width, none narrower than its minimum.
    m_view->setMinimumCardWidth(kTransferCardMinimumWidth, 10);
    m_view->setCardDelegate(new TransferCardDelegate(m_kind, m_view));
    m_model = new TransferCardModel(this);
    m_view->setModel(m_model);
    connect(m_view, &CardGridView::tapped, this, [onTap = std::move(onTap)](const QModelIndex &index, const QString &) {
        if (onTap && !index.data(card_roles::Placeholder).toBool())
            onTap(index.row());
    });
    m_column->addWidget(m_view);

    m_empty = new QLabel(m_texts.emptyText, this);
    m_empty->setObjectName(m_texts.emptyName);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(theme::font(14));
    theme::setTextColor(m_empty, theme::textSecondary);
    m_empty->hide();
    m_column->addWidget(m_empty);
}

void TransferCardPanel::showCards(bool loading, int rows, TransferCardModel::Content content)
{
    const bool empty = !loading && rows <= 0;
    m_model->show(loading, empty ? 0 : rows, std::move(content));
    m_view->setVisible(!empty);
    m_empty->setVisible(empty);
}

void TransferCardPanel::selectionChanged()
{
    m_model->contentChanged();
}

} // namespace yard
