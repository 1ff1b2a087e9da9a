#pragma once

#include <QByteArray>
#include <QtGlobal>

// The one application a harness's widgets or documents need, made on its
// first input, offscreen unless the environment names a platform.
template <typename Application>
Application *fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static Application *const application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    return application;
}
