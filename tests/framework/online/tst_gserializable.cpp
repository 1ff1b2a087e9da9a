/*
 * Exercises change tracking along a chain of owners, creation by registered name, and XML output
 * of GSerializable. Setting the modified flag also reaches the owners and signals the topmost one
 * first; between beginChanges() and the last matching endChanges() the signals are held back and
 * then sent once per object. Chain logs the signals of three linked nodes into one list, and
 * changeSignals() runs the steps of a table row on a new Chain and compares that list. Clearing
 * the flag, in contrast, stays with the one object.
 */
#include "error.h"
#include "gserializable.h"
#include "propertyxmlwriter.h"
#include "testmain.h"

#include <QDomDocument>

#include <functional>
#include <memory>

namespace {

// Writes its name, so a document shows which object wrote it.
class Node : public GSerializable
{
public:
    Node(QObject *owner, const char *name) : GSerializable(owner, name) { }

    // The name goes through the writer as a value, which lets writesItselfAsXml() send markup
    // characters through the escaping.
    void write(PropertyXmlWriter &writer) override
    {
        writer.beginMap(this);
        writer.writeKey(QStringLiteral("name"));
        writer.write(objectName());
        writer.endMap();
    }
};

// root <- middle <- leaf, each signal recorded as "name:origin".
struct Chain
{
    // The nodes exist already, since member initialisers run before this body. Each node is the
    // context of its own connection, so the connection goes away when a row deletes the node. The
    // lambdas keep the address of this Chain, which therefore must not be moved.
    Chain()
    {
        for (GSerializable *node : {root.get(), middle.get(), leaf.get()}) {
            QObject::connect(node, &GSerializable::propertyChanged, node,
                             [this, node](const QString &origin) {
                                 signals.append(node->objectName() + QLatin1Char(':') + origin);
                             });
        }
    }

    // The declaration order matters: each node takes the pointer of the one above it, and
    // destruction in reverse order removes the leaf before its owners.
    std::unique_ptr<Node> root = std::make_unique<Node>(nullptr, "root");
    std::unique_ptr<Node> middle = std::make_unique<Node>(root.get(), "middle");
    std::unique_ptr<Node> leaf = std::make_unique<Node>(middle.get(), "leaf");
    QStringList signals;
};

using ChainSteps = std::function<void(Chain &)>;

std::unique_ptr<GSerializable> makeFirst()
{
    return std::make_unique<Node>(nullptr, "first");
}

std::unique_ptr<GSerializable> makeSecond()
{
    return std::make_unique<Node>(nullptr, "second");
}

} // namespace

// Lets a function be the value of a test table column. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ChainSteps)

class TestGSerializable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeSignals_data();
    void changeSignals();
    void clearingTheFlagTouchesNothing();
    void ownerIsForgottenWhenDestroyed();
    void registryKeepsLastCreator();
    void createOfUnknownNameRaises();
    void writesItselfAsXml();
};

void TestGSerializable::changeSignals_data()
{
    QTest::addColumn<ChainSteps>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no batch: top of the chain first")
        << ChainSteps([](Chain &c) { c.leaf->setModified(true, "edit"); })
        << QStringList {"root:edit", "middle:edit", "leaf:edit"};
    QTest::newRow("nested batches: one signal each with the outer origin")
        << ChainSteps([](Chain &c) {
               // The batch is opened on leaf and root but closed on middle and leaf, so its depth
               // is shared by the chain and not kept per object. It runs 1, 2, 1, 0, and only the
               // step to 0 sends signals. The origins "a", "b", "c" and "inner" are therefore
               // lost, and the three objects report "outer".
               c.leaf->beginChanges();
               c.leaf->setModified(true, "a");
               c.root->beginChanges();
               c.leaf->setModified(true, "b");
               c.middle->endChanges(QStringLiteral("inner"));
               c.leaf->setModified(true, "c");
               QVERIFY(c.signals.isEmpty());
               c.leaf->endChanges(QStringLiteral("outer"));
           })
        << QStringList {"root:outer", "middle:outer", "leaf:outer"};
    QTest::newRow("order of first change")
        << ChainSteps([](Chain &c) {
               c.root->beginChanges();
               // This change queues root and middle; the next one finds both queued already and
               // adds only leaf.
               c.middle->setModified(true, "x");
               c.leaf->setModified(true, "y");
               c.root->endChanges(QStringLiteral("end"));
           })
        << QStringList {"root:end", "middle:end", "leaf:end"};
    QTest::newRow("object deleted inside the batch is skipped")
        << ChainSteps([](Chain &c) {
               c.root->beginChanges();
               c.leaf->setModified(true, "x");
               // The leaf goes away while its signal is pending, so the flush must not follow a
               // stale pointer. Its owners, queued by the same change, still signal.
               c.leaf.reset();
               c.root->endChanges(QStringLiteral("end"));
           })
        << QStringList {"root:end", "middle:end"};
    QTest::newRow("change from a handler during the flush is signalled at once")
        << ChainSteps([](Chain &c) {
               // Chain connected its logging first, and Qt calls slots in connection order, so
               // "middle:end" is logged before this handler runs. The handler changes root, which
               // has had its signal from the flush, and root signals a second time without waiting
               // for another batch. It listens to middle only, so it does not trigger itself.
               QObject::connect(c.middle.get(), &GSerializable::propertyChanged, c.root.get(),
                                [&c] { c.root->setModified(true, "handler"); });
               c.root->beginChanges();
               c.middle->setModified(true, "x");
               c.root->endChanges(QStringLiteral("end"));
           })
        << QStringList {"root:end", "middle:end", "root:handler"};
}

