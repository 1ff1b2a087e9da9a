#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace Grantlee {
class Context;
}

// The names a loop binds, held aside from the context for loops whose bodies
// read them only through the program's own tags (see AsideReader): each
// turn's item and the counters of the loop record, and the names a with
// binds within such a loop. In the context a loop
// record is a hash rebuilt every turn, and every read hashes its name in
// each scope on the way; for a publish's points that cost more than the rest
// of the render together. Frames belong to the thread and to one context.
class LoopFrames
{
public:
    // The frames of the context's loops, if any hold their names here.
    static const LoopFrames *heldFor(const Grantlee::Context *context);

    // The item of the innermost loop or with that binds the name, as held
    // (the context hands text out as SafeString), a stand-in made its map at
    // the turn's first read but one that carries its source, which makes
    // each entry read; null where none does.
    const QVariant *item(const QString &name) const;
    // That counter (LoopRecord::Counter) of the innermost loop's record, as
    // the record holds it; a with's binding counts as the loop it is in.
    QVariant counter(int which) const;

    // One loop's names from its first turn to its end.
    class Frame
    {
    public:
        Frame(const Grantlee::Context *context, const QString &name, int size);
        ~Frame();
        Frame(const Frame &) = delete;
        Frame &operator=(const Frame &) = delete;

        // The item stays where it is, and must until the turn ends. A
        // stand-in is made its map only if the turn reads it: a loop whose
        // turns never read their body makes none of the bodies' parts.
        void setTurn(int turn, const QVariant &item);

    private:
        LoopFrames &m_frames;
        const size_t m_index;
    };

    // A with's name from its start to its end, over the names the loops
    // around it hold: it hides an item of the same name, and leaves the
    // loop record the innermost loop's. Only within a loop's frames.
    class Binding
    {
    public:
        // The value stays where it is, and must until the binding ends.
        Binding(const Grantlee::Context *context, const QString &name, const QVariant &value);
        ~Binding();
        Binding(const Binding &) = delete;
        Binding &operator=(const Binding &) = delete;

    private:
        LoopFrames &m_frames;
        const size_t m_index;
    };

private:
    struct Held
    {
        const Grantlee::Context *context;
        const QString *name;
        const QVariant *item;
        int turn;
        int size;
        // The item's map, once read in this turn.
        mutable QVariant map;
        mutable bool mapMade;
    };

    // Innermost last.
    std::vector<Held> m_held;
};
