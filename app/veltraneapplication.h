#pragma once

#include "messageboxreporter.h"

#include <QApplication>
#include <memory>

class QMainWindow;

// The application object of the editor. For now it only names the
// application, so that both modes share one settings store, shows broken
// exporters in message boxes and shows an empty main window; the event loop
// runs in the caller and logs the start once it turns.
class VeltraneApplication : public QApplication
{
    Q_OBJECT

public:
    VeltraneApplication(int &argc, char **argv);
    ~VeltraneApplication() override;

private:
    void logStarted();

    MessageBoxReporter m_reporter;
    std::unique_ptr<QMainWindow> m_mainWindow;
};
