/*
 * Checks the one list of ignored warnings that the whole process shares. Keys ignored for good are
 * kept in the settings, keys put off stay in memory until a timer fires, and isIgnored() answers
 * for both. The buttons of a validation issue either add to this list or append to a property of
 * the document, and then emit revalidate from the event loop, so those tests wait for the signal.
 * Spies are created after a test's preparing calls, so that they count only the step under test.
 */
#include "gglobalignorelist.h"
#include "gsettings.h"
#include "gvalidatebutton.h"
#include "gvalidationstate.h"
#include "testmain.h"

#include <QSignalSpy>

class TestGGlobalIgnoreList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ignoringTwiceStoresAndSignalsOnce();
    void remindLaterIsKeptInMemoryOnly();
    void secondRemindLaterOfAKeyChangesNothing();
    void resetTimerForgetsPutOffKeys();
    void unignoreOfAnUnknownKeyChangesNothing();
    void unignoreRemovesFromBothLists();
    void clearRemovesTheKeyAndAlwaysSignals();
    void ignoreAlwaysButtonIgnoresAndAsksForRevalidation();
    void ignoreInFileAppendsEachTime_data();
    void ignoreInFileAppendsEachTime();
    void ignoreInFileWithoutDocumentDoesNothing();
};

namespace {

GGlobalIgnoreList *list()
{
    return GGlobalIgnoreList::instance();
}

QTimer *resetTimer()
{
    // Looks the timer up by its object name, so that name is part of what the tests rely on.
    return list()->findChild<QTimer *>(QStringLiteral("resetTimer"));
}

bool settingsHoldKey()
{
    // Tells a missing key from a stored empty list, which ignoredWarnings() alone would not show.
    return GSettings().contains(QStringLiteral("ignoredWarnings"));
}

GValidateButton *onlyButton(const GValidationStateList &issues)
{
    return issues.first().buttons().first();
}

} // namespace

void TestGGlobalIgnoreList::init()
{
    // Runs before each test function and row. Without it, keys and a running timer left by one
    // test would change the signal counts and timer checks of the next.
    list()->clear();
    resetTimer()->stop();
}

void TestGGlobalIgnoreList::ignoringTwiceStoresAndSignalsOnce()
{
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);
    list()->ignore(QStringLiteral("a"));
    list()->ignore(QStringLiteral("b"));
    list()->ignore(QStringLiteral("a"));

    // Three calls give two signals, since the second "a" adds nothing.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list()->ignoredWarnings(), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(list()->isIgnored(QStringLiteral("a")));
    // Keys are compared with regard to case.
    QVERIFY(!list()->isIgnored(QStringLiteral("A")));
}

void TestGGlobalIgnoreList::remindLaterIsKeptInMemoryOnly()
{
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);
    list()->remindLater(QStringLiteral("later"));

    QCOMPARE(changed.count(), 1);
    QVERIFY(list()->isIgnored(QStringLiteral("later")));
    // A key put off counts as ignored but does not appear among the stored warnings.
    QVERIFY(list()->ignoredWarnings().isEmpty());
    QVERIFY(!settingsHoldKey());
    QVERIFY(resetTimer()->isActive());
    // 24 * 60 * 60 * 1000 is 86,400,000 milliseconds, one day.
    QCOMPARE(resetTimer()->interval(), 24 * 60 * 60 * 1000);
}

