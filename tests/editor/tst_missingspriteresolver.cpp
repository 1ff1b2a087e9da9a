/*
 * Runs the repair of sprite paths that lead nowhere, from collecting them to the question, the
 * answer and the lines that tell what changed. Every row gets a new model and window and an
 * emptied temporary directory; the test writes small pictures there and adds bodies whose paths
 * lead to them or to nothing. The dialogs are modal and hold up the call that opens them, so a
 * test arms its answer first, then calls resolve() or showSummary(), and afterwards compares what
 * the dialog showed with what the model holds. Two forms of a path are kept apart: the fitted one
 * for display and the raw one in changeLines().
 */
#include "element.h"
#include "elementlistmodel.h"
#include "gfiledialog.h"
#include "glistdialog.h"
#include "glistdialogform.h"
#include "hostiletexts.h"
#include "missingspriteresolver.h"
#include "modalanswer.h"
#include "outsidetext.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <climits>
#include <memory>

// A project whose sprites moved from "old" to "new/sprites": the question,
// the search, the removal and the change lines.
class TestMissingSpriteResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test and around each row of a data-driven one.
    // The _data functions run before init(), so they cannot use the model or the window.
    void init();
    void cleanup();

    void allImagesPresentShowNoDialog();
    void sharedMissingPathIsListedOnce();
    void bodyWithoutSpriteIsNotListed();
    void answers_data();
    void answers();
    void uncleanEntryIsRemoved();
    void pathsThatNameNoFileAreMissingWithTheirReason_data();
    void pathsThatNameNoFileAreMissingWithTheirReason();
    void hostilePathsAndNamesAreListedWithinTheRules_data();
    void hostilePathsAndNamesAreListedWithinTheRules();
    void overrideInAPathCannotDisguiseItsExtension();
    void bestMatch_data();
    void bestMatch();
    void scanFindsUpperCaseSuffixesOnly_data();
    void scanFindsUpperCaseSuffixesOnly();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString writeImage(const QString &relative) const;
    Element *addBody(const QString &name, const QString &image);

    // One directory serves the whole run; cleanup() empties it but keeps its path.
    QTemporaryDir m_dir;
    ElementListModel *m_model = nullptr;
    QWidget *m_window = nullptr;
};

namespace {

// Filled by answerList() while the dialog is up. It must outlive the call that opens the dialog,
// because the armed answer writes through a pointer to it.
struct Question
{
    QStringList items;
    QStringList buttons;
};

// Answers the next list dialog by pressing the button with that text, or by
// rejecting it when the text is empty; records what it showed.
void answerList(Question *question, const QString &button)
{
    // Only arms the answer: nothing is recorded until a GListDialog comes up during a later call.
    // That is why tests call this before resolve() or showSummary(), which would otherwise wait in
    // the dialog.
    answerNextModal<GListDialog>([question, button](GListDialog *dialog) {
        QListWidget *list = dialog->form()->mList;
        for (int i = 0; i < list->count(); ++i)
            question->items.append(list->item(i)->text());
        QPushButton *pressed = nullptr;
        // The buttons are recorded in the order findChildren() gives, and the tests compare that
        // order too.
        for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
            question->buttons.append(candidate->text());
            if (candidate->text() == button)
                pressed = candidate;
        }
        // A text that matches no button also ends in reject(), so a renamed button fails a
        // comparison instead of leaving the dialog open.
        if (pressed)
            pressed->click();
        else
            dialog->reject();
    });
}

} // namespace

QString TestMissingSpriteResolver::writeImage(const QString &relative) const
{
    const QString file = path(relative);
    // QImage::save() does not create folders, so the parents are made first.
    QDir().mkpath(QFileInfo(file).path());
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The format is given outright, so the file holds PNG data whatever its suffix says; a name
    // such as notes.txt works as well.
    const bool saved = image.save(file, "PNG");
    // Q_ASSERT vanishes from release builds, which would leave the variable unused; hence the
    // Q_UNUSED after it.
    Q_ASSERT(saved);
    Q_UNUSED(saved)
    return file;
}

Element *TestMissingSpriteResolver::addBody(const QString &name, const QString &image)
{
    auto *body = new Element(m_model, name, image);
    m_model->appendRow(body);
    return body;
}

void TestMissingSpriteResolver::init()
{
    m_model = new ElementListModel;
    m_window = new QWidget;
}

