#include "fieldtext.h"

#include "outsidetext.h"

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

bool splitsPair(const QString &text, int at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate()
        && text.at(at).isLowSurrogate();
}

// Shown units [start, end) of the text before became units [start,
// insertedEnd) of the text after.
struct Change
{
    int start;
    int end;
    int insertedEnd;
};

// The smallest change that makes one text the other and ends at the cursor
// when it can: typing leaves the cursor behind what it inserted, BackSpace
// and Delete where they removed. It never splits a surrogate pair.
Change changeBetween(const QString &before, const QString &after, int cursor)
{
    const int shorter = std::min(before.size(), after.size());
    int prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const int kept = std::min(prefix + suffix, shorter);
    const int inserted = after.size() - kept;
    int start = std::clamp(cursor - inserted, std::max(0, kept - suffix), std::min(prefix, kept));
    int end = start + before.size() - kept;
    const int growth = after.size() - before.size();
    while (splitsPair(before, start) || splitsPair(after, start))
        --start;
    while (splitsPair(before, end) || splitsPair(after, end + growth))
        ++end;
    return {start, end, end + growth};
}

// Calls visit(index, length, attaches, shown) for each character of the
// value: whether it is drawn on the letter before, and whether the field
// shows it, at most OutsideText::maximumMarks of those on one letter.
template<typename Visit> void visitCharacters(const QString &value, Visit visit)
{
    int marks = 0;
    int index = 0;
    while (index < value.size()) {
        int length = 0;
        const bool attaches = OutsideText::attaches(codePointAt(value, index, &length));
        marks = attaches ? marks + 1 : 0;
        visit(index, length, attaches, !attaches || marks <= OutsideText::maximumMarks);
        index += length;
    }
}

} // namespace

QString FieldText::shownOf(const QString &value)
{
    FieldText text;
    text.hold(value);
    return text.shown();
}

void FieldText::hold(const QString &value)
{
    State state;
    state.value = value;
    bool leavesOut = false;
    visitCharacters(value, [&leavesOut](int, int, bool, bool shown) { leavesOut |= !shown; });
    if (!leavesOut) {
        // Most values: the map is the identity, and is not built.
        state.shown = value;
    } else {
        int letter = -1;
        visitCharacters(value, [&](int index, int length, bool attaches, bool shown) {
            if (!shown) {
                // Marks before any letter belong to the first unit shown.
                state.owners.last() = std::max(letter, 0);
                return;
            }
            if (!attaches)
                letter = state.shown.size();
            // Copied as units, so that a lone surrogate stays as it is.
            for (int unit = index; unit < index + length; ++unit) {
                state.places.append(unit);
                state.owners.append(-1);
            }
            state.shown += value.midRef(index, length);
        });
    }
    m_state = state;
    m_held = state;
}

int FieldText::valueIndexOf(int shownIndex) const
{
    return m_state.places.isEmpty() ? shownIndex : m_state.places.at(shownIndex);
}

QStringRef FieldText::leftOutBehind(int shownIndex) const
{
    const QVector<int> &places = m_state.places;
    const int from = places.at(shownIndex) + 1;
    const int to
        = shownIndex + 1 < places.size() ? places.at(shownIndex + 1) : m_state.value.size();
    return m_state.value.midRef(from, to - from);
}

const QString &FieldText::typed(const QString &text, int cursor)
{
    if (text == m_state.shown)
        return m_state.value;
    if (text == m_held.shown) {
        m_state = m_held;
    } else if (m_state.places.isEmpty()) {
        m_state.value = text;
        m_state.shown = text;
    } else {
        const Change change = changeBetween(m_state.shown, text, cursor);
        replace(change.start, change.end,
                text.mid(change.start, change.insertedEnd - change.start));
        m_state.shown = text;
    }
    return m_state.value;
}

void FieldText::replace(int start, int end, const QString &text)
{
    const QVector<int> &places = m_state.places;
    const QVector<int> &owners = m_state.owners;
    State made;
    made.value
        = m_state.value.left(start < places.size() ? places.at(start) : m_state.value.size());
    made.places = places.mid(0, start);
    made.owners = owners.mid(0, start);
    // Marks left out behind a removed unit stay on their letter when it
    // stays, behind the unit before the change.
    for (int i = start; i < end; ++i) {
        if (owners.at(i) >= 0 && owners.at(i) < start) {
            made.value += leftOutBehind(i);
            made.owners.last() = owners.at(i);
        }
    }
    for (const QChar unit : text) {
        made.places.append(made.value.size());
        made.owners.append(-1);
        made.value += unit;
    }
    const int shift = text.size() - (end - start);
    for (int i = end; i < places.size(); ++i) {
        made.places.append(made.value.size());
        made.value += m_state.value.at(places.at(i));
        int owner = owners.at(i);
        // Marks whose letter was removed go with it.
        if (owner >= start && owner < end) {
            owner = -1;
        } else if (owner >= 0) {
            made.value += leftOutBehind(i);
            if (owner >= end)
                owner += shift;
        }
        made.owners.append(owner);
    }
    if (made.value.size() == made.places.size()) {
        made.places.clear();
        made.owners.clear();
    }
    made.shown = m_state.shown;
    m_state = made;
}
