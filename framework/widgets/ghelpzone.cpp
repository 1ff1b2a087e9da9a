/*
 * Keeps the latest items per category and turns them into a column of boxes. A provider update
 * replaces the list of its category and rebuilds the boxes from scratch. The shown ids are then
 * compared with the previous ones, so a rebuild announces only ids that appeared or vanished.
 * Signals of the boxes are passed on as signals of the zone.
 */
#include "ghelpzone.h"

#include "gglobalignorelist.h"
#include "ghelpbox.h"
#include "ghelpitemprovider.h"
#include "gprojectignorelist.h"

#include <QLayout>
#include <QVBoxLayout>

GHelpZone::GHelpZone(QWidget *parent, IProjectIgnoreList *ignoreList)
    : QWidget(parent), ignoreList(ignoreList), boxLayout(new QVBoxLayout(this))
{
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
}

GHelpZone::~GHelpZone()
{
    // The list holds plain pointers, so a provider must not be deleted elsewhere before the zone.
    qDeleteAll(providers);
}

void GHelpZone::addProvider(GHelpItemProvider *provider)
{
    connect(provider, &GHelpItemProvider::updateHelpItems, this, &GHelpZone::onHelpItemsUpdated);
    providers.append(provider);
}

bool GHelpZone::isEmpty() const
{
    return boxes.isEmpty();
}

void GHelpZone::onHelpItemsUpdated(const QString &category, const QList<GHelpItem> &items)
{
    itemsByCategory.insert(category, items);
    rebuild();
}

void GHelpZone::rebuild()
{
    setUpdatesEnabled(false);
    // A rebuild may run inside a signal of one of the old boxes.
    for (GHelpBox *box : qAsConst(boxes)) {
        box->hide();
        boxLayout->removeWidget(box);
        // Deletion waits for the event loop, so a box whose signal led here still exists when its
        // handler returns.
        box->deleteLater();
    }
    boxes.clear();

    QStringList categories = itemsByCategory.keys();
    // QHash yields its keys in arbitrary order; sorting keeps the boxes from changing places
    // between rebuilds.
    categories.sort();
    QHash<QString, int> shown;
    for (const QString &category : qAsConst(categories)) {
        const QList<GHelpItem> items = itemsByCategory.value(category);
        for (const GHelpItem &item : items) {
            // Two shown items with the same id both get a box, but share one entry here that holds
            // the later type.
            if (addHelpBox(item))
                shown.insert(item.id(), item.type());
        }
    }
    setUpdatesEnabled(true);

    const QHash<QString, int> old = displayed;
    // Updated before the signals go out, so a slot that causes another rebuild compares against
    // the new state.
    displayed = shown;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (!shown.contains(it.key()))
            Q_EMIT helpItemHidden(it.key());
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!old.contains(it.key()))
            Q_EMIT helpItemShown(it.key(), it.value());
    }
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->invalidate();
}

bool GHelpZone::addHelpBox(const GHelpItem &item)
{
    if (GGlobalIgnoreList::instance()->isIgnored(item.id()))
        return false;
    if (ignoreList && ignoreList->isIgnored(item.id()))
        return false;
    auto *box = new GHelpBox(item, ignoreList, this);
    boxLayout->addWidget(box);
    boxes.append(box);
    connect(box, &GHelpBox::solutionTriggered, this, &GHelpZone::helpItemSolutionTriggered);
    connect(box, &GHelpBox::dismissed, this, &GHelpZone::helpItemDismissed);
    connect(box, &GHelpBox::urlClicked, this, &GHelpZone::helpItemUrlClicked);
    return true;
}
