/*
 * Runs a text box with a floating list of suggestions. Typing, a tap or the Down key leads to
 * fillList(), which turns the indexes from suggestions() into rows that carry their index as item
 * data; a click or Enter hands that index to choose(). The text lives in the box, in
 * m_internalText and in the caller's controller, and in restricted mode the controller is left out
 * while the operator types, so it still holds the last choice. Focus changes anywhere in the
 * application close the list and let settleField() bring the box back in line with the controller.
 */
#include "widgets/fields/single_type_ahead_field.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace yard {

namespace {

// Draws the suggestions as the list's style does, but gives a row that
// draws itself the whole cell: the style's item padding is for text rows,
// and would squeeze a built row of two lines into one.
class TypeAheadRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The list lays out widgets given to it with setItemWidget() as if they were editors, so their
    // place is decided here.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }
};

constexpr int kListMaxHeight = 300;

} // namespace

TypeAheadField::TypeAheadField(const QString &label, TextController *controller, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("typeAheadField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_labelView = new QLabel(label, this);
    m_labelView->setObjectName(QStringLiteral("typeAheadLabel"));
    m_labelView->setTextFormat(Qt::PlainText);
    m_labelView->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(m_labelView, QColor(Qt::black));
    column->addWidget(m_labelView);

    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("typeAheadBox"));
    m_box->setFont(theme::font(theme::TextStyle::body));
    m_box->setPlaceholderText(label);
    QAction *arrow = m_box->addAction(glyphIcon(QStringLiteral("arrow_drop_down"), theme::textSecondary, 24),
                                      QLineEdit::TrailingPosition);
    connect(arrow, &QAction::triggered, this, [this] {
        m_box->setFocus(Qt::MouseFocusReason);
        openSuggestions();
    });
    m_box->installEventFilter(this);
    column->addWidget(m_box);

    // Typing: the text goes to the field's own copy, outside restricted mode
    // to the caller too, and the list opens.
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_internalText = text;
        // In restricted mode the controller keeps the last chosen text, which settleField() needs
        // in order to restore it.
        if (!m_restrict && m_controller)
            m_controller->setText(text);
        openSuggestions();
    });

    // The popup starts without a parent; placeList() makes it a child of the window, so it can
    // float over the field's neighbours and is not clipped to the field.
    m_popup = new QFrame(nullptr);
    m_popup->setObjectName(QStringLiteral("typeAheadPopup"));
    auto *shadow = new QGraphicsDropShadowEffect(m_popup);
    shadow->setColor(theme::softShadow);
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(12);
    m_popup->setGraphicsEffect(shadow);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 4, 1, 4);
    m_list = new QListWidget(m_popup);
    m_list->setObjectName(QStringLiteral("typeAheadList"));
    m_list->setItemDelegate(new TypeAheadRowDelegate(m_list));
    m_list->setFont(theme::font(theme::TextStyle::body));
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    popupLayout->addWidget(m_list);
    m_popup->hide();
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0)
            choose(index);
    });

    connect(qApp, &QApplication::focusChanged, this, &TypeAheadField::onFocusChanged);
    setController(controller);
    m_box->setText(m_internalText);
}

TypeAheadField::~TypeAheadField()
{
    // Children go after this body, the box among them; a box that holds the
    // focus hands it on as it goes, and the application tells every listener
    // of that: this field must no longer be one by then.
    disconnect(qApp, &QApplication::focusChanged, this, &TypeAheadField::onFocusChanged);
    // The caller's controller stays; only this field's listener goes.
    disconnect(m_controllerConnection);
    // The popup is never a child of this field, so it would not go with the field's other
    // children.
    delete m_popup;
    m_popup = nullptr;
}

void TypeAheadField::setController(TextController *controller)
{
    if (m_controller == controller)
        return;
    // Without this the field would go on following the old controller as well.
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (m_controller) {
        m_controllerConnection
            = connect(m_controller, &TextController::textChanged, this, &TypeAheadField::onControllerText);
        // The new controller's text is taken over at once; a null controller leaves the box as it
        // is.
        onControllerText(m_controller->text());
    }
}

