#include "layout_check.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"

#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>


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

} // namespace yard::screenshots
