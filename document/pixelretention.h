#pragma once

#include <QList>

class Element;

// The bodies that keep their decoded pixels: the ones used most recently, at
// most keptBodies across the program, the last one used always among them.
// The others let their pixels go and decode again, or share the decode of a
// body that still holds the same file, when they are shown again. So memory
// follows what is on screen, not every body once visited.
class PixelRetention
{
public:
    // A few, so that going back and forth between bodies decodes nothing.
    static constexpr int keptBodies = 8;

    static PixelRetention &instance();

    // Puts the body first; returns the body that falls beyond the bound and
    // should let its pixels go, or null.
    Element *keep(Element *body);
    void forget(Element *body);

private:
    QList<Element *> m_bodies;
};
