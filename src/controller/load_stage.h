#pragma once

#include "controller/load.h"
#include "controller/paged_list.h"

#include <QString>

#include <type_traits>
#include <utility>

namespace yard {

// The one hand besides a load's owner that changes it: the tests' and the
// screenshot tool's, which put a controller's loaded state where a reply
// would have put it, to show or check what follows from it. Nothing in
// src/ includes this header (scripts/check-layers.py fails it): the program
// changes a load only through its owner's commands.
struct LoadStage
{
    template <typename T, typename Owner>
    static void set(Load<T, Owner> &load, std::type_identity_t<T> value)
    {
        load.set(std::move(value));
    }
    template <typename L, typename Change>
    static void update(L &load, Change &&change)
    {
        load.update(std::forward<Change>(change));
    }
    template <typename M, typename Owner>
    static void setModel(PagedList<M, Owner> &list, std::type_identity_t<M> model)
    {
        list.setModel(std::move(model));
    }
    template <typename L>
    static void setBusy(L &load, bool busy)
    {
        load.setBusy(busy);
    }
    template <typename L>
    static void setFailure(L &load, QString text)
    {
        load.setFailure(std::move(text));
    }
    template <typename L>
    static LoadState::Ticket begin(L &load)
    {
        return load.begin();
    }
    template <typename L>
    static void drop(L &load)
    {
        load.drop();
    }
    template <typename L>
    static void setSearched(L &list, bool searched)
    {
        list.setSearched(searched);
    }
    template <typename L>
    static void setAtEnd(L &list, bool atEnd)
    {
        list.setAtEnd(atEnd);
    }
    template <typename L>
    static void reset(L &list)
    {
        list.reset();
    }
    template <typename L>
    static auto &searchTimer(L &list)
    {
        return list.searchTimer();
    }
};

} // namespace yard
