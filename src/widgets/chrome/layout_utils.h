#pragma once

#include <QList>
#include <QPointer>

class QLayout;

namespace yard {

// Empties `layout` for a rebuild: its widgets are hidden at once and deleted
// later, since the rebuild may come from a tap on one of them.
void clearLayoutLater(QLayout *layout);

// The widgets of `list` that still exist, in order.
template <typename T>
QList<T *> livePointers(const QList<QPointer<T>> &list)
{
    QList<T *> out;
    out.reserve(list.size());
    for (const QPointer<T> &item : list)
        if (item)
            out.append(item.data());
    return out;
}

} // namespace yard
