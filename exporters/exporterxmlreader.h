#pragma once

#include <QCoreApplication>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QVariant>

// Reads exporter.xml through a stack of current elements; every read is
// relative to the top one. A missing element reads as empty text, and so does
// everything below it, so callers never test for absence themselves.
class ExporterXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(ExporterXmlReader)

public:
    // Parses the file and pushes its root element when that is named
    // rootName, else a null element. Raises Error when the file cannot be
    // read or is not well-formed.
    void open(const QString &fileName, const QString &rootName);
    QString fileName() const { return m_fileName; }

    void enter(const QString &elementName);
    void enter(const QDomElement &element);
    void leave();

    QDomElement firstChild(const QString &name) const;
    // The next sibling of the current element with that name.
    QDomElement nextSibling(const QString &name) const;
    // The whole, untrimmed text of the first child of that name.
    QString childText(const QString &name) const;

    // Empty text gives the default; yes/true/1 and no/false/0 in any case;
    // any other text raises Error.
    bool readBool(const QString &name, bool defaultValue) const;
    // 0 for text that is not a base-10 number of the type's range.
    qint32 readInt(const QString &name) const;
    // Null for empty text, else a float; 0.0 when the text is no number.
    QVariant readFloat(const QString &name) const;

private:
    const QDomElement &current() const;

    QString m_fileName;
    QList<QDomElement> m_elements;
};
