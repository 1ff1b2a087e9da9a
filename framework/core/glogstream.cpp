/*
 * Collects the items of one log statement in a shared record and hands the text to GLogServer when
 * the last reference goes. The constructor decides once whether there is a record; without one,
 * later insertions do nothing. Copies made by passing the stream through formatters raise the
 * count, and release lowers it, writes and frees.
 */
#include "glogstream.h"

#include "glogformatters.h"

#include <QTextStream>

// Owned by the thread of its statement, so the count needs no atomics.
struct GLogStream::Record
{
    Record(int level, const char *location) : level(level), location(location)
    {
        // Done in the body because buffer is declared after stream and does not exist until then.
        stream.setString(&buffer, QIODevice::WriteOnly);
    }

    QTextStream stream;
    QString buffer;
    int refCount = 1;
    int level;
    // Only the pointer is kept, so the text must outlive the statement.
    const char *location;
    bool autoSpace = true;
};

GLogStream::GLogStream(int level, const char *location) : GLogStream(level, location, true) { }

GLogStream::GLogStream(int level, const char *location, bool testLevelMask)
{
    // The cheap mask test comes first; a statement it rejects never takes the server's lock or
    // registers its channel.
    if (testLevelMask && (GLogServer::levelMask & level) == 0)
        return;
    GLogServer *server = GLogServer::instance();
    if (!server || !server->isEnabled(location, level))
        return;
    record = new Record(level, location);
}

GLogStream::GLogStream(const GLogStream &other) : record(other.record)
{
    if (record)
        ++record->refCount;
}

GLogStream &GLogStream::operator=(const GLogStream &other)
{
    // Read and counted before release, which clears this object's pointer. In a self-assignment
    // the count therefore goes from 1 to 2 and back, and the record survives.
    Record *const taken = other.record;
    if (taken)
        ++taken->refCount;
    release();
    record = taken;
    return *this;
}

GLogStream::~GLogStream()
{
    release();
}

// A record outliving the server is freed without being written.
void GLogStream::release()
{
    Record *const last = record;
    // Cleared at once, so that the destructor does nothing after an explicit release.
    record = nullptr;
    if (!last || --last->refCount > 0)
        return;
    if (GLogServer *server = GLogServer::instance())
        server->write(last->location, last->level, last->buffer);
    delete last;
}

// Private and defined only here, so a new item type needs its own overload in this file or a
// formatter built on the existing ones.
template<typename T> GLogStream &GLogStream::insert(const T &item)
{
    if (record) {
        record->stream << item;
        if (record->autoSpace)
            record->stream << ' ';
    }
    return *this;
}

GLogStream &GLogStream::operator<<(const char *text)
{
    return record ? insert(QString::fromUtf8(text)) : *this;
}

GLogStream &GLogStream::operator<<(const QString &text)
{
    return record ? insert(QLatin1Char('"') + text + QLatin1Char('"')) : *this;
}

GLogStream &GLogStream::operator<<(const QByteArray &bytes)
{
    if (!record)
        return *this;
    // The size is passed along, so a zero byte does not end the text.
    return insert(QLatin1Char('"') + QString::fromUtf8(bytes.constData(), bytes.size())
                  + QLatin1Char('"'));
}

GLogStream &GLogStream::operator<<(char character)
{
    return insert(character);
}

GLogStream &GLogStream::operator<<(int value)
{
    return insert(value);
}

GLogStream &GLogStream::operator<<(unsigned int value)
{
    return insert(value);
}

GLogStream &GLogStream::operator<<(qlonglong value)
{
    return insert(value);
}

GLogStream &GLogStream::operator<<(qulonglong value)
{
    return insert(value);
}

GLogStream &GLogStream::operator<<(float value)
{
    return insert(value);
}

GLogStream &GLogStream::operator<<(double value)
{
    return insert(value);
}

void GLogStream::setAutoSpace(bool on)
{
    if (record)
        record->autoSpace = on;
}

void GLogStream::appendBlank()
{
    if (record)
        record->stream << ' ';
}

GLogStream GLogStream::printList(GLogStream stream, const char *name, const QVariantList &list)
{
    if (stream.isNull())
        return stream;
    stream.setAutoSpace(false);
    stream << name;
    if (list.isEmpty()) {
        stream << "()";
    } else {
        stream << '(';
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                stream << ", ";
            // The formatter works on a copy of the stream and its result is dropped; the text
            // still arrives because both share one record.
            stream << list.at(i);
        }
        stream << ')';
    }
    // Needed for an empty list, where no element formatter has switched autoSpace back on.
    stream.setAutoSpace(true);
    stream.appendBlank();
    return stream;
}
