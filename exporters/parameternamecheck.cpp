/*
 * Raises Error for a parameter name that is empty, reserved or already taken. check chooses the
 * value maps in which the name counts, and checkIn tests it against each map's reserved keys and
 * the names recorded by earlier calls before recording it. One object therefore has to see all the
 * parameters that are to be compared with each other.
 */
#include "parameternamecheck.h"

#include "error.h"
#include "genericparameter.h"

namespace {

QString ownerOf(ValueScope scope)
{
    switch (scope) {
    case ValueScope::Project:
        return ParameterNameCheck::tr("the project");
    case ValueScope::Body:
        return ParameterNameCheck::tr("every body");
    case ValueScope::Fixture:
        return ParameterNameCheck::tr("every fixture");
    }
    return QString();
}

} // namespace

ParameterNameCheck::ParameterNameCheck(QString folder) : m_folder(std::move(folder)) { }

void ParameterNameCheck::check(const GenericParameter &parameter, const QString &section,
                               ValueScope scope)
{
    const QString name = parameter.name();
    if (name.isEmpty())
        throw Error(tr("%1: a parameter of the %2 section has no name").arg(m_folder, section),
                    QString(), -1);
    checkIn(scope, name, section);
    // A project bitfield was recorded by the call above; checking it again would refuse it as its
    // own duplicate.
    if (parameter.parameterType() == ParameterType::Bitfield && scope != ValueScope::Project)
        checkIn(ValueScope::Project, name, section);
}

void ParameterNameCheck::checkIn(ValueScope map, const QString &name, const QString &section)
{
    if (DocumentKeys::of(map).contains(name))
        refuse(name, section, tr("has a name %1 keeps for its own value").arg(ownerOf(map)));
    // The first use of a map creates its empty table.
    QHash<QString, QString> &taken = m_taken[map];
    const auto found = taken.constFind(name);
    if (found != taken.constEnd())
        refuse(name, section, tr("is named like another parameter of the %1 section")
                                  .arg(found.value()));
    // Reached only for a free name, as refuse never returns, so the section recorded first is
    // kept.
    taken.insert(name, section);
}

void ParameterNameCheck::refuse(const QString &name, const QString &section,
                                const QString &reason) const
{
    throw Error(tr("%1: parameter \"%2\" of the %3 section %4").arg(m_folder, name, section, reason),
                QString(), -1);
}
