/*
 * Clicks the browse buttons of three path edits and checks the request each would have sent to a
 * file dialog. A runner installed by answerWith() takes the dialog's place: it records the request
 * in m_requests and returns a prepared answer, so no dialog opens. Start folders, options and
 * filters are read from that record, and stored results from the edit, the bound holder and
 * GSettings. A test must call answerWith() before it clicks, because cleanup() removes the runner
 * after each one.
 */
#include "boundobjects.h"
#include "gdirectoryedit.h"
#include "gfilenameedit.h"
#include "gimagebutton.h"
#include "glineedit.h"
#include "gsettings.h"
#include "gsimplefilepathedit.h"
#include "testmain.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

// The path edits' browse buttons through the file-dialog seam: where the
// dialog starts, what a choice stores and announces, and that a cancelled
// dialog changes nothing.
class TestGPathEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void simpleEditRemembersTheChosenFolder();
    void simpleEditDirectoryModeOptions();
    void startFolder_data();
    void startFolder();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void fileNameEditChoiceUpdatesTextPropertyAndFolder();
    void fileNameEditTypes_data();
    void fileNameEditTypes();
    void cleanPressedEmptiesTheProperty();

private:
    // Answers every dialog with the given paths (nothing: cancel).
    void answerWith(const std::optional<QStringList> &answer);
    // Takes the text by value because replace() changes it in place. "%T/sub" becomes the "sub"
    // folder of the temporary directory; a text without the mark, including an empty one, comes
    // back as it was.
    QString expand(QString text) const { return text.replace(QStringLiteral("%T"), m_dir.path()); }

    // One directory serves the whole run, so the folders made in it stay from test to test.
    QTemporaryDir m_dir;
    QList<GFileDialog::Request> m_requests;
};

void TestGPathEdits::answerWith(const std::optional<QStringList> &answer)
{
    // The answer is captured by value because the runner is called long after this function has
    // returned. It also holds this, so it must not outlive the test object. The same answer is
    // given to every request until another is set.
    GFileDialog::setRunner([this, answer](const GFileDialog::Request &request) {
        m_requests.append(request);
        return answer;
    });
}

void TestGPathEdits::init()
{
    // init() runs before each data row too, so a count of 1 in m_requests always speaks of the
    // current row alone.
    m_requests.clear();
    GSettings settings;
    for (const QString &key : settings.allKeys())
        settings.setValue(key, QVariant());
    // mkpath() also succeeds when the folder is already there, so repeating this is harmless. No
    // folder named "gone" is made: the rows about missing folders depend on that.
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    QDir(m_dir.path()).mkpath(QStringLiteral("remembered"));
    QDir(m_dir.path()).mkpath(QStringLiteral("default"));
}

void TestGPathEdits::cleanup()
{
    // An empty function takes out the runner, which would otherwise keep its pointer to this
    // object.
    GFileDialog::setRunner({});
}

void TestGPathEdits::simpleEditRemembersTheChosenFolder()
{
    GSimpleFilePathEdit edit(nullptr);
    edit.setSettingsKey(QStringLiteral("pathEdit/lastFolder"));
    QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);

    // The file does not exist, and need not: the remembered folder "/a/b" is cut from the path's
    // text.
    answerWith(QStringList {QStringLiteral("/a/b/c.txt")});
    edit.browseButton()->click();
    QCOMPARE(GSettings().value(QStringLiteral("pathEdit/lastFolder")).toString(),
             QStringLiteral("/a/b"));
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("/a/b/c.txt"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().value<GFileName>().path(), QStringLiteral("/a/b/c.txt"));
    QCOMPARE(m_requests.last().kind, GFileDialog::Kind::OpenFile);

    // The same path again: stored, but not announced.
    GSettings().setValue(QStringLiteral("pathEdit/lastFolder"), QStringLiteral("/elsewhere"));
    edit.browseButton()->click();
    QCOMPARE(GSettings().value(QStringLiteral("pathEdit/lastFolder")).toString(),
             QStringLiteral("/a/b"));
    QCOMPARE(changed.size(), 1);
    // The dialog starts at the full current path, although the setting said "/elsewhere" when the
    // button was clicked: the edit's own value outranks the remembered folder.
    QCOMPARE(m_requests.last().directory, QStringLiteral("/a/b/c.txt"));
}

