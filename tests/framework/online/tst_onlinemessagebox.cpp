#include "logcapture.h"
#include "onlinemessagebox.h"
#include "testmain.h"

namespace {

const QString cut(1, QChar(0x2026));

// Numbered lines of the given length, "1 aaa...", "2 aaa...".
QString numberedLines(int count, int length)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i) + QLatin1Char(' ');
        lines << number + QString(length - number.size(), QLatin1Char('a'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// What a box shows of a service's words: the start, line by line, within a
// few hundred characters, and the whole in the log when it had to be cut.
class TestOnlineMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void excerptKeepsLinesWithinTheBound_data();
    void excerptKeepsLinesWithinTheBound();
    void boxesShowTheExcerpt();

private:
    LogCapture m_log;
};

void TestOnlineMessageBox::initTestCase()
{
    QVERIFY(m_log.start());
}

void TestOnlineMessageBox::excerptKeepsLinesWithinTheBound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("logged");

    const int characters = OnlineMessageBox::excerptCharacters;
    const int lines = OnlineMessageBox::excerptLines;
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("short answer") << "Quota exceeded"
                                  << "Quota exceeded" << false;
    QTest::newRow("lines ending in CR LF") << "Busy\r\ntry later\r\n"
                                           << "Busy\ntry later" << false;
    QTest::newRow("the most lines")
        << numberedLines(lines, 10) << numberedLines(lines, 10) << false;
    QTest::newRow("one line more") << numberedLines(lines + 1, 10)
                                   << numberedLines(lines, 10) + QLatin1Char('\n') + cut << true;
    QTest::newRow("one long line, four megabytes")
        << QString(4 * 1024 * 1024, QLatin1Char('a')) << QString(characters, QLatin1Char('a')) + cut
        << true;
    QTest::newRow("long lines: the characters run out first")
        << numberedLines(3, characters / 2 + 1)
        << numberedLines(2, characters / 2 + 1).left(characters + 1) + cut << true;
}

void TestOnlineMessageBox::excerptKeepsLinesWithinTheBound()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, logged);

    m_log.take();
    QCOMPARE(OnlineMessageBox::excerpt(text), shown);
    const QString log = m_log.take();
    QCOMPARE(log.contains(QStringLiteral("Shown in part")), logged);
    // The whole text, to its last line.
    if (logged)
        QVERIFY(log.contains(text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1).right(64)));
}

// Every box the services show, the update check's and the download's among
// them, goes through the one presenter.
void TestOnlineMessageBox::boxesShowTheExcerpt()
{
    QStringList shown;
    OnlineMessageBox::setPresenter(
        [&shown](OnlineMessageBox::Kind, const QString &text, const QString &informative) {
            shown << text << informative;
        });
    OnlineMessageBox::show(OnlineMessageBox::Critical, QStringLiteral("Update check failed"),
                           numberedLines(1000, 100));
    OnlineMessageBox::setPresenter({});
    QCOMPARE(shown,
             QStringList({QStringLiteral("Update check failed"),
                          numberedLines(4, 100) + QLatin1Char('\n') + cut}));
}

VELTRANE_TEST_GUILESS_MAIN(TestOnlineMessageBox)
#include "tst_onlinemessagebox.moc"
