#include "glinkdispatcher.h"

#include "glogstream.h"
#include "safeurlopener.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

GLinkDispatcher::GLinkDispatcher(QObject *parent) : QObject(parent) { }

void GLinkDispatcher::registerLink(const QString &link, QAction *action)
{
    m_actions.insert(link, action);
}

void GLinkDispatcher::linkActivated(const QString &link)
{
    if (QAction *action = m_actions.value(link)) {
        action->activate(QAction::Trigger);
        return;
    }
    const QUrl url(link, QUrl::StrictMode);
    if (!SafeUrlOpener::isOpenable(url)) {
        G_WARNING(Q_FUNC_INFO) << QStringLiteral("Not opening the link %1: only http, https and "
                                                 "mailto addresses are opened")
                                      .arg(link);
        return;
    }
    QDesktopServices::openUrl(url);
}
