#pragma once

#include <QDir>
#include <QXmlStreamWriter>

class QObject;
class QRect;
class QSize;

// Writes a tree of values as an XML document under a "data" root: keys,
// typed scalars, structures, maps and arrays, in exactly the order called.
// File names are stored relative to the base directory. Reals keep six
// significant digits. Characters XML cannot carry are written as U+FFFD and
// reported through hasError().
class PropertyXmlWriter : public QXmlStreamWriter
{
public:
    PropertyXmlWriter(const QDir &baseDirectory, QIODevice *target);
    // Closes a document left open.
    ~PropertyXmlWriter();

    void beginDocument();
    void endDocument();

    QDir baseDirectory() const { return m_baseDirectory; }
    // "./" for the base directory itself; empty for an empty name.
    QString relativeFileName(const QString &fileName) const;

    void beginStruct(const QString &type);
    void endStruct();
    void beginMap(const QObject *object);
    void endMap();
    void beginArray();
    void endArray();

    void writeKey(const QString &key);
    void writeFileNameKey(const QString &fileName);

    void write(const QString &value);
    void write(bool value);
    void write(int value);
    void write(unsigned int value);
    void write(float value);
    void write(double value);
    void write(const QPointF &value);
    void write(const QRect &value);
    void write(const QSize &value);
    void writeEnum(const QString &type, const QString &value);
    void writeFileName(const QString &fileName);

    // The device failed, or some text held characters XML cannot carry.
    // Hides the stream writer's own, which knows only the device.
    bool hasError() const;

private:
    QString xmlText(const QString &text);

    bool m_documentOpen = false;
    bool m_textReplaced = false;
    QDir m_baseDirectory;
};
