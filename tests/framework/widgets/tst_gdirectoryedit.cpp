/*
 * Tests the directory edit as an editor bound to a file name property and on its own. A counting
 * holder supplies the property and records each write, so the tests can tell a needed write from a
 * redundant one when values travel from edit to holder and back. Spies on the edit's signal record
 * what it announces, which can be more often than it writes. Write counters are reset after the
 * setup, just before the step under test.
 */
#include "boundobjects.h"
#include "gdirectoryedit.h"
#include "gimagebutton.h"
#include "glineedit.h"
#include "gpluggablevalidatorcallbackbase.h"
#include "testmain.h"

namespace {

// Paths holding "*" are errors.
class NoWildcards : public GPluggableValidatorCallbackBase<QString>
{
public:
    GValidationStateList validate(QObject *, const QString &value) override
    {
        return value.contains(QLatin1Char('*')) ? makeValidationError(QStringLiteral("wildcard"))
                                                : GValidationStateList();
    }
};

// Each recorded emission is a list of arguments; the first is the file name, reduced here to its
// path so that a failed comparison prints readable text.
QStringList announcedPaths(const QSignalSpy &spy)
{
    QStringList paths;
    for (const QList<QVariant> &arguments : spy)
        paths.append(arguments.first().value<GFileName>().path());
    return paths;
}

} // namespace

class TestGDirectoryEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void echo_data();
    // Qt Test finds a data function by its name, so each test needs its own, and both pass on to
    // the shared rows.
    void settingTheHeldValueWritesNothing_data() { echo_data(); }
    void settingTheHeldValueWritesNothing();
    void newValueIsWrittenOnce_data() { echo_data(); }
    void newValueIsWrittenOnce();
    void typingAnnouncesEachReportedChangeOnce_data();
    void typingAnnouncesEachReportedChangeOnce();
    void outsideChangeIsShown();
    void worksUnbound();
    void partsAreInPlace();
};

void TestGDirectoryEdit::echo_data()
{
    QTest::addColumn<bool>("echo");
    QTest::newRow("notifies on change") << false;
    // With this row the holder notifies even when the value is unchanged, so an edit that answered
    // each notification with a write would be caught by the counter.
    QTest::newRow("notifies on every write") << true;
}

void TestGDirectoryEdit::settingTheHeldValueWritesNothing()
{
    QFETCH(bool, echo);

    CountingHolder holder(echo);
    holder.setFileName(GFileName(QStringLiteral("/data/levels")));
    // The set-up call above counts as a write too.
    holder.fileNameWrites = 0;
    GDirectoryEdit edit(nullptr);
    edit.bindToProperty(&holder, "fileName", false);
    QCOMPARE(edit.value(), GFileName(QStringLiteral("/data/levels")));
    // Binding only reads: the edit takes over the holder's path without writing it back.
    QCOMPARE(holder.fileNameWrites, 0);

    QSignalSpy announced(&edit, &GAbstractFilePathEdit::valueChanged);
    edit.setValue(GFileName(QStringLiteral("/data/levels")));
    QCOMPARE(holder.fileNameWrites, 0);
    QCOMPARE(announced.count(), 0);
}

void TestGDirectoryEdit::newValueIsWrittenOnce()
{
    QFETCH(bool, echo);

    CountingHolder holder(echo);
    GDirectoryEdit edit(nullptr);
    edit.bindToProperty(&holder, "fileName", false);
    holder.fileNameWrites = 0;
    QSignalSpy announced(&edit, &GAbstractFilePathEdit::valueChanged);

    edit.setValue(GFileName(QStringLiteral("/data/sprites")));
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("/data/sprites"));
    QCOMPARE(holder.fileName(), GFileName(QStringLiteral("/data/sprites")));
    // One write is enough although the value is announced twice.
    QCOMPARE(holder.fileNameWrites, 1);
    // Once for the line edit's report, once for the new text itself.
    QCOMPARE(announcedPaths(announced), QStringList({"/data/sprites", "/data/sprites"}));
}

void TestGDirectoryEdit::typingAnnouncesEachReportedChangeOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("announced");

    // The text is typed key by key, so each intermediate text is a change of its own.
    QTest::newRow("valid") << "a/b" << QStringList({"a", "a/", "a/b"});
    // Once "*" is typed, both "a*" and "a*b" are errors, so only "a" is announced.
    QTest::newRow("invalid in between") << "a*b" << QStringList({"a"});
    QTest::newRow("invalid at the end") << "ab*" << QStringList({"a", "ab"});
}

void TestGDirectoryEdit::typingAnnouncesEachReportedChangeOnce()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, announced);

    CountingHolder holder(true);
    GDirectoryEdit edit(nullptr);
    edit.lineEdit()->addCallback(new NoWildcards);
    edit.bindToProperty(&holder, "fileName", false);
    holder.fileNameWrites = 0;
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);

    QTest::keyClicks(edit.lineEdit(), typed);
    QCOMPARE(announcedPaths(spy), announced);
    // The holder keeps the last valid path while the line edit shows the invalid text: after "ab*"
    // it still holds "ab".
    QCOMPARE(holder.fileName().path(), announced.last());
    // Each announced path is written exactly once, even though this holder notifies on every
    // write.
    QCOMPARE(holder.fileNameWrites, announced.size());
}

void TestGDirectoryEdit::outsideChangeIsShown()
{
    CountingHolder holder(false);
    GDirectoryEdit edit(nullptr);
    edit.bindToProperty(&holder, "fileName", false);

    holder.setFileName(GFileName(QStringLiteral("/srv/art")));
    QCOMPARE(edit.value(), GFileName(QStringLiteral("/srv/art")));
    // The single write is the test's own call; showing the new path must not write it back.
    QCOMPARE(holder.fileNameWrites, 1);
}

void TestGDirectoryEdit::worksUnbound()
{
    GDirectoryEdit edit(nullptr);
    QSignalSpy announced(&edit, &GAbstractFilePathEdit::valueChanged);
    edit.setValue(GFileName(QStringLiteral("/tmp")));
    QCOMPARE(edit.value(), GFileName(QStringLiteral("/tmp")));
    // The same two announcements as for a bound edit, so they do not depend on a holder.
    QCOMPARE(announced.count(), 2);
}

void TestGDirectoryEdit::partsAreInPlace()
{
    GDirectoryEdit edit(nullptr);
    // Converting to the base first matters: with several base classes its address can differ from
    // that of the edit, and qt_metacast() returns a bare void pointer.
    GPropertyWidget *binding = &edit;
    QCOMPARE(edit.qt_metacast("GPropertyWidget"), static_cast<void *>(binding));
    // Focus given to the edit as a whole ends up in its text field.
    QCOMPARE(edit.focusProxy(), edit.lineEdit());
    QVERIFY(!edit.browseButton()->icon().isNull());
    QCOMPARE(edit.browseButton()->toolTip(), QStringLiteral("Open file selector"));

    edit.setPlaceholderText(QStringLiteral("/usr/share"));
    QCOMPARE(edit.placeholderText(), QStringLiteral("/usr/share"));
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("/usr/share"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGDirectoryEdit)
#include "tst_gdirectoryedit.moc"
