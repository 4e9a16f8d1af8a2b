/*
 * Runs one test function in a second process of the same executable, so that it can have
 * environment variables the calling process does not get.
 */
#include "test_child.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace yard::test {

void startTestChild(QProcess &process, const QString &testClass, const QString &function,
                    std::initializer_list<std::pair<QString, QString>> environment,
                    QProcess::ProcessChannelMode channels)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // insert replaces a variable of the same name, so the caller's value wins over the inherited
    // one.
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(channels);
    process.start(QCoreApplication::applicationFilePath(), {testClass, function});
}

} // namespace yard::test
