#include "veltraneapplication.h"

#include "applicationidentity.h"
#include "exporterregistry.h"

#include <QMainWindow>

VeltraneApplication::VeltraneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ApplicationIdentity::apply();
    ExporterRegistry::instance()->setReporter(&m_reporter);
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setWindowTitle(applicationName());
    m_mainWindow->show();
}

VeltraneApplication::~VeltraneApplication()
{
    ExporterRegistry::instance()->setReporter(nullptr);
}
