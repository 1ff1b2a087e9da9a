#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The treatments assigned to split tests in this process. The first
// registration of a test wins; a treatment recorded on this installation
// (settings group "test") is chosen again while it is still offered, else
// one is drawn at random for this process only. The first recording lookup
// of a registered test stores its treatment and reports it as a usage
// property. GUI thread only.
class SplitTestTable
{
public:
    // The table of the process, behind the free functions below.
    static SplitTestTable &processTable();

    // A list without treatments is ignored.
    void registerSplitTest(const QString &name, const QStringList &treatments);
    // Empty for an unregistered test, which is never recorded.
    QString treatment(const QString &name, bool dontRecord);
    bool contains(const QString &name) const { return m_treatments.contains(name); }

private:
    QHash<QString, QString> m_treatments;
};

void registerSplitTest(const QString &name, const QStringList &treatments);
QString splitTestTreatment(const QString &name, bool dontRecord);
bool hasSplitTest(const QString &name);