void TestGPathEdits::simpleEditDirectoryModeOptions()
{
    GSimpleFilePathEdit edit(nullptr);
    edit.setMode(GSimpleFilePathEdit::Directory);
    edit.setDontUseNativeDialog();
    edit.setSettingsKey(QStringLiteral("pathEdit/folder"));
    answerWith(QStringList {m_dir.filePath(QStringLiteral("sub"))});
    edit.browseButton()->click();

    // Checked before first() is used, which must not be called on an empty list.
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().kind, GFileDialog::Kind::ExistingDirectory);
    QVERIFY(m_requests.first().options.testFlag(QFileDialog::ShowDirsOnly));
    QVERIFY(m_requests.first().options.testFlag(QFileDialog::DontUseNativeDialog));
    // A chosen folder is remembered itself, not its parent.
    QCOMPARE(GSettings().value(QStringLiteral("pathEdit/folder")).toString(),
             m_dir.filePath(QStringLiteral("sub")));
}

void TestGPathEdits::startFolder_data()
{
    // A row describes one edit before the click and ends with the expected start. Paths carry the
    // %T mark and are expanded in startFolder(). The mode and suggested columns count for "file"
    // rows only, the placeholder for "directory" rows only.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("start");

    const int save = GFileNameEdit::Save;
    const int open = GFileNameEdit::Open;
    // A typed path wins over the remembered folder. The file a.png does not exist, but its folder
    // does, and that is enough to keep the whole path as the start.
    QTest::newRow("file: typed path") << "file"
                                      << "%T/sub/a.png" << true << "%T/remembered"
                                      << "" << open << ""
                                      << "%T/sub/a.png";
    // Unlike a.png above, a path to an .app gives only its folder. Nothing named game.app is
    // created here, so the name alone has to bring this about.
    QTest::newRow("file: bundle starts beside it") << "file"
                                                   << "%T/sub/game.app" << false << ""
                                                   << "" << open << ""
                                                   << "%T/sub";
    // With the typed path's folder missing, the search goes on to the default directory.
    QTest::newRow("file: typed path in a missing folder") << "file"
                                                          << "%T/gone/a.png" << false << ""
                                                          << "" << open << ""
                                                          << "%T/default";
    // In Save mode with no text, the suggested name comes before the remembered folder and is
    // passed on with its file name.
    QTest::newRow("file: suggested save name") << "file"
                                               << "" << true << "%T/remembered"
                                               << "" << save << "%T/sub/new.png"
                                               << "%T/sub/new.png";
    QTest::newRow("file: suggested name in a missing folder") << "file"
                                                              << "" << false << ""
                                                              << "" << save << "%T/gone/new.png"
                                                              << "%T/default";
    QTest::newRow("file: open ignores the suggested name") << "file"
                                                           << "" << true << "%T/remembered"
                                                           << "" << open << "%T/sub/new.png"
                                                           << "%T/remembered";
    // The fallback is the default directory and not the nearest parent that exists, which would
    // have been %T.
    QTest::newRow("file: remembered folder gone") << "file"
                                                  << "" << true << "%T/gone/deeper"
                                                  << "" << open << ""
                                                  << "%T/default";
    // The remembered folder is stored under a key built from the property name, so an edit without
    // a bound property has none to look up.
    QTest::newRow("file: unbound ignores the remembered folder") << "file"
                                                                 << "" << false << "%T/remembered"
                                                                 << "" << open << ""
                                                                 << "%T/default";
    // All three sources are filled here and the typed folder wins; the next row empties the text
    // and shows the remembered folder beating the placeholder.
    QTest::newRow("directory: typed path") << "directory"
                                           << "%T/sub" << true << "%T/remembered"
                                           << "%T/default" << 0 << ""
                                           << "%T/sub";
    QTest::newRow("directory: remembered folder") << "directory"
                                                  << "" << true << "%T/remembered"
                                                  << "%T/default" << 0 << ""
                                                  << "%T/remembered";
    QTest::newRow("directory: placeholder folder") << "directory"
                                                   << "" << false << "%T/remembered"
                                                   << "%T/sub" << 0 << ""
                                                   << "%T/sub";
    // A missing placeholder folder gives its parent, %T, whereas a file edit whose remembered
    // folder is missing goes to its default directory.
    QTest::newRow("directory: placeholder's parent") << "directory"
                                                     << "" << false << ""
                                                     << "%T/gone" << 0 << ""
                                                     << "%T";
    // With no source left the start is empty, which leaves the choice of folder to the dialog.
    QTest::newRow("directory: nothing known") << "directory"
                                              << "" << false << ""
                                              << "" << 0 << ""
                                              << "";
}

