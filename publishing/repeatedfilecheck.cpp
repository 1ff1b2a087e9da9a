/*
 * Turns the count of how often each file name was written into one warning for each name counted
 * twice or more. Without such a name it returns before reading any body; otherwise it groups the
 * quoted body names by the file each would give, so that a warning can list them.
 */
#include "repeatedfilecheck.h"

#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "stringhelpers.h"
#include "templatedatabuilder.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <algorithm>

QList<Warning> RepeatedFileCheck::warnings(const ElementListModel *document,
                                           const QMap<QString, int> &timesNamed)
{
    QList<Warning> found;
    if (std::none_of(timesNamed.cbegin(), timesNamed.cend(), [](int times) { return times > 1; }))
        return found;
    const QString extension = document->exporter()->dottedFileExtension();
    QHash<QString, QStringList> bodiesOfFile;
    for (int row = 0; row < document->rowCount(); ++row) {
        const Element *body = document->element(row);
        if (!body)
            continue;
        // The cleaned path makes "a/./b" and "a/b" one key, and replacing control characters keeps
        // a line break in a body's name out of the message.
        bodiesOfFile[QDir::cleanPath(bodyFileName(body) + extension)].append(
            QLatin1Char('"') + replaceControlCharacters(body->name(), QLatin1Char('?'))
            + QLatin1Char('"'));
    }
    // The names of split files hold no control characters.
    for (auto it = timesNamed.begin(); it != timesNamed.end(); ++it) {
        if (it.value() < 2)
            continue;
        const QString times = QString::number(it.value());
        // Empty when no body gives this file name, which picks the message without bodies.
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
