#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

// Writes a small XML document (one root element, nested elements, text and
// variant trees) into a caller's byte array, finished by close() or the
// destructor. Whatever the caller passes, the output stays well-formed:
// names are encoded, comments never hold "--" and characters that XML
// cannot carry become U+FFFD.
class SimpleXmlWriter
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    // The output must outlive the writer.
    SimpleXmlWriter(QByteArray *output, const QString &rootName,
                    const Attributes &attributes = Attributes());
    ~SimpleXmlWriter();

    SimpleXmlWriter(const SimpleXmlWriter &) = delete;
    SimpleXmlWriter &operator=(const SimpleXmlWriter &) = delete;

    void startElement(const QString &name, const Attributes &attributes = Attributes());
    void endElement();
    void textElement(const QString &name, const QString &text,
                     const Attributes &attributes = Attributes());
    // Attributes of the element opened last; a name repeated on one element
    // keeps its first value.
    void writeAttributes(const Attributes &attributes);

    // bool, int and QString become text, QVariantMap a subtree; an invalid
    // value and every other type become comments inside the element.
    void addElement(const QString &name, const QVariant &value);
    void addElements(const QMap<QString, QVariant> &values);
    void addTextElements(const QHash<QString, QString> &values);

    // Finishes the document once; later calls do nothing.
    void close();
    // Whether writing to the output failed; the document is then unusable.
    bool hasError() const { return m_writer.hasError(); }

    // A valid XML name of ASCII characters without a namespace prefix: each
    // character that may not stand at its place, and each "_" that starts
    // "_x", becomes "_xHHHH_" (its code point in hex); the empty name
    // becomes "_".
    static QString encodedName(const QString &name);
    // Characters that XML 1.0 cannot carry replaced by U+FFFD.
    static QString xmlText(const QString &text);
    // xmlText with a blank put between two dashes and after a final dash.
    static QString commentText(const QString &text);

private:
    void openElement(const QString &name);
    void writeComment(const QString &text);

    QXmlStreamWriter m_writer;
    bool m_closed;
    QSet<QString> m_attributeNames;
};
