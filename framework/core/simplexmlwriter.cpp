/*
 * Writes an XML document into the caller's byte array, which must outlive the writer because the
 * destructor may still write the end. The constructor opens the root element and close() ends it.
 * Names pass through encodedName(), texts and attribute values through xmlText() and comments
 * through commentText() before they reach the stream writer. Variants enter by addElement(), which
 * calls itself through addElements() for nested maps.
 */
#include "simplexmlwriter.h"

#include "glogformatters.h"
#include "glogstream.h"

namespace {

// Names keep to ASCII: the editions of XML 1.0 and the readers in use
// disagree on which other characters a name may hold.
bool isNameStartChar(uint c)
{
    // The colon, which XML allows, is left out, so encodedName() turns it into _x003A_.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(uint c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool isXmlChar(uint c)
{
    // The gap from D800 to DFFF holds the surrogates, so a lone one fails here and xmlText()
    // replaces it.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point at index and the number of UTF-16 units it takes; a lone
// surrogate is returned as itself.
uint codePointAt(const QString &text, int index, int *units)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *units = 2;
        // The pair D83D DE00 gives 1F600 and two units.
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    }
    *units = 1;
    return c.unicode();
}

} // namespace

SimpleXmlWriter::SimpleXmlWriter(QByteArray *output, const QString &rootName,
                                 const Attributes &attributes)
    : m_writer(output), m_closed(false)
{
    m_writer.writeStartDocument();
    m_writer.setAutoFormatting(true);
    // A negative indent means tabs: one for each level.
    m_writer.setAutoFormattingIndent(-1);
    startElement(rootName, attributes);
}

SimpleXmlWriter::~SimpleXmlWriter()
{
    close();
}

void SimpleXmlWriter::startElement(const QString &name, const Attributes &attributes)
{
    openElement(name);
    writeAttributes(attributes);
}

void SimpleXmlWriter::endElement()
{
    m_writer.writeEndElement();
}

void SimpleXmlWriter::textElement(const QString &name, const QString &text,
                                  const Attributes &attributes)
{
    startElement(name, attributes);
    m_writer.writeCharacters(xmlText(text));
    m_writer.writeEndElement();
}

void SimpleXmlWriter::writeAttributes(const Attributes &attributes)
{
    for (const auto &attribute : attributes) {
        const QString name = encodedName(attribute.first);
        // A repeated attribute would make the document malformed, so the first value wins. Names
        // are compared as encoded, across all calls for the same element.
        if (m_attributeNames.contains(name))
            continue;
        m_attributeNames.insert(name);
        m_writer.writeAttribute(name, xmlText(attribute.second));
    }
}

void SimpleXmlWriter::addElement(const QString &name, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        openElement(name);
        writeComment(QStringLiteral("invalid data"));
        m_writer.writeEndElement();
        return;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::QString:
        textElement(name, value.toString());
        return;
    case QMetaType::QVariantMap:
        openElement(name);
        addElements(value.toMap());
        m_writer.writeEndElement();
        return;
    // Other types, such as double or a list, leave their text in a comment only, and the log gets
    // a warning.
    default:
        openElement(name);
        writeComment(QStringLiteral("unknown value type"));
        writeComment(value.toString());
        m_writer.writeEndElement();
        G_WARNING("void SimpleXmlWriter::addElement(const QString&, const QVariant&)")
            << "can't serialize value for key" << name << " = " << value;
        return;
    }
}

void SimpleXmlWriter::addElements(const QMap<QString, QVariant> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        addElement(it.key(), it.value());
}

void SimpleXmlWriter::addTextElements(const QHash<QString, QString> &values)
{
    // A QHash has no fixed order, so the elements may come in any sequence, unlike the sorted map
    // above.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        textElement(it.key(), it.value());
}

void SimpleXmlWriter::close()
{
    if (m_closed)
        return;
    m_writer.writeEndElement();
    // Also ends whatever elements are still open after the one ended above.
    m_writer.writeEndDocument();
    m_closed = true;
}

QString SimpleXmlWriter::encodedName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("_");
    QString result;
    for (int i = 0; i < name.size();) {
        int units = 1;
        const uint c = codePointAt(name, i, &units);
        // An underscore before an x is escaped too, so that literal text can't pass for an escape:
        // "a_x0020_" becomes "a_x005F_x0020_".
        const bool startsEscape = c == '_' && i + 1 < name.size() && name.at(i + 1) == 'x';
        // The stricter rule holds only for the first character: "1st" becomes "_x0031_st", while
        // "a1" stays.
        const bool allowed = result.isEmpty() ? isNameStartChar(c) : isNameChar(c);
        if (allowed && !startsEscape) {
            result += name.midRef(i, units);
        } else {
            // Four digits are the least, not the limit: a space gives _x0020_, 1F600 gives
            // _x1F600_.
            result += QLatin1String("_x")
                + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + QLatin1Char('_');
        }
        i += units;
    }
    return result;
}

QString SimpleXmlWriter::xmlText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size();) {
        int units = 1;
        const uint c = codePointAt(text, i, &units);
        if (isXmlChar(c))
            result += text.midRef(i, units);
        else
            result += QChar(QChar::ReplacementCharacter);
        i += units;
    }
    return result;
}

QString SimpleXmlWriter::commentText(const QString &text)
{
    QString result;
    for (const QChar c : xmlText(text)) {
        // XML forbids two hyphens in a row inside a comment, so "a--b" becomes "a- -b".
        if (c == QLatin1Char('-') && result.endsWith(QLatin1Char('-')))
            result += QLatin1Char(' ');
        result += c;
    }
    // A last hyphen would run into the closing mark.
    if (result.endsWith(QLatin1Char('-')))
        result += QLatin1Char(' ');
    return result;
}

void SimpleXmlWriter::openElement(const QString &name)
{
    m_writer.writeStartElement(encodedName(name));
    // The set belongs to the element opened last, so a parent's attributes must be written before
    // its first child.
    m_attributeNames.clear();
}

void SimpleXmlWriter::writeComment(const QString &text)
{
    m_writer.writeComment(commentText(text));
}
