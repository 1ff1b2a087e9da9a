#pragma once

#include "error.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>

class TemplateSource;

// Tells of the files of a split output that more than one piece named, as
// two bodies of one name do with a one-file-per-body exporter: the file
// holds only the last piece, and a body is missing from the output.
class RepeatedFileCheck
{
    Q_DECLARE_TR_FUNCTIONS(RepeatedFileCheck)

public:
    // Takes how many pieces named each file. One warning per file named
    // more than once, in the order of the names, with the bodies
    // behind it: those of the copy the output was made from whose file-name
    // part ("fileName" in the template data) with the exporter's dotted
    // extension names the file.
    static QList<Warning> warnings(const TemplateSource &source, const QString &dottedExtension,
                                   const QMap<QString, int> &timesNamed);
};
