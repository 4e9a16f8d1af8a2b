#include "layout_check.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"

#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QByteArray>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <typeinfo>


namespace yard::screenshots {

namespace {

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// The line edit of a spin box or drop-down is part of its control.
bool insideControl(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isControl(p))
            return true;
    }
    return false;
}

bool canScroll(const QScrollBar *bar, bool needsBar)
{
    if (bar->maximum() <= bar->minimum())
        return false;
    // A vertical list also scrolls with the wheel; sideways needs the bar.
    return !needsBar || bar->isVisible();
}

// Along each axis that the scroll area whose viewport is `parent` can
// scroll, moves `rect` and `shown` as a scroll would, so that what shows of
// the control comes into the viewport.
void scrollIntoView(const QWidget *parent, QRect &rect, QRect &shown, bool &wide, bool &tall)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
    if (!area || area->viewport() != parent || shown.isEmpty())
        return;
    const QRect view = parent->rect();
    auto shift = [](int low, int high, int viewLow, int viewHigh) {
        if (low < viewLow || high - low > viewHigh - viewLow)
            return viewLow - low;
        return high > viewHigh ? viewHigh - high : 0;
    };
    const int dx = canScroll(area->horizontalScrollBar(), true)
        ? shift(shown.left(), shown.right(), view.left(), view.right())
        : 0;
    const int dy = canScroll(area->verticalScrollBar(), false)
        ? shift(shown.top(), shown.bottom(), view.top(), view.bottom())
        : 0;
    rect.translate(dx, dy);
    shown.translate(dx, dy);
    // A control larger than the view (a full-width button of content wider
    // than the window) is reached a part at a time.
    wide = wide || (canScroll(area->horizontalScrollBar(), true) && rect.width() > view.width());
    tall = tall || (canScroll(area->verticalScrollBar(), false) && rect.height() > view.height());
}

QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    else if (const auto *box = qobject_cast<const QComboBox *>(w))
        text = box->currentText();
    else if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text.simplified().left(40) + QLatin1Char('"');
    // The nearest named parent says where it is.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name += QStringLiteral(" in ") + p->objectName();
            break;
        }
    }
    return name;
}

} // namespace

QList<CutWidget> findCutWidgets(QWidget *window, int tolerance)
{
    QList<CutWidget> cut;
    if (!window)
        return cut;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // A control of a few pixels (the scanner's hidden input) is not meant
        // to be seen.
        if (!isControl(w) || w->window() != window || !w->isVisibleTo(window) || w->width() < 4
            || w->height() < 4 || insideControl(w, window))
            continue;
        // Walk up to the window, keeping the control's rect and the part of
        // it that shows in the coordinates of the widget reached.
        QRect rect = w->rect();
        QRect shown = rect;
        QString clipper;
        bool wide = false;
        bool tall = false;
        for (QWidget *child = w; child != window && child->parentWidget(); child = child->parentWidget()) {
            QWidget *parent = child->parentWidget();
            rect.translate(child->pos());
            shown.translate(child->pos());
            scrollIntoView(parent, rect, shown, wide, tall);
            const QRect before = shown;
            shown &= parent->rect();
            if (clipper.isEmpty() && shown != before)
                clipper = QString::fromLatin1(parent->metaObject()->className()) + QLatin1Char('#')
                          + parent->objectName();
        }
        const bool clippedSideways = shown.left() - rect.left() > tolerance || rect.right() - shown.right() > tolerance;
        const bool clippedUpDown = shown.top() - rect.top() > tolerance || rect.bottom() - shown.bottom() > tolerance;
        const bool clipped = shown.isEmpty() || (clippedSideways && !wide) || (clippedUpDown && !tall);
        if (clipped)
            cut.append({nameOf(w), rect, shown, clipper});
    }
    return cut;
}

