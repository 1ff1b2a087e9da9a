/*
 * Writes Qt value types to a log stream as readable text, mostly as the type's name with its parts
 * in parentheses. Each operator begins with beginValue, which turns automatic spacing off so the
 * punctuation stays tight, and finishes with endValue, which turns it on again and adds a
 * separating blank. On a null stream an operator returns before it formats anything. Variants
 * choose the text by the type they hold, and variant maps and hashes call the variant operator for
 * each value, so nested containers are written recursively.
 */
#include "glogformatters.h"

#include <QBitArray>
#include <QDateTime>
#include <QEasingCurve>
#include <QEvent>
#include <QLine>
#include <QLocale>
#include <QPolygonF>
#include <QRect>
#include <QRegularExpression>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <iterator>

namespace {

// Pairs an event's number with the name to print. A new entry must go in at its place by number,
// since the lookup relies on the order and would miss entries that are out of it.
struct EventName
{
    int type;
    const char *name;
};

// Sorted by type for the binary search.
const EventName eventNames[] = {
    {0, "None"},
    {1, "Timer"},
    {2, "MouseButtonPress"},
    {3, "MouseButtonRelease"},
    {4, "MouseButtonDblClick"},
    {5, "MouseMove"},
    {6, "KeyPress"},
    {7, "KeyRelease"},
    {8, "FocusIn"},
    {9, "FocusOut"},
    {10, "Enter"},
    {11, "Leave"},
    {12, "Paint"},
    {13, "Move"},
    {14, "Resize"},
    {17, "Show"},
    {18, "Hide"},
    {19, "Close"},
    {21, "ParentChange"},
    {22, "ThreadChange"},
    {23, "FocusAboutToChange"},
    {24, "WindowActivate"},
    {25, "WindowDeactivate"},
    {26, "ShowToParent"},
    {27, "HideToParent"},
    {31, "Wheel"},
    {33, "WindowTitleChange"},
    {34, "WindowIconChange"},
    {35, "ApplicationWindowIconChange"},
    {36, "ApplicationFontChange"},
    {37, "ApplicationLayoutDirectionChange"},
    {38, "ApplicationPaletteChange"},
    {39, "PaletteChange"},
    {40, "Clipboard"},
    {43, "MetaCall"},
    {50, "SockAct"},
    {51, "ShortcutOverride"},
    {52, "DeferredDelete"},
    {60, "DragEnter"},
    {61, "DragMove"},
    {62, "DragLeave"},
    {63, "Drop"},
    {68, "ChildAdded"},
    {69, "ChildPolished"},
    {71, "ChildRemoved"},
    {74, "PolishRequest"},
    {75, "Polish"},
    {76, "LayoutRequest"},
    {77, "UpdateRequest"},
    {78, "UpdateLater"},
    {82, "ContextMenu"},
    {83, "InputMethod"},
    {87, "TabletMove"},
    {88, "LocaleChange"},
    {89, "LanguageChange"},
    {90, "LayoutDirectionChange"},
    {92, "TabletPress"},
    {93, "TabletRelease"},
    {94, "OkRequest"},
    {96, "IconDrag"},
    {97, "FontChange"},
    {98, "EnabledChange"},
    {99, "ActivationChange"},
    {100, "StyleChange"},
    {101, "IconTextChange"},
    {102, "ModifiedChange"},
    {103, "WindowBlocked"},
    {104, "WindowUnblocked"},
    {105, "WindowStateChange"},
    {109, "MouseTrackingChange"},
    {110, "ToolTip"},
    {111, "WhatsThis"},
    {112, "StatusTip"},
    {113, "ActionChanged"},
    {114, "ActionAdded"},
    {115, "ActionRemoved"},
    {116, "FileOpen"},
    {117, "Shortcut"},
    {118, "WhatsThisClicked"},
    {120, "ToolBarChange"},
    {121, "ApplicationActivate"},
    {122, "ApplicationDeactivate"},
    {123, "QueryWhatsThis"},
    {124, "EnterWhatsThisMode"},
    {125, "LeaveWhatsThisMode"},
    {126, "ZOrderChange"},
    {127, "HoverEnter"},
    {128, "HoverLeave"},
    {129, "HoverMove"},
    {131, "ParentAboutToChange"},
    {132, "WinEventAct"},
    {155, "GraphicsSceneMouseMove"},
    {156, "GraphicsSceneMousePress"},
    {157, "GraphicsSceneMouseRelease"},
    {158, "GraphicsSceneMouseDoubleClick"},
    {159, "GraphicsSceneContextMenu"},
    {160, "GraphicsSceneHoverEnter"},
    {161, "GraphicsSceneHoverMove"},
    {162, "GraphicsSceneHoverLeave"},
    {163, "GraphicsSceneHelp"},
    {164, "GraphicsSceneDragEnter"},
    {165, "GraphicsSceneDragMove"},
    {166, "GraphicsSceneDragLeave"},
    {167, "GraphicsSceneDrop"},
    {168, "GraphicsSceneWheel"},
    {169, "KeyboardLayoutChange"},
    {170, "DynamicPropertyChange"},
    {171, "TabletEnterProximity"},
    {172, "TabletLeaveProximity"},
    {173, "NonClientAreaMouseMove"},
    {174, "NonClientAreaMouseButtonPress"},
    {175, "NonClientAreaMouseButtonRelease"},
    {176, "NonClientAreaMouseButtonDblClick"},
    {177, "MacSizeChange"},
    {178, "ContentsRectChange"},
    {181, "GraphicsSceneResize"},
    {182, "GraphicsSceneMove"},
    {183, "CursorChange"},
    {184, "ToolTipChange"},
    {186, "GrabMouse"},
    {187, "UngrabMouse"},
    {188, "GrabKeyboard"},
    {189, "UngrabKeyboard"},
    {192, "StateMachineSignal"},
    {193, "StateMachineWrapped"},
    {194, "TouchBegin"},
    {195, "TouchUpdate"},
    {196, "TouchEnd"},
    {198, "Gesture"},
    {199, "RequestSoftwareInputPanel"},
    {200, "CloseSoftwareInputPanel"},
    {202, "GestureOverride"},
    {203, "WinIdChange"},
    {204, "ScrollPrepare"},
    {205, "Scroll"},
    {206, "Expose"},
    {207, "InputMethodQuery"},
    {208, "OrientationChange"},
    {209, "TouchCancel"},
    {212, "PlatformPanel"},
    {214, "ApplicationStateChange"},
};

// The search stops at the first entry not below the wanted number, which need not be equal to it.
// For 15 it stops at 17, and for 1000 it runs past the last entry, 214; both give "UNKNOWN". The
// end is tested before the entry is read.
const char *eventName(int type)
{
    const auto found
        = std::lower_bound(std::begin(eventNames), std::end(eventNames), type,
                           [](const EventName &entry, int wanted) { return entry.type < wanted; });
    return found != std::end(eventNames) && found->type == type ? found->name : "UNKNOWN";
}

// Opens a formatted value; false on a null stream.
bool beginValue(GLogStream &stream)
{
    if (stream.isNull())
        return false;
    stream.setAutoSpace(false);
    return true;
}

// Must follow a beginValue that returned true. It changes the caller's stream and returns a copy
// of it, so that further insertions can be chained.
GLogStream endValue(GLogStream &stream)
{
    stream.setAutoSpace(true);
    stream.appendBlank();
    return stream;
}

// Expects automatic spacing to be off already, since it does not call beginValue itself. Two
// strings a and b are written as QList, an opening parenthesis, a, a comma and blank, b and a
// closing parenthesis. It works on the caller's own stream, so the closing endValue leaves spacing
// turned on there.
void insertStringList(GLogStream &stream, const QStringList &strings)
{
    stream << "QList";
    if (strings.isEmpty()) {
        stream << "()";
    } else {
        stream << '(';
        for (int i = 0; i < strings.size(); ++i) {
            if (i > 0)
                stream << ", ";
            stream << strings.at(i);
        }
        stream << ')';
    }
    endValue(stream);
}

// The bit at index 0 comes first: an array with bits 0 and 2 set out of four gives "1010". An
// empty array gives an empty text.
QString bitText(const QBitArray &bits)
{
    QString text;
    text.reserve(bits.size());
    for (int i = 0; i < bits.size(); ++i)
        text += bits.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Writes only the value; the operator for QVariant adds the type's name and the parentheses around
// it. The switch uses userType, so types registered at run time keep their own number and reach
// the default case. Types with an operator in this file are written by it and so carry their own
// name and trailing blank inside the variant's parentheses.
void insertVariantValue(GLogStream &stream, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        stream << "unknown";
        break;
    case QMetaType::Bool:
        stream << (value.toBool() ? "true" : "false");
        break;
    case QMetaType::Int:
        stream << value.toInt();
        break;
    case QMetaType::UInt:
        stream << value.toUInt();
        break;
    case QMetaType::LongLong:
        stream << value.toLongLong();
        break;
    case QMetaType::ULongLong:
        stream << value.toULongLong();
        break;
    case QMetaType::Double:
        stream << value.toDouble();
        break;
    case QMetaType::QVariantMap:
        // Each value in the map goes through the QVariant operator and returns here, one level
        // deeper for each nested container.
        stream << value.toMap();
        break;
    case QMetaType::QVariantList:
        GLogStream::printList(stream, "QList", value.toList());
        break;
    case QMetaType::QString:
        stream << value.toString();
        break;
    case QMetaType::QStringList:
        insertStringList(stream, value.toStringList());
        break;
    case QMetaType::QByteArray:
        stream << value.toByteArray();
        break;
    case QMetaType::QBitArray:
        stream << bitText(value.toBitArray());
        break;
    case QMetaType::QDate:
        stream << value.toDate();
        break;
    case QMetaType::QTime:
        stream << value.toTime();
        break;
    case QMetaType::QDateTime:
        stream << value.toDateTime();
        break;
    case QMetaType::QUrl:
        stream << value.toUrl();
        break;
    case QMetaType::QLocale:
        // Only the short name is written, such as en_US.
        stream << value.toLocale().name();
        break;
    case QMetaType::QRect:
        stream << value.toRect();
        break;
    case QMetaType::QRectF:
        stream << value.toRectF();
        break;
    case QMetaType::QSize:
        stream << value.toSize();
        break;
    case QMetaType::QSizeF:
        stream << value.toSizeF();
        break;
    case QMetaType::QLine:
        stream << value.toLine();
        break;
    case QMetaType::QLineF:
        stream << value.toLineF();
        break;
    case QMetaType::QPoint:
        stream << value.toPoint();
        break;
    case QMetaType::QPointF:
        stream << value.toPointF();
        break;
    case QMetaType::QVariantHash:
        stream << value.toHash();
        break;
    case QMetaType::QEasingCurve:
        // Writes the number of the curve's type, for instance 0 for a linear curve. Amplitude,
        // period and overshoot are not shown.
        stream << int(value.toEasingCurve().type());
        break;
    case QMetaType::Char:
        // Taken with value<char>() because QVariant::toChar() would give a QChar instead.
        stream << '\'' << value.value<char>() << '\'';
        break;
    case QMetaType::QRegularExpression:
        // Only the pattern is written, so two expressions that differ in their options, such as
        // case sensitivity, look the same in the log.
        stream << value.toRegularExpression().pattern();
        break;
    default:
        // QVariant::toString also uses converters registered with the meta-type system, so a
        // GFileName appears as its path. A type that has no conversion to a string gives an empty
        // text.
        stream << value.toString();
        break;
    }
}

} // namespace