void TestMissingSpriteResolver::cleanup()
{
    // The runner that answers() installs captures that test's locals by reference, so it has to go
    // before another test can open a file dialog.
    GFileDialog::setRunner({});
    delete m_model;
    m_model = nullptr;
    delete m_window;
    m_window = nullptr;
    // This deletes the directory itself along with its content, so the next line makes it again
    // under the same path. Without that, files of one row would be found by the next.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

void TestMissingSpriteResolver::allImagesPresentShowNoDialog()
{
    addBody(QStringLiteral("crate"), writeImage(QStringLiteral("new/crate.png")));
    // One look from the event loop: a modal dialog would be up by then.
    auto dialogShown = std::make_shared<bool>(false);
    // Queued before resolve() runs. Were a dialog to open, its own event loop would fire this
    // timer, which notes the dialog and rejects it so that the test does not hang. With no dialog,
    // processEvents() below fires it.
    QTimer::singleShot(0, [dialogShown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *dialogShown = true;
            dialog->reject();
        }
    });
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);
    QCoreApplication::processEvents();
    QVERIFY(resolver.missingPaths().isEmpty());
    QVERIFY(!resolver.hasChanges());
    QVERIFY(!*dialogShown);
}

void TestMissingSpriteResolver::sharedMissingPathIsListedOnce()
{
    // Two bodies share this path, so three bodies make two missing files.
    const QString gone = path(QStringLiteral("old/crate.png"));
    addBody(QStringLiteral("crate"), gone);
    addBody(QStringLiteral("box"), gone);
    addBody(QStringLiteral("barrel"), path(QStringLiteral("old/barrel.png")));

    Question question;
    answerList(&question, QStringLiteral("Continue without sprite"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);

    // The barrel is added last yet expected first: the list goes by path, not by the order of the
    // bodies.
    QCOMPARE(question.items, QStringList({path(QStringLiteral("old/barrel.png")), gone}));
    QCOMPARE(question.buttons,
             QStringList({QStringLiteral("Search..."), QStringLiteral("Remove from project"),
                          QStringLiteral("Continue without sprite")}));
    QVERIFY(!resolver.hasChanges());
}

// A body without any sprite has an empty path: nothing to find, no row.
void TestMissingSpriteResolver::bodyWithoutSpriteIsNotListed()
{
    addBody(QStringLiteral("bare"), QString());
    // Having no sprite is stored as one empty entry, not as an empty list. The removal must leave
    // that entry alone, while the crate's list, whose one path is removed, ends up empty.
    QCOMPARE(m_model->element(0)->imageFileNames(), QStringList {QString()});
    const QString gone = path(QStringLiteral("old/crate.png"));
    addBody(QStringLiteral("crate"), gone);
    Question question;
    answerList(&question, QStringLiteral("Remove from project"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);
    QCOMPARE(question.items, QStringList {gone});
    QCOMPARE(m_model->element(0)->imageFileNames(), QStringList {QString()});
    QVERIFY(m_model->element(1)->imageFileNames().isEmpty());
}

void TestMissingSpriteResolver::answers_data()
{
    // The crate starts with two missing images, crate.png and lost.png, and only crate.png exists
    // in the new folder. The columns hold its images, its current image and the change lines
    // expected after the answer; %T stands for the temporary directory and is filled in by
    // answers().
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("searchCancelled");
    QTest::addColumn<QStringList>("crateImages");
    QTest::addColumn<QString>("crateCurrent");
    QTest::addColumn<QStringList>("changes");

    const QString oldCrate = QStringLiteral("%T/old/crate.png");
    const QString oldLost = QStringLiteral("%T/old/lost.png");
    const QString newCrate = QStringLiteral("%T/new/sprites/crate.png");
    // Only the file that was found is rewritten: lost.png keeps its old path and gets no change
    // line, and the current image follows the rewritten path.
    QTest::newRow("search") << "Search..." << false << QStringList({oldLost, newCrate}) << newCrate
                            << QStringList(
                                   {"crate: Updated file path " + oldCrate + " --> " + newCrate});
    QTest::newRow("search cancelled")
        << "Search..." << true << QStringList({oldCrate, oldLost}) << oldCrate << QStringList();
    // The folder's path holds a tab: no file below it could be kept.
    QTest::newRow("search in a folder the project may not keep")
        << "Search..." << false << QStringList({oldCrate, oldLost}) << oldCrate << QStringList();
    // Both images go, which leaves the crate without a current image, and each removal has its own
    // line.
    QTest::newRow("remove") << "Remove from project" << false << QStringList() << QString()
                            << QStringList({"crate: removed sprite " + oldCrate,
                                            "crate: removed sprite " + oldLost});
    QTest::newRow("continue") << "Continue without sprite" << false
                              << QStringList({oldCrate, oldLost}) << oldCrate << QStringList();
    // An empty button text makes answerList() reject the dialog; closing the question must act
    // like continuing without the sprites.
    QTest::newRow("question closed")
        << QString() << false << QStringList({oldCrate, oldLost}) << oldCrate << QStringList();
}

void TestMissingSpriteResolver::answers()
{
    QFETCH(QString, button);
    QFETCH(bool, searchCancelled);
    QFETCH(QStringList, crateImages);
    QFETCH(QString, crateCurrent);
    QFETCH(QStringList, changes);
    const QString root = m_dir.path();
    crateImages.replaceInStrings(QStringLiteral("%T"), root);
    crateCurrent.replace(QStringLiteral("%T"), root);
    changes.replaceInStrings(QStringLiteral("%T"), root);

    // The case is told by the row's name, so renaming that row in answers_data() would quietly
    // turn it into a plain search.
    const bool refusedFolder = QByteArray(QTest::currentDataTag()).contains("may not keep");
    const QString folder = path(refusedFolder ? QStringLiteral("new\t") : QStringLiteral("new"));
    // The picture lies one level below the folder that is picked, so the search has to descend
    // into subfolders to find it.
    writeImage(QFileInfo(folder).fileName() + QStringLiteral("/sprites/crate.png"));
    Element *crate = addBody(QStringLiteral("crate"), path(QStringLiteral("old/crate.png")));
    crate->addImageFileNameDirect(ProjectPath::fitted(path(QStringLiteral("old/lost.png"))));

    QList<GFileDialog::Request> requests;
    // Stands in for the system's folder dialog. An empty optional means the user cancelled;
    // otherwise the one picked folder is returned. The requests are kept so that their number and
    // content can be checked below.
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        requests.append(request);
        return searchCancelled ? std::optional<QStringList>()
                               : std::optional<QStringList>(QStringList {folder});
    });
    Question question;
    answerList(&question, button);
    QString refusal;
    // In this row a message box follows the list dialog within the same resolve() call, so both
    // answers must be armed before it.
    if (refusedFolder) {
        answerNextModal<QMessageBox>([&refusal](QMessageBox *box) {
            refusal = box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        });
    }
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);

    QStringList images = crate->imageFileNames();
    // Both lists are sorted because the order of a body's images is not under test.
    images.sort();
    crateImages.sort();
    QCOMPARE(images, crateImages);
    QCOMPARE(crate->currentImageName(), crateCurrent);
    QCOMPARE(resolver.changeLines(), changes);
    QCOMPARE(resolver.hasChanges(), !changes.isEmpty());
    // The text stays empty when no box was armed, so the other rows compare empty with empty.
    QCOMPARE(refusal,
             refusedFolder ? QStringLiteral("Search path refused: The path holds a "
                                            "control character: ")
                     + OutsideText::shown(folder, OutsideText::message)
                           : QString());
    if (button == QLatin1String("Search...")) {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().kind, GFileDialog::Kind::ExistingDirectory);
        QCOMPARE(requests.first().caption, QStringLiteral("Select search path"));
        // The search starts in the folder where the sprite used to be, although "old" was never
        // created here.
        QCOMPARE(requests.first().directory, path(QStringLiteral("old")));
        QCOMPARE(requests.first().parent, m_window);
    } else {
        QVERIFY(requests.isEmpty());
    }

    // The summary is opened only in rows that changed something, "search" and "remove", and offers
    // a single button.
    if (resolver.hasChanges()) {
        Question summary;
        answerList(&summary, QStringLiteral("Continue"));
        resolver.showSummary();
        QCOMPARE(summary.items, changes);
        QCOMPARE(summary.buttons, QStringList {QStringLiteral("Continue")});
    }
}

