#pragma once

#include <QProcess>
#include <QString>

#include <initializer_list>
#include <utility>

namespace yard::test {

// Starts this test executable again in `process`, running `function` of the
// test class `testClass` alone, with this process's environment plus
// `environment` (name, value). The caller waits for it and reads what it said.
void startTestChild(QProcess &process, const QString &testClass, const QString &function,
                    std::initializer_list<std::pair<QString, QString>> environment,
                    QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);

} // namespace yard::test
