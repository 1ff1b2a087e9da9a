#pragma once

#include "documentkeys.h"
#include "fitted.h"
#include "fittedvalues.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class GenericDataProvider;
class GenericParameter;

// A parameter's value made against its definition, so that it can only be
// one the definition allows: a text within ParameterValueRule's bound, and a
// number within ParameterBounds (its type's range, the definition's minimum
// and maximum, finite). A key the exporter does not define keeps only the
// text bound. A user's offer (a field, a paste, a dialog) is answered with
// the value or the refusal and its reason; a stranger's value (a project
// read, an exporter's default) is brought within, and the reason tells the
// notice what was changed. The value stores take a value, the user's change
// or a silent write, only as this type, made for a store: a key the
// document keeps itself in the store's scope (a body's name, its sprites,
// the publish target, DocumentKeys) is no parameter, and makes none; those
// values are the holders' typed members.
class ParameterValue
{
    Q_DECLARE_TR_FUNCTIONS(ParameterValue)

public:
    // The value for the store, against its definition of the key, or none
    // with *refusal telling why ("more than 1000, its maximum"). An invalid
    // QVariant, which leaves nothing stored, is taken.
    static std::optional<ParameterValue> offered(const GenericDataProvider &store,
                                                 const QString &key, const QVariant &value,
                                                 QString *refusal);
    // Why the definition's rule refuses the value ("more than 1000, its
    // maximum"), empty when it takes it; for a field that checks as it is
    // typed into.
    static QString refusal(const GenericParameter *definition, const QVariant &value);
    // The value within the rule: a text cut at the bound, never inside a
    // character; a number at the nearer end, rounded for a whole type; no
    // number the definition's default. The notice is one sentence ("The
    // value of parameter ... was ..."). A key of the store's own gives an
    // invalid value, which stores nothing.
    static Fitted<ParameterValue> fitted(const GenericDataProvider &store, const QString &key,
                                         const QVariant &value);

    // Each parameter value fitted against the store's definition of its
    // key, with a notice for each value changed. The document's own keys of
    // the store's scope are left out: the caller took them first.
    static FittedValues fitEach(QHash<QString, QVariant> values, const GenericDataProvider &store);
    // As fitEach for the values the store holds, which it then holds fitted:
    // after its exporter changed, what the new one refuses.
    static QStringList fitHeld(GenericDataProvider &store);

    QString key() const { return m_key; }
    QVariant value() const { return m_value; }

private:
    // The tests' seam for a value no way in could make.
    friend class HeldValues;

    ParameterValue(QString key, QVariant value);

    QString m_key;
    QVariant m_value;
};