// The stream is taken by value, here and in the operators below, so that the temporary returned by
// one insertion can be passed straight to the next.
GLogStream operator<<(GLogStream stream, const QEvent &event)
{
    if (!beginValue(stream))
        return stream;
    stream << "QEvent(" << QString::fromLatin1(eventName(event.type())) << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QUrl &url)
{
    if (!beginValue(stream))
        return stream;
    // toString gives the readable form, in which most percent escapes are decoded, so the text can
    // differ from the encoded address.
    stream << "QUrl(" << url.toString() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QVector2D &vector)
{
    if (!beginValue(stream))
        return stream;
    stream << "QVector2D(" << vector.x() << ", " << vector.y() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QVector3D &vector)
{
    if (!beginValue(stream))
        return stream;
    stream << "QVector3D(" << vector.x() << ", " << vector.y() << ", " << vector.z() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QSize &size)
{
    if (!beginValue(stream))
        return stream;
    // A default-constructed QSize shows as QSize(-1, -1), which tells it apart from an empty one
    // of 0 by 0.
    stream << "QSize(" << size.width() << ", " << size.height() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QSizeF &size)
{
    if (!beginValue(stream))
        return stream;
    stream << "QSizeF(" << size.width() << ", " << size.height() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QPoint &point)
{
    if (!beginValue(stream))
        return stream;
    stream << "QPoint(" << point.x() << ", " << point.y() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QPointF &point)
{
    if (!beginValue(stream))
        return stream;
    stream << "QPointF(" << point.x() << ", " << point.y() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QRect &rect)
{
    if (!beginValue(stream))
        return stream;
    // Written as position and extent, not as two corners: a rectangle from (0, 0) to the inclusive
    // corner (9, 9) shows as QRect(0, 0, 10, 10).
    stream << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
           << rect.height() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QRectF &rect)
{
    if (!beginValue(stream))
        return stream;
    stream << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
           << rect.height() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QLine &line)
{
    if (!beginValue(stream))
        return stream;
    // The end points are written by the QPoint operator, so each appears with its own name and is
    // followed by the blank its endValue adds. What comes after a point goes to the stream that
    // operator returned.
    stream << "QLine(" << line.p1() << " - " << line.p2() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QLineF &line)
{
    if (!beginValue(stream))
        return stream;
    stream << "QLineF(" << line.p1() << " - " << line.p2() << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QDate &date)
{
    if (!beginValue(stream))
        return stream;
    // The format is fixed, so log lines do not change with the user's locale. An invalid date has
    // an empty text and shows as QDate().
    stream << "QDate(" << date.toString(QStringLiteral("yyyy-MM-dd")) << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QTime &time)
{
    if (!beginValue(stream))
        return stream;
    // Hours run from 00 to 23, and milliseconds are dropped: 13:05:09.250 shows as
    // QTime(13:05:09).
    stream << "QTime(" << time.toString(QStringLiteral("hh:mm:ss")) << ')';
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QDateTime &dateTime)
{
    if (!beginValue(stream))
        return stream;
    // Neither the milliseconds nor the time zone is written, so a UTC time and a local time with
    // the same clock reading look alike.
    stream << "QDateTime(" << dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << ')';
    return endValue(stream);
}

