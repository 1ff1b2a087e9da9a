/*
 * Passes an observer's end or marking to the shared ChangeManager; the empty hooks let a subclass
 * override only what it needs.
 */
#include "observer.h"

#include "changemanager.h"

Observer::~Observer()
{
    ChangeManager::instance()->observerDestroyed(this);
}

void Observer::observableChanged(Observable *) { }

void Observer::observableDestroyed(Observable *) { }

void Observer::markDead()
{
    ChangeManager::instance()->markObserverDead(this);
}
