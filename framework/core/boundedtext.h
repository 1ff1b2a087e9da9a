#pragma once

#include <QString>

#include <utility>

// Outside text after the one bounded path (OutsideText::bounded), the
// only form in which a widget that lists a project's or an exporter's names
// takes it: only OutsideText makes one, so a caller cannot hand such a
// widget the raw value by mistake.
class BoundedText
{
public:
    BoundedText() = default;

    const QString &text() const { return m_text; }

private:
    friend class OutsideText;
    explicit BoundedText(QString text) : m_text(std::move(text)) { }

    QString m_text;
};
