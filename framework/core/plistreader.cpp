/*
 * Reads an XML property list into nested Qt values. parsePlist() parses the XML under the limits
 * in bounds, and parseDocument() then hands the first dict below plist to parseElement(). That
 * function chooses the conversion by tag and recurses through parseArray() and parseDict(), each
 * adding one to the depth. Whatever is refused on the way leaves as a thrown Error, never as a
 * partial result.
 */
#include "plistreader.h"

#include "error.h"
#include "xmlbounds.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QFile>

namespace {

Error plistError(const char *text)
{
    return Error(QCoreApplication::translate("QObject", text), QString(), -1);
}

// Arrays and dicts nest by recursion; real lists nest a few levels, a
// damaged or hostile one must not exhaust the stack.
constexpr int maximumNesting = 256;

// Sheets of many sprites list a few elements for each frame. The depth
// leaves the nesting above its own message.
constexpr XmlBounds bounds {64 * 1024 * 1024, 2 * maximumNesting, 4 * 1024 * 1024, 64};

QVariant parseElement(const QDomElement &element, int depth);

QVariantList parseArray(const QDomElement &element, int depth)
{
    QVariantList list;
    for (QDomElement child = element.firstChild().toElement(); !child.isNull();
         child = child.nextSibling().toElement()) {
        list.append(parseElement(child, depth + 1));
    }
    return list;
}

QVariantHash parseDict(const QDomElement &element, int depth)
{
    QVariantHash hash;
    // Each pass takes a key and the value after it, so the step to the next key stands at the end
    // of the body.
    for (QDomElement key = element.firstChild().toElement(); !key.isNull();) {
        if (key.tagName() != QLatin1String("key"))
            throw plistError("<key> missing in <dict>");
        const QDomElement value = key.nextSibling().toElement();
        // A key without a value gives a null element here, whose empty tag parseElement() refuses.
        // When a key occurs twice, the later value replaces the earlier.
        hash.insert(key.text(), parseElement(value, depth + 1));
        key = value.nextSibling().toElement();
    }
    return hash;
}

QVariant parseElement(const QDomElement &element, int depth)
{
    // The outermost dict has depth 0, so an element at depth 256 is still read and one at 257 is
    // refused.
    if (depth > maximumNesting)
        throw plistError("The property list is nested too deeply");
    const QString tag = element.tagName();
    if (tag == QLatin1String("string"))
        return element.text();
    if (tag == QLatin1String("real"))
        return element.text().toDouble();
    // Text that is no number, or is out of the range of int, gives 0 rather than an error.
    if (tag == QLatin1String("integer"))
        return element.text().toInt();
    if (tag == QLatin1String("true"))
        return true;
    if (tag == QLatin1String("false"))
        return false;
    if (tag == QLatin1String("date"))
        throw plistError("<date> not yet supported");
    // The content stays the encoded text as written in the file; nothing is decoded.
    if (tag == QLatin1String("data"))
        return element.text();
    if (tag == QLatin1String("array"))
        return parseArray(element, depth);
    if (tag == QLatin1String("dict"))
        return parseDict(element, depth);
    throw Error(QCoreApplication::translate("QObject", "Unknown element type <%1>").arg(tag),
                QString(), -1);
}

QVariantHash parseDocument(const QDomDocument &document)
{
    const QDomElement plist = document.firstChildElement(QStringLiteral("plist"));
    if (plist.isNull())
        throw plistError("No <plist> element found at the top-level of the XML file!");
    // Without a dict below plist the element is null and parseElement() throws, so a list whose
    // root is an array is refused.
    return parseElement(plist.firstChildElement(QStringLiteral("dict")), 0).toHash();
}

} // namespace

QVariantHash parsePlist(const QByteArray &xml)
{
    const XmlBounds::Parsed parsed = bounds.parse(xml);
    // Gets the same wording as the depth check in parseElement(), whichever of the two limits is
    // met first.
    if (parsed.refusal.fault == XmlBounds::TooDeep)
        throw plistError("The property list is nested too deeply");
    if (parsed.refusal.fault != XmlBounds::None)
        throw Error(parsed.refusal.reason, QString(), -1);
    return parseDocument(parsed.document);
}

QVariantHash parsePlist(const QString &fileName)
{
    QFile file(fileName);
    // Throwing keeps an unreadable file distinct from an empty list, which gives an empty hash.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString(), QString(), -1);
    return parsePlist(bounds.readBounded(&file));
}
