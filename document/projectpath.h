#pragma once

#include "fitted.h"

#include <QString>

#include <optional>

// A path the project keeps (a sprite's path, the publish target) as the
// model's setters take it, made by the rule of the project's paths
// (ProjectPathRule), so that no way in can skip the rule. made() answers
// the path or why it may not be kept, for Add sprites, a drop, the Image
// box, the missing-sprite search and Publish As; fitted() takes a
// stranger's path for the reader: made of whole characters, with a notice
// where it held half of one, so that the file read or written is the one
// shown; a path the rule still refuses is kept as it came, flagged with the
// reason (a missing sprite; the reader drops such a target).
class ProjectPath
{
public:
    struct Made;

    // None: no path, as a body without a current image holds it.
    ProjectPath() = default;

    static Made made(const QString &path);
    static ProjectPath fitted(const QString &path);
    static Fitted<ProjectPath> fitted(const QString &path, const QString &subject);
    // Each path of a list, in its order.
    static Fitted<QList<ProjectPath>> fitted(const QStringList &paths, const QString &subject);

    const QString &text() const { return m_text; }
    // Why the rule refuses the path, a clause for a sentence; empty when it
    // lets it in.
    const QString &refusal() const { return m_refusal; }
    bool operator==(const ProjectPath &other) const { return m_text == other.m_text; }
    bool operator!=(const ProjectPath &other) const { return m_text != other.m_text; }

private:
    // The tests' seam for a path no way in could make.
    friend class HeldValues;

    ProjectPath(const QString &text, const QString &refusal) : m_text(text), m_refusal(refusal) { }

    QString m_text;
    QString m_refusal;
};

// The path, or none and the reason, a clause for a sentence.
struct ProjectPath::Made
{
    std::optional<ProjectPath> path;
    QString refusal;
};
