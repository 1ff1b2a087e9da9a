#include "projectpath.h"
#include "testmain.h"

#include <QTest>

// A sprite's path is made only as the rule of the project's paths lets it
// in; a stranger's path is kept as it came, flagged with the rule's reason.
class TestProjectPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathIsMadeOrRefusedOrKeptFlagged_data();
    void pathIsMadeOrRefusedOrKeptFlagged();
};

void TestProjectPath::pathIsMadeOrRefusedOrKeptFlagged_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("made");

    QTest::newRow("plain") << QStringLiteral("/sprites/hero.png") << true;
    QTest::newRow("none") << QString() << true;
    QTest::newRow("a tab") << QStringLiteral("/sprites/he\tro.png") << false;
    QTest::newRow("a line break") << QStringLiteral("/sprites/\nhero.png") << false;
    QTest::newRow("past PATH_MAX")
        << QStringLiteral("/") + QString(70000, QLatin1Char('a')) << false;
}

void TestProjectPath::pathIsMadeOrRefusedOrKeptFlagged()
{
    QFETCH(QString, offered);
    QFETCH(bool, made);
    const ProjectPath::Made answer = ProjectPath::made(offered);
    QCOMPARE(answer.path.has_value(), made);
    if (made)
        QCOMPARE(answer.path->text(), offered);
    QCOMPARE(answer.refusal.isEmpty(), made);
    const ProjectPath kept = ProjectPath::fitted(offered);
    QCOMPARE(kept.text(), offered);
    QCOMPARE(kept.refusal(), answer.refusal);
}

VELTRANE_TEST_GUILESS_MAIN(TestProjectPath)
#include "tst_projectpath.moc"
