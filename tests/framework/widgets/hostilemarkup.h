#pragma once

#include <QString>
#include <QVector>

// Outside markup that froze or refused before it was written anew: nesting
// in every spelling, sizes past what Qt's layout holds, style sheets, huge
// pictures and floats, and honest long notes. Shared by the tests and the
// benchmark, so both hold the same cases.
struct MarkupCase
{
    const char *name;
    QString markup;
    // Text that must show.
    QString shown;
};

QVector<MarkupCase> hostileMarkup();
