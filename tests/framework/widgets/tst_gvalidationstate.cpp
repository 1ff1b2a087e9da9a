/*
 * Checks validation states on their own and in lists: whether a state counts as ignored, which
 * buttons it offers, and what the list functions conclude from both. Copies of a state are
 * expected to share their data, so an answer or button gained through one copy shows in the
 * others, and the buttons go with the last copy. The global ignore list is one instance for the
 * whole process: initTestCase() fills it before the tests run, and a test that needs an unlisted
 * key uses one of its own. The last test sends a list through a queued connection.
 */
#include "gglobalignorelist.h"
#include "gvalidatebutton.h"
#include "gvalidationstate.h"
#include "testmain.h"

#include <QPointer>

class TestGValidationState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listTests_data();
    void listTests();
    void ignoreAnswerIsKeptByEveryCopy();
    void buttonsAreSharedByCopies();
    void buttonsGoOnceAfterTheLastCopy();
    void buildersOfferIgnoreAlways_data();
    void buildersOfferIgnoreAlways();
    void ignoreFileButtonNeedsADocument();
    void listConnectsBySignature();
};

namespace {

const QString globallyIgnored = QStringLiteral("globally.ignored");
const QString documentKey = QStringLiteral("document.key");

// Counts its own destruction, to catch a button deleted twice or never.
class CountingButton : public GValidateButton
{
public:
    explicit CountingButton(int *destroyed)
        : GValidateButton(QStringLiteral("count")), destroyed(destroyed)
    {
    }
    ~CountingButton() override { ++*destroyed; }

private:
    void exec() override { }

    // Points at a counter in the test, which has to outlive the button because deletion may come
    // late, from the event loop.
    int *destroyed;
};

class ListReceiver : public QObject
{
    Q_OBJECT

public:
    // Holds the latest list only: setError() replaces it and does not append.
    GValidationStateList received;

Q_SIGNALS:
    void issuesFound(const GValidationStateList &issues);

public Q_SLOTS:
    void setError(const GValidationStateList &issues) { received = issues; }
};

GValidationState issue(int severity, const QString &key, QObject *context = nullptr)
{
    return GValidationState(severity, key, context, QStringLiteral("message"));
}

// Documents carrying their own lists; rows of the table refer to them.
QObject *ignoringDocument()
{
    // Static because the table rows keep this pointer and run after the data function has
    // returned; a local object would be gone by then.
    static QObject document;
    document.setProperty(documentIgnoreListProperty, QStringList {documentKey});
    return &document;
}

QObject *otherDocument()
{
    // Carries no ignore list, so a key listed by ignoringDocument() must still count as unignored
    // here.
    static QObject document;
    return &document;
}

} // namespace

void TestGValidationState::initTestCase()
{
    // The rows of listTests_data() count on this one key being ignored, so anything the list may
    // already hold is dropped first.
    GGlobalIgnoreList::instance()->clear();
    GGlobalIgnoreList::instance()->ignore(globallyIgnored);
}

// The expectations fix four rules. One error makes a list not ok, even under an ignored key.
// Unignored warnings include plain information but not errors. The button question needs a state
// that is unignored and has a button. The last column is true only if the list has entries and
// none of them is ignored.
void TestGValidationState::listTests_data()
{
    QTest::addColumn<GValidationStateList>("issues");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("unignoredWarnings");
    QTest::addColumn<bool>("unignoredWithButtons");
    QTest::addColumn<bool>("onlyUnignored");

    const int info = GValidationState::Information;
    const int warning = GValidationState::Warning;
    const int error = GValidationState::Error;
    QTest::newRow("empty") << GValidationStateList() << true << false << false << false;
    // An error cannot be ignored: its key is on the global list, yet it still counts as unignored
    // in the last column.
    QTest::newRow("error under a globally ignored key")
        << GValidationStateList {issue(error, globallyIgnored)} << false << false << false << true;
    QTest::newRow("error among ignored warnings")
        << GValidationStateList {issue(warning, globallyIgnored), issue(error, globallyIgnored)}
        << false << false << false << false;
    // The builder adds a button, hence true in the third column; the next row uses issue(), which
    // adds none.
    QTest::newRow("unignored warning")
        << makeValidationWarning(QStringLiteral("fresh.warning"), QStringLiteral("w")) << true
        << true << true << true;
    QTest::newRow("unignored information without buttons")
        << GValidationStateList {issue(info, QStringLiteral("fresh.info"))} << true << true << false
        << true;
    QTest::newRow("globally ignored warning")
        << makeValidationWarning(globallyIgnored, QStringLiteral("w")) << true << false << false
        << false;
    // Looking at the first state alone would give the wrong answer: the second makes
    // unignoredWarnings true, while the first makes onlyUnignored false.
    QTest::newRow("ignored first, unignored second")
        << GValidationStateList {issue(info, globallyIgnored),
                                 issue(warning, QStringLiteral("fresh.second"))}
        << true << true << false << false;
    QTest::newRow("document key with that document as context")
        << GValidationStateList {issue(warning, documentKey, ignoringDocument())} << true << false
        << false << false;
    QTest::newRow("document key with another document as context")
        << GValidationStateList {issue(warning, documentKey, otherDocument())} << true << true
        << false << true;
    QTest::newRow("document key without context")
        << GValidationStateList {issue(warning, documentKey)} << true << true << false << true;
}

