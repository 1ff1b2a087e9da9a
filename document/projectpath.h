#pragma once

#include <QString>

#include <optional>

// A sprite's path as the model's setter takes it, made by the rule of the
// project's paths (ProjectPathRule), so that no way in can skip the rule.
// made() answers the path or why it may not be kept, for Add sprites, a
// drop, the Image box and the missing-sprite search; fitted() takes a
// stranger's path for the reader, which keeps one the rule refuses as a
// missing sprite, flagged with its reason.
class ProjectPath
{
public:
    struct Made;

    static Made made(const QString &path);
    static ProjectPath fitted(const QString &path);

    const QString &text() const { return m_text; }
    // Why the rule refuses the path, a clause for a sentence; empty when it
    // lets it in.
    const QString &refusal() const { return m_refusal; }

private:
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
