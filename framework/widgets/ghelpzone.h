#pragma once

#include "ghelpitem.h"

#include <QHash>
#include <QList>
#include <QWidget>

class GHelpBox;
class GHelpItemProvider;
class IProjectIgnoreList;
class QVBoxLayout;

// A vertical strip of help boxes fed by providers: the latest items of every
// category are shown, sorted by category, minus the ignored ones; items that
// appear or disappear are announced.
class GHelpZone : public QWidget
{
    Q_OBJECT

public:
    GHelpZone(QWidget *parent, IProjectIgnoreList *ignoreList);
    ~GHelpZone() override;

    // Takes the provider over.
    void addProvider(GHelpItemProvider *provider);
    bool isEmpty() const;

Q_SIGNALS:
    void helpItemShown(const QString &id, int type);
    void helpItemHidden(const QString &id);
    void helpItemSolutionTriggered(const QString &id, int index);
    void helpItemDismissed(const QString &id, const QString &how);
    void helpItemUrlClicked(const QString &id, const QString &url);

private Q_SLOTS:
    void onHelpItemsUpdated(const QString &category, const QList<GHelpItem> &items);

private:
    void rebuild();
    bool addHelpBox(const GHelpItem &item);

    IProjectIgnoreList *ignoreList;
    QVBoxLayout *boxLayout;
    QList<GHelpBox *> boxes;
    QList<GHelpItemProvider *> providers;
    QHash<QString, QList<GHelpItem>> itemsByCategory;
    QHash<QString, int> displayed;
};
