/*
 * Builds a captioned combo box whose menu entries are single elided lines or widgets laid over
 * them. setEntries() fills the box and picks the current entry, setEntryWidget() may then cover
 * single rows, and a user's choice reaches entryChosen() by its index. The m_filling flag
 * separates refilling from choosing.
 */
#include "widgets/common/custom_dropdown_field.h"

#include "config/theme.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace yard {

namespace {

// Menu entries and the closed box show the record's text on one line, cut
// with an ellipsis.
class ElidingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideRight;
        // Set after the base call, which would otherwise put the model's or the view's font back.
        option->font = theme::font(14);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Raises the height to at least 36 px and leaves a taller row and the width as they are.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 36));
    }
};

} // namespace

DropdownField::DropdownField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropdownField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("dropdownLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme::font(13, 500));
    m_label->setStyleSheet(QStringLiteral("color: #000000;"));
    column->addWidget(m_label);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("dropdownBox"));
    m_combo->setFont(theme::font(14));
    m_combo->setPlaceholderText(hint);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setMaxVisibleItems(8);
    auto *view = new QListView(m_combo);
    view->setObjectName(QStringLiteral("dropdownMenu"));
    view->setTextElideMode(Qt::ElideRight);
    m_combo->setView(view);
    // The delegate is installed on the popup's current view, so this comes after setView(); set
    // earlier, it would stay with the replaced view.
    m_combo->setItemDelegate(new ElidingDelegate(m_combo));
    m_combo->setStyleSheet(
        QStringLiteral("QComboBox#dropdownBox { background: #FFFFFF; border: 1.2px solid %1; border-radius: 12px;"
                       " padding: 10px 14px; color: #000000; font-size: 14px; min-height: 20px; }"
                       "QComboBox#dropdownBox:focus { border-color: %3; }"
                       "QComboBox#dropdownBox[placeholder=\"true\"] { color: %2; }"
                       "QComboBox#dropdownBox QAbstractItemView { background: #FFFFFF; max-height: 300px; }")
            .arg(theme::fieldOutline.name(), theme::textHint.name(), theme::navy.name()));
    column->addWidget(m_combo);

    // activated comes from a user's choice, even of the entry already current, and not from
    // setCurrentIndex(). So choosing the same entry again also calls entryChosen().
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            entryChosen(index);
    });
}

void DropdownField::setEntries(const QStringList &texts, int chosen)
{
    m_filling = true;
    m_combo->clear();
    m_combo->addItems(texts);
    // Set explicitly because clearing and adding may leave another entry current. An index of -1
    // selects nothing, and the box shows the hint.
    m_combo->setCurrentIndex(chosen);
    m_filling = false;
}

void DropdownField::setEntryWidget(int index, QWidget *widget)
{
    auto *view = m_combo->view();
    const QModelIndex at = m_combo->model()->index(index, 0);
    // The delegate still paints the entry's text under the widget; without a filled background
    // both would show.
    widget->setAutoFillBackground(true);
    // The view takes the widget over and drops it with its row, so widgets have to be set again
    // after setEntries() has refilled the box.
    view->setIndexWidget(at, widget);
}

} // namespace yard
