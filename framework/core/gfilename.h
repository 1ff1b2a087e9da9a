#pragma once

#include <QMetaType>
#include <QString>

// A file path as a value type of its own, so a file-name property is told
// apart from a plain string property by its class. Equality is the path's
// exact string equality; nothing is normalised.
//
// Registered with Qt's meta-type system as "GFileName", with its equality and
// converters to and from QString, so it travels in QVariant, Qt properties and signal
// arguments and a path edit can show a plain string property.
class GFileName
{
public:
    GFileName() = default;
    // Out of line: whoever builds a path from text links the registration.
    explicit GFileName(const QString &path);

    QString path() const { return m_path; }

    bool operator==(const GFileName &other) const { return m_path == other.m_path; }
    bool operator!=(const GFileName &other) const { return !(*this == other); }

private:
    QString m_path;
};
Q_DECLARE_METATYPE(GFileName)
