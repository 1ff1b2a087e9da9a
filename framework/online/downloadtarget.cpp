/*
 * Turns a download address into a file name fit for saving and finds a path in the folder that
 * nothing occupies yet.
 */
#include "downloadtarget.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

bool isControlCharacter(QChar character)
{
    return character.category() == QChar::Other_Control
        || character.category() == QChar::Other_Format
        || character.category() == QChar::Separator_Line
        || character.category() == QChar::Separator_Paragraph;
}

} // namespace

QString DownloadTarget::fileName(const QString &downloadUrl)
{
    // Decoded before the checks, so "%2Dx" is refused like "-x" and "%0A" counts as a control
    // character.
    const QString name = QUrl(downloadUrl).fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.startsWith(QLatin1Char('-'))
        || std::any_of(name.cbegin(), name.cend(), isControlCharacter))
        return QString();
    return name;
}

QString DownloadTarget::freePath(const QString &folder, const QString &fileName)
{
    const QDir directory(folder);
    QString path = directory.filePath(fileName);
    // A name that is all suffix (".profile") is numbered at its end.
    QString suffix = QFileInfo(fileName).suffix();
    // ".profile" has the suffix "profile": 7 + 1 reaches its 8 characters, so the whole name
    // becomes the base.
    if (suffix.size() + 1 >= fileName.size())
        suffix.clear();
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    // exists() follows links and is false for a dangling one, hence the second test. "a.tar.gz"
    // becomes "a.tar (1).gz".
    for (int number = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++number) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(base).arg(number);
        path = directory.filePath(suffix.isEmpty() ? numbered
                                                   : numbered + QLatin1Char('.') + suffix);
    }
    return path;
}