// The points are gathered in a list first so that join puts blanks between them but none after the
// last. Coordinates keep at most eight significant digits: 1234567.891 becomes 1234567.9, and
// 123456789 becomes 1.2345679e+08.
GLogStream operator<<(GLogStream stream, const QPolygonF &polygon)
{
    if (!beginValue(stream))
        return stream;
    QStringList points;
    for (const QPointF &point : polygon)
        points << QStringLiteral("(%1,%2)").arg(QString::number(point.x(), 'g', 8),
                                                QString::number(point.y(), 'g', 8));
    // The byte array from toUtf8 is a temporary that lives until the end of this statement, so the
    // pointer must be used within it and not stored. A polygon without points leaves just the
    // brackets with two blanks between them.
    stream << "[ " << points.join(QLatin1Char(' ')).toUtf8().constData() << " ]";
    return endValue(stream);
}

// Same layout as for QPolygonF, but whole coordinates need no rounding: points (0, 0) and (10, 5)
// give [ (0,0) (10,5) ].
GLogStream operator<<(GLogStream stream, const QPolygon &polygon)
{
    if (!beginValue(stream))
        return stream;
    QStringList points;
    for (const QPoint &point : polygon)
        points << QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
    stream << "[ " << points.join(QLatin1Char(' ')).toUtf8().constData() << " ]";
    return endValue(stream);
}

