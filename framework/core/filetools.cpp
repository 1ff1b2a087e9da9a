/*
 * Loads, stores, copies and deletes files, and works on path and wildcard texts. Both writeFile()
 * and saveFile() make the parent folder first, then write, and turn a failure into an Error
 * through failToWrite(). Helpers such as makeFolder() and notRegularFileReason() return a reason
 * instead of throwing, and an empty string there means no objection. The display name, prefix and
 * wildcard helpers work on the text alone, with "/" as the separator, while collectFiles() walks
 * real folders.
 */
#include "filetools.h"

#include "error.h"
#include "savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace FileTools {

namespace {

// Both parts in one arg() call, so a "%2" inside the path stays as it is.
[[noreturn]] void fail(const char *text, const QString &path, const QString &reason)
{
    throw Error(QCoreApplication::translate("FileTools", text).arg(path, reason), QString(), -1);
}

// The folder's own reason, rather than the open's "No such file or directory".
void makeParentFolderOrFail(const QString &path)
{
    const QString reason = ensureParentDirectory(path);
    if (!reason.isEmpty())
        failToWrite(path, reason);
}

// Translates one character at a time: "a?[bc]*.txt" becomes "^a.[bc].*\.txt$", or
// "^a.\[bc\].*\.txt$" when keepBrackets is false. The anchors make the expression cover the whole
// text rather than a piece of it.
QString regExpPattern(const QString &wildcard, bool keepBrackets)
{
    static const QString special = QStringLiteral("$(){}\\+.^|");
    QString pattern = QStringLiteral("^");
    for (const QChar c : wildcard) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else if (special.contains(c)
                 || (!keepBrackets && (c == QLatin1Char('[') || c == QLatin1Char(']'))))
            pattern += QLatin1Char('\\') + c;
        else
            pattern += c;
    }
    return pattern + QLatin1Char('$');
}

// Every path of the group grows by one leading part per pass until all
// suffixes differ or no path has a part left.
QStringList uniqueSuffixes(const QStringList &paths)
{
    // For "/a/x/f.c" and "/b/x/f.c" the passes give "f.c" twice, "x/f.c" twice, then "a/x/f.c" and
    // "b/x/f.c", which differ and end the loop.
    QVector<QStringList> parts;
    for (const QString &path : paths)
        parts.append(path.split(QLatin1Char('/')));
    QVector<QStringList> suffixes(paths.size());
    QStringList names;
    for (;;) {
        bool moved = false;
        for (int i = 0; i < parts.size(); ++i) {
            if (parts[i].isEmpty())
                continue;
            suffixes[i].prepend(parts[i].takeLast());
            moved = true;
        }
        // Equal paths never come to differ, so running out of parts has to end the loop too; names
        // then still holds the full paths of the pass before.
        if (!moved)
            break;
        // Parts hold no "/", so joined suffixes are equal only when their parts are.
        names.clear();
        QSet<QString> seen;
        for (const QStringList &suffix : qAsConst(suffixes)) {
            names.append(suffix.join(QLatin1Char('/')));
            seen.insert(names.last());
        }
        if (seen.size() == names.size())
            break;
    }
    return names;
}

// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text; a path ending in "/"
// gives an empty name.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QByteArray readFile(const QString &path, bool textMode)
{
    QFile file(path);
    const QIODevice::OpenMode mode
        = textMode ? QIODevice::ReadOnly | QIODevice::Text : QIODevice::ReadOnly;
    if (!file.open(mode))
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to load %1: %2"), path, file.errorString());
    // readAll() returns whatever it got before an error, so only error() tells a cut-off read from
    // a complete or empty file.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("FileTools", "Failed to read %1: %2"), path, file.errorString());
    return data;
}

void failToWrite(const QString &path, const QString &reason)
{
    fail(QT_TRANSLATE_NOOP("FileTools", "Failed to write %1: %2"), path, reason);
}

