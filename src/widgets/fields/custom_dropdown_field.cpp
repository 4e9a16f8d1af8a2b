#include "widgets/fields/custom_dropdown_field.h"

#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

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
        option->font = theme::font(theme::TextStyle::body);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 36));
    }
};

// The closed box: the chosen record's text on one line, cut with an ellipsis,
// or the caller's own display of it laid over the text area.
class DropdownBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Told true when the menu opens, false when it closes.
    std::function<void(bool)> onMenu;

    void showPopup() override
    {
        QComboBox::showPopup();
        // The menu's window, made by the first showPopup(); it closes by a
        // choice, a key or a tap outside it, each of which hides it.
        QWidget *menu = view()->window();
        if (menu != window() && !m_watchingMenu) {
            menu->installEventFilter(this);
            m_watchingMenu = true;
        }
        if (menu->isVisible() && onMenu)
            onMenu(true);
    }

    QWidget *selectedWidget() const { return m_selected; }
    void setSelectedWidget(QWidget *widget)
    {
        if (m_selected && m_selected != widget)
            m_selected->deleteLater();
        m_selected = widget;
        if (widget) {
            widget->setParent(this);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            placeSelected();
            widget->show();
        }
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_watchingMenu && event->type() == QEvent::Hide && watched == view()->window() && onMenu)
            onMenu(false);
        return QComboBox::eventFilter(watched, event);
    }

    // The wheel scrolls the form the box stands in; it never changes the
    // choice under the pointer (the open list still scrolls with it).
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The box itself; the text and a grey arrow are drawn below.
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);

        const QRect field = textArea();
        painter.setFont(theme::iconFont(24));
        painter.setPen(theme::textSecondary);
        painter.drawText(QRect(field.right() + 1, 0, width() - field.right() - 1, height()), Qt::AlignCenter,
                         QStringLiteral("arrow_drop_down"));
        if (m_selected && currentIndex() >= 0)
            return;
        const bool hint = currentIndex() < 0;
        const QString text = hint ? placeholderText() : currentText();
        painter.setFont(font());
        painter.setPen(hint ? theme::textHint : QColor(Qt::black));
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, field.width()));
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QComboBox::resizeEvent(event);
        placeSelected();
    }

private:
    // Where the chosen record shows: inside the padding, left of the arrow.
    QRect textArea() const
    {
        return rect().adjusted(kSidePadding, 0, -kArrowWidth, 0);
    }

    void placeSelected()
    {
        if (!m_selected)
            return;
        const QRect area = textArea();
        // Left-aligned and centred vertically in the text area.
        const QSize hint = m_selected->sizeHint().boundedTo(area.size());
        m_selected->setGeometry(QRect(QPoint(area.left(), area.top() + (area.height() - hint.height()) / 2),
                                      QSize(area.width(), hint.height())));
    }

    static constexpr int kSidePadding = 15;
    static constexpr int kArrowWidth = 40;
    QPointer<QWidget> m_selected;
    bool m_watchingMenu = false;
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
    m_label->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(m_label, QColor(Qt::black));
    column->addWidget(m_label);

    auto *box = new DropdownBox(this);
    box->onMenu = [this](bool open) {
        if (open == m_menuOpen)
            return;
        m_menuOpen = open;
        if (!open)
            Q_EMIT menuClosed();
    };
    m_combo = box;
    m_combo->setObjectName(QStringLiteral("dropdownBox"));
    // The list first: a change of font makes the box build its popup, with
    // a list of its own that the one set here would then replace.
    auto *view = new QListView;
    view->setObjectName(QStringLiteral("dropdownMenu"));
    view->setTextElideMode(Qt::ElideRight);
    m_combo->setView(view);
    m_combo->setItemDelegate(new ElidingDelegate(m_combo));
    m_combo->setFont(theme::font(theme::TextStyle::body));
    m_combo->setPlaceholderText(hint);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setMaxVisibleItems(8);
    column->addWidget(m_combo);

    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            entryChosen(index);
    });
}

DropdownField::~DropdownField()
{
    // The box closes its menu as it goes; this field is told nothing then.
    static_cast<DropdownBox *>(m_combo)->onMenu = nullptr;
}

void DropdownField::setEntries(const QStringList &texts, int chosen)
{
    m_filling = true;
    m_combo->clear();
    m_combo->addItems(texts);
    m_combo->setCurrentIndex(chosen);
    m_filling = false;
}

QWidget *DropdownField::selectedWidget() const
{
    return static_cast<DropdownBox *>(m_combo)->selectedWidget();
}

void DropdownField::setSelectedWidget(QWidget *widget)
{
    static_cast<DropdownBox *>(m_combo)->setSelectedWidget(widget);
}

void DropdownField::setEntryWidget(int index, QWidget *widget)
{
    auto *view = m_combo->view();
    const QModelIndex at = m_combo->model()->index(index, 0);
    widget->setAutoFillBackground(true);
    view->setIndexWidget(at, widget);
}

} // namespace yard
