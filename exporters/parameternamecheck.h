#pragma once

#include "documentkeys.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <map>

class GenericParameter;

// The names of one exporter's parameters, checked as its loader reads them.
// A parameter's value is kept in the value map of its scope, beside the
// document's own values there, so a name must not be empty, must not be one
// of those the document keeps for itself, and must not be taken by another
// parameter of that map. The fixture and collision sections share the
// fixtures' map; a bitfield's bit names are kept in the project's map under
// its name, so a bitfield's name counts there as well.
class ParameterNameCheck
{
    Q_DECLARE_TR_FUNCTIONS(ParameterNameCheck)

public:
    explicit ParameterNameCheck(QString folder);

    // Raises Error naming the folder, the parameter and why.
    void check(const GenericParameter &parameter, const QString &section, ValueScope scope);

private:
    void checkIn(ValueScope map, const QString &name, const QString &section);
    [[noreturn]] void refuse(const QString &name, const QString &section,
                             const QString &reason) const;

    const QString m_folder;
    // For each value map, the section that took each name.
    std::map<ValueScope, QHash<QString, QString>> m_taken;
};
