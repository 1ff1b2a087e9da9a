/*
 * Turns a JSON feed into help items in two steps: parse() makes a JSON value of the bytes, and
 * read() walks its top-level object, whose keys are the item ids. An object under a key describes
 * one item, while an array describes a split test whose chosen treatment is read as the item. An
 * entry that breaks a rule is left out without stopping the others.
 */
#include "helpitemfeed.h"

#include "splittesttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>

namespace {

// The fallback covers a missing key or another JSON type, not an empty string: an empty "type" is
// returned as it is, and readEntry then rejects the entry.
QString stringField(const QJsonObject &entry, const QString &key, const QString &fallback)
{
    const QJsonValue value = entry.value(key);
    return value.isString() ? value.toString() : fallback;
}

// Whole numbers within int only; anything else counts as absent.
int dayField(const QJsonObject &entry, const QString &key, int fallback)
{
    const QJsonValue value = entry.value(key);
    if (!value.isDouble())
        return fallback;
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. 7.0 gives 7, while 2.5 falls back since its cast yields 2.
    const double number = value.toDouble();
    if (number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()) || number != double(qint64(number)))
        return fallback;
    return int(number);
}

// An unknown or missing name takes the last value and does not reject the entry.
int ignoreActionFor(const QString &name)
{
    if (name == QLatin1String("IgnoreGlobally"))
        return GHelpItem::IgnoreGlobally;
    if (name == QLatin1String("IgnoreGloballyOrRemindMeLater"))
        return GHelpItem::IgnoreGloballyOrRemindMeLater;
    return GHelpItem::IgnoreGloballyOrInProject;
}

} // namespace

HelpItemFeed::Parsed HelpItemFeed::parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return {true, QString(),
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object())};
    // Qt 5 refuses a scalar document; inside an array it parses.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']');
    // The body 42 becomes [42] and yields its single element. An empty body gives no element and
    // "1,2" gives two, so both fail, with the error reported for the unwrapped body.
    const QJsonArray elements = wrapped.array();
    if (elements.size() == 1 && !elements.first().isArray() && !elements.first().isObject())
        return {true, QString(), elements.first()};
    return {false, error.errorString(), QJsonValue()};
}

// The flag judges the top level only, so skipped entries do not clear it, and an empty array
// passes as a feed without items. For a value that is not an object, toObject() is empty and so is
// the list.
QList<GConditionalHelpItem> HelpItemFeed::read(const QJsonValue &document, bool *wellFormed)
{
    *wellFormed = document.isObject() || (document.isArray() && document.toArray().isEmpty());
    QList<GConditionalHelpItem> items;
    const QJsonObject entries = document.toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        GConditionalHelpItem item;
        if (it.value().isObject())
            item = readEntry(it.key(), it.value().toObject(), false);
        else if (it.value().isArray())
            item = readSplitTestEntry(it.key(), it.value().toArray());
        if (item.isValid())
            items << item;
    }
    return items;
}

GConditionalHelpItem HelpItemFeed::readEntry(const QString &id, const QJsonObject &entry,
                                             bool fromSplitTest)
{
    const QString text = stringField(entry, QStringLiteral("message"), QString());
    // A missing type means "info", but an unknown one drops the entry.
    const QString typeName = stringField(entry, QStringLiteral("type"), QStringLiteral("info"));
    int type = GHelpItem::Information;
    if (typeName == QLatin1String("warning"))
        type = GHelpItem::Warning;
    else if (typeName != QLatin1String("info"))
        return GConditionalHelpItem();
    if (id.isEmpty() || text.isEmpty())
        return GConditionalHelpItem();
    return GConditionalHelpItem(
        type, id, text,
        ignoreActionFor(stringField(entry, QStringLiteral("ignoreAction"), QString())),
        dayField(entry, QStringLiteral("minDaysSinceFirstStart"), 0),
        dayField(entry, QStringLiteral("maxDaysSinceFirstStart"),
                 GConditionalHelpItem::unlimitedDays),
        fromSplitTest);
}

GConditionalHelpItem HelpItemFeed::readSplitTestEntry(const QString &id,
                                                      const QJsonArray &treatments)
{
    if (id.isEmpty() || treatments.isEmpty())
        return GConditionalHelpItem();
    QStringList names;
    QMap<QString, QJsonObject> filed;
    for (const QJsonValue &element : treatments) {
        // An element that is not an object becomes an empty one, has no name and so drops the
        // whole item.
        const QJsonObject treatment = element.toObject();
        const QString name = stringField(treatment, QStringLiteral("treatment"), QString());
        if (name.isEmpty())
            return GConditionalHelpItem();
        // Treatments A, B, A give the names A, B, and the insert below lets the last A replace the
        // first.
        if (!filed.contains(name))
            names << name;
        filed.insert(name, treatment);
    }
    // Reached only when each treatment has a name, so a rejected list registers nothing.
    registerSplitTest(id, names);
    // A chosen treatment that the feed does not define gives no item, though the test stays
    // registered.
    const auto chosen = filed.constFind(splitTestTreatment(id, true));
    if (chosen == filed.constEnd())
        return GConditionalHelpItem();
    return readEntry(id, *chosen, true);
}
