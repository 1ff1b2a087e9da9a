#pragma once

#include <QDir>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PropertyXmlWriter;

// Base of framework objects that form an ownership tree, announce changes
// with propertyChanged and write themselves through PropertyXmlWriter.
// Marking an object modified marks its owner chain first, so without an open
// batch the signals run from the top of the chain down. The name is held as
// a pointer: the text must outlive the object.
class GSerializable : public QObject
{
    Q_OBJECT

public:
    using Creator = std::unique_ptr<GSerializable> (*)();
    using TypeRegistry = QHash<QString, Creator>;

    GSerializable(QObject *owner, const char *name);
    ~GSerializable() override;

    const char *typeName() const { return m_name; }
    void setOwner(QObject *owner) { m_owner = owner; }
    // Null once the owner is destroyed.
    QObject *owner() const { return m_owner.data(); }

    virtual void setModified(bool modified, const char *origin);
    virtual bool isModified() const;
    // Open and close a process-wide batch; the object they are called on
    // does not matter.
    virtual void beginChanges();
    virtual void endChanges(const QString &origin);
    virtual void write(PropertyXmlWriter &writer) = 0;

    QString toXmlString(const QDir &baseDirectory);

    static TypeRegistry &typeRegistry();
    // Replaces an earlier creator of the name; always true, so that a static
    // initialiser can register a type.
    static bool registerType(TypeRegistry &registry, const QString &typeName, Creator creator);
    // Raises Error when the name is not registered.
    static std::unique_ptr<GSerializable> create(const TypeRegistry &registry,
                                                 const QString &typeName);

Q_SIGNALS:
    void propertyChanged(const QString &origin);

private:
    const char *m_name;
    bool m_modified = false;
    QPointer<QObject> m_owner;
};
