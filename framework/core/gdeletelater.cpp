/*
 * Marks objects as alive or dead and passes their deletion requests to GDeleter's queue.
 */
#include "gdeletelater.h"

#include "gdeleter.h"

GDeleteLater::GDeleteLater() : m_marker(aliveMarker) { }

GDeleteLater::~GDeleteLater()
{
    m_marker = deadMarker;
    GDeleter::instance()->unschedule(this);
}

void GDeleteLater::deleteLater()
{
    GDeleter::instance()->scheduleDeletion(this);
}
