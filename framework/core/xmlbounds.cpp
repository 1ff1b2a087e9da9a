#include "xmlbounds.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

XmlBounds::Parsed XmlBounds::parse(const QByteArray &xml) const
{
    Parsed parsed;
    parsed.refusal = check(xml);
    if (parsed.refusal.fault != None)
        return parsed;
    QString message;
    int line = 0;
    int column = 0;
    if (!parsed.document.setContent(xml, false, &message, &line, &column)) {
        parsed.document.clear();
        parsed.refusal.fault = NotWellFormed;
        parsed.refusal.reason = message;
        parsed.refusal.line = line;
        parsed.refusal.column = column;
    }
    return parsed;
}

XmlBounds::Refusal XmlBounds::check(const QByteArray &xml) const
{
    Refusal refusal;
    if (xml.size() > bytes) {
        refusal.fault = TooLarge;
        refusal.reason = tr("larger than %1 bytes").arg(bytes);
        return refusal;
    }
    if (mostAttributesOnATag(xml) > attributesPerElement) {
        refusal.fault = TooManyAttributes;
        refusal.reason = tr("a tag with more than %1 attributes").arg(attributesPerElement);
        return refusal;
    }

    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    int open = 0;
    int started = 0;
    // Entities may make the text longer than the document; it is bounded
    // like the document.
    qint64 text = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++open > depth) {
                refusal.fault = TooDeep;
                refusal.reason = tr("elements nested deeper than %1").arg(depth);
                return refusal;
            }
            if (++started > elements) {
                refusal.fault = TooManyElements;
                refusal.reason = tr("more than %1 elements").arg(elements);
                return refusal;
            }
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                text += attribute.value().size();
            break;
        case QXmlStreamReader::EndElement:
            --open;
            break;
        case QXmlStreamReader::Characters:
            text += reader.text().size();
            break;
        case QXmlStreamReader::DTD:
            // Markup in an entity would be parsed where the entity is used,
            // past the count of tags and attributes above.
            for (const QXmlStreamEntityDeclaration &entity : reader.entityDeclarations()) {
                if (entity.value().contains(QLatin1Char('<'))) {
                    refusal.fault = MarkupInEntity;
                    refusal.reason = tr("markup inside an entity");
                    return refusal;
                }
            }
            break;
        default:
            break;
        }
        if (text > bytes) {
            refusal.fault = TooLarge;
            refusal.reason = tr("text longer than %1 characters").arg(bytes);
            return refusal;
        }
    }
    if (reader.hasError()) {
        refusal.fault = NotWellFormed;
        refusal.reason = reader.errorString();
        refusal.line = reader.lineNumber();
        refusal.column = reader.columnNumber();
    }
    return refusal;
}

QByteArray XmlBounds::readBounded(QIODevice *device) const
{
    return device->read(bytes + 1);
}

// An attribute is a name, "=" and a quoted value, and a value never holds
// "<"; so every attribute of a tag lies between its "<" and the next one.
// Text and comments with "=" before a quote count too, which only makes
// the count larger.
int XmlBounds::mostAttributesOnATag(const QByteArray &xml) const
{
    int most = 0;
    int onThisTag = 0;
    const char *const end = xml.constEnd();
    for (const char *at = xml.constBegin(); at != end; ++at) {
        if (*at == '<') {
            onThisTag = 0;
            continue;
        }
        if (*at != '=')
            continue;
        const char *next = at + 1;
        while (next != end && isBlank(*next))
            ++next;
        if (next != end && (*next == '"' || *next == '\'')) {
            most = std::max(most, ++onThisTag);
            if (most > attributesPerElement)
                return most;
        }
    }
    return most;
}
