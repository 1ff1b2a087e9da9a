#pragma once

#include "glogserver.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

// One log statement: a small value referring to a shared, counted record.
// Each insertion appends its item and, while autoSpace is on, one blank; the
// record is written when the last reference goes, normally at the end of the
// statement. A disabled statement is a null stream: it allocates nothing and
// every insertion returns at once.
class GLogStream
{
public:
    struct Record;

    // Null when the level is off in GLogServer::levelMask (tested first), when
    // there is no server, or when the server disables the location.
    GLogStream(int level, const char *location);
    GLogStream(const GLogStream &other);
    GLogStream &operator=(const GLogStream &other);
    ~GLogStream();

    // Ends this reference; the last one writes the record and frees it.
    void release();
    bool isNull() const { return !record; }

    // Text decoded from UTF-8, without quotes.
    GLogStream &operator<<(const char *text);
    // Between double quotes, nothing escaped.
    GLogStream &operator<<(const QString &text);
    GLogStream &operator<<(const QByteArray &bytes);
    GLogStream &operator<<(char character);
    GLogStream &operator<<(int value);
    GLogStream &operator<<(unsigned int value);
    GLogStream &operator<<(qlonglong value);
    GLogStream &operator<<(qulonglong value);
    GLogStream &operator<<(float value);
    GLogStream &operator<<(double value);

    // For formatters: they switch autoSpace off for their parts and end with
    // autoSpace on and one blank appended.
    void setAutoSpace(bool on);
    void appendBlank();

    // Writes "name(a, b)" with the elements through the variant formatter, or
    // "name()" for an empty list.
    static GLogStream printList(GLogStream stream, const char *name, const QVariantList &list);

private:
    friend class GLogServer;

    // Qt's fatal messages skip the level mask test.
    GLogStream(int level, const char *location, bool testLevelMask);

    template<typename T> GLogStream &insert(const T &item);

    Record *record = nullptr;
};

// Opens a statement at a level; when the level is off in the mask, the values
// streamed into it are not even evaluated.
#define G_LOG(level, location)                                                                     \
    for (bool gLogEnabled = (GLogServer::levelMask & (level)) != 0; gLogEnabled;                   \
         gLogEnabled = false)                                                                      \
    GLogStream((level), (location))

#define G_WARNING(location) G_LOG(GLogServer::Warning, location)
#define G_CRITICAL(location) G_LOG(GLogServer::Critical, location)
