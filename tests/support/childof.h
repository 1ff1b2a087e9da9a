#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child of that type and object name; a test without it cannot go on.
template<class T> T *childOf(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}