GLogStream operator<<(GLogStream stream, const QVariant &value)
{
    if (!beginValue(stream))
        return stream;
    stream << "QVariant(" << value.typeName() << ", ";
    insertVariantValue(stream, value);
    // Writing the value may have turned spacing on again, as insertStringList does on this same
    // stream through endValue. It is turned off once more before the closing parenthesis.
    stream.setAutoSpace(false);
    stream << ')';
    return endValue(stream);
}

// Entries come in ascending key order, each in parentheses of its own with no comma between
// entries. Values show their type as well, since they are written as variants.
GLogStream operator<<(GLogStream stream, const QVariantMap &map)
{
    if (!beginValue(stream))
        return stream;
    stream << "QMap(";
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        stream << '(' << entry.key() << ", " << entry.value() << ')';
    stream << ')';
    return endValue(stream);
}

// Entries are written as key=value with commas between them. QHash keeps no defined order, so two
// hashes with equal content may be logged differently; compare such lines by their entries, not as
// whole texts.
GLogStream operator<<(GLogStream stream, const QVariantHash &hash)
{
    if (!beginValue(stream))
        return stream;
    stream << "QHash(";
    for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry) {
        // The comma goes before every entry but the first, so none is left over at the end and an
        // empty hash shows as QHash().
        if (entry != hash.cbegin())
            stream << ',';
        stream << entry.key() << '=' << entry.value();
    }
    stream << ')';
    return endValue(stream);
}
