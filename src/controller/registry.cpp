#include "controller/registry.h"

#include <QtGlobal>

#include <algorithm>

namespace yard {

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

void Registry::insert(std::type_index type, std::unique_ptr<Controller> controller, bool permanent)
{
    auto it = m_entries.find(type);
    if (it != m_entries.end()) {
        it->second.instance->onClose();
        m_order.erase(std::remove(m_order.begin(), m_order.end(), type), m_order.end());
    }
    m_entries[type] = Entry{std::move(controller), permanent};
    m_order.push_back(type);
}

Controller *Registry::lookup(std::type_index type) const
{
    auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : it->second.instance.get();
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
    auto it = m_entries.find(type);
    return it != m_entries.end() && it->second.permanent;
}

void Registry::resetAllForSignOut()
{
    for (const auto &type : m_order)
        m_entries.at(type).instance->resetForSignOut();
}

void Registry::clear()
{
    while (!m_order.empty()) {
        const auto type = m_order.back();
        m_order.pop_back();
        auto node = m_entries.extract(type);
        node.mapped().instance->onClose();
    }
}

} // namespace yard
