#pragma once

#include <QDataStream>

// The fixed numbers of project files and of the fixture copy buffer.
namespace ProjectFileFormat {

// Four letters, the first in the most significant byte.
constexpr quint32 fileTag = 0x564c5452; // VLTR
constexpr quint32 bodyTag = 0x424f4459; // BODY
constexpr quint32 fixtureTag = 0x46495854; // FIXT
constexpr quint32 circleTag = 0x43495243; // CIRC
constexpr quint32 polygonTag = 0x504f4c59; // POLY

constexpr quint32 fileVersion = 5;
constexpr quint32 bodyVersion = 5;
constexpr quint32 fixtureVersion = 4;
constexpr quint32 circleVersion = 1;
constexpr quint32 polygonVersion = 1;

constexpr int streamVersion = QDataStream::Qt_5_4;

constexpr char polygonKind = 'P';
constexpr char circleKind = 'C';

} // namespace ProjectFileFormat
