#pragma once

#include <QByteArray>
#include <QVariant>

#include <functional>

// The template data as the program hands it to the render worker: a tree of
// maps, lists and plain values, written compactly. Nearly every text is one
// of a few keys; written out copy by copy (as QDataStream does), the texts
// were most of the bytes and the worker allocated every copy anew. Here a
// text met a second time is written as a reference to the first and read
// back shared. A PointList is written as its coordinates and read as the
// list of point maps it stands for, equal points of one tree sharing one
// map: a corner is in its outline's hull and in a few of its pieces. A
// reader may take each back as the PointList it was instead.
// Types other than these, maps, lists, texts and numbers go through
// QDataStream.
class VariantTreeCodec
{
public:
    // Takes bytes in order, a piece at a time; what it throws ends the
    // writing.
    using PieceWriter = std::function<void(const QByteArray &piece)>;
    // How a PointList reads back: as the list of its point maps, or as it
    // was written.
    enum class PointLists { AsMaps, Kept };
    // The most one piece handed to a PieceWriter holds.
    static constexpr int pieceBytes = 256 * 1024;

    // Appends the tree to bytes.
    static void encode(const QVariant &tree, QByteArray *bytes);
    // The tree the size bytes at data hold, all of them; false when they are
    // no whole tree or hold more.
    static bool decode(const char *data, qint64 size, QVariant *tree,
                       PointLists pointLists = PointLists::AsMaps);
};