void TestGGlobalIgnoreList::secondRemindLaterOfAKeyChangesNothing()
{
    list()->remindLater(QStringLiteral("first"));
    // Stopped by hand so that a restart can be seen; a timer still running would be active whether
    // or not the second call touched it.
    resetTimer()->stop();
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);

    list()->remindLater(QStringLiteral("first"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!resetTimer()->isActive());

    list()->remindLater(QStringLiteral("second"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(resetTimer()->isActive());
}

void TestGGlobalIgnoreList::resetTimerForgetsPutOffKeys()
{
    list()->remindLater(QStringLiteral("put.off"));
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);

    // Fires the timer without waiting a day. The empty braces fill in the private argument of
    // QTimer::timeout, whose type cannot be named from outside the class.
    Q_EMIT resetTimer()->timeout({});
    QCOMPARE(changed.count(), 1);
    QVERIFY(!list()->isIgnored(QStringLiteral("put.off")));

    // Nothing is put off any more, so a second timeout stays silent and the count remains 1.
    Q_EMIT resetTimer()->timeout({});
    QCOMPARE(changed.count(), 1);
}

void TestGGlobalIgnoreList::unignoreOfAnUnknownKeyChangesNothing()
{
    list()->ignore(QStringLiteral("known"));
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);

    list()->unignore(QStringLiteral("unknown"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(list()->ignoredWarnings(), QStringList {QStringLiteral("known")});
}

void TestGGlobalIgnoreList::unignoreRemovesFromBothLists()
{
    const QString key = QStringLiteral("both");
    list()->ignore(key);
    list()->remindLater(key);
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);

    list()->unignore(key);
    // The key was ignored and put off, yet its removal is announced once. If either entry
    // remained, isIgnored() would still be true.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!list()->isIgnored(key));
}

void TestGGlobalIgnoreList::clearRemovesTheKeyAndAlwaysSignals()
{
    list()->ignore(QStringLiteral("stored"));
    QVERIFY(settingsHoldKey());
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);

    list()->clear();
    QVERIFY(!settingsHoldKey());
    list()->clear();
    // The second clear() finds nothing to remove and signals all the same, unlike ignore() and
    // unignore(), which are silent when nothing changes.
    QCOMPARE(changed.count(), 2);
}

void TestGGlobalIgnoreList::ignoreAlwaysButtonIgnoresAndAsksForRevalidation()
{
    const GValidationStateList issues
        = makeValidationWarning(QStringLiteral("always"), QStringLiteral("w"));
    GValidateButton *button = onlyButton(issues);
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);
    QSignalSpy revalidate(button, &GValidateButton::revalidate);

    button->triggerExecution();
    // The signal is not emitted within triggerExecution(); it arrives once the event loop runs,
    // which the retrying check below allows for.
    QCOMPARE(revalidate.count(), 0);
    QTRY_COMPARE(revalidate.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(list()->isIgnored(QStringLiteral("always")));

    // Already ignored: the list stays quiet, the owner still revalidates.
    button->triggerExecution();
    QTRY_COMPARE(revalidate.count(), 2);
    QCOMPARE(changed.count(), 1);
}

void TestGGlobalIgnoreList::ignoreInFileAppendsEachTime_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("once") << 1;
    QTest::newRow("twice") << 2;
}

void TestGGlobalIgnoreList::ignoreInFileAppendsEachTime()
{
    QFETCH(int, presses);
    const QString key = QStringLiteral("in.file");
    // A bare QObject will do as the document, because the ignored keys are kept in a property on
    // it.
    QObject document;
    GValidationState issue(GValidationState::Warning, key, &document, QStringLiteral("w"));
    GValidateButton *button = issue.addIgnoreFileButton(&document).buttons().first();
    QSignalSpy changed(list(), &GGlobalIgnoreList::ignoredWarningsChanged);
    QSignalSpy revalidate(button, &GValidateButton::revalidate);

    // The event loop does not run between the presses, so this also shows that waiting
    // revalidations are not merged: two presses give two signals.
    for (int press = 0; press < presses; ++press)
        button->triggerExecution();
    QTRY_COMPARE(revalidate.count(), presses);

    // Expects the key once per press, so two presses give {"in.file", "in.file"}. Unlike the
    // shared list, the document's list keeps duplicates.
    QCOMPARE(document.property(documentIgnoreListProperty).toStringList(),
             QStringList(QVector<QString>(presses, key).toList()));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!list()->isIgnored(key));
    // A newly made state for the same key and document is ignored too, so the answer comes from
    // the document and not from the state whose button was pressed.
    QVERIFY(GValidationState(GValidationState::Warning, key, &document, QString()).isIgnored());
}

void TestGGlobalIgnoreList::ignoreInFileWithoutDocumentDoesNothing()
{
    auto *document = new QObject;
    GValidationState issue(GValidationState::Warning, QStringLiteral("gone"), document,
                           QStringLiteral("w"));
    GValidateButton *button = issue.addIgnoreFileButton(document).buttons().first();
    QSignalSpy revalidate(button, &GValidateButton::revalidate);
    // Deleted between creating the button and pressing it, so the button's action has to notice
    // that its document is gone.
    delete document;

    button->triggerExecution();
    // Gives a queued revalidate the chance to arrive; without it the count would be 0 even if one
    // had been posted.
    QCoreApplication::processEvents();
    QCOMPARE(revalidate.count(), 0);
    QVERIFY(!issue.isIgnored());
}

VELTRANE_TEST_GUILESS_MAIN(TestGGlobalIgnoreList)
#include "tst_gglobalignorelist.moc"
