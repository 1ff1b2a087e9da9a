/*
 * Reads one XML description within fixed bounds and walks it through a stack of elements. open
 * resets the stack and puts the root at its bottom; enter and leave then move down and up, and
 * have to stay balanced because lookups start from the top element. The typed reads convert the
 * text of a child of that element. Only readBool raises Error for text it can't use; the number
 * reads fall back to 0.
 */
#include "exporterxmlreader.h"

#include "error.h"
#include "filetools.h"
#include "xmlbounds.h"

#include <QFile>

namespace {

// A description holds a few dozen parameters a few levels deep; the shipped
// ones are a few kilobytes.
constexpr XmlBounds bounds {1024 * 1024, 32, 20000, 64};

} // namespace

void ExporterXmlReader::open(const QString &fileName, const QString &rootName)
{
    m_fileName = fileName;
    // Cleared before anything can fail, so a refused file leaves no elements of an earlier one
    // behind.
    m_elements.clear();

    // Asked before the file is opened, as opening a pipe can wait for a writer.
    const QString notRegular = FileTools::notRegularFileReason(fileName);
    if (!notRegular.isEmpty())
        throw Error(tr("Can't read %1: %2").arg(fileName, notRegular), QString(), -1);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(tr("Can't read %1").arg(fileName), QString(), -1);

    const QByteArray xml = bounds.readBounded(&file);
    file.close();
    const XmlBounds::Parsed parsed = bounds.parse(xml);
    const XmlBounds::Refusal &refusal = parsed.refusal;
    if (refusal.fault == XmlBounds::NotWellFormed)
        throw Error(tr("Can't read %1: (%2,%3) %4 ")
                        .arg(fileName, QString::number(refusal.line),
                             QString::number(refusal.column), refusal.reason),
                    QString(), -1);
    if (refusal.fault != XmlBounds::None)
        throw Error(tr("Can't read %1: %2").arg(fileName, refusal.reason), QString(), -1);
    m_elements.append(parsed.document.firstChildElement(rootName));
}

void ExporterXmlReader::enter(const QString &elementName)
{
    // A missing child is pushed as a null element, so leave is due in either case.
    m_elements.append(firstChild(elementName));
}

void ExporterXmlReader::enter(const QDomElement &element)
{
    m_elements.append(element);
}

void ExporterXmlReader::leave()
{
    Q_ASSERT(!m_elements.isEmpty());
    m_elements.removeLast();
}

QDomElement ExporterXmlReader::firstChild(const QString &name) const
{
    return current().firstChildElement(name);
}

QDomElement ExporterXmlReader::nextSibling(const QString &name) const
{
    // Ask this before leave: afterwards the top is the parent, and its siblings would be searched.
    return current().nextSiblingElement(name);
}

QString ExporterXmlReader::childText(const QString &name) const
{
    return firstChild(name).text();
}

bool ExporterXmlReader::readBool(const QString &name, bool defaultValue) const
{
    // Case is dropped but blanks are not: "TRUE" passes, " true" raises Error.
    const QString text = childText(name).toLower();
    if (text.isEmpty())
        return defaultValue;
    if (text == QLatin1String("yes") || text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("no") || text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    throw Error(tr("%1: Value for %2 (%3) must be true/false").arg(m_fileName, name, text),
                QString(), -1);
}

qint32 ExporterXmlReader::readInt(const QString &name) const
{
    // "3000000000" is past qint32 and gives 0, just as a missing element does.
    return childText(name).toInt(nullptr, 10);
}

QVariant ExporterXmlReader::readFloat(const QString &name) const
{
    const QString text = childText(name);
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const float value = text.toFloat(&ok);
    // "1e50" overflows a float, so ok is false and the result is 0.0, not null.
    return QVariant(ok ? value : 0.0f);
}

const QDomElement &ExporterXmlReader::current() const
{
    Q_ASSERT(!m_elements.isEmpty());
    return m_elements.last();
}
