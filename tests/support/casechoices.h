#pragma once

#include <QByteArray>

// The choices a generated render case is made of, read from bytes: a fuzz
// input's, or a seed's. Past the end every choice is the first, so that any
// bytes make a case, and few bytes a small one.
class CaseChoices
{
public:
    explicit CaseChoices(const QByteArray &bytes) : m_bytes(bytes) { }
    // Bytes of a generator of its own, the same for a seed on every machine.
    static CaseChoices seeded(quint32 seed);

    // One of 0 to count - 1.
    int pick(int count);
    bool oneIn(int count) { return pick(count) == 0; }
    template<typename T, int N>
    const T &oneOf(const T (&items)[N])
    {
        return items[pick(N)];
    }

private:
    QByteArray m_bytes;
    int m_offset = 0;
};
