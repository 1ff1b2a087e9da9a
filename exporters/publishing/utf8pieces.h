#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// A text encoded as UTF-8 in pieces on Qt's global thread pool, so that a
// long text is encoded by several threads and its first pieces can be
// written while the others are still being encoded. The pieces joined in
// order are exactly the text's toUtf8(): no piece ends between the two
// halves of a surrogate pair, and an unpaired half becomes "?" in either
// form.
class Utf8Pieces
{
public:
    // Small enough that the encoder's buffer (three bytes a character)
    // comes from the thread's heap, which the next piece reuses, rather than
    // from fresh pages; large enough that a long text makes few tasks.
    static constexpr int defaultPieceLength = 1 << 15;

    explicit Utf8Pieces(const QString &text, int pieceLength = defaultPieceLength);
    // Waits for the pieces still being encoded, which hold no reference to
    // this object.
    ~Utf8Pieces();
    Utf8Pieces(const Utf8Pieces &) = delete;
    Utf8Pieces &operator=(const Utf8Pieces &) = delete;

    int count() const { return m_count; }
    // Waits for that piece; index from 0 to count() - 1.
    QByteArray piece(int index) const;

private:
    int m_count = 0;
    QFuture<QByteArray> m_pieces;
};
