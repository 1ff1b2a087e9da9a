#include "fieldtext.h"

#include "outsidetext.h"

#include <QVector>

#include <algorithm>

namespace {

// The code point at the index and its length in code units.
char32_t codePointAt(const QString &text, int index, int *length)
{
    const QChar first = text.at(index);
    *length = 1;
    if (first.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(first, text.at(index + 1));
    }
    return first.unicode();
}

// Where each code unit of the shown text stands in the value, which holds
// it with characters left out; empty when the shown text is no such part of
// it. The earliest place of each is as good as any: the units between are
// the ones left out.
QVector<int> placesInValue(const QString &shown, const QString &value)
{
    QVector<int> places;
    places.reserve(shown.size());
    int at = 0;
    for (const QChar unit : shown) {
        while (at < value.size() && value.at(at) != unit)
            ++at;
        if (at == value.size())
            return {};
        places.append(at++);
    }
    return places;
}

// A change never splits a surrogate pair: the common part ends before it.
int wholeLength(const QString &text, int length, bool fromEnd)
{
    if (length == 0)
        return 0;
    const QChar edge = fromEnd ? text.at(text.size() - length) : text.at(length - 1);
    const bool split = fromEnd ? edge.isLowSurrogate() : edge.isHighSurrogate();
    return split ? length - 1 : length;
}

} // namespace

QString FieldText::shownOf(const QString &value)
{
    QString shown;
    int marks = 0;
    int index = 0;
    while (index < value.size()) {
        int length = 0;
        const char32_t character = codePointAt(value, index, &length);
        const bool attaches = OutsideText::attaches(character);
        marks = attaches ? marks + 1 : 0;
        if (!attaches || marks <= OutsideText::maximumMarks) {
            // Copied as units, so that a lone surrogate stays as it is.
            shown += value.midRef(index, length);
        }
        index += length;
    }
    return shown;
}

void FieldText::hold(const QString &value)
{
    m_value = value;
    m_shown = shownOf(value);
}

const QString &FieldText::typed(const QString &text)
{
    const QVector<int> places
        = m_shown == m_value ? QVector<int>() : placesInValue(m_shown, m_value);
    if (places.isEmpty() && !m_shown.isEmpty()) {
        m_value = text;
    } else {
        const int shorter = std::min(m_shown.size(), text.size());
        int prefix = 0;
        while (prefix < shorter && m_shown.at(prefix) == text.at(prefix))
            ++prefix;
        prefix = wholeLength(m_shown, prefix, false);
        int suffix = 0;
        while (suffix < shorter - prefix
               && m_shown.at(m_shown.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        suffix = wholeLength(m_shown, suffix, true);
        // What was left out after a letter stays with it; what was left out
        // in the part replaced goes with that part.
        const int start = prefix < m_shown.size() ? places.at(prefix) : m_value.size();
        const int end = suffix > 0 ? places.at(m_shown.size() - suffix) : m_value.size();
        m_value = m_value.left(start) + text.mid(prefix, text.size() - prefix - suffix)
            + m_value.mid(end);
    }
    m_shown = text;
    return m_value;
}
