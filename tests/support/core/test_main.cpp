// The main of an area's test executable (see test_main.h): runs the test
// class the first argument names, or every registered class in turn, each in
// a process of its own as CTest runs them.
#include "test_main.h"

#include "platform/process_setup.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace yard::test {

namespace {

std::vector<TestClass> &registered()
{
    static std::vector<TestClass> classes;
    return classes;
}

QString stem(const TestClass &test)
{
    return QFileInfo(QString::fromLocal8Bit(test.file)).completeBaseName();
}

bool names(const TestClass &test, const char *name)
{
    return stem(test) == QString::fromLocal8Bit(name) || std::strcmp(test.className, name) == 0;
}

// Runs one class with its own application object; `argv` holds the program
// name and QTest's own arguments.
int run(const TestClass &test, int argc, char **argv)
{
    test.beforeApplication();
    const std::unique_ptr<QCoreApplication> app(test.makeApplication(argc, argv));
    QTest::setMainSourcePath(test.file);
    const std::unique_ptr<QObject> object(test.makeTest());
    const int failures = QTest::qExec(object.get(), argc, argv);
    // Work a test left on the thread pool (a preview page being drawn) ends
    // while the application it draws with is still there. Work that never
    // ends (a pooled thread that could not start) does not hold the test:
    // its outcome is in, and the application's end would wait for ever.
    if (!yard::waitForPooledWork(yard::pooledWorkAtExitLimit()))
        yard::leaveNow(failures);
    return failures;
}

// Runs one class in a child process of this program: the singletons a class
// leaves behind (the overlay manager, the registry) would otherwise meet the
// next class's application object.
int runAlone(const TestClass &test, int argc, char **argv)
{
    std::string name = stem(test).toStdString();
    std::vector<char *> args{argv[0], name.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    pid_t child = 0;
    if (const int error = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), environ)) {
        std::fprintf(stderr, "Cannot start %s: %s\n", name.c_str(), std::strerror(error));
        return 1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "Lost %s: %s\n", name.c_str(), std::strerror(errno));
            return 1;
        }
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "%s ended by signal %d\n", name.c_str(), WTERMSIG(status));
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

bool registerTestClass(const TestClass &test)
{
    registered().push_back(test);
    return true;
}

} // namespace yard::test

int main(int argc, char **argv)
{
    using namespace yard::test;
    auto classes = registered();
    std::sort(classes.begin(), classes.end(),
              [](const TestClass &a, const TestClass &b) { return stem(a) < stem(b); });

    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const TestClass &test : classes)
            std::printf("%s (%s)\n", qPrintable(stem(test)), test.className);
        return 0;
    }

    if (argc >= 2 && argv[1][0] != '-') {
        const auto found = std::find_if(classes.begin(), classes.end(),
                                        [&](const TestClass &test) { return names(test, argv[1]); });
        if (found == classes.end()) {
            std::fprintf(stderr, "No test class named %s here (--list shows them).\n", argv[1]);
            return 2;
        }
        // The program name, then the arguments after the class's name.
        std::vector<char *> args{argv[0]};
        args.insert(args.end(), argv + 2, argv + argc);
        args.push_back(nullptr);
        return run(*found, int(args.size()) - 1, args.data());
    }

    int failed = 0;
    for (const TestClass &test : classes) {
        if (runAlone(test, argc, argv) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
