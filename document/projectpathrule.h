#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What a path the project keeps may be, a sprite's path or the publish
// target: one that can name a file on this system, shorter than PATH_MAX
// bytes and without a control character (FileTools::unnameablePathReason,
// which the image loader asks too), made of whole characters: half of one,
// a lone surrogate, reaches the system as "?", so the file read or written
// would be another than the one the window and the terminal name. Every way such a path enters the
// document asks it: Add sprites, a drop, the Image box, the missing-sprite
// search and Publish As refuse a path past it where it is offered; the
// reader makes a stranger's path whole with a notice, then drops a target
// still past it with a notice and keeps such a sprite as a missing one. An empty path is none and passes.
class ProjectPathRule
{
    Q_DECLARE_TR_FUNCTIONS(ProjectPathRule)

public:
    // Why the path may not be kept, a clause for a sentence ("the path holds
    // a control character"); empty when it may.
    static QString refusal(const QString &path);
    // Takes the paths the rule refuses out of the list and tells each on a
    // line: the reason first, then the path as it came, so that a long path
    // cut where it is shown keeps its reason.
    static QStringList takeRefused(QStringList &paths);
    // The line of one refused path.
    static QString refusedLine(const QString &path, const QString &refusal);
};
