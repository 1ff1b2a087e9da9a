#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// The process-wide list of recently used files, offered as five shared
// framework actions that every File menu and the start page reuse. Only
// files that still exist, under a path that can name a file (no control
// character, within the system's limit), are shown; the stored list keeps
// the others. The
// actions are the provider's children and are never replaced, so menus
// filled once stay current.
class GRecentFileProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumEntries = 5;

    static GRecentFileProvider *instance();

    // Appends all five actions, hidden ones included.
    void fillMenu(QMenu *menu);
    // Records the file as the most recent one; backslashes become slashes.
    void addFile(const QString &path);
    void clear();
    // A suffix without dot; empty lists every file.
    void setSuffixFilter(const QString &suffix);
    QString suffixFilter() const { return m_suffixFilter; }

    // Empty when no entry is shown.
    QString mostRecentFile() const;
    QStringList displayNames() const { return m_displayNames; }
    QList<QAction *> actions() const { return m_actions; }

    void refresh();

Q_SIGNALS:
    void loadFile(const QString &path);
    void fileListRefreshed();

public Q_SLOTS:
    // Emits loadFile for the sending action; a direct call does nothing.
    void openRecentFile();

private:
    GRecentFileProvider();

    bool passesSuffixFilter(const QString &path) const;

    QStringList m_displayNames;
    // GActions, which the program's action hooks see.
    QList<QAction *> m_actions;
    QString m_suffixFilter;
};
