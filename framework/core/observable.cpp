/*
 * Forwards registrations and changes to the shared ChangeManager, with a flag that spares
 * unobserved objects the notification.
 */
#include "observable.h"

#include "changemanager.h"

Observable::~Observable()
{
    if (m_hasObservers)
        ChangeManager::instance()->observableDestroyed(this);
}

void Observable::addObserver(Observer *observer)
{
    m_hasObservers = true;
    ChangeManager::instance()->registerPair(observer, this);
}

// The flag stays set, so later changes still go to the manager after the last observer is removed.
void Observable::removeObserver(Observer *observer)
{
    ChangeManager::instance()->removePair(observer, this);
}

void Observable::notifyObservers()
{
    if (m_hasObservers)
        ChangeManager::instance()->notify(this);
}
