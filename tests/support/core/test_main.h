#pragma once

// One executable per tests/<area>/ folder: every tst_*.cpp of the folder is
// compiled into it, and this header is included ahead of each of them (the
// build adds it with -include). It turns Qt's QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN into a registration of the test
// class, so a test file is written as a stand-alone Qt test and the area's
// main (test_main.cpp) runs the class a command line names:
//
//     tests_api tst_api_client [QTest arguments...]   one class, by file or class name
//     tests_api                                       every class in turn, each in
//                                                     a process of its own
//     tests_api --list                                the names
//
// A class that needs something set before its application object exists
// (the time zone, say) registers with YARD_TEST_MAIN_WITH_SETUP.

#include <QCoreApplication>
#include <QTest>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace yard::test {

struct TestClass
{
    const char *file; // __FILE__ of the test: its stem names the class on the command line
    const char *className;
    // Runs before the application object is made (QTest's initMain, a setup of the test's own).
    void (*beforeApplication)();
    // The application object the class asked for (the caller owns it); none
    // for QTEST_APPLESS_MAIN. Plain pointers: this header is read by every
    // test file, and test_main.cpp takes ownership at once.
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    QObject *(*makeTest)();
};

// Called by the registration the macros below leave in each test file.
bool registerTestClass(const TestClass &test);

// As QTest makes it: 96 dots per inch unless `qtDpi` is false.
template <typename App, bool qtDpi = true>
QCoreApplication *makeApplication(int &argc, char **argv)
{
    auto *app = new App(argc, argv);
    if (qtDpi)
        app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
}

inline QCoreApplication *noApplication(int &, char **)
{
    return nullptr;
}

template <typename T>
QObject *makeTest()
{
    return new T;
}

template <typename T>
void beforeApplication()
{
    QTest::Internal::callInitMain<T>();
}

} // namespace yard::test

// The registration's name is numbered, so that test files compiled together
// in one unit (a unity build) each keep their own.
#define YARD_TEST_CONCAT_(a, b) a##b
#define YARD_TEST_CONCAT(a, b) YARD_TEST_CONCAT_(a, b)
#define YARD_TEST_REGISTER(TestObject, makeApp, before)                                                                \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool YARD_TEST_CONCAT(yardTestRegistered, __COUNTER__) = ::yard::test::registerTestClass(    \
        {__FILE__, #TestObject, before, makeApp, &::yard::test::makeTest<TestObject>});                                \
    }

#ifdef QT_WIDGETS_LIB
#define YARD_TEST_DEFAULT_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define YARD_TEST_DEFAULT_APPLICATION QGuiApplication
#else
#define YARD_TEST_DEFAULT_APPLICATION QCoreApplication
#endif

// The class with a plain application object of the default kind (the
// screen's own dots per inch, as a main of its own would make it) and
// `setup` (a function without arguments) run before it is made.
#define YARD_TEST_MAIN_WITH_SETUP(TestObject, setup)                                                                   \
    YARD_TEST_REGISTER(TestObject, (&::yard::test::makeApplication<YARD_TEST_DEFAULT_APPLICATION, false>), setup)

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                                                         \
    YARD_TEST_REGISTER(TestObject, &::yard::test::makeApplication<YARD_TEST_DEFAULT_APPLICATION>,                      \
                       &::yard::test::beforeApplication<TestObject>)
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                                                                 \
    YARD_TEST_REGISTER(TestObject, &::yard::test::makeApplication<QCoreApplication>,                                   \
                       &::yard::test::beforeApplication<TestObject>)
#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)                                                                                 \
    YARD_TEST_REGISTER(TestObject, &::yard::test::noApplication, &::yard::test::beforeApplication<TestObject>)
