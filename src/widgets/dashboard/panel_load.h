#pragma once

#include "controller/load_state.h"
#include "utils/launch.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard::dashboard_parts {

// A dashboard panel follows its load: it redraws whenever the load changes,
// its busy flag does or it fails (a load tells its failure after it has
// stopped being busy).
template <typename Panel>
void followLoad(Panel *panel, LoadState &load, void (Panel::*redraw)())
{
    QObject::connect(&load, &LoadState::changed, panel, redraw);
    QObject::connect(&load, &LoadState::busyChanged, panel, redraw);
    QObject::connect(&load, &LoadState::failed, panel, redraw);
}

// A refresh the operator asked for: runs `fetch` without waiting; when it
// failed and the panel is still there, the panel's refreshFailed tells the
// load's failure.
template <typename Panel>
void refreshPanel(Panel *panel, std::function<QCoro::Task<bool>()> fetch, LoadState &load, const QString &what)
{
    launch(
        [](QPointer<Panel> self, std::function<QCoro::Task<bool>()> run, LoadState *state) -> QCoro::Task<void> {
            auto task = run();
            const bool ok = co_await std::move(task);
            // A load that ended with the session has no failure to tell.
            if (self && !ok && !state->failure().isEmpty())
                Q_EMIT self->refreshFailed(state->failure());
        }(panel, std::move(fetch), &load),
        what);
}

} // namespace yard::dashboard_parts
