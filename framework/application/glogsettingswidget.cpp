/*
 * Builds a tree of log channels from the log server's names and keeps it one-way: the masks are
 * read while rows are made, and later clicks write them back. Path and level travel in the check
 * items' own data, so a change is handled without walking the tree.
 */
#include "glogsettingswidget.h"

#include "glogserver.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const int pathRole = Qt::UserRole + 1;
const int levelRole = Qt::UserRole + 2;
const int levelColumns[] = {GLogServer::Debug, GLogServer::Warning, GLogServer::Function};

QStandardItem *checkableItem()
{
    auto *item = new QStandardItem(QString());
    item->setCheckable(true);
    return item;
}

QStandardItem *levelItem(const QString &path, int level)
{
    QStandardItem *item = checkableItem();
    // Roles and check state are set before the item joins the model, so making a row emits no
    // itemChanged and writes nothing to the server.
    item->setData(path, pathRole);
    item->setData(level, levelRole);
    GLogServer *log = GLogServer::instance();
    const bool enabled = log && log->isEnabled(path.toUtf8().constData(), level);
    item->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

GLogSettingsWidget::GLogSettingsWidget() : m_model(new QStandardItemModel(0, 4, this))
{
    auto *layout = new QVBoxLayout(this);
    auto *view = new QTreeView(this);
    layout->addWidget(view);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Facility"), QStringLiteral("DEBG"),
                                        QStringLiteral("WARN"), QStringLiteral("FUNC")});
    m_root = new QStandardItem(QStringLiteral("/"));
    m_model->appendRow({m_root, checkableItem(), checkableItem(), checkableItem()});
    populate();
    connect(m_model, &QStandardItemModel::itemChanged, this, &GLogSettingsWidget::onItemChanged);
    view->setModel(m_model);
    view->expandAll();
}

void GLogSettingsWidget::populate()
{
    GLogServer *log = GLogServer::instance();
    if (!log)
        return;
    for (const QString &channel : log->knownChannels()) {
        const QString separator
            = channel.contains(QLatin1String("::")) ? QStringLiteral("::") : QStringLiteral("/");
        // Keeping empty parts means the list holds at least one entry, which addChannel() needs
        // for its takeFirst().
        QStringList parts = channel.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
        addChannel(QString(), m_root, parts, separator);
    }
}

// Consumes parts while path grows: "app::net::http" gives the rows "app", "app::net" and
// "app::net::http", each with boxes for its own path. A second channel "app::db" reuses the "app"
// row.
void GLogSettingsWidget::addChannel(QString path, QStandardItem *parent, QStringList &parts,
                                    const QString &separator)
{
    const QString part = parts.takeFirst();
    path = path.isEmpty() ? part : path + separator + part;
    QStandardItem *row = nullptr;
    for (int i = 0; i < parent->rowCount() && !row; ++i) {
        if (parent->child(i, 0)->text() == part)
            row = parent->child(i, 0);
    }
    if (!row) {
        row = new QStandardItem(part);
        QList<QStandardItem *> items {row};
        for (const int level : levelColumns)
            items.append(levelItem(path, level));
        parent->appendRow(items);
    }
    if (!parts.isEmpty())
        addChannel(path, row, parts, separator);
}

void GLogSettingsWidget::onItemChanged(QStandardItem *item)
{
    const QString path = item->data(pathRole).toString();
    GLogServer *log = GLogServer::instance();
    // The name column and the root row's boxes carry no path, so changes to them stop here.
    if (path.isEmpty() || !log)
        return;
    const int level = item->data(levelRole).toInt();
    const int current = log->channelLevel(path);
    // Changes this column's bit and keeps the others: a mask of 5 becomes 7 when level 2 is
    // checked, and 1 when level 4 is unchecked.
    const int mask = item->checkState() == Qt::Checked ? current | level : current & ~level;
    log->setChannelLevel(path.toUtf8().constData(), mask);
}
