#pragma once

#include "model/schedule/rail_spotting.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace yard {

// The railcars on a yard's tracks by slot key ("T1-7": the track code, "-"
// and the sequence), in the order the keys were first set: a key set again
// keeps its place, a new key goes last, a removed key leaves its place.
class SlotMap
{
public:
    using Entry = std::pair<QString, rail_spotting::Datum>;

    static QString keyOf(const QString &trackCode, int sequence)
    {
        return trackCode + QLatin1Char('-') + QString::number(sequence);
    }
    // A key taken apart at its last "-": the track code and the sequence
    // (none when the text after the dash is no whole number).
    static std::pair<QString, std::optional<int>> split(const QString &key)
    {
        const qsizetype dash = key.lastIndexOf(QLatin1Char('-'));
        if (dash < 0)
            return {key, std::nullopt};
        bool ok = false;
        const int sequence = key.mid(dash + 1).toInt(&ok);
        return {key.left(dash), ok ? std::optional<int>(sequence) : std::nullopt};
    }

    const std::vector<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }

    const rail_spotting::Datum *find(const QString &key) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    bool contains(const QString &key) const { return find(key) != nullptr; }
    void set(const QString &key, rail_spotting::Datum railcar)
    {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second = std::move(railcar);
                return;
            }
        }
        m_entries.emplace_back(key, std::move(railcar));
    }
    bool remove(const QString &key)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == key) {
                m_entries.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace yard
