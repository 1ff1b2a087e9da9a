#pragma once

#include "markupreader.h"

#include <QString>

class QTextDocument;

// What a document written from outside markup must hold, whatever the
// markup: no frame but the root (no table, no floating picture), no picture,
// no list object, no format property but the few the writer sets, links to
// web addresses only, lists no deeper than the reader's bound, no run of
// more than MarkupReader::longestUnbrokenRun characters without a break
// opportunity, and no more characters than the limits let through. Returns
// the first fault found, or an empty text.
QString writtenDocumentFault(const QTextDocument &document, const MarkupReader::Limits &limits);
