#pragma once

#include <QString>
#include <QVariant>

namespace Grantlee {
class Context;
}

// The names a loop binds, held aside from the context for loops whose bodies
// read them only through the program's own tags (see AsideReader): each
// turn's item and the counters of the loop record. In the context a loop
// record is a hash rebuilt every turn, and every read hashes its name in
// each scope on the way; for a publish's points that cost more than the rest
// of the render together. Frames belong to the thread and to one context.
class LoopFrames
{
public:
    // The counter a record's key names (forloop.<key>), -1 for any other key.
    static int counterOf(const QString &key);
    // Whether loops of the context hold their names here.
    static bool holdFor(const Grantlee::Context *context);
    // With a counter (see counterOf), that counter of the innermost loop's
    // record as the record holds it; otherwise the item of the innermost
    // loop that binds the name, as the context would give it. False where
    // the context's loops hold neither here.
    static bool find(const Grantlee::Context *context, const QString &name, int counter,
                     QVariant *value);

    // One loop's names from its first turn to its end.
    class Frame
    {
    public:
        Frame(const Grantlee::Context *context, const QString &name, int size);
        ~Frame();
        Frame(const Frame &) = delete;
        Frame &operator=(const Frame &) = delete;

        void setTurn(int turn, const QVariant &item);

    private:
        const size_t m_index;
    };
};