void TestMissingSpriteResolver::uncleanEntryIsRemoved()
{
    // Listed in its cleaned form, so it must be matched in that form too.
    const QString unclean = m_dir.path() + QStringLiteral("//old/./crate.png");
    Element *crate = addBody(QStringLiteral("crate"), unclean);
    Question question;
    answerList(&question, QStringLiteral("Remove from project"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);

    QCOMPARE(question.items, QStringList {path(QStringLiteral("old/crate.png"))});
    QVERIFY(crate->imageFileNames().isEmpty());
    // The change line names the path as the body stored it, with the double slash and the dot, not
    // the cleaned form the question showed.
    QCOMPARE(resolver.changeLines(),
             QStringList {QStringLiteral("crate: removed sprite ") + unclean});
}

// Beside a sprite that moved: a path no file can have is listed with why,
// the reason first so that a cut path keeps it, even when a file of that
// name is there; it is removed like any other. A turned-around name is a
// name, and its file is found.
void TestMissingSpriteResolver::pathsThatNameNoFileAreMissingWithTheirReason_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("present");
    // Empty when the path names the file.
    QTest::addColumn<QString>("reason");

    const QString control = QStringLiteral("The path holds a control character");
    QTest::newRow("a control character, the file there")
        << QStringLiteral("ctl\u0001.png") << true << control;
    QTest::newRow("an escape sequence, the file there")
        << QStringLiteral("esc\u001b[2J.png") << true << control;
    // A NUL cannot be part of a file name, so this row has no file to put there. The QChar is
    // appended separately to keep the zero inside the string.
    QTest::newRow("a NUL") << QStringLiteral("nul") + QChar(0) + QStringLiteral(".png") << false
                           << control;
    QTest::newRow("a line break") << QStringLiteral("two\nlines.png") << false << control;
    QTest::newRow("as long as the system's limit")
        << QString(PATH_MAX, QLatin1Char('a')) + QStringLiteral(".png") << false
        << QStringLiteral("The path is longer than this system allows (%1 bytes)")
               .arg(PATH_MAX - 1);
    QTest::newRow("turned around, the file there")
        << QStringLiteral("holiday\u202Egnp.png") << true << QString();
}

