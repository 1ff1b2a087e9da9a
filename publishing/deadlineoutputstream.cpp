/*
 * Hands its deadline on to each clone, so clones of clones check it too; the deadline is borrowed
 * and must outlive them.
 */
#include "deadlineoutputstream.h"

#include "renderdeadline.h"

DeadlineOutputStream::DeadlineOutputStream(QTextStream *stream, const RenderDeadline *deadline)
    : OutputStream(stream), m_deadline(deadline)
{
}

QSharedPointer<Grantlee::OutputStream> DeadlineOutputStream::clone(QTextStream *stream) const
{
    m_deadline->check();
    return QSharedPointer<DeadlineOutputStream>::create(stream, m_deadline);
}
