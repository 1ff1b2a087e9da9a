#pragma once

#include "fitted.h"

#include <QString>

#include <optional>

// A body's name that the rule of body names (BodyNameRule) lets in, and the
// only name the model's setter takes, so that no way in can skip the rule.
// made() answers the name or why it may not be, for a rename, the list's
// editor and a paste; fitted() brings a stranger's name within, for the
// reader, with the notices of what changed about the subject it names.
class BodyName
{
public:
    struct Made;

    static Made made(const QString &text);
    // The name the rule lets in nearest to the text (BodyNameRule::fitted).
    static BodyName fitted(const QString &text);
    static Fitted<BodyName> fitted(const QString &text, const QString &subject);

    const QString &text() const { return m_text; }

private:
    // The tests' seam for a name no way in could make.
    friend class HeldValues;

    explicit BodyName(const QString &text) : m_text(text) { }

    QString m_text;
};

// The name, or none and the reason, a clause for a sentence.
struct BodyName::Made
{
    std::optional<BodyName> name;
    QString refusal;
};
