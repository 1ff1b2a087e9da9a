/*
 * Groups the bodies of the template by the file their name leads to, then looks up each file
 * counted more than once in that grouping.
 */
#include "repeatedfilecheck.h"

#include "bodyfilename.h"
#include "piecename.h"
#include "templatesource.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <algorithm>

QList<Warning> RepeatedFileCheck::warnings(const TemplateSource &source,
                                           const QString &dottedExtension,
                                           const QMap<QString, int> &timesNamed)
{
    QList<Warning> found;
    // Spares the usual run, where no count is above 1, the walk over all bodies.
    if (std::none_of(timesNamed.cbegin(), timesNamed.cend(), [](int times) { return times > 1; }))
        return found;
    // Keyed by cleaned path, the only form of name StagedOutput's commit lets through, so that the
    // lookup below can match.
    QHash<QString, QStringList> bodiesOfFile;
    for (const TemplateSource::BodySource &body : source.bodies())
        bodiesOfFile[QDir::cleanPath(bodyFileName(body.name) + dottedExtension)].append(
            QLatin1Char('"') + PieceName::printable(body.name) + QLatin1Char('"'));
    // The names of split files hold no control characters.
    for (auto it = timesNamed.begin(); it != timesNamed.end(); ++it) {
        if (it.value() < 2)
            continue;
        const QString times = QString::number(it.value());
        // Empty when no body's own file name gives this file; the shorter text is then used.
        const QStringList bodies = bodiesOfFile.value(it.key());
        found.append(Warning(
            bodies.isEmpty()
                ? tr("File \"%1\": written %2 times; it holds the last of them")
                      .arg(it.key(), times)
                : tr("File \"%1\": written %2 times, for the bodies %3; it holds the last of them")
                      .arg(it.key(), times, bodies.join(QStringLiteral(", ")))));
    }
    return found;
}
