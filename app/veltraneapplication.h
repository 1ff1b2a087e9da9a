#pragma once

#include "endsignals.h"
#include "gapplication.h"
#include "messageboxreporter.h"

#include <QByteArray>
#include <QTimer>

// The editor's application object: the theme, the project document type
// with its window, the usage statistics, the launch (exporters, the files
// named on the command line, the first empty window, the network tasks
// 100 ms later) and the quit. It also owns the fixture buffer through which
// the shape editor copies and pastes.
//
// Easy to get wrong: a quit before the network tasks have run must stop
// them, or an update check would start while the program ends. SIGINT,
// SIGHUP and SIGTERM end the program as they would without it, but only
// once every publish has ended with all it started (EndSignals).
class VeltraneApplication : public GApplication
{
    Q_OBJECT

public:
    // Delay between the launch and the network tasks.
    static constexpr int networkTasksDelayMilliseconds = 100;

    VeltraneApplication(int &argc, char **argv);
    ~VeltraneApplication() override;

    // Only the shape editor reads and writes it.
    QByteArray *fixtureClipboard() { return &m_fixtureClipboard; }

    void showFeedbackDialog() override;

public Q_SLOTS:
    void quitting();

protected Q_SLOTS:
    void launchAsync() override;
    void launchAsyncNetworkTasks() override;
    void showPreferences() override;
    void updateCheck() override;

private:
    bool loadExporters();
    bool hasShownDocumentWindow() const;
    void queueCommandLineFiles();

    QByteArray m_fixtureClipboard;
    QTimer m_networkTasksTimer;
    bool m_quitting = false;
    MessageBoxReporter m_exporterReporter;
    EndSignals m_endSignals;
};
