/*
 * Orders bodies by last use in one shared list, so that keep can name the one falling off the end.
 */
#include "pixelretention.h"

PixelRetention &PixelRetention::instance()
{
    static PixelRetention retention;
    return retention;
}

Element *PixelRetention::keep(Element *body)
{
    if (!m_bodies.isEmpty() && m_bodies.first() == body)
        return nullptr;
    // Removed first, so a body never stands in the list twice.
    m_bodies.removeOne(body);
    m_bodies.prepend(body);
    return m_bodies.size() > keptBodies ? m_bodies.takeLast() : nullptr;
}

void PixelRetention::forget(Element *body)
{
    m_bodies.removeOne(body);
}