void TestGSerializable::changeSignals()
{
    QFETCH(ChainSteps, steps);
    QFETCH(QStringList, expected);

    Chain chain;
    steps(chain);
    QCOMPARE(chain.signals, expected);
}

void TestGSerializable::clearingTheFlagTouchesNothing()
{
    Chain chain;
    chain.leaf->setModified(true, "edit");
    // Gives the two owners different flags, middle set and root clear. Clearing leaf afterwards
    // must keep both as they are, which a clear passed upwards or a recomputed owner flag would
    // not do.
    chain.root->setModified(false, "reset");
    chain.signals.clear();

    chain.leaf->setModified(false, "save");
    QVERIFY(!chain.leaf->isModified());
    QVERIFY(chain.middle->isModified());
    QVERIFY(!chain.root->isModified());
    QVERIFY(chain.signals.isEmpty());
}

void TestGSerializable::ownerIsForgottenWhenDestroyed()
{
    auto owner = std::make_unique<Node>(nullptr, "owner");
    // The child is on the stack and outlives its owner, so an owner must not delete what it owns;
    // the link is only a reference upwards that becomes null.
    Node child(owner.get(), "child");
    QCOMPARE(child.owner(), owner.get());
    QCOMPARE(child.objectName(), QStringLiteral("child"));
    owner.reset();
    QCOMPARE(child.owner(), nullptr);
    // A change without owner still signals the object itself.
    QSignalSpy spy(&child, &GSerializable::propertyChanged);
    child.setModified(true, "edit");
    QCOMPARE(spy.count(), 1);
}

void TestGSerializable::registryKeepsLastCreator()
{
    GSerializable::TypeRegistry registry;
    QVERIFY(GSerializable::registerType(registry, QStringLiteral("node"), &makeFirst));
    // A repeated name is no error: the call still returns true and the new creator replaces the
    // old one.
    QVERIFY(GSerializable::registerType(registry, QStringLiteral("node"), &makeSecond));
    const std::unique_ptr<GSerializable> made = GSerializable::create(registry, "node");
    QCOMPARE(made->objectName(), QStringLiteral("second"));

    // This registry is shared by the whole process and keeps the entry after the test, which is
    // why the other checks use a local registry.
    GSerializable::registerType(GSerializable::typeRegistry(), QStringLiteral("first"),
                                &makeFirst);
    QCOMPARE(&GSerializable::typeRegistry(), &GSerializable::typeRegistry());
    QCOMPARE(GSerializable::create(GSerializable::typeRegistry(), QStringLiteral("first"))
                 ->objectName(),
             QStringLiteral("first"));
}

void TestGSerializable::createOfUnknownNameRaises()
{
    GSerializable::TypeRegistry registry;
    GSerializable::registerType(registry, QStringLiteral("node"), &makeFirst);
    try {
        // Differs from the registered name only in case, so the lookup has to be case-sensitive.
        GSerializable::create(registry, QStringLiteral("Node"));
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), QStringLiteral("Failed to construct object of type Node"));
    }
}

void TestGSerializable::writesItselfAsXml()
{
    Node node(nullptr, "a <node> & more");
    const QString xml = node.toXmlString(QDir::temp());
    QDomDocument document;
    QString error;
    QVERIFY2(document.setContent(xml, &error), qPrintable(error));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("data"));
    // XML requires "<" and "&" to be escaped in text but allows a bare ">", so both spellings are
    // accepted.
    QVERIFY2(xml.contains(QStringLiteral("a &lt;node> &amp; more"))
                 || xml.contains(QStringLiteral("a &lt;node&gt; &amp; more")),
             qPrintable(xml));
}

VELTRANE_TEST_GUILESS_MAIN(TestGSerializable)
#include "tst_gserializable.moc"
