/*
 * Gets a collector from the replaceable factory, asks it for new crash logs and offers the first
 * in a modal form; the collector is destroyed only after that form has closed.
 */
#include "reportpendingcrashlogs.h"

#include "feedbackdialog.h"
#include "gapplicationaddons.h"

#include <QCoreApplication>

namespace {

CrashLogCollectorFactory &collectorFactory()
{
    static CrashLogCollectorFactory factory;
    return factory;
}

} // namespace

void reportPendingCrashLogs()
{
    GCrashLogCollectorHolder collector;
    if (collectorFactory())
        collectorFactory()(collector);
    else
        createCrashLogCollector(collector);

    const QStringList logs = collectCrashLogsSinceLastCheck(collector.get());
    if (!logs.isEmpty()) {
        // An application object of another class simply goes without the mark; the form is shown
        // all the same.
        if (auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance()))
            addons->setCrashReportPending(true);
        FeedbackDialog dialog(nullptr, {}, {}, logs.first());
        dialog.exec();
    }
    destroyCrashLogCollector(collector);
}

void setCrashLogCollectorFactory(CrashLogCollectorFactory factory)
{
    collectorFactory() = std::move(factory);
}
