/*
 * Follows help items from construction to delivery. Items are values that are copied through data
 * tables and signals, and their solutions carry either a callback or a property change on a
 * QObject, which may be missing or already deleted when triggered. Conditional items add a window
 * of days since the first start, tested with dates passed in and with the date in the settings.
 * The usage-event hook is shared by the whole process, so the tests that set one empty it again
 * before their captured locals go away.
 */
#include "gconditionalhelpitem.h"
#include "ghelpitem.h"
#include "ghelpitemprovider.h"
#include "gsettings.h"
#include "gusageeventhook.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QThread>

#include <atomic>

// Help items as a help zone and the web feed use them: validity, the plain
// text form, solutions (also half-built ones), the display conditions and
// the process-wide usage-event hook.
class TestGHelpItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void isValid_data();
    void isValid();
    void toText_data();
    void toText();
    void solutionWithoutActionDoesNothing();
    void solutionsRunTheirAction();
    void propertySolutionCreatesDynamicProperty();
    void propertySolutionOutlivingItsObjectDoesNothing();
    void isApplicableOn_data();
    void isApplicableOn();
    void isApplicableReadsTheFirstStartSetting();
    void providerDeliversThroughQueuedConnections();
    void usageEventHookIsEmptyUntilSet();
    void usageEventHookRaceWithReplacement();
};

void TestGHelpItem::initTestCase()
{
    // Runs once before the tests, so that removing and writing the first-start date further down
    // works on settings held in memory.
    GSettingsBase::setInMemoryMode(true);
}

void TestGHelpItem::isValid_data()
{
    QTest::addColumn<GHelpItem>("item");
    QTest::addColumn<bool>("valid");
    QTest::newRow("default") << GHelpItem() << false;
    // The arguments are type, id, text, solutions and ignore action. Both id and text have to be
    // filled for an item to be valid.
    QTest::newRow("id only") << GHelpItem(0, "a", QString(), {}, 1) << false;
    QTest::newRow("text only") << GHelpItem(0, QString(), "text", {}, 1) << false;
    QTest::newRow("both") << GHelpItem(1, "a", "text", {}, 0) << true;
}

void TestGHelpItem::isValid()
{
    QFETCH(GHelpItem, item);
    QTEST(item.isValid(), "valid");
}

void TestGHelpItem::toText_data()
{
    const QList<GHelpItem::Solution> twoSolutions {{"Fix", [] {}}, {"Open <br/> help", {}}};
    QTest::addColumn<GHelpItem>("item");
    QTest::addColumn<QString>("text");
    // Type 0 gives the prefix "Info: ", and "<br/>" in the text turns into a line break.
    QTest::newRow("information") << GHelpItem(0, "i", "one<br/>two", {}, 1) << "Info: one\ntwo";
    // Each solution gets a line of its own, also one without an action. Breaks are replaced in the
    // text only, so the "<br/>" in the second label stays as written.
    QTest::newRow("warning with solutions")
        << GHelpItem(1, "w", "careful", twoSolutions, 1)
        << "Warning: careful\n - Solution: Fix\n - Solution: Open <br/> help";
    // The replacement is case-sensitive.
    QTest::newRow("error, upper-case break kept")
        << GHelpItem(2, "e", "a<BR/>b", {}, 1) << "Error: a<BR/>b";
    // Types other than 0, 1 and 2 get no prefix at all.
    QTest::newRow("unknown type") << GHelpItem(5, "x", "plain", {}, 1) << "plain";
}

void TestGHelpItem::toText()
{
    QFETCH(GHelpItem, item);
    QTEST(item.toText(), "text");
}

void TestGHelpItem::solutionWithoutActionDoesNothing()
{
    const GHelpItem item(0, "id", "text", {GHelpItem::Solution("Nothing", {})}, 1);
    try {
        // The solution holds an empty std::function, and calling one throws
        // std::bad_function_call, so trigger() has to test for it first.
        item.solutions().first().trigger();
    } catch (const std::bad_function_call &) {
        QFAIL("an empty solution threw");
    }
    QCOMPARE(item.solutions().first().label(), QStringLiteral("Nothing"));
}

void TestGHelpItem::solutionsRunTheirAction()
{
    int runs = 0;
    const GHelpItem item(0, "id", "text", {{"Count", [&runs] { ++runs; }}}, 1);
    // The copy carries the same action, which refers to the same counter, so one trigger on each
    // item adds up to 2.
    const GHelpItem copy = item;
    copy.solutions().first().trigger();
    item.solutions().first().trigger();
    QCOMPARE(runs, 2);
}

void TestGHelpItem::propertySolutionCreatesDynamicProperty()
{
    QObject target;
    target.setObjectName("before");
    const GHelpItem::Solution rename("Rename", &target, "objectName", QStringLiteral("after"));
    // QObject declares no property of this name, so setting it creates a dynamic one. The umlaut
    // shows that the name is passed on as UTF-8; in another encoding the lookups below would miss
    // it.
    const GHelpItem::Solution mark("Mark", &target, QString::fromUtf8("grün"), 7);
    rename.trigger();
    mark.trigger();
    QCOMPARE(target.objectName(), QStringLiteral("after"));
    QCOMPARE(target.property("grün").toInt(), 7);
    QVERIFY(target.dynamicPropertyNames().contains(QByteArray("grün")));
}

void TestGHelpItem::propertySolutionOutlivingItsObjectDoesNothing()
{
    auto *target = new QObject;
    const GHelpItem::Solution rename("Rename", target, "objectName", QStringLiteral("after"));
    delete target;
    // There is no value left to compare: the test passes if the call returns without touching the
    // deleted object.
    rename.trigger();
}

