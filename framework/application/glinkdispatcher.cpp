/*
 * Looks up an activated link by its exact text and triggers its action; without one, the link goes
 * to SafeUrlOpener.
 */
#include "glinkdispatcher.h"

#include "safeurlopener.h"

#include <QAction>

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
    SafeUrlOpener::open(link);
}