void TypeAheadField::setShowAll(bool showAll)
{
    m_showAll = showAll;
    // With all items listed whatever the text, typing would filter nothing, so the box only opens
    // the list.
    m_box->setReadOnly(showAll);
    m_box->setCursor(showAll ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (isSuggestionListOpen())
        fillList();
}

void TypeAheadField::setRestrictToItems(bool restrict)
{
    m_restrict = restrict;
}

bool TypeAheadField::isSuggestionListOpen() const
{
    return m_popup && m_popup->isVisible();
}

QString TypeAheadField::searchTextAt(int) const
{
    // An empty search text makes suggestions() search the item's label.
    return {};
}

QWidget *TypeAheadField::buildRow(int)
{
    // Without a row widget, fillList() shows the item's label as plain text.
    return nullptr;
}

QList<int> TypeAheadField::suggestions(const QString &query) const
{
    QList<int> result;
    const int count = itemCount();
    if (m_showAll) {
        for (int i = 0; i < count; ++i)
            result.append(i);
        return result;
    }
    if (!query.isEmpty()) {
        // The match ignores case and may start anywhere: "ab" finds "CAB 12". A search text, where
        // there is one, replaces the label in the search, so it must itself contain the label if
        // that is to be found.
        const QString needle = query.toLower();
        for (int i = 0; i < count; ++i) {
            QString haystack = searchTextAt(i);
            if (haystack.isEmpty())
                haystack = itemLabelAt(i);
            if (haystack.toLower().contains(needle))
                result.append(i);
        }
        return result;
    }
    for (int i = 0; i < qMin(count, kUnfilteredLimit); ++i)
        result.append(i);
    return result;
}

void TypeAheadField::itemsChanged()
{
    if (isSuggestionListOpen())
        fillList();
}

void TypeAheadField::fillList()
{
    m_list->clear();
    m_shown = suggestions(m_box->text());
    if (m_shown.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("No results found"), m_list);
        // The index -1 keeps a click or Enter on this row from choosing anything.
        none->setData(Qt::UserRole, -1);
        none->setForeground(theme::textHint);
        none->setFlags(Qt::ItemIsEnabled);
    }
    for (int index : std::as_const(m_shown)) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, index);
        if (QWidget *row = buildRow(index)) {
            // A built row is at least 36 pixels high: a hint of 24 becomes 36, one of 50 stays.
            item->setSizeHint(row->sizeHint().expandedTo(QSize(0, 36)));
            m_list->setItemWidget(item, row);
        } else {
            item->setText(itemLabelAt(index));
        }
    }
    placeList();
}

void TypeAheadField::placeList()
{
    QWidget *top = window();
    if (!top || top == this)
        return;
    // The parent is checked at each placing, as the field may have moved to another window.
    // setParent() hides the popup, which is why openSuggestions() shows it only after filling it.
    if (m_popup->parentWidget() != top)
        m_popup->setParent(top);
    const QPoint below = m_box->mapTo(top, QPoint(0, m_box->height() + 2));
    // The 8 pixels are the popup's top and bottom margins. Three rows of 36 give 8 + 108 = 116 and
    // a height of 118; with ten, the count stops at 332 after nine rows and the height is capped
    // at 300.
    int rowsHeight = 8;
    for (int i = 0; i < m_list->count() && rowsHeight < kListMaxHeight; ++i)
        rowsHeight += qMax(m_list->sizeHintForRow(i), 20);
    const int height = qMin(kListMaxHeight, rowsHeight + 2);
    const int spaceBelow = top->height() - below.y() - 8;
    QRect area(below, QSize(m_box->width(), height));
    // The list goes above the box only when it does not fit below and does fit above. In a window
    // 600 high, with the list due at 500, a height of 118 and a box of 40, there are 92 pixels
    // below and 342 to spare above, so it flips.
    if (spaceBelow < height && below.y() - m_box->height() - height > 0)
        area.moveBottom(m_box->mapTo(top, QPoint(0, -2)).y());
    m_popup->setGeometry(area);
    m_popup->raise();
}

void TypeAheadField::openSuggestions()
{
    if (!isVisible())
        return;
    fillList();
    m_popup->show();
    m_popup->raise();
}

void TypeAheadField::closeSuggestions()
{
    if (!m_popup->isVisible())
        return;
    // Asked before hiding, because a hidden list loses the focus.
    const bool hadFocus = focusInList();
    m_popup->hide();
    m_shown.clear();
    if (hadFocus)
        m_box->setFocus(Qt::OtherFocusReason);
    settleField();
}

