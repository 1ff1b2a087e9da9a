#pragma once

#include <QApplication>
#include <memory>

class QMainWindow;

// The application object of the editor. For now it only names the
// application, so that both modes share one settings store, and shows an
// empty main window; the event loop runs in the caller.
class VeltraneApplication : public QApplication
{
    Q_OBJECT

public:
    VeltraneApplication(int &argc, char **argv);
    ~VeltraneApplication() override;

private:
    std::unique_ptr<QMainWindow> m_mainWindow;
};
