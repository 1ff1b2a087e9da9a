/*
 * Turns the recent-file list kept in GSettings into the text, data and visibility of a fixed set
 * of actions. Each change made here, to the list or to the filter, first calls refresh(), which
 * rewrites the actions in place, and then emits fileListRefreshed, so listeners find the new
 * state. Display names and actions share one index. Choosing an action sends its path out through
 * loadFile; opening the file is left to whoever is connected.
 */
#include "grecentfileprovider.h"

#include "filetools.h"
#include "gaction.h"
#include "gsettings.h"
#include "plaintext.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

GRecentFileProvider *GRecentFileProvider::instance()
{
    // Never destroyed: menus of windows closing at exit still hold the actions.
    static GRecentFileProvider *provider = new GRecentFileProvider;
    return provider;
}

GRecentFileProvider::GRecentFileProvider()
{
    for (int i = 0; i < maximumEntries; ++i) {
        auto *action = new GAction(this);
        action->setObjectName(QStringLiteral("File.OpenRecent.%1").arg(i + 1));
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GRecentFileProvider::openRecentFile);
        m_actions.append(action);
    }
    refresh();
}

void GRecentFileProvider::fillMenu(QMenu *menu)
{
    menu->addActions(actions());
}

void GRecentFileProvider::addFile(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Tested before storing: a path that the current filter rejects is not recorded, so it does
    // not turn up once the filter is lifted.
    if (!passesSuffixFilter(normalized))
        return;
    GSettings().addRecentFile(normalized);
    refresh();
    Q_EMIT fileListRefreshed();
}

void GRecentFileProvider::clear()
{
    GSettings().clearRecentFiles();
    refresh();
    Q_EMIT fileListRefreshed();
}

void GRecentFileProvider::setSuffixFilter(const QString &suffix)
{
    m_suffixFilter = suffix;
    refresh();
    Q_EMIT fileListRefreshed();
}

QString GRecentFileProvider::mostRecentFile() const
{
    // m_actions keeps its full length even with nothing to show, so the names tell whether the
    // first action holds a path.
    if (m_displayNames.isEmpty())
        return QString();
    return m_actions.first()->data().toString();
}

void GRecentFileProvider::refresh()
{
    QStringList paths;
    const QStringList stored = GSettings().recentFileList();
    for (const QString &path : stored) {
        // The limit counts accepted paths, not stored ones: with seven stored and the first two
        // deleted, entries three to seven fill the five places.
        if (paths.size() == maximumEntries)
            break;
        // A name no user gave, even of a file that is there, is not offered.
        if (FileTools::unnameablePathReason(path).isEmpty() && QFile::exists(path)
            && passesSuffixFilter(path))
            paths.append(path);
    }
    m_displayNames = FileTools::uniqueDisplayNames(paths);
    for (int i = 0; i < m_actions.size(); ++i) {
        QAction *action = m_actions.at(i);
        if (i < paths.size()) {
            action->setText(plainActionText(m_displayNames.at(i)));
            action->setData(paths.at(i));
            action->setToolTip(plainToolTip(paths.at(i)));
            action->setVisible(true);
        } else {
            action->setVisible(false);
            action->setText(QString());
            action->setData(QVariant());
            action->setToolTip(QString());
        }
    }
}

void GRecentFileProvider::openRecentFile()
{
    // The sender need not be in m_actions: the start page connects actions of its own, so the path
    // in data() is what counts.
    if (auto *action = qobject_cast<QAction *>(sender()))
        Q_EMIT loadFile(action->data().toString());
}

bool GRecentFileProvider::passesSuffixFilter(const QString &path) const
{
    // suffix() is the part after the last dot, so "a.tar.gz" passes the filter "gz" but not
    // "tar.gz".
    return m_suffixFilter.isEmpty()
        || QFileInfo(path).suffix().compare(m_suffixFilter, Qt::CaseInsensitive) == 0;
}