void TypeAheadField::choose(int index)
{
    // The items may have become fewer since the row was built.
    if (index < 0 || index >= itemCount())
        return;
    const QString text = itemLabelAt(index);
    // setText() does not emit textEdited, so the list is not opened again. Box, copy and
    // controller agree before the popup is hidden: hiding can move the focus, and settleField()
    // then finds nothing to undo.
    m_box->setText(text);
    m_internalText = text;
    if (m_controller)
        m_controller->setText(text);
    m_popup->hide();
    m_shown.clear();
    m_box->setFocus(Qt::OtherFocusReason);
    // Comes last, when the text is set and the list closed.
    itemChosen(index);
}

void TypeAheadField::onControllerText(const QString &text)
{
    if (m_internalText != text)
        m_internalText = text;
    // While the operator types, the box already has the text that comes back from the controller,
    // so the list stays open. A different text is a change from outside, and the suggestions shown
    // no longer fit it.
    if (m_box && m_box->text() != text) {
        m_box->setText(text);
        if (m_popup && m_popup->isVisible()) {
            m_popup->hide();
            m_shown.clear();
        }
    }
}

bool TypeAheadField::focusInList() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && m_popup && (focused == m_popup || m_popup->isAncestorOf(focused));
}

void TypeAheadField::onFocusChanged(QWidget *, QWidget *now)
{
    // A null widget means the application itself has lost the focus, which counts as leaving the
    // field.
    const bool inField = now && (now == m_box || (m_popup && (now == m_popup || m_popup->isAncestorOf(now))));
    // Focus went elsewhere: the list closes (which settles the field).
    if (!inField && m_popup->isVisible()) {
        m_popup->hide();
        m_shown.clear();
    }
    settleField();
}

void TypeAheadField::settleField()
{
    // While the box or the list has the focus the operator is still at work, and a half-typed text
    // must not be reset.
    if (!m_restrict || !isVisible() || !m_box || focusInList() || m_box->hasFocus())
        return;
    // If "Crane 4" was chosen and the box now says "Crane 45", leaving the field brings "Crane 4"
    // back. A box that was emptied, or holds only blanks, gives up the choice instead.
    const QString chosen = m_controller ? m_controller->text() : QString();
    if (m_box->text() == chosen)
        return;
    if (!m_box->text().trimmed().isEmpty()) {
        // Back to the chosen record.
        m_internalText = chosen;
        m_box->setText(chosen);
        m_popup->hide();
        m_shown.clear();
        return;
    }
    // The copy and the box are emptied first, so the controller's own change finds nothing left to
    // do in onControllerText().
    m_internalText.clear();
    m_box->clear();
    if (m_controller)
        m_controller->clear();
    if (m_onCleared)
        m_onCleared();
}

bool TypeAheadField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        // The press is not consumed, so the box still handles it and places the cursor.
        if (event->type() == QEvent::MouseButtonPress) {
            // A tap takes the focus and opens the list.
            if (!m_box->hasFocus())
                m_box->setFocus(Qt::MouseFocusReason);
            openSuggestions();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down) {
                if (!isSuggestionListOpen())
                    openSuggestions();
                if (m_list->count() > 0) {
                    // The list counts as part of the field in onFocusChanged(), so moving the
                    // focus there does not close it.
                    m_list->setFocus(Qt::TabFocusReason);
                    m_list->setCurrentRow(0);
                }
                return true;
            }
            // With the list closed, Escape is left to the box and whatever surrounds it.
            if (key->key() == Qt::Key_Escape && isSuggestionListOpen()) {
                closeSuggestions();
                return true;
            }
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QListWidgetItem *item = m_list->currentItem()) {
                const int index = item->data(Qt::UserRole).toInt();
                if (index >= 0)
                    choose(index);
            }
            // Enter is consumed even when nothing was chosen, so it does not travel on from the
            // list.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeSuggestions();
            return true;
        }
        // Up from the first row, or with no current row (-1), returns to the box and leaves the
        // list open.
        if (key->key() == Qt::Key_Up && m_list->currentRow() <= 0) {
            m_box->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace yard
