/*
 * Stores one controller per type in a map, with the registration order in a separate vector. The
 * two must name the same types, because sign-out and clear() walk the vector and look up each type
 * in the map. The header's templates pass typeid(T) to the untyped methods here.
 */
#include "controller/registry.h"

#include <QtGlobal>

#include <algorithm>
#include <map>

namespace yard {

struct Registry::State
{
    struct Entry
    {
        std::unique_ptr<Controller> instance;
        bool permanent = false;
    };

    std::map<std::type_index, Entry> entries;
    std::vector<std::type_index> order;
};

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

Registry::Registry()
    : m_state(std::make_unique<State>())
{
}

// Out of line, where State is complete.
Registry::~Registry() = default;

std::vector<std::type_index> Registry::order() const
{
    return m_state->order;
}

void Registry::insert(std::type_index type, std::unique_ptr<Controller> controller, bool permanent)
{
    auto it = m_state->entries.find(type);
    if (it != m_state->entries.end()) {
        // The old controller closes while still registered, and the assignment below then destroys
        // it. Its type moves to the end of the order: putting A, B, then A again leaves B, A.
        it->second.instance->onClose();
        m_state->order.erase(std::remove(m_state->order.begin(), m_state->order.end(), type), m_state->order.end());
    }
    m_state->entries[type] = State::Entry{std::move(controller), permanent};
    m_state->order.push_back(type);
}

Controller *Registry::lookup(std::type_index type) const
{
    auto it = m_state->entries.find(type);
    return it == m_state->entries.end() ? nullptr : it->second.instance.get();
}

Controller *Registry::require(std::type_index type) const
{
    Controller *c = lookup(type);
    if (!c)
        qFatal("controller not registered: %s", type.name());
    return c;
}

bool Registry::permanent(std::type_index type) const
{
    auto it = m_state->entries.find(type);
    return it != m_state->entries.end() && it->second.permanent;
}

void Registry::resetAllForSignOut()
{
    for (const auto &type : m_state->order)
        m_state->entries.at(type).instance->resetForSignOut();
}

void Registry::clear()
{
    while (!m_state->order.empty()) {
        const auto type = m_state->order.back();
        m_state->order.pop_back();
        // Taken out of the map before onClose(), so a lookup from there no longer finds this type
        // but still finds those registered earlier. The node destroys the controller at the end of
        // the pass.
        auto node = m_state->entries.extract(type);
        node.mapped().instance->onClose();
    }
}

} // namespace yard