QString describe(const CutWidget &cut)
{
    auto text = [](const QRect &r) {
        return r.isEmpty() ? QStringLiteral("nothing")
                           : QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    return QStringLiteral("%1: %2, of which %3 can be seen (cut by %4)")
        .arg(cut.name, text(cut.rect), text(cut.shown), cut.clippedBy);
}

QList<CoveringBar> findCoveringBars(QWidget *window)
{
    QList<CoveringBar> covering;
    if (!window)
        return covering;
    for (const Snackbar *bar : window->findChildren<Snackbar *>()) {
        if (!bar->isVisibleTo(window) || !bar->isPresented() || !bar->parentWidget())
            continue;
        const QRect at(bar->mapTo(window, QPoint(0, 0)), bar->size());
        const QPoint offset = bar->parentWidget()->mapTo(window, QPoint(0, 0));
        for (const QRect &kept : snackbarKeepClear(bar->parentWidget())) {
            const QRect inWindow = kept.translated(offset);
            if (inWindow.intersects(at))
                covering.append({bar->title() + QStringLiteral(": ") + bar->message(), at, inWindow});
        }
    }
    return covering;
}

QString describe(const CoveringBar &covering)
{
    auto text = [](const QRect &r) {
        return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    return QStringLiteral("the bar \"%1\" (%2) covers %3").arg(covering.text.simplified().left(60), text(covering.bar),
                                                            text(covering.covered));
}

QList<CutTableValue> findCutTableValues(QWidget *window, int maxRows)
{
    QList<CutTableValue> found;
    for (QTableView *view : window->findChildren<QTableView *>()) {
        if (!view->isVisibleTo(window) || !view->model() || view->objectName() == QLatin1String("tableFrozenColumn"))
            continue;
        const QAbstractItemModel *model = view->model();
        const int rows = std::min(model->rowCount(), maxRows);
        auto *table = qobject_cast<TableView *>(view);
        const int identifying = table ? table->tableModel()->identifyingColumn() : -1;
        for (int row = 0; row < rows; ++row) {
            if (view->isRowHidden(row) || model->index(row, 0).data(card_roles::Placeholder).toBool())
                continue;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (view->isColumnHidden(column))
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                bool cut = false;
                bool told = false;
                if (table) {
                    cut = table->isCut(row, column);
                    told = !table->hoverText(row, column).isEmpty() && column != identifying;
                } else {
                    const QVariant font = index.data(Qt::FontRole);
                    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                    cut = metrics.horizontalAdvance(text) > view->columnWidth(column) - 8;
                    told = !index.data(Qt::ToolTipRole).toString().isEmpty();
                }
                if (cut && !told)
                    found.append({view->objectName(), row, column, text, column == identifying});
            }
        }
    }
    return found;
}

QString describe(const CutTableValue &cut)
{
    return QStringLiteral("table %1 row %2 column %3 cuts \"%4\"%5")
        .arg(cut.table)
        .arg(cut.row)
        .arg(cut.column)
        .arg(cut.text, cut.identifying ? QStringLiteral(", the value that identifies the row")
                                       : QStringLiteral(" without a tooltip"));
}

QList<BarOutsideWindow> findBarsOutsideWindow(QWidget *window)
{
    QList<BarOutsideWindow> outside;
    if (!window)
        return outside;
    for (const Snackbar *bar : window->findChildren<Snackbar *>()) {
        // A bar still sliding in (or out) is on its way; one in its place is
        // looked at.
        if (!bar->isVisibleTo(window) || !bar->isPresented() || bar->reveal() < 1.0)
            continue;
        const QRect at(bar->mapTo(window, QPoint(0, 0)), bar->size());
        if (!window->rect().contains(at))
            outside.append({bar->title() + QStringLiteral(": ") + bar->message(), at, window->rect()});
    }
    return outside;
}

QString describe(const BarOutsideWindow &outside)
{
    auto text = [](const QRect &r) {
        return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    return QStringLiteral("the bar \"%1\" (%2) leaves the window (%3x%4)")
        .arg(outside.text.simplified().left(60), text(outside.bar))
        .arg(outside.window.width())
        .arg(outside.window.height());
}

namespace {

// Empties what `w` shows of its own (its text, hint and icon), without a
// signal, and gives back how to put it back; nothing when it shows none.
std::function<void()> emptyOut(QWidget *w)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        const QString text = button->text();
        const QIcon icon = button->icon();
        if (text.trimmed().isEmpty() && icon.isNull())
            return {};
        const QSignalBlocker quiet(button);
        button->setText(QString());
        button->setIcon(QIcon());
        return [button, text, icon] {
            const QSignalBlocker quiet(button);
            button->setText(text);
            button->setIcon(icon);
        };
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QString text = edit->text();
        const QString hint = edit->placeholderText();
        if (text.isEmpty() && hint.trimmed().isEmpty())
            return {};
        const int cursor = edit->cursorPosition();
        const int selected = edit->selectionStart();
        const int selectedLength = int(edit->selectedText().size());
        const bool modified = edit->isModified();
        const QSignalBlocker quiet(edit);
        edit->setText(QString());
        edit->setPlaceholderText(QString());
        return [edit, text, hint, cursor, selected, selectedLength, modified] {
            const QSignalBlocker quiet(edit);
            edit->setText(text);
            edit->setPlaceholderText(hint);
            if (selected >= 0)
                edit->setSelection(selected, selectedLength);
            else
                edit->setCursorPosition(cursor);
            edit->setModified(modified);
        };
    }
    if (auto *box = qobject_cast<QComboBox *>(w)) {
        if (box->isEditable()) // its line edit is looked at
            return {};
        const int index = box->currentIndex();
        if (index < 0) {
            const QString hint = box->placeholderText();
            if (hint.trimmed().isEmpty())
                return {};
            const QSignalBlocker quiet(box);
            box->setPlaceholderText(QString());
            return [box, hint] {
                const QSignalBlocker quiet(box);
                box->setPlaceholderText(hint);
            };
        }
        const QString text = box->itemText(index);
        const QIcon icon = box->itemIcon(index);
        if (text.trimmed().isEmpty() && icon.isNull())
            return {};
        // The drop-down draws its current item from its model, which tells
        // no one else of the change.
        const QSignalBlocker quiet(box->model());
        box->setItemText(index, QString());
        box->setItemIcon(index, QIcon());
        return [box, index, text, icon] {
            const QSignalBlocker quiet(box->model());
            box->setItemText(index, text);
            box->setItemIcon(index, icon);
        };
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QString text = label->text();
        const QPixmap pixmap = label->pixmap();
        // A rich text shows only the text between its tags.
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        const QString shown = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        if (shown.trimmed().isEmpty() && pixmap.isNull())
            return {};
        const QSignalBlocker quiet(label);
        label->clear();
        return [label, text, pixmap] {
            const QSignalBlocker quiet(label);
            if (!pixmap.isNull())
                label->setPixmap(pixmap);
            else
                label->setText(text);
        };
    }
    // A text box is looked at for its hint, shown while it is empty.
    auto hintOf = [](auto *edit) -> std::function<void()> {
        const QString hint = edit->placeholderText();
        if (!edit->document()->isEmpty() || hint.trimmed().isEmpty())
            return {};
        const QSignalBlocker quiet(edit);
        edit->setPlaceholderText(QString());
        return [edit, hint] {
            const QSignalBlocker quiet(edit);
            edit->setPlaceholderText(hint);
        };
    };
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return hintOf(edit);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return hintOf(edit);
    return {};
}

bool showsText(const QWidget *w)
{
    return isControl(w) || qobject_cast<const QLabel *>(w);
}

// Whether a fade has taken `w` out of sight: a parent's opacity of nought.
bool fadedOut(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        const auto *fade = qobject_cast<const QGraphicsOpacityEffect *>(p->graphicsEffect());
        if (fade && fade->isEnabled() && fade->opacity() < 0.05)
            return true;
    }
    return false;
}

