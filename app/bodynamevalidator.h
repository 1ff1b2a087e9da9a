#pragma once

#include <QString>
#include <QValidator>

// Lets into the list's name editor only a name that the rule of body names
// takes (BodyNameRule): a key or a paste that would make the name longer is
// refused whole, never cut, and the refusal keeps its reason for the editor
// to show.
class BodyNameValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
    // Why the last text refused was refused, as a sentence.
    QString lastRefusal() const { return m_lastRefusal; }

private:
    mutable QString m_lastRefusal;
};
