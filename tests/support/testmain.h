#pragma once

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QtTest>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and HOME at a fresh
// temporary folder that lives until the process ends, so no test ever reads
// or writes the user's real settings. Must run before the application object
// exists: Qt caches the standard locations on first use.
void isolateTestEnvironment();

// Like QTEST_GUILESS_MAIN and QTEST_MAIN, with an isolated environment.
#define VELTRANE_TEST_GUILESS_MAIN(TestObject)                                                     \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        isolateTestEnvironment();                                                                  \
        QCoreApplication app(argc, argv);                                                          \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define VELTRANE_TEST_GUI_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        isolateTestEnvironment();                                                                  \
        QGuiApplication app(argc, argv);                                                           \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define VELTRANE_TEST_WIDGETS_MAIN(TestObject)                                                     \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        isolateTestEnvironment();                                                                  \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
