#include "veltraneapplication.h"

#include "applicationidentity.h"
#include "exporterregistry.h"
#include "glogstream.h"

#include <QMainWindow>
#include <QTimer>

VeltraneApplication::VeltraneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ApplicationIdentity::apply();
    ExporterRegistry::instance()->setReporter(&m_reporter);
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setWindowTitle(applicationName());
    m_mainWindow->show();
    QTimer::singleShot(0, this, &VeltraneApplication::logStarted);
}

VeltraneApplication::~VeltraneApplication()
{
    ExporterRegistry::instance()->setReporter(nullptr);
}

void VeltraneApplication::logStarted()
{
    G_LOG(GLogServer::Info, Q_FUNC_INFO) << "Editor started";
}