void TestGPathEdits::startFolder()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(bool, bound);
    QFETCH(QString, remembered);
    QFETCH(QString, placeholder);
    QFETCH(int, mode);
    QFETCH(QString, suggested);
    QFETCH(QString, start);

    // Declared outside the branches, so it outlives the edit bound to it.
    PropertyHolder holder;
    // The key is "last_" followed by the property name used in the bindings below. It is written
    // before an edit exists, so the folder is in place whenever the edit reads it.
    GSettings().setValue(QStringLiteral("last_fileNameValue"), expand(remembered));
    // Cancelling is enough, because only the request matters here.
    answerWith(std::nullopt);
    if (widget == QLatin1String("file")) {
        GFileNameEdit edit(nullptr);
        if (bound)
            edit.bindToProperty(&holder, "fileNameValue", false);
        // Set after binding, since binding loads the holder's value into the edit and could
        // replace a text set earlier.
        edit.setValue(expand(text));
        edit.setMode(mode);
        edit.setSuggestedSaveName(expand(suggested));
        edit.setDefaultDirectory(expand(QStringLiteral("%T/default")));
        edit.browseButton()->click();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().kind,
                 mode == GFileNameEdit::Save ? GFileDialog::Kind::SaveFile
                                             : GFileDialog::Kind::OpenFile);
    } else {
        GDirectoryEdit edit(nullptr);
        if (bound)
            edit.bindToProperty(&holder, "fileNameValue", false);
        edit.setValue(GFileName(expand(text)));
        edit.setPlaceholderText(expand(placeholder));
        QTest::mousePress(edit.browseButton(), Qt::LeftButton);
        QTest::mouseRelease(edit.browseButton(), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().kind, GFileDialog::Kind::ExistingDirectory);
        QVERIFY(m_requests.first().options.testFlag(QFileDialog::ShowDirsOnly));
    }
    // cleanPath() on both sides makes "%T/sub/" and "%T/sub" equal, so a trailing or doubled
    // separator does not fail the row.
    QCOMPARE(QDir::cleanPath(m_requests.first().directory), QDir::cleanPath(expand(start)));
}

void TestGPathEdits::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("simple") << "simple";
    QTest::newRow("file") << "file";
    QTest::newRow("directory") << "directory";
}

