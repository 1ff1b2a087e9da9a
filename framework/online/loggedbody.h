#pragma once

#include "glogstream.h"

#include <QByteArray>

// Server bodies as the log shows them: at most the first bodyHeadLimit
// bytes in quotes and, when that is not all, the total length. A server
// cannot fill the log, nor push a secret it echoes far into it.
constexpr int bodyHeadLimit = 256;

void appendBodyHead(GLogStream &stream, const QByteArray &body);
