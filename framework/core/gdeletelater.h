#pragma once

#include <QtGlobal>

// Base of objects that are not QObjects but must be deleted once control
// returns to the event loop. Destroying such an object directly is allowed at
// any time: it takes itself out of the deletion queue first.
class GDeleteLater
{
public:
    GDeleteLater();
    virtual ~GDeleteLater();

    // Hands this object to the process-wide deleter.
    void deleteLater();

    // False once the destructor has begun; catches a queue entry that
    // outlived its object.
    bool isAlive() const { return m_marker == aliveMarker; }

private:
    static constexpr quint32 aliveMarker = 0xA11FEA11;
    static constexpr quint32 deadMarker = 0xDEADDEAD;

    quint32 m_marker;
};