void TestGPathEdits::cancelChangesNothing()
{
    QFETCH(QString, widget);
    PropertyHolder holder;
    const GFileName before(m_dir.filePath(QStringLiteral("sub")));
    holder.setProperty("fileNameValue", QVariant::fromValue(before));
    GSettings().setValue(QStringLiteral("last_fileNameValue"), QStringLiteral("/kept"));
    // Both keys are filled whichever edit is under test, so a write to either one by a cancelled
    // dialog would replace "/kept".
    GSettings().setValue(QStringLiteral("simple/key"), QStringLiteral("/kept"));

    // Declared after the holder and therefore destroyed first, while the object it is bound to
    // still exists.
    std::unique_ptr<GAbstractFilePathEdit> edit;
    // Fetched in each branch through the concrete type and used after them; the pointer stays
    // valid only as long as the edit lives.
    GImageButton *button = nullptr;
    if (widget == QLatin1String("simple")) {
        auto *simple = new GSimpleFilePathEdit(nullptr);
        simple->setSettingsKey(QStringLiteral("simple/key"));
        simple->setValue(before);
        button = simple->browseButton();
        edit.reset(simple);
    } else if (widget == QLatin1String("file")) {
        auto *file = new GFileNameEdit(nullptr);
        file->bindToProperty(&holder, "fileNameValue", false);
        button = file->browseButton();
        edit.reset(file);
    } else {
        auto *directory = new GDirectoryEdit(nullptr);
        directory->bindToProperty(&holder, "fileNameValue", false);
        button = directory->browseButton();
        edit.reset(directory);
    }
    // Makes sure the edit really starts with the value, whether set directly or loaded by binding.
    // Otherwise finding it unchanged after the cancel would prove nothing.
    QCOMPARE(edit->value(), before);
    // Both spies are created after the setup, so they count only what the cancelled dialog causes.
    QSignalSpy changed(edit.get(), &GAbstractFilePathEdit::valueChanged);
    QSignalSpy notified(&holder, &PropertyHolder::fileNameValueChanged);

    answerWith(std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(edit->value(), before);
    QCOMPARE(holder.property("fileNameValue").value<GFileName>(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(notified.size(), 0);
    QCOMPARE(GSettings().value(QStringLiteral("last_fileNameValue")).toString(),
             QStringLiteral("/kept"));
    QCOMPARE(GSettings().value(QStringLiteral("simple/key")).toString(), QStringLiteral("/kept"));
}

void TestGPathEdits::fileNameEditChoiceUpdatesTextPropertyAndFolder()
{
    PropertyHolder holder;
    GFileNameEdit edit(nullptr);
    edit.bindToProperty(&holder, "fileNameValue", false);
    const QString chosen = m_dir.filePath(QStringLiteral("sub/level.png"));

    QStringList seenAtSelection;
    // Takes a snapshot at the moment of the signal: the announced path, the text shown and the
    // property's value. All three must already be the chosen file, so a slot connected to
    // fileSelected can read the edit or the property and find the new value.
    connect(&edit, &GFileNameEdit::fileSelected, this, [&](const GFileName &name) {
        seenAtSelection << name.path() << edit.lineEdit()->text()
                        << holder.property("fileNameValue").value<GFileName>().path();
    });
    answerWith(QStringList {chosen});
    edit.browseButton()->click();

    QCOMPARE(seenAtSelection, QStringList({chosen, chosen, chosen}));
    QCOMPARE(edit.lastDirectory(), m_dir.filePath(QStringLiteral("sub")));
    // The folder is stored as well as kept in the edit, under the same key that startFolder()
    // fills for its bound edits.
    QCOMPARE(GSettings().value(QStringLiteral("last_fileNameValue")).toString(),
             m_dir.filePath(QStringLiteral("sub")));
    QCOMPARE(edit.propertyName(), QStringLiteral("fileNameValue"));
}

void TestGPathEdits::fileNameEditTypes_data()
{
    // A small script for the test: steps are separated by "; " and the words of a step by spaces,
    // the first word naming the setter. "filter *.jpg; filter *.png" therefore calls
    // setFileFilter() twice.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("filter");

    QTest::newRow("new edit") << "" << QStringList() << "All files (*)";
    // The star is dropped in the stored extension, ".png", and put back in the dialog's filter.
    // The next row starts from ".png" and must end up the same.
    QTest::newRow("wildcard filter")
        << "filter *.png" << QStringList {".png"} << "Images (*.png);;All files (*)";
    QTest::newRow("dotted filter kept")
        << "filter .png" << QStringList {".png"} << "Images (*.png);;All files (*)";
    QTest::newRow("second filter replaces the first")
        << "filter *.jpg; filter *.png" << QStringList {".png"} << "Images (*.png);;All files (*)";
    // Several extensions get a combined entry in front, then one entry each. A single extension
    // has no combined entry, and "All files" closes the filter in every row.
    QTest::newRow("two extensions")
        << "extensions png jpg" << QStringList({".png", ".jpg"})
        << "All known types (*.png *.jpg);;Images (*.png);;Images (*.jpg);;All files (*)";
}

void TestGPathEdits::fileNameEditTypes()
{
    QFETCH(QString, call);
    QFETCH(QStringList, extensions);
    QFETCH(QString, filter);

    GFileNameEdit edit(nullptr);
    const QString images = QStringLiteral("Images");
    // Skipping empty parts matters for the "new edit" row: splitting its empty text would
    // otherwise give one empty step and call a setter.
    for (const QString &step : call.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        QStringList words = step.split(QLatin1Char(' '));
        // takeFirst() also removes the verb, so the words left over are just the arguments.
        const QString verb = words.takeFirst();
        if (verb == QLatin1String("filter"))
            edit.setFileFilter(words.first(), images);
        else
            edit.setFileExtensions(words, images);
    }
    QCOMPARE(edit.fileTypes().extensions, extensions);
    for (const QString &extension : extensions)
        QVERIFY(edit.hasKnownExtension(QStringLiteral("level") + extension));
    // Matching is case-sensitive: ".PNG" is unknown even in the rows that know ".png".
    QVERIFY(!edit.hasKnownExtension(QStringLiteral("level.PNG")));

    answerWith(std::nullopt);
    edit.browseButton()->click();
    QCOMPARE(m_requests.size(), 1);
    // The test never sets a mode, so this also pins down that a new GFileNameEdit starts out
    // saving.
    QCOMPARE(m_requests.first().kind, GFileDialog::Kind::SaveFile);
    QCOMPARE(m_requests.first().filter, filter);
}

void TestGPathEdits::cleanPressedEmptiesTheProperty()
{
    PropertyHolder holder;
    holder.setProperty("fileNameValue", QVariant::fromValue(GFileName(QStringLiteral("/a.png"))));
    GFileNameEdit edit(nullptr);
    edit.bindToProperty(&holder, "fileNameValue", false);
    // Binding has loaded the holder's path into the edit, which makes the next setValue() a repeat
    // and not a change.
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("/a.png"));
    QSignalSpy notified(&holder, &PropertyHolder::fileNameValueChanged);

    // The held value again writes nothing.
    edit.setValue(GFileName(QStringLiteral("/a.png")));
    QCOMPARE(notified.size(), 0);

    // Clearing has to reach both the visible text and the bound property, not just the line edit.
    edit.cleanPressed();
    QVERIFY(edit.lineEdit()->text().isEmpty());
    QVERIFY(holder.property("fileNameValue").value<GFileName>().path().isEmpty());
}

// TestGPathEdits is declared in a source file and uses Q_OBJECT, so moc's output has to be
// included after the class, as done below.
VELTRANE_TEST_WIDGETS_MAIN(TestGPathEdits)
#include "tst_gpathedits.moc"
