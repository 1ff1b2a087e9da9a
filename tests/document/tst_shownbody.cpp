#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "shownbody.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <functional>
#include <memory>

using namespace DocumentTestSupport;

namespace {

const QString typedKey = QStringLiteral("type");

// A field of the shown body with a value typed and its edit still open:
// the typed changes merge into one step until the edit ends.
struct OpenField
{
    void type(Element *body, const QString &text)
    {
        if (!edit)
            edit = ++edits;
        body->setTypedValue(typedKey, text, edit);
    }
    // The owner's hook: the edit ends on the body it was typed for.
    void finish(const ShownBody &owner)
    {
        if (edit)
            endedOn << owner.body();
        edit = 0;
    }

    int edit = 0;
    int edits = 0;
    QList<Element *> endedOn;
};

QString nameOf(const Element *body)
{
    return body ? body->name() : QString();
}

} // namespace

// The owner of the shown body: every way it changes ends the open edit
// first, on the body it was typed for, and announces the new body once.
class TestShownBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyChangeEndsTheEditThenAnnouncesOnce_data();
    void everyChangeEndsTheEditThenAnnouncesOnce();
    void aBatchShowsTheBodyAskedForLastOnce();
    void aBodyGoneBeforeItsTurnIsNeverShown();
    void aBodyShownInBetweenOvertakesAQueuedOne();
    void theShownBodyAskedForAgainShowsItsValues();
    void aBodyOfAnotherDocumentIsNotShown();

private:
    Element *addBody(const QString &name);

    DocumentSetup m_setup;
    ElementListModel *m_document = nullptr;
    std::unique_ptr<ShownBody> m_owner;
    OpenField m_field;
    // What the fallback gives: the list's current row in the window.
    Element *m_fallback = nullptr;
};

void TestShownBody::initTestCase()
{
    QVERIFY(m_setup.loadExporter(QStringLiteral("shown")));
}

void TestShownBody::init()
{
    m_document = m_setup.newDocument();
    m_field = OpenField();
    m_fallback = nullptr;
    m_owner = std::make_unique<ShownBody>();
    m_owner->setFinishOpenEdit([this] { m_field.finish(*m_owner); });
    m_owner->setFallback([this] { return m_fallback; });
}

void TestShownBody::cleanup()
{
    m_owner.reset();
    m_setup.dropDocument();
}

Element *TestShownBody::addBody(const QString &name)
{
    auto *body = new Element(m_document);
    body->setNameDirect(BodyName::fitted(name));
    m_document->appendRow(body);
    return body;
}

void TestShownBody::everyChangeEndsTheEditThenAnnouncesOnce_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("asked at once") << "ask" << QStringList {"b1", "b2"};
    QTest::newRow("asked by a step of another body") << "step" << QStringList {"b1", "b2"};
    QTest::newRow("shown body removed, the fallback shown") << "remove" << QStringList {"b1", "b2"};
    QTest::newRow("shown body removed, no fallback") << "remove to none" << QStringList {"", ""};
    QTest::newRow("another document") << "document" << QStringList {"other0", "other1"};
}

// Twice in a row, each time with a value typed into the shown body and
// left open: the edit ends before the body changes, on the body it was
// typed for, as a step of its own; then the new body is announced once.
void TestShownBody::everyChangeEndsTheEditThenAnnouncesOnce()
{
    QFETCH(QString, way);
    QFETCH(QStringList, shown);
    QList<Element *> bodies;
    for (int index = 0; index < 3; ++index)
        bodies << addBody(QStringLiteral("b%1").arg(index));
    ElementListModel other;
    other.setExporter(m_document->exporter());
    QList<Element *> others;
    for (int index = 0; index < 2; ++index) {
        others << new Element(&other);
        others.last()->setNameDirect(BodyName::fitted(QStringLiteral("other%1").arg(index)));
        other.appendRow(others.last());
    }
    m_owner->setDocument(m_document, bodies.at(0));
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);

    for (int round = 0; round < 2; ++round) {
        Element *before
            = way == QLatin1String("document") && round == 1 ? others.at(0) : bodies.at(round);
        if (m_owner->body() != before)
            m_owner->show(before);
        changed.clear();
        m_field.endedOn.clear();
        QUndoStack *typedStack = before->model()->undoStack();
        const int steps = typedStack->index();
        const QString typed = QStringLiteral("typed%1").arg(round);
        m_field.type(before, QStringLiteral("t"));
        m_field.type(before, typed);
        QCOMPARE(typedStack->index(), steps + 1);

        Element *next = bodies.at(round + 1);
        if (way == QLatin1String("ask")) {
            m_owner->show(next);
        } else if (way == QLatin1String("step")) {
            next->setValue(QStringLiteral("type"), QStringLiteral("step"));
            QCOMPARE(m_owner->body(), before);
            QTRY_COMPARE(changed.count(), 1);
        } else if (way == QLatin1String("remove") || way == QLatin1String("remove to none")) {
            m_fallback = way == QLatin1String("remove") ? next : nullptr;
            m_document->deleteElement(before);
        } else {
            m_owner->setDocument(&other, others.at(round));
        }

        QCOMPARE(nameOf(m_owner->body()), shown.at(round));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Element *>(), m_owner->body());
        QCOMPARE(m_field.endedOn, QList<Element *> {before});
        QCOMPARE(before->value(typedKey).toString(), typed);
        QCOMPARE(typedStack->text(steps), QStringLiteral("value change (type)"));
        QVERIFY(before->model()->isModified());
        // Typed once more, on the body now shown: a step of its own.
        if (Element *now = m_owner->body()) {
            QUndoStack *nowStack = now->model()->undoStack();
            const int nowSteps = nowStack->index();
            m_field.type(now, QStringLiteral("again"));
            QCOMPARE(nowStack->index(), nowSteps + 1);
            QCOMPARE(before->value(typedKey).toString(), typed);
            m_field.finish(*m_owner);
        }
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
    }
}

