/*
 * Walks the UTF-16 units once, replacing lone surrogates one for one, so the length stays the
 * same.
 */
#include "wholecharacters.h"

QString WholeCharacters::of(const QString &text)
{
    QString whole = text;
    for (int index = 0; index < whole.size(); ++index) {
        const QChar unit = whole.at(index);
        if (unit.isHighSurrogate() && index + 1 < whole.size()
            && whole.at(index + 1).isLowSurrogate()) {
            // Steps over the low half, which would otherwise be replaced as a lone one.
            ++index;
        } else if (unit.isSurrogate()) {
            whole[index] = QChar::ReplacementCharacter;
        }
    }
    return whole;
}
