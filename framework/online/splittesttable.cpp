/*
 * Assigns each registered split test one treatment in memory and ties it to the settings:
 * registration reads a stored treatment, and a recording lookup writes one where none is stored. A
 * test must be registered before its lookup gives anything but an empty string.
 */
#include "splittesttable.h"

#include "gsettings.h"
#include "metrics.h"

#include <QJsonValue>
#include <QRandomGenerator>

SplitTestTable &SplitTestTable::processTable()
{
    static SplitTestTable table;
    return table;
}

void SplitTestTable::registerSplitTest(const QString &name, const QStringList &treatments)
{
    if (treatments.isEmpty() || m_treatments.contains(name))
        return;
    const QString stored = GSettings().splitTestValue(name);
    // With "a" and "b" offered, a stored "b" is taken again, while a stored "c" leads to a new
    // draw.
    if (!stored.isEmpty() && treatments.contains(stored)) {
        m_treatments.insert(name, stored);
        return;
    }
    // bounded() excludes its argument: three treatments give an index from 0 to 2. The empty list
    // was turned away above.
    const int index = int(QRandomGenerator::global()->bounded(quint32(treatments.size())));
    m_treatments.insert(name, treatments.at(index));
}

QString SplitTestTable::treatment(const QString &name, bool dontRecord)
{
    const auto found = m_treatments.constFind(name);
    if (found == m_treatments.constEnd())
        return QString();
    GSettings settings;
    if (!dontRecord && !settings.hasSplitTestValue(name)) {
        settings.setSplitTestValue(name, *found);
        Metrics::trackProperty(QStringLiteral("split test ") + name, QJsonValue(*found));
    }
    return *found;
}

void registerSplitTest(const QString &name, const QStringList &treatments)
{
    SplitTestTable::processTable().registerSplitTest(name, treatments);
}

QString splitTestTreatment(const QString &name, bool dontRecord)
{
    return SplitTestTable::processTable().treatment(name, dontRecord);
}

bool hasSplitTest(const QString &name)
{
    return SplitTestTable::processTable().contains(name);
}
