/*
 * Builds the About box under different application names and versions and reads the finished
 * widget back through its child objects "label" and "textBrowser". The name and version are set on
 * QCoreApplication before the box is constructed, because the cases expect it to carry the values
 * in force at that moment. The name is state of the whole process, so cleanup() puts a fixed one
 * back after each case and data row.
 */
#include "about.h"
#include "testmain.h"

#include <QLabel>
#include <QTextBrowser>

// The About box: fixed size, the running application's version and name,
// the version's place per application, and our own texts and picture.
class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void versionLabelPlace_data();
    void versionLabelPlace();
    void showsOurTextsAndCannotBeResized();
};

void TestAbout::cleanup()
{
    QCoreApplication::setApplicationName(QStringLiteral("tst_about"));
}

void TestAbout::versionLabelPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");

    QTest::newRow("this application") << "Veltrane" << 460;
    QTest::newRow("another of the table") << "Wordgrange" << 380;
    QTest::newRow("a name not in the table keeps 470") << "Unknown" << 470;
    // Differs from the first row by one capital letter, so a lookup that ignored case would give
    // 460 here.
    QTest::newRow("the table is case-sensitive") << "veltrane" << 470;
}

void TestAbout::versionLabelPlace()
{
    QFETCH(QString, name);
    QFETCH(int, x);
    QCoreApplication::setApplicationName(name);
    About about(nullptr);
    auto *label = about.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->x(), x);
    QCOMPARE(label->y(), 57);
    QCOMPARE(about.windowTitle(), QStringLiteral("About ") + name);
}

void TestAbout::showsOurTextsAndCannotBeResized()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    About about(nullptr);
    // With equal minimum and maximum sizes a widget has no size left to be dragged to.
    QCOMPARE(about.minimumSize(), QSize(600, 370));
    QCOMPARE(about.maximumSize(), QSize(600, 370));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("2.1.0"));
    auto *browser = about.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    QVERIFY(browser->openExternalLinks());
    const QString credits = browser->toPlainText();
    for (const char *library : {"Qt 5", "Grantlee", "Box2D", "libsodium"})
        QVERIFY2(credits.contains(QLatin1String(library)), library);
    QVERIFY(!(about.windowFlags() & Qt::WindowContextHelpButtonHint));
    for (const char *picture : {":/AboutBox.png", ":/AboutBox@2x.png"})
        QVERIFY2(!QPixmap(QString::fromLatin1(picture)).isNull(), picture);
    // Twice the 600 by 370 points of the box in each direction, as Qt expects of an @2x picture.
    QCOMPARE(QPixmap(":/AboutBox@2x.png").size(), QSize(1200, 740));
}

VELTRANE_TEST_WIDGETS_MAIN(TestAbout)

#include "tst_about.moc"