void TestMissingSpriteResolver::pathsThatNameNoFileAreMissingWithTheirReason()
{
    QFETCH(QString, relative);
    QFETCH(bool, present);
    QFETCH(QString, reason);

    const QString odd = path(relative);
    if (present)
        QVERIFY(QFile::copy(writeImage(QStringLiteral("copied.png")), odd));
    // The turned-around row has nothing wrong with its odd path. Without this missing crate no
    // question would come up there, and the armed answer would have no dialog to press.
    const QString gone = path(QStringLiteral("old/crate.png"));
    addBody(QStringLiteral("crate"), gone);
    Element *oddBody = addBody(QStringLiteral("odd"), odd);

    Question question;
    answerList(&question, QStringLiteral("Remove from project"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);
    // Succeeds only if the file is still there: removing a sprite from the project must not delete
    // it from the disk.
    if (present)
        QVERIFY(QFile::remove(odd));

    QStringList items {gone};
    if (!reason.isEmpty())
        items.append(OutsideText::shown(reason + QStringLiteral(": ") + odd, OutsideText::path));
    // Where the odd entry stands depends on whether a reason precedes its path, so the order is
    // taken out of the comparison.
    items.sort();
    question.items.sort();
    QCOMPARE(question.items, items);
    QCOMPARE(oddBody->imageFileNames().isEmpty(), !reason.isEmpty());
    // The line carries the raw path without the reason, control characters included.
    QCOMPARE(resolver.changeLines().contains(QStringLiteral("odd: removed sprite ") + odd),
             !reason.isEmpty());
}

// A project's paths and body names reach the question and the summary only
// through the bounded path: a path under two million marks froze the window
// for minutes before the question came.
void TestMissingSpriteResolver::hostilePathsAndNamesAreListedWithinTheRules_data()
{
    QTest::addColumn<QString>("text");
    for (const HostileText &hostile : hostileTexts())
        QTest::newRow(hostile.name) << hostile.text;
}

void TestMissingSpriteResolver::hostilePathsAndNamesAreListedWithinTheRules()
{
    QFETCH(QString, text);
    // A summary line holds a name and a path.
    const OutsideText::Limits summaryLine {
        OutsideText::name.characters + 2 * OutsideText::path.characters + 100, 1, 0};
    // The same text serves as body name and as file name, so the summary line below meets it in
    // both places.
    addBody(text, QStringLiteral("/nowhere/") + text);
    Question question;
    answerList(&question, QStringLiteral("Remove from project"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);
    QCOMPARE(question.items.size(), 1);
    const QString fault = outsideTextFault(question.items.first(), OutsideText::path);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    Question summary;
    answerList(&summary, QStringLiteral("Continue"));
    resolver.showSummary();
    QCOMPARE(summary.items.size(), 1);
    const QString summaryFault = outsideTextFault(summary.items.first(), summaryLine);
    QVERIFY2(summaryFault.isEmpty(), qPrintable(summaryFault));
    // The beginning of the path has to survive the shortening, whatever the name before it holds.
    QVERIFY(summary.items.first().contains(QStringLiteral(": removed sprite /nowhere/")));
}

void TestMissingSpriteResolver::overrideInAPathCannotDisguiseItsExtension()
{
    // U+202E makes the text after it run from right to left, so the raw path would read as
    // holidayexe.png although it ends in .exe. Shown without the mark it reads holidaygnp.exe.
    const QString disguised = QStringLiteral("/nowhere/holiday\u202Egnp.exe");
    addBody(QStringLiteral("trip\u202E"), disguised);
    Question question;
    answerList(&question, QStringLiteral("Remove from project"));
    MissingSpriteResolver resolver(m_window);
    resolver.resolve(m_model);
    QCOMPARE(question.items, QStringList {QStringLiteral("/nowhere/holidaygnp.exe")});

    Question summary;
    answerList(&summary, QStringLiteral("Continue"));
    resolver.showSummary();
    QCOMPARE(summary.items,
             QStringList {QStringLiteral("trip: removed sprite /nowhere/holidaygnp.exe")});
    // Unlike the summary, changeLines() keeps the mark in the name and in the path.
    QCOMPARE(resolver.changeLines(),
             QStringList {QStringLiteral("trip\u202E: removed sprite ") + disguised});
}

void TestMissingSpriteResolver::bestMatch_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("chosen");

    // The second candidate shares "/x/sprites/", 11 characters, with the missing path, the first
    // only the leading slash.
    QTest::newRow("longer shared start wins")
        << "/x/sprites/a.png" << QStringList({"/y/a.png", "/x/sprites/old/a.png"})
        << "/x/sprites/old/a.png";
    // Both candidates share "/x/" at the start and "/a.png" at the end, so the order of the list
    // decides.
    QTest::newRow("equal scores: first candidate")
        << "/x/a.png" << QStringList({"/x/q/a.png", "/x/r/a.png"}) << "/x/q/a.png";
    // The very first characters differ, yet a list with candidates still yields one of them.
    QTest::newRow("nothing shared: first candidate")
        << "c:\\a.png" << QStringList({"/q/b.jpg", "/r/b.jpg"}) << "/q/b.jpg";
}

void TestMissingSpriteResolver::bestMatch()
{
    QFETCH(QString, missing);
    QFETCH(QStringList, candidates);
    QFETCH(QString, chosen);
    QCOMPARE(MissingSpriteResolver::bestMatch(missing, candidates), chosen);
}

void TestMissingSpriteResolver::scanFindsUpperCaseSuffixesOnly_data()
{
    QTest::addColumn<QString>("missingName");
    QTest::addColumn<bool>("repaired");
    QTest::newRow("same spelling") << "HERO.PNG" << true;
    QTest::newRow("other case") << "hero.png" << false;
}

void TestMissingSpriteResolver::scanFindsUpperCaseSuffixesOnly()
{
    QFETCH(QString, missingName);
    QFETCH(bool, repaired);
    writeImage(QStringLiteral("new/HERO.PNG"));
    writeImage(QStringLiteral("new/notes.txt"));
    // The "old" folder does not exist, so the path is missing in both rows even on a file system
    // that ignores case.
    Element *hero = addBody(QStringLiteral("hero"), path(QStringLiteral("old/") + missingName));

    MissingSpriteResolver resolver(m_window);
    // These are the steps of a search without its dialogs, and their order matters: the missing
    // paths are collected first, the folder is scanned for them, and only then does updatePaths()
    // write to the bodies.
    resolver.collectMissing(m_model);
    resolver.scanFolder(path(QStringLiteral("new")));
    resolver.updatePaths(m_model);

    QCOMPARE(hero->imageFileNames().first() == path(QStringLiteral("new/HERO.PNG")), repaired);
    QCOMPARE(resolver.hasChanges(), repaired);
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
VELTRANE_TEST_WIDGETS_MAIN(TestMissingSpriteResolver)
#include "tst_missingspriteresolver.moc"
