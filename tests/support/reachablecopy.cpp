/*
 * Builds a tree in a temporary folder in which folders get mode 0755 and files become readable by
 * every user, and translates paths below the original root into it. The constructor opens up the
 * temporary folder, then takes entry by entry through copy(), which calls itself for folders. The
 * first failure fills m_problem and ends the work, so isValid() turns false while a partial copy
 * may remain.
 */
#include "reachablecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QFile::Permissions folderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Readable by every user, and runnable by every user where its owner may run it.
QFile::Permissions reachable(QFile::Permissions permissions)
{
    // The flags of the user that asks say nothing of the file's mode.
    permissions &= ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    permissions |= QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Mode 0700 becomes 0755 and 0600 becomes 0644; no write bit is added.
    if (permissions & QFile::ExeOwner)
        permissions |= QFile::ExeGroup | QFile::ExeOther;
    return permissions;
}

} // namespace

ReachableCopy::ReachableCopy(const QString &root, const QStringList &entries)
    : m_root(QDir(root).absolutePath())
{
    // QTemporaryDir makes its folder for the owner alone, so without this step no other user could
    // reach what lies below it.
    if (!m_dir.isValid() || !QFile::setPermissions(m_dir.path(), folderPermissions)) {
        m_problem = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    for (const QString &entry : entries) {
        if (!copy(QDir(m_root).filePath(entry), m_dir.filePath(entry)))
            return;
    }
}

std::unique_ptr<ReachableCopy> ReachableCopy::ofProgram(const QString &program)
{
    const QString programs = QFileInfo(program).absolutePath();
    // For /b/src/app/prog the root is /b and the entries are src/app and share/veltrane.
    const QDir root(programs + QStringLiteral("/../.."));
    return std::make_unique<ReachableCopy>(
        root.absolutePath(),
        QStringList {root.relativeFilePath(programs), QStringLiteral("share/veltrane")});
}

QString ReachableCopy::copyOf(const QString &path) const
{
    return m_dir.filePath(QDir(m_root).relativeFilePath(QFileInfo(path).absoluteFilePath()));
}

bool ReachableCopy::copy(const QString &source, const QString &target)
{
    const QFileInfo info(source);
    const QString folder = info.isDir() ? target : QFileInfo(target).absolutePath();
    // Every folder from the copy's root down.
    const QStringList steps = QDir(m_dir.path()).relativeFilePath(folder).split(QLatin1Char('/'));
    QString made = m_dir.path();
    // mkpath() on the whole folder would leave the ones in between with the mode the umask gives,
    // so each step is made and opened by itself; one that exists already passes.
    for (const QString &step : steps) {
        if (step.isEmpty() || step == QLatin1String("."))
            continue;
        made += QLatin1Char('/') + step;
        if (!QDir().mkpath(made) || !QFile::setPermissions(made, folderPermissions)) {
            m_problem = QStringLiteral("can't make ") + made;
            return false;
        }
    }
    if (info.isDir()) {
        QDirIterator files(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (files.hasNext()) {
            files.next();
            if (!copy(files.filePath(), QDir(target).filePath(files.fileName())))
                return false;
        }
        return true;
    }
    QFile file(source);
    // QFile::copy() doesn't overwrite, so entries that overlap fail at the first file met twice.
    if (!file.copy(target) || !QFile::setPermissions(target, reachable(info.permissions()))) {
        m_problem = QStringLiteral("can't copy %1: %2").arg(source, file.errorString());
        return false;
    }
    return true;
}
