/*
 * Appends project file fields to a growing byte array, one call per field. The order of the calls
 * is the layout, since nothing here checks or reorders it. The methods that write return the
 * object, so calls chain. Numbers, text units and points all end in number(), which fixes the byte
 * order, and the value methods put a header before the same primitives.
 */
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstring>

// Lays out project file bytes by hand, big-endian, field by field, so that
// tests check the reader and writer against the format rather than against
// Qt's own encoders.
class ProjectBytes
{
public:
    enum Type : quint32 {
        Invalid = 0,
        Bool = 1,
        Int = 2,
        String = 10,
        StringList = 11,
        Size = 21,
        PointF = 26,
        Float = 38,
        LegacyFloat = 135
    };

    // Each tag is the ASCII codes of its own name, so in big-endian order the file shows the
    // letters: 0x42 0x4f 0x44 0x59 reads BODY.
    static constexpr quint32 VLTR = 0x564c5452;
    static constexpr quint32 BODY = 0x424f4459;
    static constexpr quint32 FIXT = 0x46495854;
    static constexpr quint32 CIRC = 0x43495243;
    static constexpr quint32 POLY = 0x504f4c59;

    ProjectBytes &u32(quint32 value) { return number(value); }
    ProjectBytes &i32(qint32 value) { return number(value); }
    ProjectBytes &i16(qint16 value) { return number(value); }
    ProjectBytes &u8(quint8 value) { return number(value); }
    ProjectBytes &f64(double value)
    {
        // Copying the bits lets the double be swapped as an integer: 1.0 becomes
        // 0x3ff0000000000000.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return number(bits);
    }
    ProjectBytes &character(char c) { return number(quint16(c)); }
    // A null text is written as the null-string marker.
    ProjectBytes &string(const QString &text)
    {
        if (text.isNull())
            return u32(0xffffffff);
        // The length counts bytes, not characters: "ab" writes 4, then 00 61 00 62.
        u32(quint32(text.size() * 2));
        for (const QChar c : text)
            number(c.unicode());
        return *this;
    }
    ProjectBytes &stringList(const QStringList &list)
    {
        u32(quint32(list.size()));
        for (const QString &entry : list)
            string(entry);
        return *this;
    }
    ProjectBytes &point(const QPointF &p) { return f64(p.x()).f64(p.y()); }
    ProjectBytes &size(const QSize &s) { return i32(s.width()).i32(s.height()); }
    ProjectBytes &polygon(const QPolygonF &outline)
    {
        u32(quint32(outline.size()));
        for (const QPointF &p : outline)
            point(p);
        return *this;
    }
    // A section's optional tag and its version.
    ProjectBytes &section(quint32 tag, quint32 version, bool tagged = true)
    {
        // Without the tag the section starts at its version.
        if (tagged)
            u32(tag);
        return u32(version);
    }
    ProjectBytes &raw(const QByteArray &bytes)
    {
        m_bytes += bytes;
        return *this;
    }

    // Values: the type id, the null flag, then the data.
    ProjectBytes &valueHeader(quint32 type, bool isNull = false) { return u32(type).u8(isNull); }
    // Five bytes in all: a zero type, then a null flag of 1 and no data.
    ProjectBytes &invalidValue() { return valueHeader(Invalid, true); }
    ProjectBytes &boolValue(bool value) { return valueHeader(Bool).u8(value); }
    ProjectBytes &intValue(qint32 value) { return valueHeader(Int).i32(value); }
    // The same eight data bytes can go under either float type id.
    ProjectBytes &floatValue(double value, quint32 type = Float)
    {
        return valueHeader(type).f64(value);
    }
    ProjectBytes &stringValue(const QString &text) { return valueHeader(String).string(text); }
    ProjectBytes &stringListValue(const QStringList &list)
    {
        return valueHeader(StringList).stringList(list);
    }
    ProjectBytes &pointValue(const QPointF &p) { return valueHeader(PointF).point(p); }
    ProjectBytes &sizeValue(const QSize &s) { return valueHeader(Size).size(s); }

    QByteArray bytes() const { return m_bytes; }
    int length() const { return m_bytes.size(); }

private:
    // The argument's type sets the width, so callers cast first: a quint16 takes two bytes, a
    // quint32 four.
    template<typename T> ProjectBytes &number(T value)
    {
        char buffer[sizeof(T)];
        qToBigEndian<T>(value, buffer);
        m_bytes.append(buffer, int(sizeof(T)));
        return *this;
    }

    QByteArray m_bytes;
};
