#pragma once

#include <QObject>

#include <memory>
#include <typeindex>
#include <vector>

namespace yard {

// Base of every controller: the observable state of one section.
class Controller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs once, at registration, before `Registry::put` returns.
    virtual void onInit() {}
    // Runs when the registry drops the controller.
    virtual void onClose() {}
    // The operator signed out (or the session expired): forget what belonged
    // to them (lists, selections, searches, crew, overrides, connections), so
    // the next operator starts clean.
    virtual void resetForSignOut() {}
};

// Holds at most one controller per type, looked up by type. Its entries
// live in registry.cpp: the units that include this header to look a
// controller up do not build the containers that hold them.
class Registry
{
public:
    static Registry &instance();

    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    template <typename T>
    T &put(std::unique_ptr<T> controller, bool permanent = false)
    {
        T &ref = *controller;
        insert(typeid(T), std::move(controller), permanent);
        ref.onInit();
        return ref;
    }

    template <typename T>
    T *find() const
    {
        return static_cast<T *>(lookup(typeid(T)));
    }

    template <typename T>
    bool has() const
    {
        return lookup(typeid(T)) != nullptr;
    }

    // The registered instance; registration is a start-up invariant, so a
    // missing one is a programming error and aborts with the type's name.
    template <typename T>
    T &get() const
    {
        return *static_cast<T *>(require(typeid(T)));
    }

    template <typename T>
    bool isPermanent() const
    {
        return permanent(typeid(T));
    }

    // Registration order, for diagnostics and tests.
    std::vector<std::type_index> order() const;

    void resetAllForSignOut();
    // Closes and drops every controller, newest first (process end, tests).
    void clear();

private:
    struct State;

    Registry();
    ~Registry();

    void insert(std::type_index type, std::unique_ptr<Controller> controller, bool permanent);
    Controller *lookup(std::type_index type) const;
    Controller *require(std::type_index type) const;
    bool permanent(std::type_index type) const;

    // Owned: made and deleted with the registry.
    const std::unique_ptr<State> m_state;
};

} // namespace yard

// Adds the static `to()` lookup to a controller class.
#define YARD_CONTROLLER_LOOKUP(Type) \
    static Type &to() { return ::yard::Registry::instance().get<Type>(); }
