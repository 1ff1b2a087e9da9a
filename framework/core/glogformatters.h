#pragma once

#include "glogstream.h"

#include <QVariant>

class QDate;
class QDateTime;
class QEvent;
class QLine;
class QLineF;
class QPoint;
class QPointF;
class QPolygon;
class QPolygonF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QTime;
class QUrl;
class QVector2D;
class QVector3D;

// Formatters of Qt value types for log statements. Each writes a fixed text
// such as "QSize(3, 4)" with autoSpace off for its parts, then leaves
// autoSpace on and appends one blank; it never restores the previous
// autoSpace, so a formatter nesting another puts a blank after every later
// part. A null stream is returned unchanged.
GLogStream operator<<(GLogStream stream, const QEvent &event);
GLogStream operator<<(GLogStream stream, const QUrl &url);
GLogStream operator<<(GLogStream stream, const QVector2D &vector);
GLogStream operator<<(GLogStream stream, const QVector3D &vector);
GLogStream operator<<(GLogStream stream, const QSize &size);
GLogStream operator<<(GLogStream stream, const QSizeF &size);
GLogStream operator<<(GLogStream stream, const QPoint &point);
GLogStream operator<<(GLogStream stream, const QPointF &point);
GLogStream operator<<(GLogStream stream, const QRect &rect);
GLogStream operator<<(GLogStream stream, const QRectF &rect);
GLogStream operator<<(GLogStream stream, const QLine &line);
GLogStream operator<<(GLogStream stream, const QLineF &line);
GLogStream operator<<(GLogStream stream, const QDate &date);
GLogStream operator<<(GLogStream stream, const QTime &time);
GLogStream operator<<(GLogStream stream, const QDateTime &dateTime);
GLogStream operator<<(GLogStream stream, const QPolygonF &polygon);
GLogStream operator<<(GLogStream stream, const QPolygon &polygon);
// "QVariant(typeName, value)", the value written by the formatter of its type.
GLogStream operator<<(GLogStream stream, const QVariant &value);
GLogStream operator<<(GLogStream stream, const QVariantMap &map);
GLogStream operator<<(GLogStream stream, const QVariantHash &hash);
