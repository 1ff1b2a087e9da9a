#include "gaction.h"
#include "testmain.h"

class TestGAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void newActionHasNoMenuRole_data();
    void newActionHasNoMenuRole();
    void hookRunsBeforeTheParentsSlot();
    void emptyHookLeavesOnlyOwnConnections();
    void unknownSlotStillBuildsTheAction();
    void separatorIsParentless();
};

namespace {

// Records, in order, what a trigger reached.
class Recorder : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

public Q_SLOTS:
    void onTriggered() { calls.append(QStringLiteral("slot")); }
};

} // namespace

void TestGAction::cleanup()
{
    GAction::setTriggeredHook({});
}

void TestGAction::newActionHasNoMenuRole_data()
{
    QTest::addColumn<int>("constructor");
    QTest::newRow("parent only") << 0;
    QTest::newRow("text") << 1;
    QTest::newRow("icon and text") << 2;
}

void TestGAction::newActionHasNoMenuRole()
{
    QFETCH(int, constructor);
    QObject parent;
    GAction *action = constructor == 0 ? new GAction(&parent)
        : constructor == 1             ? new GAction(QStringLiteral("Quit"), &parent)
                                       : new GAction(QIcon(), QStringLiteral("Quit"), &parent);
    QCOMPARE(action->menuRole(), QAction::NoRole);
    QCOMPARE(action->parent(), &parent);
}

void TestGAction::hookRunsBeforeTheParentsSlot()
{
    Recorder parent;
    auto *earlier = new GAction(QStringLiteral("Earlier"), &parent, SLOT(onTriggered()));
    QList<QAction *> hooked;
    GAction::setTriggeredHook([&](QAction *action) {
        hooked.append(action);
        parent.calls.append(QStringLiteral("hook"));
    });
    auto *later = new GAction(QStringLiteral("Later"), &parent, SLOT(onTriggered()));

    earlier->trigger();
    later->trigger();
    QCOMPARE(parent.calls,
             (QStringList {QStringLiteral("hook"), QStringLiteral("slot"), QStringLiteral("hook"),
                           QStringLiteral("slot")}));
    QCOMPARE(hooked, (QList<QAction *> {earlier, later}));
}

void TestGAction::emptyHookLeavesOnlyOwnConnections()
{
    Recorder parent;
    GAction action(QStringLiteral("Plain"), &parent, SLOT(onTriggered()));
    action.trigger();
    QCOMPARE(parent.calls, QStringList {QStringLiteral("slot")});
}

void TestGAction::unknownSlotStillBuildsTheAction()
{
    Recorder parent;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such slot")));
    GAction action(QStringLiteral("Broken"), &parent, SLOT(missing()));
    action.trigger();
    QVERIFY(parent.calls.isEmpty());
    QCOMPARE(action.text(), QStringLiteral("Broken"));
}

void TestGAction::separatorIsParentless()
{
    QScopedPointer<GAction> separator(GAction::createSeparator());
    QVERIFY(separator->isSeparator());
    QVERIFY(!separator->parent());
    QCOMPARE(separator->menuRole(), QAction::NoRole);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGAction)
#include "tst_gaction.moc"
