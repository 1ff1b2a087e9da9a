#pragma once

#include "markupreader.h"

#include <QString>

class QTextDocument;

// What a document written from outside markup must hold, whatever the
// markup: no frame but the root (no table, no floating picture), no picture,
// no list object, no format property but the few the writer sets, links to
// web addresses only, lists no deeper than the reader's bound, no run of
// more than MarkupReader::longestUnbrokenRun characters without a break
// opportunity, no more characters and changes of look than the limits let
// through, and each block's text within the rules of OutsideText (marks on a
// letter, no control character, no lone surrogate). Returns the first fault
// found, or an empty text.
QString writtenDocumentFault(const QTextDocument &document, const MarkupReader::Limits &limits);
