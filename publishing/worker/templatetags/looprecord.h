#pragma once

#include <QString>
#include <QVariant>

// The record a loop binds, forloop, as the engine's own loop writes it: its
// counters' keys and what each holds on a turn, and the enclosing loop's
// record under parentloop. The tag that writes the record into the context
// and those that answer its counters aside both take them from here.
namespace LoopRecord {

// The counters, numbered so.
enum Counter { Counter0, Counter1, RevCounter, RevCounter0, First, Last };
constexpr int counters = Last + 1;

const QString &name();
const QString &parentName();
const QString &key(int counter);
// The counter a key names, -1 for any other key.
int counterOf(const QString &key);

// That counter on the turn (from 0) of a loop over size items: numbers,
// then truths.
inline QVariant value(int counter, int turn, int size)
{
    switch (counter) {
    case Counter0:
        return turn;
    case Counter1:
        return turn + 1;
    case RevCounter:
        return size - turn;
    case RevCounter0:
        return size - turn - 1;
    case First:
        return turn == 0;
    default:
        return turn == size - 1;
    }
}

} // namespace LoopRecord
