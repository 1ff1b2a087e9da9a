#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QString>

class QIODevice;

// Bounds for an XML document from outside, checked by one linear read
// before Qt's DOM builder sees it: the builder recurses once per level of
// nesting and its time grows with the square of the depth, and Qt's stream
// reader compares every attribute of a tag with those before it. A document
// past a bound, not well-formed, or with markup in an entity is refused
// whole, with the reason. parse is the program's one way into a DOM, so a
// reader cannot build one unchecked (the layering tests fail a build that
// parses elsewhere).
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

    struct Parsed
    {
        Refusal refusal;
        // Null unless the refusal's fault is None.
        QDomDocument document;
    };

    qint64 bytes;
    int depth;
    int elements;
    int attributesPerElement;

    // Checks the bounds, then builds the document without namespace
    // processing; any thread.
    Parsed parse(const QByteArray &xml) const;
    // Reads at most one byte past the size bound, so that a larger file is
    // never held whole.
    QByteArray readBounded(QIODevice *device) const;

private:
    Refusal check(const QByteArray &xml) const;
    int mostAttributesOnATag(const QByteArray &xml) const;
};
