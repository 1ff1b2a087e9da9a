/*
 * Carries out change tracking, XML output and creation by type name for the object tree. A change
 * sets the flag, climbs the owner chain and then reaches the shared batch, which signals at once
 * or queues the object. XML output wraps the derived class's write() in a complete document held
 * in memory.
 */
#include "gserializable.h"

#include "error.h"
#include "gserializablechangebatch.h"
#include "propertyxmlwriter.h"

#include <QBuffer>
#include <QCoreApplication>

GSerializable::GSerializable(QObject *owner, const char *name) : m_name(name), m_owner(owner)
{
    setObjectName(QString::fromUtf8(name));
}

GSerializable::~GSerializable() = default;

// Clearing the flag touches this object alone: owners keep theirs and nothing is signalled.
void GSerializable::setModified(bool modified, const char *origin)
{
    m_modified = modified;
    if (!modified)
        return;
    // The climb ends at an owner that is gone or is not a GSerializable.
    if (auto *owner = qobject_cast<GSerializable *>(m_owner.data()))
        owner->setModified(true, origin);
    GSerializableChangeBatch::instance()->add(this, QString::fromUtf8(origin));
}

bool GSerializable::isModified() const
{
    return m_modified;
}

void GSerializable::beginChanges()
{
    GSerializableChangeBatch::instance()->begin();
}

void GSerializable::endChanges(const QString &origin)
{
    GSerializableChangeBatch::instance()->end(origin);
}

QString GSerializable::toXmlString(const QDir &baseDirectory)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        PropertyXmlWriter writer(baseDirectory, &buffer);
        writer.beginDocument();
        write(writer);
        writer.endDocument();
    }
    buffer.close();
    return QString::fromUtf8(buffer.data());
}

GSerializable::TypeRegistry &GSerializable::typeRegistry()
{
    // Built on first use, so static initialisers in other source files can register types whatever
    // order they run in.
    static TypeRegistry registry;
    return registry;
}

bool GSerializable::registerType(TypeRegistry &registry, const QString &typeName, Creator creator)
{
    registry.insert(typeName, creator);
    return true;
}

std::unique_ptr<GSerializable> GSerializable::create(const TypeRegistry &registry,
                                                     const QString &typeName)
{
    const auto creator = registry.constFind(typeName);
    if (creator == registry.constEnd()) {
        throw Error(QCoreApplication::translate("GSerializable",
                                                "Failed to construct object of type %1")
                        .arg(typeName),
                    QString(), -1);
    }
    // Each call runs the creator again, and the caller owns the result.
    return (*creator)();
}
