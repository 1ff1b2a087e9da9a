#pragma once

#include <QByteArray>

// The mark a render worker ends its answer on its standard output with,
// once everything before it is written: a tag of its own and the count of
// the bytes of its text, wherever the text went (before the mark, or into
// the file the program handed it). A worker that never started, died or
// was replaced by something else leaves no such mark, or one that does not
// match, so the program takes nothing it has not seen the end of.
namespace RenderAnswer {

// Sixteen bytes: the tag, then the count as a 64-bit little-endian number.
QByteArray endMark(qint64 textBytes);
// Whether the answer so far ends with a mark, which takeEndMark then takes.
bool endsWithMark(const QByteArray &answer);
// Takes the mark off the end of the answer and gives the count it names;
// false, leaving the answer as it is, when it ends with no mark.
bool takeEndMark(QByteArray *answer, qint64 *textBytes);
// The whole answer, with the exit code RenderRequest::OtherVersion, of a
// worker handed a request of another version; every version words it so.
QByteArray otherVersionRefusal();
bool isOtherVersionRefusal(const QByteArray &answer);

} // namespace RenderAnswer