void TestGHelpItem::isApplicableOn_data()
{
    // A fixed day keeps the rows independent of the clock. It has to match the date passed to
    // isApplicableOn() in the test function.
    const QDate today(2026, 12, 14);
    QTest::addColumn<int>("minDays");
    QTest::addColumn<int>("maxDays");
    QTest::addColumn<QDate>("firstStart");
    QTest::addColumn<bool>("applicable");
    // Days are counted as the difference between the dates: from 12 to 14 December is 2, which is
    // below the minimum of 3.
    QTest::newRow("min 3, second day")
        << 3 << GConditionalHelpItem::unlimitedDays << today.addDays(-2) << false;
    QTest::newRow("min 3, third day")
        << 3 << GConditionalHelpItem::unlimitedDays << today.addDays(-3) << true;
    QTest::newRow("0-7, ten days") << 0 << 7 << today.addDays(-10) << false;
    // The upper limit is inclusive: ten days still fit 7 to 10, while the row above fails because
    // 10 is more than 7.
    QTest::newRow("7-10, ten days") << 7 << 10 << today.addDays(-10) << true;
    // An invalid first-start date counts as 0 days, which fits a window of 0 to 0 but not the
    // minimum of 1 in the next row.
    QTest::newRow("no first start counts 0") << 0 << 0 << QDate() << true;
    QTest::newRow("no first start, min 1") << 1 << 5 << QDate() << false;
    // A start two days ahead gives -2, which is below even a minimum of 0.
    QTest::newRow("first start in the future") << 0 << 5 << today.addDays(2) << false;
}

void TestGHelpItem::isApplicableOn()
{
    QFETCH(int, minDays);
    QFETCH(int, maxDays);
    QFETCH(QDate, firstStart);
    const GConditionalHelpItem item(0, "id", "text", 1, minDays, maxDays, false);
    QTEST(item.isApplicableOn(firstStart, QDate(2026, 12, 14)), "applicable");
}

void TestGHelpItem::isApplicableReadsTheFirstStartSetting()
{
    const GConditionalHelpItem fromDayTwo(0, "id", "text", 1, 2, 100, true);
    GSettings settings;
    // Without the setting the item counts 0 days and misses its window of 2 to 100; a date two
    // days back then reaches the lower limit exactly.
    settings.remove(QStringLiteral("firstStartDate"));
    QVERIFY(!fromDayTwo.isApplicable());
    settings.setValue(QStringLiteral("firstStartDate"), QDate::currentDate().addDays(-2));
    QVERIFY(fromDayTwo.isApplicable());
    QVERIFY(fromDayTwo.isFromSplitTest());
    QVERIFY(fromDayTwo.solutions().isEmpty());
}

void TestGHelpItem::providerDeliversThroughQueuedConnections()
{
    GHelpItemProvider provider;
    QObject receiver;
    QList<GHelpItem> received;
    // A queued connection copies the arguments into an event, so a list of help items has to work
    // as a metatype, and nothing arrives until the event loop runs.
    connect(
        &provider, &GHelpItemProvider::updateHelpItems, &receiver,
        [&received](const QString &, const QList<GHelpItem> &items) { received = items; },
        Qt::QueuedConnection);
    Q_EMIT provider.updateHelpItems("server feed", {GHelpItem(1, "a", "b", {}, 2)});
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().ignoreAction(), 2);
}

void TestGHelpItem::usageEventHookIsEmptyUntilSet()
{
    // Reporting with no hook set has to do nothing, so this first event must not turn up in the
    // list later.
    GUsageEventHook::report("help item displayed", {{"id", "nobody listens"}});
    QStringList events;
    GUsageEventHook::set([&events](const QString &event, const QHash<QString, QVariant> &p) {
        events << event + "=" + p.value("id").toString();
    });
    GUsageEventHook::report("help item displayed", {{"id", "a"}});
    GUsageEventHook::set({});
    GUsageEventHook::report("help item displayed", {{"id", "b"}});
    QCOMPARE(events, QStringList {"help item displayed=a"});
}

// A hook replaced while another thread runs it must not be destroyed under
// it; the sanitizers report that.
void TestGHelpItem::usageEventHookRaceWithReplacement()
{
    // Atomic because the hook counts on the reporter thread while this thread reads the value.
    std::atomic<int> calls {0};
    std::atomic<bool> stop {false};
    QThread *reporter = QThread::create([&stop] {
        while (!stop)
            GUsageEventHook::report("e", {});
    });
    reporter->start();
    // Even rounds install the counting hook and odd rounds remove it, so the reporter keeps
    // meeting both a hook being replaced and an empty one. The last round, 1999, is odd and leaves
    // the hook empty.
    for (int i = 0; i < 2000; ++i)
        GUsageEventHook::set(
            i % 2 ? GUsageEventHook::Hook()
                  : [&calls](const QString &, const QHash<QString, QVariant> &) { ++calls; });
    // The thread has to end before the function returns, because its loop and the hook refer to
    // the locals stop and calls.
    stop = true;
    reporter->wait();
    delete reporter;
    GUsageEventHook::set({});
    GUsageEventHook::report("e", {});
    // With the hook emptied and the other thread finished, a further report must not raise the
    // count; if it did, an old hook would still be in use.
    const int callsAfterReset = calls;
    GUsageEventHook::report("e", {});
    QCOMPARE(calls.load(), callsAfterReset);
}

VELTRANE_TEST_GUILESS_MAIN(TestGHelpItem)
#include "tst_ghelpitem.moc"