void writeFile(const QString &path, const QByteArray &data, bool textMode)
{
    makeParentFolderOrFail(path);
    QFile file(path);
    const QIODevice::OpenMode mode
        = textMode ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly;
    // A buffered write can succeed and its flush fail, so both are checked.
    if (!file.open(mode) || file.write(data) != data.size() || !file.flush()
        || file.error() != QFileDevice::NoError)
        failToWrite(path, file.errorString());
}

// The results of open() and write() are not tested one by one; prepareCommit() answers for them
// before the target is replaced.
void saveFile(const QString &path, const QByteArray &data)
{
    SaveFile file(path);
    makeParentFolderOrFail(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    if (!file.prepareCommit())
        failToWrite(path, file.errorString());
    commitSaveFile(file, path);
}

void commitSaveFile(SaveFile &file, const QString &path)
{
    if (!file.commit())
        failToWrite(path, file.errorString());
}

// The source is read whole into memory before the target is opened, so a source that cannot be
// read leaves the target as it was.
void copyFile(const QString &source, const QString &target)
{
    writeFile(target, readFile(source, false), false);
}

void touchFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray first = file.read(1);
    // The read moved the position to 1; without going back, the first byte would overwrite the
    // second.
    file.seek(0);
    file.write(first);
}

void touchFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        touchFile(path);
}

// Names are checked as their turn comes, so files ahead of an empty name or a failure are already
// gone when the Error is thrown.
void deleteFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.isEmpty())
            throw Error(QStringLiteral("Delete file: No name given"), QString(), -1);
        // A dangling symbolic link is a file too, though exists() looks through it.
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
            throw Error(QStringLiteral("%1: Failed to delete file").arg(path), QString(), -1);
    }
}

QString notRegularFileReason(const QString &path)
{
    const QFileInfo info(path);
    // Folders are asked for first, because a folder also exists without being a regular file and
    // would get the vaguer reason below.
    if (info.isDir())
        return QCoreApplication::translate("FileTools", "it is a folder");
    if (info.exists() && !info.isFile())
        return QCoreApplication::translate("FileTools", "it is not a regular file");
    return QString();
}

// The limit counts encoded bytes, not characters: with a PATH_MAX of 4096, a path of 4095 bytes
// passes and one of 4096 does not. The plain size is compared first, which spares encoding a text
// that is too long anyway.
QString unnameablePathReason(const QString &path)
{
    // Every unit of the text takes at least one byte of the encoded name.
    if (path.size() >= PATH_MAX || QFile::encodeName(path).size() >= PATH_MAX)
        return QCoreApplication::translate("FileTools",
                                           "the path is longer than this system allows (%1 bytes)")
            .arg(PATH_MAX - 1);
    const auto control = std::find_if(path.cbegin(), path.cend(), [](QChar character) {
        return character.category() == QChar::Other_Control;
    });
    if (control != path.cend())
        return QCoreApplication::translate("FileTools", "the path holds a control character");
    return QString();
}

QString makeFolder(const QString &path)
{
    // Qt's own mkpath gives no reason for a failure.
    std::error_code error;
    // The return value is no use as a test: it is also false when the folder was already there.
    // Only the error code tells a failure.
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), error);
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

QString ensureParentDirectory(const QString &path)
{
    // absolutePath() resolves a relative path against the current folder, so a bare "f.txt" asks
    // for the current folder and not for an empty path.
    return makeFolder(QFileInfo(path).absolutePath());
}

