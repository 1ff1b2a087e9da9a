#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A copy of files and folders of the build in a temporary folder that every
// user may enter and read, for a child that runs as another user: a clone in
// a folder only its owner enters (as `mktemp -d` makes one, and as the
// superuser's home is) keeps that user from the built programs, and the
// child's exec fails with "Permission denied". Files keep their place below
// the root, so a program finds what lies beside it or two folders up.
class ReachableCopy
{
public:
    // Each entry a path relative to root: a file, or a folder copied whole.
    ReachableCopy(const QString &root, const QStringList &entries);
    // The built program's folder and the shared files two folders above it,
    // as installed.
    static std::unique_ptr<ReachableCopy> ofProgram(const QString &program);

    bool isValid() const { return m_problem.isEmpty(); }
    QString errorString() const { return m_problem; }
    // Where a file below the root lies in the copy.
    QString copyOf(const QString &path) const;
    QString path() const { return m_dir.path(); }

private:
    bool copy(const QString &source, const QString &target);

    const QString m_root;
    QTemporaryDir m_dir;
    QString m_problem;
};
