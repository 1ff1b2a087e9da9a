/*
 * Checks the names of output files one by one and as a set, and ends at the first broken rule
 * through fail, which does not return. Names pass through printable before they enter a message,
 * so a refused name can't bring control characters into it.
 */
#include "piecename.h"

#include "filetools.h"
#include "savefile.h"
#include "stringhelpers.h"

#include <QDir>
#include <QStringList>

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Of a name too long to be shown whole, its start.
const int shownCharacters = 64;

} // namespace

void PieceName::check(const QString &folder, const QString &name)
{
    // UTF-8 never takes fewer bytes than the string has UTF-16 units, so the first test spares
    // converting a huge name. 600 letters "é" pass it but make 1200 bytes and are refused.
    if (name.size() > maximumBytes || name.toUtf8().size() > maximumBytes)
        fail(folder,
             tr("the file name \"%1...\" is longer than %2 bytes")
                 .arg(printable(name.left(shownCharacters)))
                 .arg(maximumBytes));
    const QString shown = printable(name);
    if (hasControlCharacter(name))
        fail(folder, tr("the file name \"%1\" holds control characters").arg(shown));
    if (QDir::isAbsolutePath(name))
        fail(folder, tr("the file name \"%1\" is an absolute path").arg(shown));
    const QStringList parts = name.split(QLatin1Char('/'));
    // Whole parts are compared, so "a..b" passes while "a/../b" does not.
    if (parts.contains(QStringLiteral("..")))
        fail(folder, tr("the file name \"%1\" leads out of the output folder").arg(shown));
    // "a/" splits into "a" and an empty part, and an empty name into one empty part.
    const QString last = parts.last();
    if (last.isEmpty() || last == QLatin1String("."))
        fail(folder, tr("the file name \"%1\" names no file").arg(shown));
    // A later save would take the file for its own leftover and remove it.
    if (SaveFile::isTemporaryName(last))
        fail(folder, tr("the file name \"%1\" is kept for temporary files").arg(shown));
}

void PieceName::checkNoFileIsAFolder(const QString &folder, const QSet<QString> &names)
{
    for (const QString &name : names) {
        // For "a/b/c" this looks up "a", then "a/b".
        for (int slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            if (names.contains(name.left(slash)))
                fail(folder,
                     tr("the file \"%1\" is also the folder of \"%2\"")
                         .arg(printable(name.left(slash)), printable(name)));
        }
    }
}

QString PieceName::printable(const QString &name)
{
    return replaceControlCharacters(name, QLatin1Char('?'));
}

void PieceName::fail(const QString &folder, const QString &reason)
{
    FileTools::failToWrite(folder, reason);
}
