#pragma once

#include <grantlee/outputstream.h>

class RenderDeadline;

// The engine's output stream with the render's deadline checked where the
// engine calls it back without writing to the output: when it makes a
// stream for text it holds back, as the filter, spaceless and ifchanged tags
// and a block's super do, each time their body is rendered. The text
// written is the plain stream's.
class DeadlineOutputStream : public Grantlee::OutputStream
{
public:
    DeadlineOutputStream(QTextStream *stream, const RenderDeadline *deadline);

    QSharedPointer<Grantlee::OutputStream> clone(QTextStream *stream) const override;

private:
    const RenderDeadline *m_deadline;
};
