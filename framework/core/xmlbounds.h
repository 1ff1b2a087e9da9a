#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QIODevice;

// Bounds for an XML document from outside, checked by one linear read
// before Qt's DOM builder sees it: the builder recurses once per level of
// nesting and its time grows with the square of the depth, and Qt's stream
// reader compares every attribute of a tag with those before it. A document
// past a bound, not well-formed, or with markup in an entity is refused
// whole, with the reason.
class XmlBounds
{
    Q_DECLARE_TR_FUNCTIONS(XmlBounds)

public:
    enum Fault { None, TooLarge, TooDeep, TooManyElements, TooManyAttributes, MarkupInEntity,
                 NotWellFormed };

    struct Refusal
    {
        Fault fault = None;
        // Why, in words that follow a colon; empty when nothing is wrong.
        QString reason;
        // Where a document that is not well-formed went wrong.
        qint64 line = 0;
        qint64 column = 0;
    };

    qint64 bytes;
    int depth;
    int elements;
    int attributesPerElement;

    Refusal check(const QByteArray &xml) const;
    // Reads at most one byte past the size bound, so that a larger file is
    // never held whole.
    QByteArray readBounded(QIODevice *device) const;

private:
    int mostAttributesOnATag(const QByteArray &xml) const;
};