// Composed and decomposed spellings become the same text, for example "e" followed by U+0301
// becomes the single U+00E9, so that names can be compared unit by unit.
QString normalizedPath(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool isNormalizedPath(const QString &text)
{
    return text == normalizedPath(text);
}

QStringList filesFromMimeData(const QMimeData *mimeData)
{
    QStringList paths;
    const QList<QUrl> urls = mimeData->urls();
    for (const QUrl &url : urls)
        paths.append(normalizedPath(url.toLocalFile()));
    return paths;
}

QRegularExpression wildcardToRegExp(const QString &wildcard, Qt::CaseSensitivity sensitivity)
{
    const QRegularExpression::PatternOptions options = sensitivity == Qt::CaseSensitive
        ? QRegularExpression::NoPatternOption
        : QRegularExpression::CaseInsensitiveOption;
    // "a[b" first gives "^a[b$", which is not valid, and then "^a\[b$", which matches the literal
    // text. setPattern() leaves the case option in place.
    QRegularExpression expression(regExpPattern(wildcard, true), options);
    // An unbalanced bracket would make an expression that matches nothing;
    // then the brackets stand for themselves like every other character.
    if (!expression.isValid())
        expression.setPattern(regExpPattern(wildcard, false));
    return expression;
}

QString commonPathPrefix(const QStringList &paths)
{
    if (paths.isEmpty())
        return QString();
    const QString &first = paths.first();
    QString result;
    // "/a/bc" and "/a/bd" agree up to "/a/b", but result moves on only at a slash, so the answer
    // is "/a/". A single path yields its own folder part.
    for (int length = 1; length <= first.size(); ++length) {
        const QStringRef candidate = first.leftRef(length);
        for (const QString &path : paths) {
            if (!path.startsWith(candidate))
                return result;
        }
        if (candidate.endsWith(QLatin1Char('/')))
            result = candidate.toString();
    }
    return result;
}

QStringList collectFiles(const QStringList &paths, const QStringList &patterns)
{
    QStringList work = paths;
    QStringList result;
    // Canonical folders already listed: a link to an ancestor would otherwise
    // feed the walk forever.
    QSet<QString> visited;
    // The list doubles as the queue: entries of a folder go to its end, and size() is read again
    // on each turn.
    for (int i = 0; i < work.size(); ++i) {
        // A copy, not a reference, since the append() below can move the list's storage.
        const QString item = work.at(i);
        const QFileInfo info(item);
        if (info.isDir()) {
            const QString canonical = info.canonicalFilePath();
            if (visited.contains(canonical))
                continue;
            visited.insert(canonical);
            // Hidden entries are not asked for, so they are left out unless the caller names them
            // in paths.
            const QStringList entries = QDir(item).entryList(QDir::Dirs | QDir::Files | QDir::Drives
                                                             | QDir::NoDotAndDotDot);
            for (const QString &entry : entries)
                work.append(item + QLatin1Char('/') + entry);
        } else if (QDir::match(patterns, fileNameOf(item))) {
            // Only folders are checked for repeats: a file both named directly and found in a
            // listed folder appears twice. Cleaning removes the double slash that an input such as
            // "src/" leaves in "src//a.c".
            result.append(QDir::cleanPath(item));
        }
    }
    return result;
}

QStringList uniqueDisplayNames(const QStringList &paths)
{
    QStringList names;
    // Maps each file name to its positions in paths, so that longer names can be written back in
    // input order whatever the order of the hash. "/p/a.c", "/q/a.c" and "/p/b.c" give "p/a.c",
    // "q/a.c" and "b.c". A lengthened name still ends in its file name, so it cannot clash with
    // one from another group.
    QHash<QString, QVector<int>> groups;
    for (int i = 0; i < paths.size(); ++i) {
        names.append(fileNameOf(paths.at(i)));
        groups[names.last()].append(i);
    }
    for (const QVector<int> &group : qAsConst(groups)) {
        if (group.size() < 2)
            continue;
        QStringList groupPaths;
        for (const int index : group)
            groupPaths.append(paths.at(index));
        const QStringList suffixes = uniqueSuffixes(groupPaths);
        for (int i = 0; i < group.size(); ++i)
            names[group.at(i)] = suffixes.at(i);
    }
    return names;
}

bool isBelowFolder(const QString &canonicalFolder, const QString &canonicalPath)
{
    // The closing slash keeps "/a/bc" from counting as below "/a/b"; the root "/" already has it.
    // The size test then rules out a path equal to the prefix itself.
    const QString prefix = canonicalFolder.endsWith(QLatin1Char('/'))
        ? canonicalFolder
        : canonicalFolder + QLatin1Char('/');
    return canonicalPath.startsWith(prefix) && canonicalPath.size() > prefix.size();
}

} // namespace FileTools