// The part of `w` (wholly shown under `window`) that no widget above it
// covers, in the window's coordinates: siblings of it and of its parents
// stacked above them.
QRegion uncovered(const QWidget *w, const QWidget *window)
{
    QRegion region(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    for (const QWidget *child = w; child != window && child->parentWidget(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisibleTo(window))
                region -= QRect(parent->mapTo(window, above->pos()), above->size());
        }
    }
    return region;
}

// The window drawn whole, as a picture of it is taken. Drawn in part only,
// a box with a shadow drew nothing of what lay under the part.
QImage drawnWindow(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Holds back the paint events of the widget it filters: the widget draws
// nothing of its own (its children still do).
class PaintHeldBack : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

// Whether `w` may draw its text from somewhere else than the text it shows
// to the check: a widget of our own paints from what it keeps (a button its
// label, a line its heading and value), a drop-down from its items' roles.
bool drawsFromItsOwn(const QWidget *w)
{
    // By its type, not its meta-object: a widget of our own without a
    // meta-object of its own has the name of the Qt class it extends.
    return QByteArray(typeid(*w).name()).contains("yard") || qobject_cast<const QComboBox *>(w);
}

// Whether the two pictures of the window differ clearly in any pixel of
// `region` (the window's coordinates).
bool differIn(const QImage &a, const QImage &b, const QRegion &region)
{
    const qreal ratio = a.devicePixelRatio();
    for (const QRect &r : region) {
        const QRect pixels = QRect(r.topLeft() * ratio, r.size() * ratio).intersected(a.rect());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb p = lineA[x];
                const QRgb q = lineB[x];
                const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                              + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
                if (d > 24)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

QList<BlankControl> findBlankControls(QWidget *window)
{
    QList<BlankControl> blank;
    if (!window)
        return blank;
    const QRect windowRect = window->rect();
    const auto widgets = window->findChildren<QWidget *>();
    QImage before;
    for (QWidget *w : widgets) {
        // A field inside a spin box or an editable drop-down draws that
        // control's text; other parts of controls are the control's.
        if (!showsText(w) || w->window() != window || !w->isVisibleTo(window) || w->width() < 4 || w->height() < 4
            || (!qobject_cast<QLineEdit *>(w) && insideControl(w, window)) || fadedOut(w, window))
            continue;
        // Wholly shown: inside every parent and the window.
        const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
        bool whole = windowRect.contains(rect);
        for (const QWidget *p = w->parentWidget(); whole && p && p != window; p = p->parentWidget())
            whole = QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(rect);
        if (!whole)
            continue;
        const QRegion region = uncovered(w, window);
        if (region.isEmpty())
            continue;
        const std::function<void()> restore = emptyOut(w);
        if (!restore)
            continue;
        const QImage after = drawnWindow(window);
        restore();
        // Each control is put back as it was: the window drawn before the
        // first serves them all.
        if (before.isNull())
            before = drawnWindow(window);
        bool drawn = differIn(before, after, region);
        if (!drawn && drawsFromItsOwn(w)) {
            // Emptied, such a widget may still draw what it keeps: it is
            // drawn if the window changes when it draws nothing at all.
            PaintHeldBack heldBack;
            w->installEventFilter(&heldBack);
            const QImage bare = drawnWindow(window);
            w->removeEventFilter(&heldBack);
            drawn = differIn(before, bare, region);
        }
        if (!drawn)
            blank.append({nameOf(w), rect});
    }
    return blank;
}

QString describe(const BlankControl &blank)
{
    return QStringLiteral("%1 (%2x%3 at %4,%5) draws none of its text, hint or icon")
        .arg(blank.name)
        .arg(blank.rect.width())
        .arg(blank.rect.height())
        .arg(blank.rect.x())
        .arg(blank.rect.y());
}

} // namespace yard::screenshots