void TestGValidationState::listTests()
{
    QFETCH(GValidationStateList, issues);
    QFETCH(bool, ok);
    QFETCH(bool, unignoredWarnings);
    QFETCH(bool, unignoredWithButtons);
    QFETCH(bool, onlyUnignored);

    QCOMPARE(isValidationOk(issues), ok);
    QCOMPARE(hasUnignoredWarnings(issues), unignoredWarnings);
    QCOMPARE(hasUnignoredIssueWithButtons(issues), unignoredWithButtons);
    QCOMPARE(hasOnlyUnignoredIssues(issues), onlyUnignored);
}

// The first isIgnored() call settles the answer for all copies, including one made before the
// call. Ignoring the key afterwards leaves asked and copy at false, while a new state with the
// same key looks it up again and gets true. The key stays on the global list, so other tests must
// not expect it to be unignored.
void TestGValidationState::ignoreAnswerIsKeptByEveryCopy()
{
    const QString key = QStringLiteral("cached.key");
    const GValidationState asked = issue(GValidationState::Warning, key);
    const GValidationState copy = asked;
    QVERIFY(!asked.isIgnored());

    GGlobalIgnoreList::instance()->ignore(key);
    QVERIFY(!asked.isIgnored());
    QVERIFY(!copy.isIgnored());
    QVERIFY(issue(GValidationState::Warning, key).isIgnored());
}

void TestGValidationState::buttonsAreSharedByCopies()
{
    GValidationState original = issue(GValidationState::Warning, QStringLiteral("shared"));
    const GValidationState copy = original;
    // The button is added after the copy was taken, so the copy can show it only if both use the
    // same data.
    const GValidationState returned = original.addIgnoreGlobalButton();

    QCOMPARE(copy.buttons().size(), 1);
    QCOMPARE(returned.buttons(), original.buttons());
    QVERIFY(copy.hasButtons());
}

void TestGValidationState::buttonsGoOnceAfterTheLastCopy()
{
    int destroyed = 0;
    // Becomes null when the button is destroyed, so the test can look at it without touching freed
    // memory.
    QPointer<GValidateButton> button = new CountingButton(&destroyed);
    {
        GValidationState last = issue(GValidationState::Information, QStringLiteral("once"));
        {
            // The list holds three copies of the state, and they die at the end of this block
            // while last lives on.
            GValidationStateList copies {last, last.addButton(button)};
            copies.append(last);
        }
        // Carries out any deferred deletion at once; had the dying copies scheduled one, the count
        // would already be 1 here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(destroyed, 0);
        QVERIFY(button);
    }
    // Runs the event loop until the pointer is null, so the test accepts immediate as well as
    // deferred deletion.
    QTRY_VERIFY(!button);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(destroyed, 1);
}

// Severities are written as plain numbers, so a change to the values behind error (3), warning (2)
// or information (1) fails here. An error offers no way to ignore it.
void TestGValidationState::buildersOfferIgnoreAlways_data()
{
    QTest::addColumn<GValidationStateList>("built");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("error") << makeValidationError(QStringLiteral("e")) << 3 << QStringList();
    QTest::newRow("warning") << makeValidationWarning(QStringLiteral("k"), QStringLiteral("w")) << 2
                             << QStringList {QStringLiteral("Ignore always")};
    QTest::newRow("information") << makeValidationInfo(QStringLiteral("k"), QStringLiteral("i"))
                                 << 1 << QStringList {QStringLiteral("Ignore always")};
}

void TestGValidationState::buildersOfferIgnoreAlways()
{
    QFETCH(GValidationStateList, built);
    QFETCH(int, severity);
    QFETCH(QStringList, captions);

    // Must come before first(), which may not be called on an empty list; a failed comparison
    // leaves the function.
    QCOMPARE(built.size(), 1);
    QCOMPARE(built.first().severity(), severity);
    QStringList shown;
    for (const GValidateButton *button : built.first().buttons())
        shown.append(button->text());
    QCOMPARE(shown, captions);
}

void TestGValidationState::ignoreFileButtonNeedsADocument()
{
    GValidationState plain = issue(GValidationState::Warning, QStringLiteral("file"));
    // A null document adds nothing, so plain is still without buttons and the count of 1 below
    // comes from the second call alone.
    QVERIFY(!plain.addIgnoreFileButton(nullptr).hasButtons());

    QObject document;
    const GValidationState withButton = plain.addIgnoreFileButton(&document);
    QCOMPARE(withButton.buttons().size(), 1);
    QCOMPARE(withButton.buttons().first()->text(), QStringLiteral("Ignore in file"));
}

// A connection by signature is matched as text at run time, so a parameter type spelled
// differently makes connect() return false instead of failing to compile. Qt reduces the const
// reference in the declarations to the bare type name used here.
void TestGValidationState::listConnectsBySignature()
{
    ListReceiver receiver;
    // A queued connection copies its arguments by way of the registered type name; without
    // registration nothing would be delivered.
    QVERIFY(QMetaType::type("GValidationStateList") != QMetaType::UnknownType);
    QVERIFY(connect(&receiver, SIGNAL(issuesFound(GValidationStateList)), &receiver,
                    SLOT(setError(GValidationStateList)), Qt::QueuedConnection));

    // The temporary list is gone after this statement, while the slot runs later from the event
    // loop, so what arrives has to be a copy.
    Q_EMIT receiver.issuesFound(makeValidationError(QStringLiteral("queued")));
    QTRY_COMPARE(receiver.received.size(), 1);
    QCOMPARE(receiver.received.first().message(), QStringLiteral("queued"));
}

VELTRANE_TEST_GUILESS_MAIN(TestGValidationState)
#include "tst_gvalidationstate.moc"
