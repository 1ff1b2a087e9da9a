#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The code that proves a record in a staging folder (where a commit's files
// go, which group of processes its worker ran in) the program's own:
// HMAC-SHA256, keyed with the user's secret (CommitRecordKey), over the
// record's mark, the identity of the output folder and of the staging
// folder in it, and the record's contents. A copy of the folders, the same
// names elsewhere, or a record a plug-in wrote give no code that matches.
class StagingRecordCode
{
public:
    // Empty when the key or the folders cannot be had.
    static QByteArray of(int stagingFolder, const QString &canonicalOutputFolder,
                         const QByteArray &mark, const QByteArray &contents);
    // Whether a record's code is the one expected, compared whole whatever
    // differs first; an empty expectation proves nothing.
    static bool proves(const QByteArray &code, const QByteArray &expected);
    // The bytes of the staging folder's record of that name, opened without
    // following a link: at most maximumBytes and one more, so that a larger
    // one shows; none where it cannot be read.
    static std::optional<QByteArray> recordBytes(int stagingFolder, const char *name,
                                                 qint64 maximumBytes);
};
