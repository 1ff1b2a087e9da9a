#pragma once

#include "ghelpitem.h"

#include <QList>
#include <QObject>
#include <QString>

// The base of every source of help items: it publishes the items it wants
// shown now, per category, through updateHelpItems.
class GHelpItemProvider : public QObject
{
    Q_OBJECT

public:
    explicit GHelpItemProvider(QObject *parent = nullptr);

Q_SIGNALS:
    void updateHelpItems(const QString &category, const QList<GHelpItem> &items);
};
