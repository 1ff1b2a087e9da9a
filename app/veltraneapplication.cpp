#include "veltraneapplication.h"

#include "applicationidentity.h"

#include <QMainWindow>

VeltraneApplication::VeltraneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ApplicationIdentity::apply();
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setWindowTitle(applicationName());
    m_mainWindow->show();
}

VeltraneApplication::~VeltraneApplication() = default;
