#pragma once

#include "controller/load_state.h"
#include "controller/paged_list.h"
#include "utils/settle.h"

#include <QDebug>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace yard {

// The record open in a section's detail, read again from the server without
// reloading its list (after a save, or when another section changed it):
//
//     SelectedRefetch<YardEqDatum> selectedReads{{
//         .open = [this] { return std::optional(selectedYardEq.value()); },
//         .replace = [this](YardEqDatum row) { selectedYardEq = std::move(row); },
//         .identity = sameEquipment(),
//         .fetch = [this](YardEqDatum open) -> QCoro::Task<std::vector<YardEqDatum>> { ... },
//         .what = QStringLiteral("the selected yard equipment")}};
//
// A read asked later supersedes an earlier one, whichever answers first. The
// reply replaces the record only while the operator still has the same one
// open (the same id and number as when the read was asked), and only with
// the same record found in it (`find`; by default sameRow() with the
// identity); otherwise the record stays as it was. A failed read goes to
// `failed` while it is the latest (and is dropped when it is not), or is
// passed on when there is no `failed`.
template <typename Row>
class SelectedRefetch
{
public:
    struct Rules
    {
        // The record open now; none when there is none to read again (none
        // open, or one without its number).
        std::function<std::optional<Row>()> open;
        std::function<void(Row)> replace;
        RowIdentity<Row> identity;
        // The rows that may hold the record.
        std::function<QCoro::Task<std::vector<Row>>(Row open)> fetch;
        // Names the record in the log ("the selected booking").
        QString what;
        std::function<const Row *(const std::vector<Row> &rows, const Row &open)> find;
        std::function<void(const std::exception_ptr &failure)> failed;
    };

    explicit SelectedRefetch(Rules rules)
        : m_rules(std::move(rules))
    {
        if (!m_rules.find)
            m_rules.find = [identity = m_rules.identity](const std::vector<Row> &rows, const Row &open) {
                return sameRow(rows, open, identity);
            };
    }

    // Reads the open record again. The owner of this object may go while
    // the read runs: then it stores nothing.
    QCoro::Task<void> run()
    {
        const std::optional<Row> asked = m_rules.open();
        if (!asked)
            co_return;
        auto read = m_reads.begin(false);
        auto call = settle(m_rules.fetch(*asked));
        Settled<std::vector<Row>> reply = co_await std::move(call);
        if (reply.error && !m_rules.failed)
            std::rethrow_exception(reply.error);
        if (!read.current())
            co_return;
        if (reply.error) {
            m_rules.failed(reply.error);
            co_return;
        }
        const std::vector<Row> &rows = *reply.value;
        // The operator may have opened another record meanwhile.
        const std::optional<Row> now = m_rules.open();
        if (!now || !sameOpen(*now, *asked))
            co_return;
        if (const Row *found = m_rules.find(rows, *now))
            m_rules.replace(*found);
        else
            qInfo().noquote() << QStringLiteral("Refreshing ") + m_rules.what + QStringLiteral(": no ")
                                     + m_rules.identity.number(*asked).value_or(QString())
                                     + QStringLiteral(" in the reply; kept as it was");
    }

    // Drops the reads still running (a sign-out).
    void drop() { m_reads.drop(); }

private:
    bool sameOpen(const Row &a, const Row &b) const
    {
        return m_rules.identity.id(a) == m_rules.identity.id(b) && m_rules.identity.number(a) == m_rules.identity.number(b);
    }

    Rules m_rules;
    // Its generation tells the latest read; it goes with the owner.
    OwnedLoadState<SelectedRefetch> m_reads;
};

} // namespace yard
