#pragma once

#include <QString>

// A file path as a value type of its own, so a file-name property is told
// apart from a plain string property by its class. Equality is the path's
// exact string equality; nothing is normalised.
class GFileName
{
public:
    GFileName() = default;
    explicit GFileName(const QString &path) : m_path(path) { }

    QString path() const { return m_path; }

    bool operator==(const GFileName &other) const { return m_path == other.m_path; }
    bool operator!=(const GFileName &other) const { return !(*this == other); }

private:
    QString m_path;
};
