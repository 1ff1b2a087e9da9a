#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// A store's whole hash of values from a stranger (a project read, the values
// an exporter before this one let in), each brought within its rule: what
// only ParameterValue::fitEach makes, so that a store takes a whole hash
// only once fitted. The notices tell what was changed, a sentence each.
class FittedValues
{
public:
    const QHash<QString, QVariant> &values() const { return m_values; }
    const QStringList &notices() const { return m_notices; }

private:
    friend class ParameterValue;

    FittedValues(QHash<QString, QVariant> values, QStringList notices)
        : m_values(std::move(values)), m_notices(std::move(notices))
    {
    }

    QHash<QString, QVariant> m_values;
    QStringList m_notices;
};
