#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantHash>

// Reads an XML property list into nested variants: dict becomes QVariantHash,
// array QVariantList, string and data QString, integer int, real double,
// true and false bool. Every failure throws Error; nothing is returned in part.
// Nesting deeper than 256 arrays and dicts is refused as damaged data.
// Beware: a non-element child (a comment) ends an array or dict early.
QVariantHash parsePlist(const QByteArray &xml);
QVariantHash parsePlist(const QString &fileName);
