#pragma once

#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "genericdataprovider.h"
#include "projectpathrule.h"

#include <QHash>
#include <QString>
#include <QVariant>

// Writes values into a store past the model's setters, as they are: for a
// test's case in a line, and for what no reader could produce (a name past
// its rule, an anchor that is no number), as a stranger's program writes it.
// A key of the document's own goes to the holder's typed member, made past
// its rule; any other key to the value store.
class HeldValues
{
public:
    static void hold(GenericDataProvider &store, const QString &key, const QVariant &value)
    {
        if (auto *body = dynamic_cast<Element *>(&store); body && holdOwn(*body, key, value))
            return;
        if (auto *document = dynamic_cast<ElementListModel *>(&store);
            document && key == DocumentKeys::exportFileName()) {
            document->m_exportFileName = path(value.toString());
            return;
        }
        if (value.isValid())
            store.m_values.insert(key, value);
        else
            store.m_values.remove(key);
    }
    // Replaces every value; an invalid one stays, as a stranger's file may
    // hold it.
    static void holdAll(GenericDataProvider &store, const QHash<QString, QVariant> &values)
    {
        store.m_values.clear();
        if (auto *body = dynamic_cast<Element *>(&store))
            body->m_own = BodyValues();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (it.value().isValid())
                hold(store, it.key(), it.value());
            else
                store.m_values.insert(it.key(), it.value());
        }
    }
private:
    static ProjectPath path(const QString &text)
    {
        return ProjectPath(text, ProjectPathRule::refusal(text));
    }

    static bool holdOwn(Element &body, const QString &key, const QVariant &value)
    {
        BodyValues &own = body.m_own;
        if (key == DocumentKeys::bodyName()) {
            own.name = BodyName(value.toString());
        } else if (key == DocumentKeys::imageFileNames()) {
            QList<ProjectPath> paths;
            for (const QString &text : value.toStringList())
                paths.append(path(text));
            own.imageFileNames = paths;
        } else if (key == DocumentKeys::currentImageName()) {
            own.currentImageName = path(value.toString());
        } else if (key == DocumentKeys::anchorPointAbs()) {
            own.anchorPointAbs = RangedPoint(value.toPointF());
        } else if (key == DocumentKeys::imageSize()) {
            own.size = value.toSize();
        } else {
            return false;
        }
        return true;
    }
};
