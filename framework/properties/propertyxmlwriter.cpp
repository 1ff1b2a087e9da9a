/*
 * Builds the document on QXmlStreamWriter: a begin call opens an element, the matching end call
 * closes it, and the write overloads put one typed element per value in between. Nothing here
 * checks that the calls are paired or that a key precedes its value, so the caller keeps that
 * order. Strings passed in go through xmlText(), which remembers any replacement for hasError().
 */
#include "propertyxmlwriter.h"

#include "simplexmlwriter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace {

// Six significant digits, general format, independent of the locale.
const int realPrecision = 6;

QString realText(double value)
{
    // For example, 0.1 gives "0.1" and 1234567 gives "1.23457e+06", so larger whole numbers lose
    // digits too.
    return QString::number(value, 'g', realPrecision);
}

} // namespace

PropertyXmlWriter::PropertyXmlWriter(const QDir &baseDirectory, QIODevice *target)
    : QXmlStreamWriter(target), m_baseDirectory(baseDirectory)
{
}

PropertyXmlWriter::~PropertyXmlWriter()
{
    // Writes the closing tags if the document is still open, so the target device must still exist
    // at that point.
    endDocument();
}

void PropertyXmlWriter::beginDocument()
{
    setAutoFormatting(true);
    writeStartDocument();
    writeStartElement(QStringLiteral("data"));
    writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    m_documentOpen = true;
}

void PropertyXmlWriter::endDocument()
{
    // Makes a second call harmless: after an explicit endDocument(), the destructor's call stops
    // here.
    if (!m_documentOpen)
        return;
    // Closes the innermost open element, the root when the calls were paired; writeEndDocument()
    // then closes whatever is still open.
    writeEndElement();
    writeEndDocument();
    m_documentOpen = false;
}

QString PropertyXmlWriter::relativeFileName(const QString &fileName) const
{
    // Keeps an unset name apart from the base directory itself, which is stored as "./".
    if (fileName.isEmpty())
        return QString();
    // Qt 5 names the base directory itself ".", later versions "".
    const QString relative = m_baseDirectory.relativeFilePath(fileName);
    // With the base /a/b, the file /a/b/c.png gives "c.png", /a/x.png gives "../x.png" and /a/b
    // itself gives "./".
    return relative.isEmpty() || relative == QLatin1String(".") ? QStringLiteral("./") : relative;
}

void PropertyXmlWriter::beginStruct(const QString &type)
{
    writeStartElement(QStringLiteral("struct"));
    writeAttribute(QStringLiteral("type"), xmlText(type));
}

void PropertyXmlWriter::endStruct()
{
    writeEndElement();
}

void PropertyXmlWriter::beginMap(const QObject *object)
{
    writeStartElement(QStringLiteral("map"));
    // Takes the runtime class from the meta-object, so an object seen through a base pointer is
    // still stored under its own class; the object must not be null.
    writeAttribute(QStringLiteral("type"), QLatin1String(object->metaObject()->className()));
}

void PropertyXmlWriter::endMap()
{
    writeEndElement();
}

void PropertyXmlWriter::beginArray()
{
    writeStartElement(QStringLiteral("array"));
}

void PropertyXmlWriter::endArray()
{
    writeEndElement();
}

void PropertyXmlWriter::writeKey(const QString &key)
{
    writeTextElement(QStringLiteral("key"), xmlText(key));
}

void PropertyXmlWriter::writeFileNameKey(const QString &fileName)
{
    writeStartElement(QStringLiteral("key"));
    writeAttribute(QStringLiteral("type"), QStringLiteral("filename"));
    writeCharacters(xmlText(relativeFileName(fileName)));
    writeEndElement();
}

void PropertyXmlWriter::write(const QString &value)
{
    writeTextElement(QStringLiteral("string"), xmlText(value));
}

void PropertyXmlWriter::write(bool value)
{
    // The element's name is the value: an empty element called true or false, with no text in it.
    writeEmptyElement(value ? QStringLiteral("true") : QStringLiteral("false"));
}

void PropertyXmlWriter::write(int value)
{
    writeTextElement(QStringLiteral("int"), QString::number(value));
}

void PropertyXmlWriter::write(unsigned int value)
{
    writeTextElement(QStringLiteral("uint"), QString::number(value));
}

void PropertyXmlWriter::write(float value)
{
    writeTextElement(QStringLiteral("float"), realText(double(value)));
}

void PropertyXmlWriter::write(double value)
{
    writeTextElement(QStringLiteral("double"), realText(value));
}

void PropertyXmlWriter::write(const QPointF &value)
{
    // The comma can only be a separator because realText() writes a decimal point in every locale:
    // (1.5, -2) becomes "1.5,-2".
    writeTextElement(QStringLiteral("point_f"),
                     QStringLiteral("%1,%2").arg(realText(value.x()), realText(value.y())));
}

void PropertyXmlWriter::write(const QRect &value)
{
    // Stores width and height, not right() and bottom(), which QRect puts one short of left plus
    // width and top plus height.
    writeTextElement(QStringLiteral("rect"),
                     QStringLiteral("%1,%2,%3,%4")
                         .arg(value.left())
                         .arg(value.top())
                         .arg(value.width())
                         .arg(value.height()));
}

void PropertyXmlWriter::write(const QSize &value)
{
    // Unlike a rectangle, a size becomes an element with two key and int pairs, width first.
    writeStartElement(QStringLiteral("QSize"));
    writeKey(QStringLiteral("width"));
    write(value.width());
    writeKey(QStringLiteral("height"));
    write(value.height());
    writeEndElement();
}

void PropertyXmlWriter::writeEnum(const QString &type, const QString &value)
{
    writeStartElement(QStringLiteral("enum"));
    writeAttribute(QStringLiteral("type"), xmlText(type));
    writeCharacters(xmlText(value));
    writeEndElement();
}

void PropertyXmlWriter::writeFileName(const QString &fileName)
{
    writeTextElement(QStringLiteral("filename"), xmlText(relativeFileName(fileName)));
}

bool PropertyXmlWriter::hasError() const
{
    return m_textReplaced || QXmlStreamWriter::hasError();
}

// The stream writer would write a lone surrogate as a broken element and
// drop control characters without a word.
QString PropertyXmlWriter::xmlText(const QString &text)
{
    QString written = SimpleXmlWriter::xmlText(text);
    // The flag is never cleared, so a single replaced character makes hasError() true for the rest
    // of the writer's life.
    if (written != text)
        m_textReplaced = true;
    return written;
}