// Each step of a batch asks for its body; the body asked for last is shown
// once the batch is handled, and the edit ends once.
void TestShownBody::aBatchShowsTheBodyAskedForLastOnce()
{
    const QList<Element *> bodies {addBody(QStringLiteral("a")), addBody(QStringLiteral("b")),
                                   addBody(QStringLiteral("c"))};
    m_owner->setDocument(m_document, bodies.at(0));
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);
    m_field.type(bodies.at(0), QStringLiteral("typed"));
    m_owner->showLater(bodies.at(1));
    m_owner->showLater(bodies.at(2));
    QCOMPARE(m_owner->body(), bodies.at(0));
    QTRY_COMPARE(changed.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_owner->body(), bodies.at(2));
    QCOMPARE(m_field.endedOn, QList<Element *> {bodies.at(0)});
}

void TestShownBody::aBodyGoneBeforeItsTurnIsNeverShown()
{
    const QList<Element *> bodies {addBody(QStringLiteral("a")), addBody(QStringLiteral("b"))};
    m_owner->setDocument(m_document, bodies.at(0));
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);
    m_owner->showLater(bodies.at(1));
    m_document->deleteElement(bodies.at(1));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_owner->body(), bodies.at(0));
    // Undone, it asks for itself again.
    m_document->undoStack()->undo();
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(m_owner->body(), bodies.at(1));
}

// The user's choice made while a step's request waits is what stays.
void TestShownBody::aBodyShownInBetweenOvertakesAQueuedOne()
{
    const QList<Element *> bodies {addBody(QStringLiteral("a")), addBody(QStringLiteral("b")),
                                   addBody(QStringLiteral("c"))};
    m_owner->setDocument(m_document, bodies.at(0));
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);
    m_owner->showLater(bodies.at(1));
    m_owner->show(bodies.at(2));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_owner->body(), bodies.at(2));
}

// A step of the shown body shows its values anew, once a batch is handled,
// without announcing another body or ending the edit that made the step.
void TestShownBody::theShownBodyAskedForAgainShowsItsValues()
{
    Element *body = addBody(QStringLiteral("a"));
    m_owner->setDocument(m_document, body);
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);
    QSignalSpy values(m_owner.get(), &ShownBody::valuesChanged);
    m_field.type(body, QStringLiteral("t"));
    m_field.type(body, QStringLiteral("ty"));
    QCOMPARE(values.count(), 0);
    QTRY_COMPARE(values.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(values.count(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_field.endedOn.isEmpty());
    m_owner->show(body);
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_field.endedOn.isEmpty());
}

void TestShownBody::aBodyOfAnotherDocumentIsNotShown()
{
    Element *body = addBody(QStringLiteral("a"));
    m_owner->setDocument(m_document, body);
    ElementListModel other;
    auto *stranger = new Element(&other);
    other.appendRow(stranger);
    QSignalSpy changed(m_owner.get(), &ShownBody::changed);
    m_owner->show(stranger);
    m_owner->setDocument(m_document, stranger);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_owner->body(), static_cast<Element *>(nullptr));
}

VELTRANE_TEST_GUILESS_MAIN(TestShownBody)

#include "tst_shownbody.moc"
