/*
 * Checks publishing from the call down to the files on disk. Most tests build a document in
 * memory, write a small exporter into a temporary folder, call Publisher::publish or
 * Publisher::start, and compare the files and the error or warning texts with what is expected.
 * Others drive one stage alone: RenderHost with a hand-made request or a shell script as the
 * worker, or StagedOutput with files staged by hand. The render budget, the worker program and the
 * pool's thread count belong to the whole process, so cleanup() puts them back after every row.
 */
#include "commitrecordkey.h"
#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "filesizelimit.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "guardedfifo.h"
#include "guardedtemplateloader.h"
#include "heldshapes.h"
#include "heldvalues.h"
#include "interruptedcommit.h"
#include "outputfolderlock.h"
#include "polygondatabatch.h"
#include "publisher.h"
#include "publishjob.h"
#include "renderanswer.h"
#include "renderdeadline.h"
#include "renderhost.h"
#include "renderlimits.h"
#include "renderrequest.h"
#include "renderworkers.h"
#include "savefile.h"
#include "splitmanifest.h"
#include "splitoutputwriter.h"
#include "stagedoutput.h"
#include "taskthreads.h"
#include "templatecopy.h"
#include "templatecopymaking.h"
#include "templatedatamaker.h"
#include "templatesource.h"
#include "testfiles.h"
#include "testmain.h"
#include "varianttreecodec.h"
#include "wholerequest.h"
#include "workertemplatedata.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/template.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Files = QMap<QString, QByteArray>;
// Q_DECLARE_METATYPE lets these types travel in a QVariant, which QTest::addColumn and QFETCH need
// for the columns of a test's data. Files is an alias, so what is registered is the QMap itself.
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(ConvexPiecesPlace)

namespace {

// Every file below the folder by relative path.
Files filesBelow(const QString &folder)
{
    // The map gives a whole tree as one value, so a single QCOMPARE finds a missing, a changed and
    // a surplus file alike. Hidden names are not listed, so a staging folder such as
    // .out.ab12cd34.vlt-partial does not show here; entriesOf() is there for those. An empty
    // folder leaves no key, and a missing folder gives an empty map.
    Files files;
    const QDir root(folder);
    const QStringList names
        = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = root.filePath(name);
        // QFileInfo::isDir() follows links, so what lies behind a link to a folder is listed under
        // the link's name as well. A link that led back to a folder above it would make this
        // recursion endless, so the tests compare trees without such links.
        if (QFileInfo(path).isDir()) {
            const Files inner = filesBelow(path);
            for (auto it = inner.begin(); it != inner.end(); ++it)
                files.insert(name + QLatin1Char('/') + it.key(), it.value());
        } else {
            files.insert(name, readAll(path));
        }
    }
    return files;
}

// From now on the worker is the shell script, written into the folder.
// The worker's split of the text into a staging folder and the program's
// commit of it, both in this process, for a deadline or a stop of the
// test's own.
void splitInThisProcess(const QString &folder, const QString &text,
                        const RenderDeadline *deadline = nullptr,
                        const std::atomic_bool *stop = nullptr)
{
    // The split runs in this process where a test sets a limit on this process, such as
    // FileSizeLimit, or wants a deadline or a stop of its own. The writer puts the pieces into the
    // staging folder through its descriptor, and its list of them, encoded as a worker would send
    // it, goes to the commit. The deadline and the stop reach the commit alone, so the pieces are
    // already staged when either takes effect.
    StagedOutput staged(folder);
    const SplitOutputWriter writer(folder, staged.descriptor(), Publisher::maximumFiles,
                                   QStringLiteral("too many files"));
    staged.commit(SplitManifest::encoded(writer.write(text.toUtf8())), Publisher::maximumFiles,
                  deadline, stop);
}

// Makes a shell script the render worker of every publish that follows, until cleanup() sets the
// program back. The script gets the request on its standard input and answers on its standard
// output. A QVERIFY that fails here leaves this helper and not the test that called it, which then
// goes on with the worker it had.
void useStandInWorker(const QString &folder, const QByteArray &script)
{
    const QString standIn = folder + QStringLiteral("/veltrane-render");
    writeText(standIn, script);
    // The script is written before its permissions change: they leave the owner the right to read
    // and to execute, not to write. The shell needs to read it, the system to execute it.
    QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::ExeOwner));
    RenderHost::setProgram(standIn);
}

// Bodies named b0, b1 and so on, without fixtures.
void appendNamedBodies(ElementListModel *document, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *body = new Element(document);
        body->setNameDirect(BodyName::fitted(QStringLiteral("b%1").arg(i)));
        document->appendRow(body);
    }
}

// Publishes the document over a target that holds "old"; the text of the
// error raised, empty when there was none.
QString publishOverOld(const QString &target, const ElementListModel *document)
{
    // The target holds "old" before each publish, so a test can tell a file left alone, which
    // still reads "old", from one replaced and from one removed. An exception that is no Error
    // passes through, and the warnings of a publish that succeeds are dropped.
    writeText(target, "old");
    try {
        Publisher::publish(target, document);
    } catch (const Error &error) {
        return error.toString();
    }
    return QString();
}

// The same with an empty document of the exporter.
QString publishOverOld(const QString &target, Exporter *exporter)
{
    // The document lives for this call only, while the exporter stays with the caller, who must
    // keep it until the publish is done.
    ElementListModel document;
    document.setExporter(exporter);
    return publishOverOld(target, &document);
}

// A chain of templates, each including the next: n1.txt to n<count>.txt.
Files includeChain(int count)
{
    // With a count of 3, n1.txt includes n2.txt, n2.txt includes n3.txt, and n3.txt holds "end". A
    // count of 1 skips the loop and gives n1.txt with "end" alone. Rendered from the top, the
    // chain writes "end" once however long it is.
    Files files;
    for (int i = 1; i < count; ++i)
        files.insert(QStringLiteral("n%1.txt").arg(i),
                     QStringLiteral("{% include \"n%1.txt\" %}").arg(i + 1).toUtf8());
    files.insert(QStringLiteral("n%1.txt").arg(count), "end");
    return files;
}

// The number of convex pieces of every fixture, one after the other.
const QString piecesPerFixture
    = QStringLiteral("{% for b in bodies %}{% for f in b.fixtures %}{{ f.polygons|length }}"
                     "{% endfor %}{% endfor %}");

// Convex, so it stays one piece: under the template above each such fixture prints "1". Tests put
// it first in a body, and the fixture they are about is then the second one.
const QVector<QPointF> squareOutline {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A body "hero" of 100 x 100 pixels with a polygon fixture of each outline.
Element *addHero(ElementListModel &document, const QList<QPolygonF> &outlines)
{
    // The body belongs to the document and the fixtures to the body. An empty list gives a body
    // without fixtures, and two calls give two bodies of one name, which the test of repeated file
    // names relies on. Messages count fixtures from 1, so the outline at index 1 is "fixture 2".
    auto *body = new Element(&document);
    body->setNameDirect(BodyName::fitted(QStringLiteral("hero")));
    body->setSizeDirect(QSize(100, 100));
    document.appendRow(body);
    for (const QPolygonF &outline : outlines) {
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(GPolygonF(outline)));
        body->insertFixture(fixture);
    }
    return body;
}

// The folder names of the exporters shipped with the program.
QStringList shippedExporterNames()
{
    return QDir(QStringLiteral(VELTRANE_SHARE_DIR "/exporters"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Templates f1.txt to f<depth>.txt, each including the next twice, and the
// last writing the text: f1.txt loads 2^depth - 2 others and writes the text
// 2^(depth - 1) times.
Files includeFanOut(int depth, const QByteArray &text)
{
    // With a depth of 3, f1.txt loads f2.txt twice and each of those loads f3.txt twice: 2 + 4 = 6
    // loads, and the text comes out 4 times. Doubling per level lets a few small files pass a
    // budget of characters or of loads, whichever the test is after.
    Files files;
    for (int i = 1; i < depth; ++i)
        files.insert(QStringLiteral("f%1.txt").arg(i),
                     QStringLiteral("{% include \"f%1.txt\" %}{% include \"f%1.txt\" %}")
                         .arg(i + 1)
                         .toUtf8());
    files.insert(QStringLiteral("f%1.txt").arg(depth), text);
    return files;
}

// Entries of a staging folder made by hand: a file of the bytes given, a
// link where they start with "->", a named pipe for "|".
void stage(int folder, const Files &entries)
{
    // Everything is made relative to the folder's descriptor, so it lands in the staging folder
    // whatever its name is. "->new" makes a link that leads to "new", "|" a named pipe, and other
    // bytes a plain file. Names follow the staged order: "0" is the first file of the list, "1"
    // the second.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QByteArray name = QFile::encodeName(it.key());
        if (it.value().startsWith("->")) {
            QCOMPARE(::symlinkat(it.value().mid(2).constData(), folder, name.constData()), 0);
        } else if (it.value() == "|") {
            QCOMPARE(::mkfifoat(folder, name.constData(), 0600), 0);
        } else {
            // O_EXCL makes a name that is already there an error, so a test cannot write over what
            // something else staged. The mode gives the owner alone access.
            const int file
                = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(file >= 0);
            QCOMPARE(::write(file, it.value().constData(), size_t(it.value().size())),
                     ssize_t(it.value().size()));
            ::close(file);
        }
    }
}

// Every entry of the folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    // Hidden brings in staging folders and temporary files, whose names start with a dot, and
    // System brings in pipes and links that lead nowhere. QDir sorts by name, so callers compare
    // with a list in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

// A rename that fails, as on a full disk, at the calls counted here.
int renameCalls = 0;
// Calls are counted from 1, so 0 makes none fail. The counter runs on from one commit to the next,
// and a test sets all three numbers before it commits.
int failingRenameCall = 0;
// A second call that fails, for a test in which putting an old file back fails too.
int laterFailingRenameCall = 0;

// Takes the arguments of renameat and stands in for it through StagedOutput::setRename(). A chosen
// call moves nothing, sets errno and returns -1, as the system call does when the disk is full, so
// the commit's message reads "No space left on device". With both numbers set to 0 it only counts
// the calls.
int renameFailingOnce(int fromFolder, const char *from, int toFolder, const char *to)
{
    ++renameCalls;
    if (renameCalls == failingRenameCall || renameCalls == laterFailingRenameCall) {
        errno = ENOSPC;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

// What a publish tells of a staging folder whose record it cannot confirm.
QString unconfirmedMessage(const QString &stagingPath)
{
    return QStringLiteral("a staging folder left by a publish this program cannot confirm "
                          "(moved, copied, or its key changed): publish this project again to "
                          "replace the output, then remove %1")
        .arg(stagingPath);
}

// A commit stopped at its third rename, as by Ctrl+Z, until the test
// resumes it.
QSemaphore renamesStopped;
// The two semaphores make a handshake: the commit's thread releases renamesStopped and blocks on
// this one, and the test, once it has taken the first, knows that the commit stands in the middle
// of its renames until it releases this.
QSemaphore renamesResumed;
// A plain int is enough, as the one commit that is given renameStoppedOnce counts here, on its own
// thread. The test sets it to 0 before that thread starts.
int stoppedRenameCalls = 0;

int renameStoppedOnce(int fromFolder, const char *from, int toFolder, const char *to)
{
    // The release comes before the wait. The other way round the test would wait for a commit that
    // waits for the test. After it is resumed the call does its rename as usual, so the commit
    // completes.
    if (++stoppedRenameCalls == 3) {
        renamesStopped.release();
        renamesResumed.acquire();
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

// The commit on the calling thread; the text of the error raised, empty
// when there was none.
QString commitRaising(StagedOutput &output, const QByteArray &list,
                      const RenderDeadline *deadline = nullptr,
                      const std::atomic_bool *stop = nullptr)
{
    // Ten files are allowed, more than the callers stage. The error is turned into text here
    // because two of the callers run on a std::thread, where an exception that escaped would end
    // the process.
    try {
        output.commit(list, 10, deadline, stop);
    } catch (const Error &error) {
        return error.toString();
    }
    return QString();
}

// While it lives, the process acts as a user who is not the superuser (as
// the superuser writes into read-only folders); nothing changes for one
// who is not.
class ActingAsAnotherUser
{
public:
    ActingAsAnotherUser()
    {
        // The group goes first: once the user is no longer the superuser, the process may not
        // change its group. Both changes must succeed for m_changed to be set, and it is what the
        // destructor goes by.
        if (::geteuid() == 0)
            m_changed = ::setegid(nobodyId) == 0 && ::seteuid(nobodyId) == 0;
    }
    ~ActingAsAnotherUser()
    {
        // The opposite order of the constructor: the user comes back first, as the right to set
        // the group comes with it. A process that was not changed is left as it is.
        if (m_changed && ::seteuid(0) == 0)
            ::setegid(0);
    }
    ActingAsAnotherUser(const ActingAsAnotherUser &) = delete;
    ActingAsAnotherUser &operator=(const ActingAsAnotherUser &) = delete;
    // Asks the system rather than m_changed, as the change can be refused, and a process that was
    // never the superuser needs none. A test skips its read-only rows when this is false.
    bool isNoSuperuser() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t nobodyId = 65534;
    bool m_changed = false;
};

} // namespace

// Qt Test runs the slots in the order of their declaration, each with the rows of the slot of the
// same name ending in _data, and cleanup() after every row. A row that fails leaves its test at
// the failing check, and the objects made on the stack, temporary folders among them, go with it.
class TestPublisher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, while this process's peak memory is still low.
    void answerPastTheBudgetStopsTheWorker_data();
    void answerPastTheBudgetStopsTheWorker();
    // Peak memory never falls again during a process's life. A test that compares it before and
    // after a publish tells something as long as no earlier test has raised the peak above what
    // the publish would take, so the two that do so run ahead of the others.
    void splitHoldsItsTextOnce();
    void splitOutputWritesNamedPieces_data();
    void splitOutputWritesNamedPieces();
    void splitOutputRefusesUnsafeNames_data();
    void splitOutputRefusesUnsafeNames();
    void splitOutputRefusesLinksLeadingOut_data();
    void splitOutputRefusesLinksLeadingOut();
    void splitOutputFollowsLinksThatStayInside();
    void splitOutputNamesWhyAFolderCannotBeMade_data();
    void splitOutputNamesWhyAFolderCannotBeMade();
    void splitOutputWithoutMarkerIsAnError_data();
    void splitOutputWithoutMarkerIsAnError();
    void filesAreReplacedNotOverwritten();
    void failedSplitOutputReplacesNoFile_data();
    void failedSplitOutputReplacesNoFile();
    void splitOutputStoppedReplacesNoFile_data();
    void splitOutputStoppedReplacesNoFile();
    void splitOutputLeavesNoStagingFolder_data();
    void splitOutputLeavesNoStagingFolder();
    void splitOutputSweepsAStagingFolderLeftByACrash_data();
    void splitOutputSweepsAStagingFolderLeftByACrash();
    void listOfFilesThatDoesNotMatchThemIsRefused_data();
    void listOfFilesThatDoesNotMatchThemIsRefused();
    void workersListIsCheckedAgainstTheStagedFiles_data();
    void workersListIsCheckedAgainstTheStagedFiles();
    void failedRenameLeavesTheOldSetWhole_data();
    void failedRenameLeavesTheOldSetWhole();
    void oldFileThatCannotComeBackIsLeftToTheNextPublish();
    void commitStoppedHalfWayIsFinishedByTheNextPublish_data();
    void commitStoppedHalfWayIsFinishedByTheNextPublish();
    void recordNotProvenOrLeadingOutIsLeftAsItIs_data();
    void recordNotProvenOrLeadingOutIsLeftAsItIs();
    void killedCommitOutlivesOtherSavesIntoItsFolder();
    void unconfirmedRecordIsToldOfThenRemoved_data();
    void unconfirmedRecordIsToldOfThenRemoved();
    void commitsOfOneFolderTakeTurns();
    void waitForAnotherCommitOfTheFolderEnds_data();
    void waitForAnotherCommitOfTheFolderEnds();
    void placeRefusedBeforeAnyRename_data();
    void placeRefusedBeforeAnyRename();
    void publishThatCannotPlaceAFileReplacesNothing_data();
    void publishThatCannotPlaceAFileReplacesNothing();
    void piecesReachingOneFileThroughLinksAreWarnedOf_data();
    void piecesReachingOneFileThroughLinksAreWarnedOf();
    void pieceNamedLikeAFolderReplacesNothing();
    void workerOfAnotherVersionSaysSo_data();
    void workerOfAnotherVersionSaysSo();
    void failedSplitOutputLeavesNoFolderItMade_data();
    void failedSplitOutputLeavesNoFolderItMade();
    void publishingMoreFilesThanTheBudgetIsRefused_data();
    void publishingMoreFilesThanTheBudgetIsRefused();
    void fileNamedTwiceIsWarnedOf_data();
    void fileNamedTwiceIsWarnedOf();
    void publishWithoutExporterIsAnError();
    void templateErrorsNameTheTarget_data();
    void templateErrorsNameTheTarget();
    void workerMessagesAreReadWhole_data();
    void workerMessagesAreReadWhole();
    void publishingIntoAMissingFolder();
    void workerRunsUnderLimitsInTheUnitsTheyName();
    void aWorkerStartedAheadRendersTheNextPublish_data();
    void aWorkerStartedAheadRendersTheNextPublish();
    void runawayTemplatesAreStopped_data();
    void runawayTemplatesAreStopped();
    void templatesPastTheirTimeAreStopped_data();
    void templatesPastTheirTimeAreStopped();
    void rangesThatCouldLoopForEverOrTooLongAreRefused_data();
    void rangesThatCouldLoopForEverOrTooLongAreRefused();
    void rangesOverTheDataAreCountedAlike_data();
    void rangesOverTheDataAreCountedAlike();
    void templatesReachingOthersRenderAsOnOneThread_data();
    void templatesReachingOthersRenderAsOnOneThread();
    void templatesThatAreNoRegularFilesAreNotOpened_data();
    void templatesThatAreNoRegularFilesAreNotOpened();
    void templatesReadNothingBesideTheirFolder_data();
    void templatesReadNothingBesideTheirFolder();
    void unwritableTargetFailsBeforeRendering_data();
    void unwritableTargetFailsBeforeRendering();
    void floatValuesPublishTheirShortestText_data();
    void floatValuesPublishTheirShortestText();
    void parameterValuesTakeTheirDeclaredType_data();
    void parameterValuesTakeTheirDeclaredType();
    void emptyExportFileNameIsNamedPlainly();
    void undecomposablePolygonNamesBodyAndFixture();
    void nonFiniteGeometryIsRefused_data();
    void nonFiniteGeometryIsRefused();
    void fixtureWithoutAreaIsWarnedOf_data();
    void fixtureWithoutAreaIsWarnedOf();
    void firstUndecomposablePolygonInDocumentOrderIsNamed_data();
    void firstUndecomposablePolygonInDocumentOrderIsNamed();
    void parallelPublishIsTheSerialOne_data();
    void parallelPublishIsTheSerialOne();
    void publishingFinishesWhileThePoolIsBusy();
    void templatesAreReadOnceARender_data();
    void templatesAreReadOnceARender();
    void longListsPublishFromACallerWithLittleStack_data();
    void longListsPublishFromACallerWithLittleStack();
    void renderedTextIsHandledOnAThreadOfItsOwn_data();
    void renderedTextIsHandledOnAThreadOfItsOwn();
    void workerReadsTheRequestWhileItIsEncoded();
    void workerIsHandedTheCopyAndMakesTheData();
    void endingTheWorkerStopsTheHandOver_data();
    void endingTheWorkerStopsTheHandOver();
    void failedHandOverFailsTheRenderWithItsReason();
    void memoryBoundFollowsTheCopy_data();
    void memoryBoundFollowsTheCopy();
    void publishTakesTheDocumentAsItWasAskedFor_data();
    void publishTakesTheDocumentAsItWasAskedFor();
    void cancellingWhileTheDataIsMadeWritesNothing_data();
    void cancellingWhileTheDataIsMadeWritesNothing();
    void warningsComeFromTheCopyTheOutputWasMadeFrom_data();
    void warningsComeFromTheCopyTheOutputWasMadeFrom();
    void jobEndsBySignalFromTheEventLoop();
    // Qt Test knows this slot by its name and calls it after each row, one that failed included,
    // so no row finds the budget, the worker program or the pool size of the one before.
    void cleanup();

private:
    // Read as the test object is made, before any test sets another size, so that cleanup() has
    // the number to go back to.
    const int m_poolThreads = PolygonDataBatch::pool().maximumThreads();
    std::unique_ptr<Exporter> loadExporter(const QString &parent, const QString &templateText,
                                           const QString &elements = QString());
    // Publishes the text, the template of a multi-file exporter, into the
    // folder: the render worker splits it and the program commits the files.
    QList<Warning> publishSplit(const QString &folder, const QString &text);
};

QList<Warning> TestPublisher::publishSplit(const QString &folder, const QString &text)
{
    // The document keeps a plain pointer to the exporter, so it is declared after it and goes
    // before it. The publish is complete when it returns, and the list of warnings is a value, so
    // the exporter's temporary folder may go with this call.
    const QTemporaryDir exporterParent;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        exporterParent.path(), text, QStringLiteral("<multiFileMode>true</multiFileMode>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    return Publisher::publish(folder, &document);
}

std::unique_ptr<Exporter> TestPublisher::loadExporter(const QString &parent,
                                                      const QString &templateText,
                                                      const QString &elements)
{
    // Writes an exporter into the folder "exporter" below the parent and loads it. Its template is
    // t.txt, which messages name, and it declares one float parameter that templates reach as
    // global.value. The elements given are added to the description, as <multiFileMode> is for
    // split output. A second call for the same parent writes into the same folder.
    const QString folder = ExporterFolder::write(
        parent, QStringLiteral("exporter"),
        ExporterFolder::description(QStringLiteral("<name>test</name><template>t.txt</template>"
                                                   "<global><parameter><name>value</name>"
                                                   "<type>float</type></parameter></global>")
                                    + elements));
    QFile file(folder + QStringLiteral("/t.txt"));
    // The function returns a value, so QVERIFY, which leaves with a bare return, cannot be used in
    // it. Without a template no test after this would mean anything, so the program ends.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the template");
    file.write(templateText.toUtf8());
    file.close();
    return ExporterLoader().load(folder);
}

void TestPublisher::splitOutputWritesNamedPieces_data()
{
    // The text of a piece loses the line breaks before its first line. Of those at its end none is
    // kept where there are none or one, and one where there are two or more: "y" and "y\n" give
    // "y", "x\n\n" and "x\n\n\n" give "x\n". Line breaks between lines of text stay as they are.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Files>("files");

    // Trimmed in time linear in the run, as a template may write any.
    const QString blankRun(400000, QLatin1Char('\n'));
    // 400000 line breaks stand before, inside and after the text in three rows. Time that grew
    // with the square of the run would be in the order of 10^11 steps and show as a test that does
    // not end.
    QTest::newRow("a run of 400000 blank lines before the text")
        << QStringLiteral("--- a ---\n") + blankRun + QStringLiteral("x\n") << Files {{"a", "x"}};
    QTest::newRow("a run of 400000 blank lines inside the text")
        << QStringLiteral("--- a ---\nx") + blankRun + QStringLiteral("y\n--- b ---\n")
        << Files {{"a", "x" + blankRun.toLatin1() + "y"}, {"b", ""}};
    QTest::newRow("a run of 400000 blank lines after the text")
        << QStringLiteral("--- a ---\nx\n") + blankRun << Files {{"a", "x\n"}};
    // A line of one space is text, so the run of line breaks at the end starts after it: two
    // breaks, of which one is kept.
    QTest::newRow("white space after the last line kept")
        << "--- a ---\nx\n \n\n" << Files {{"a", "x\n \n"}};
    QTest::newRow("blank lines inside kept, trailing ones but one dropped")
        << "--- a.json ---\nx\n\n--- b.json ---\ny\n"
        << Files {{"a.json", "x\n"}, {"b.json", "y"}};
    QTest::newRow("last line without break stays") << "--- a ---\nx\ny" << Files {{"a", "x\ny"}};
    // Text ahead of the first marker belongs to no file, so a template may write white space or
    // remarks there.
    QTest::newRow("lines before the first marker are dropped") << "preamble\n--- a ---\nx\n"
                                                               << Files {{"a", "x"}};
    QTest::newRow("leading blank lines dropped") << "--- a ---\n\n\nx\n\n\n"
                                                 << Files {{"a", "x\n"}};
    // A marker with nothing after it still names a file, so b is written with no bytes rather than
    // left out.
    QTest::newRow("marker as the last line writes an empty file") << "--- a ---\nx\n--- b ---\n"
                                                                  << Files {{"a", "x"}, {"b", ""}};
    QTest::newRow("second piece of the same name wins") << "--- a ---\nfirst\n--- a ---\nsecond\n"
                                                        << Files {{"a", "second"}};
    // The name reaches to the last " ---" of the line, so it may hold dashes of its own: here it
    // is "a --- b". The row below has a space before the dashes, which makes the line text of the
    // piece.
    QTest::newRow("greedy capture") << "--- a --- b ---\nx\n" << Files {{"a --- b", "x"}};
    QTest::newRow("indented marker is text") << "--- a ---\n --- b ---\n"
                                             << Files {{"a", " --- b ---"}};
    QTest::newRow("slash writes into sub-folders")
        << "--- sub/deeper/a.json ---\nx\n--- b ---\ny\n"
        << Files {{"sub/deeper/a.json", "x"}, {"b", "y"}};
    // The name is cleaned before it is used, so "./sub/./a" and "sub/a" are one file.
    QTest::newRow("dot segments inside the folder are fine") << "--- ./sub/./a ---\nx\n"
                                                             << Files {{"sub/a", "x"}};
    QTest::newRow("utf-8") << QString::fromUtf8("--- \xc3\xa4.txt ---\n\xe2\x82\xac\n")
                           << Files {{QString::fromUtf8("\xc3\xa4.txt"), "\xe2\x82\xac"}};
}

void TestPublisher::splitOutputWritesNamedPieces()
{
    QFETCH(QString, text);
    QFETCH(Files, files);

    // The folder "out" does not exist yet, so each row also has the publish make it. The whole
    // tree is compared, so a file too many fails the row as a missing one does.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    publishSplit(folder, text);
    QCOMPARE(filesBelow(folder), files);
}

void TestPublisher::splitOutputRefusesUnsafeNames_data()
{
    // Each row gives one name that must be refused and a part of the reason. What the names have
    // in common is that the bytes alone decide, without a look at the disk; the links that lead
    // out have a test of their own.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("absolute") << "/tmp/evil"
                              << "is an absolute path";
    QTest::newRow("parent") << "../evil"
                            << "leads out of the output folder";
    // Counted step by step, "sub/../../evil" is one level down, back at the output folder, then
    // above it. A ".." that stays inside would be another matter.
    QTest::newRow("parent inside") << "sub/../../evil"
                                   << "leads out of the output folder";
    // This path would end in the output folder again, as that is called "out". It is refused all
    // the same, as the name must not leave the folder on its way.
    QTest::newRow("parent that would come back") << "../out/a"
                                                 << "leads out of the output folder";
    QTest::newRow("bare parent") << ".."
                                 << "leads out of the output folder";
    QTest::newRow("folder only") << "sub/"
                                 << "names no file";
    QTest::newRow("dot") << "."
                         << "names no file";
    QTest::newRow("tab") << "a\tb"
                         << "holds control characters";
    QTest::newRow("escape") << "a\x1b[31m"
                            << "holds control characters";
    QTest::newRow("delete") << "a\x7f"
                            << "holds control characters";
    QTest::newRow("c1 control") << QString::fromUtf8("a\xc2\x85") << "holds control characters";
    QTest::newRow("a temporary file's name") << ".data.json.ab12cd34.vlt-partial"
                                             << "is kept for temporary files";
    QTest::newRow("a temporary file's name in a sub-folder") << "sub/.a.00000000.vlt-partial"
                                                             << "is kept for temporary files";
    // Just past the limit: 1025 letters of one byte each. The next row has 513 characters, which
    // take two bytes each in UTF-8, so 1026 bytes: the limit counts bytes and not characters.
    QTest::newRow("too long") << QString(1025, QLatin1Char('a')) << "is longer than 1024 bytes";
    QTest::newRow("too long in UTF-8") << QString(513, QChar(0xe4)) << "is longer than 1024 bytes";
}

void TestPublisher::splitOutputRefusesUnsafeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    // The good piece comes first, so a publish that wrote the pieces as it met them would have
    // written it by the time it comes to the bad name. The comparison of the whole temporary
    // folder at the end would show that file.
    const QString text
        = QStringLiteral("--- good ---\nx\n--- ") + name + QStringLiteral(" ---\ny\n");
    try {
        publishSplit(folder, text);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QVERIFY2(error.toString().startsWith(QStringLiteral("Failed to write ") + folder),
                 qPrintable(error.toString()));
        QVERIFY2(error.toString().contains(reason), qPrintable(error.toString()));
    }
    // The names are checked before anything is written.
    QCOMPARE(filesBelow(dir.path()), Files());
}

void TestPublisher::splitOutputRefusesLinksLeadingOut_data()
{
    // The link is made in the output folder under the name of the first column, and the piece is
    // then written to the name of the third, which passes through it or is the link itself.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("name");

    QTest::newRow("linked folder") << "sub"
                                   << "../outside"
                                   << "sub/a.json";
    QTest::newRow("linked file") << "a.json"
                                 << "../outside/a.json"
                                 << "a.json";
    // The link leads to a file that does not exist. Opening it for writing would make that file
    // outside the output folder, so a check of the link's target for existence alone would not be
    // enough.
    QTest::newRow("dangling link") << "a.json"
                                   << "../outside/missing.json"
                                   << "a.json";
    QTest::newRow("link to the folder's parent") << "up"
                                                 << ".."
                                                 << "up/a.json";
    // A data function does not know the temporary folder of the test, so OUTSIDE stands for its
    // path until the test puts it in.
    QTest::newRow("absolute link") << "sub"
                                   << "OUTSIDE"
                                   << "sub/a.json";
}

void TestPublisher::splitOutputRefusesLinksLeadingOut()
{
    QFETCH(QString, link);
    QFETCH(QString, linkTarget);
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    const QString outside = dir.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(outside));
    writeText(outside + QStringLiteral("/a.json"), "old");
    linkTarget.replace(QStringLiteral("OUTSIDE"), outside);
    QVERIFY(QFile::link(linkTarget, folder + QLatin1Char('/') + link));

    QVERIFY_EXCEPTION_THROWN(
        publishSplit(folder, QStringLiteral("--- ") + name + QStringLiteral(" ---\nnew\n")), Error);
    // The one file outside still holds "old", so nothing was written over, and it is still the
    // only one, so nothing was added. The line after looks in the parent folder, where "up/a.json"
    // would have gone.
    QCOMPARE(filesBelow(outside), Files({{"a.json", "old"}}));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/a.json")));
}

void TestPublisher::splitOutputFollowsLinksThatStayInside()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    // "alias" is a relative link to its neighbour "real", so a piece named "alias/a" ends in
    // "real/a", still in the output folder. What counts is where a link leads, not that there is
    // one.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/real")));
    QVERIFY(QFile::link(QStringLiteral("real"), folder + QStringLiteral("/alias")));
    // The output folder itself may be reached through a link.
    QVERIFY(QFile::link(folder, dir.path() + QStringLiteral("/linked-out")));

    publishSplit(dir.path() + QStringLiteral("/linked-out"),
                 QStringLiteral("--- alias/a ---\nx\n"));
    QCOMPARE(readAll(folder + QStringLiteral("/real/a")), QByteArray("x"));
}

void TestPublisher::splitOutputNamesWhyAFolderCannotBeMade_data()
{
    // FOLDER stands for the output folder, whose path the test knows. The messages are compared by
    // their beginning.
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("output folder below a file")
        << "plain/out" << "--- a ---\nx\n"
        << "Failed to write FOLDER: the output folder cannot be created: Not a directory";
    const QString fileAndFolder
        = QStringLiteral("Failed to write FOLDER: the file \"a\" is also the folder of \"a/b\"");
    QTest::newRow("a piece's folder is another piece")
        << "out" << "--- a ---\nx\n--- a/b ---\ny\n" << fileAndFolder;
    // The file comes after the piece that needs it as a folder, and it is written "./a". The
    // message is the same as in the row before: it depends neither on the order of the pieces nor
    // on how the name was spelled.
    QTest::newRow("a piece's folder is a later piece")
        << "out" << "--- a/b ---\ny\n--- ./a ---\nx\n" << fileAndFolder;
}

void TestPublisher::splitOutputNamesWhyAFolderCannotBeMade()
{
    QFETCH(QString, folderName);
    QFETCH(QString, text);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("plain")), "x");
    const QString folder = dir.filePath(folderName);
    try {
        splitInThisProcess(folder, text);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QVERIFY2(error.toString().startsWith(message.replace(QStringLiteral("FOLDER"), folder)),
                 qPrintable(error.toString()));
    }
}

void TestPublisher::splitOutputWithoutMarkerIsAnError_data()
{
    // Text that holds nothing but white space is a publish without files and succeeds. Anything
    // else without a marker line is an error, be it a single character.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");

    QTest::newRow("empty: a document without bodies") << QString() << false;
    QTest::newRow("white space only") << " \n\n\t\n" << false;
    // Neither line with dashes is a marker: the first starts with a space, the second has text
    // after the closing dashes. So the text as a whole has none.
    QTest::newRow("text without a marker") << "x\n ---  a --- \n--- a ---x\n" << true;
    QTest::newRow("one character") << "\n{\n" << true;
}

void TestPublisher::splitOutputWithoutMarkerIsAnError()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    try {
        publishSplit(folder, text);
        QVERIFY2(!refused, "no error raised");
    } catch (const Error &error) {
        QVERIFY2(refused, qPrintable(error.toString()));
        QCOMPARE(error.toString(),
                 QStringLiteral("Failed to write %1: the exporter's output holds no "
                                "\"--- name ---\" line")
                     .arg(folder));
    }
    QCOMPARE(filesBelow(dir.path()), Files());
}

// A file replaced through a rename leaves other links to the old file as
// they were; writing in place would change them too, and a failure half way
// would leave a truncated file.
void TestPublisher::filesAreReplacedNotOverwritten()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a"), "old");
    // A hard link: "previous" and "a" are two names of one file. A rename puts a new file under
    // the name "a" and leaves the old one to "previous"; a write into the old file would show
    // under both names.
    QCOMPARE(::link(QFile::encodeName(folder + QStringLiteral("/a")).constData(),
                    QFile::encodeName(dir.path() + QStringLiteral("/previous")).constData()),
             0);
    publishSplit(folder, QStringLiteral("--- a ---\nnew\n"));
    QCOMPARE(readAll(folder + QStringLiteral("/a")), QByteArray("new"));
    QCOMPARE(readAll(dir.path() + QStringLiteral("/previous")), QByteArray("old"));

    // The same check for an exporter that writes one file, whose target is the file itself and not
    // a folder.
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("single"));
    ElementListModel document;
    document.setExporter(exporter.get());
    Publisher::publish(folder + QStringLiteral("/a"), &document);
    QCOMPARE(readAll(folder + QStringLiteral("/a")), QByteArray("single"));
    QCOMPARE(readAll(dir.path() + QStringLiteral("/previous")), QByteArray("old"));
}

// Six files b1 to b6 hold "old"; the new text writes "new" into each but the
// failing one, whose piece is past the size this process may write.
void TestPublisher::failedSplitOutputReplacesNoFile_data()
{
    // The number of the file that cannot be written, counted from 1; 0 lets all six succeed and
    // shows that the same set-up does replace them.
    QTest::addColumn<int>("failing");

    QTest::newRow("none fails") << 0;
    QTest::newRow("the first fails") << 1;
    QTest::newRow("the fifth fails") << 5;
    QTest::newRow("the last fails") << 6;
}

void TestPublisher::failedSplitOutputReplacesNoFile()
{
    QFETCH(int, failing);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    Files old;
    Files fresh;
    QString text;
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        writeText(folder + QLatin1Char('/') + name, "old");
        old.insert(name, "old");
        // 2000 bytes against a limit of 1000, while "new" stays far below it. So one piece fails
        // and the other five could be written, and what the test asks is whether they were put in
        // place.
        const QByteArray content = i == failing ? QByteArray(2000, 'n') : QByteArray("new");
        fresh.insert(name, content);
        text += QStringLiteral("--- %1 ---\n%2\n").arg(name, QString::fromLatin1(content));
    }
    QString raised;
    {
        // The limit holds for the whole process, so its scope ends before the test goes on to read
        // and compare.
        const FileSizeLimit limit(1000);
        try {
            splitInThisProcess(folder, text);
        } catch (const Error &error) {
            raised = error.toString();
        }
    }
    QCOMPARE(raised, failing ? QStringLiteral("Failed to write %1/b%2: File too large")
                                   .arg(folder)
                                   .arg(failing)
                             : QString());
    // Either all six files are new or all six are old. A failure at the fifth must not leave four
    // new files beside two old ones.
    QCOMPARE(filesBelow(folder), failing ? old : fresh);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

void TestPublisher::splitOutputStoppedReplacesNoFile_data()
{
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("reason");
    // A deadline of 0 ms has passed by the time the commit looks at it, and its text is the one
    // given to the RenderDeadline. In the row below the deadline is a minute away, so the stop,
    // set before the work starts, is what ends it.
    QTest::newRow("past the deadline") << 0 << false << "time is up";
    QTest::newRow("cancelled") << 60000 << true << "Publish cancelled";
}

void TestPublisher::splitOutputStoppedReplacesNoFile()
{
    QFETCH(int, deadlineMs);
    QFETCH(bool, stopped);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("a")), "old");
    const RenderDeadline deadline(std::chrono::milliseconds(deadlineMs),
                                  QStringLiteral("time is up"));
    const std::atomic_bool stop {stopped};
    try {
        // The pieces are staged first, as only the commit is given the deadline and the stop. "a"
        // has an old file to keep and "b" is new, so the checks below cover both a replaced file
        // and an added one.
        splitInThisProcess(dir.path(), QStringLiteral("--- a ---\nnew\n--- b ---\nb\n"), &deadline,
                           &stop);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), reason);
    }
    QCOMPARE(filesBelow(dir.path()), Files({{"a", "old"}}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"a"});
}

// The pieces go into new sub-folders of an output folder that is there, with
// an empty folder of the user's, or that is still to be made.
void TestPublisher::failedSplitOutputLeavesNoFolderItMade_data()
{
    // Two questions crossed: whether the output folder was there before, and whether a piece
    // fails. Folders that were there must stay in every case; folders the publish needs may remain
    // only if it succeeded.
    QTest::addColumn<bool>("outputThere");
    QTest::addColumn<bool>("fails");

    QTest::newRow("output folder there, failing") << true << true;
    QTest::newRow("output folder to be made, failing") << false << true;
    QTest::newRow("output folder there, written") << true << false;
    QTest::newRow("output folder to be made, written") << false << false;
}

void TestPublisher::failedSplitOutputLeavesNoFolderItMade()
{
    QFETCH(bool, outputThere);
    QFETCH(bool, fails);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    if (outputThere)
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty")));
    // The piece e/f is the last and the one that is too long, with 2000 bytes against 1000. The
    // pieces before it need the folders a and a/b, which must not be found afterwards either.
    const QString text = QStringLiteral("--- a/b/c ---\nnew\n--- a/d ---\nnew\n--- e/f ---\n%1\n")
                             .arg(fails ? QString(2000, QLatin1Char('n')) : QStringLiteral("new"));
    {
        const FileSizeLimit limit(1000);
        try {
            splitInThisProcess(folder, text);
        } catch (const Error &) {
        }
    }
    const QStringList made {"a", "a/b", "e"};
    for (const QString &sub : made)
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + sub).isDir(), !fails);
    // The output folder remains if the user had it or if files were written into it. The user's
    // own folder "empty" remains wherever it was made, as a publish may clear away what it made
    // and not what it found empty.
    QCOMPARE(QFileInfo::exists(folder), outputThere || !fails);
    QCOMPARE(QFileInfo(folder + QStringLiteral("/empty")).isDir(), outputThere);
}

// Under a budget of 3 files; the pieces of one name count each.
void TestPublisher::publishingMoreFilesThanTheBudgetIsRefused_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("message");

    const QString tooMany
        = QStringLiteral("Exporter error: template t.txt writes more than 3 files");
    // The first argument is the number of turns, the second the name of each piece. The line break
    // after the range tag puts the marker at the start of a line, where it has to be to count as
    // one.
    const QString pieces = QStringLiteral("{% range %1 as i %}\n--- %2 ---\nnew\n{% endrange %}\n");
    QTest::newRow("three files") << pieces.arg("3", "f{{ i }}") << QString();
    QTest::newRow("four files") << pieces.arg("4", "f{{ i }}") << tooMany;
    // Four pieces go to one file f0, so only one file would result, yet the budget of 3 counts
    // pieces as they are written and stops at the fourth.
    QTest::newRow("four pieces of one file") << pieces.arg("4", "f0") << tooMany;
}

void TestPublisher::publishingMoreFilesThanTheBudgetIsRefused()
{
    QFETCH(QString, templateText);
    QFETCH(QString, message);

    Publisher::RenderBudget budget;
    budget.files = 3;
    Publisher::setRenderBudget(budget);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(), templateText, QStringLiteral("<multiFileMode>true</multiFileMode>"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/f0"), "old");
    ElementListModel document;
    document.setExporter(exporter.get());
    QString raised;
    try {
        Publisher::publish(folder, &document);
    } catch (const Error &error) {
        raised = error.toString();
    }
    QCOMPARE(raised, message);
    // f0 is the name of the first piece in every row. It reads "new" when the publish was allowed,
    // and "old" when the budget was passed, even though the pieces up to the third were within it.
    QCOMPARE(readAll(folder + QStringLiteral("/f0")),
             message.isEmpty() ? QByteArray("new") : QByteArray("old"));
    if (!message.isEmpty())
        QCOMPARE(filesBelow(folder).size(), 1);
}

// The bodies in document order, through the one-file-per-body exporter
// shipped or a template that names every file alike.
void TestPublisher::fileNamedTwiceIsWarnedOf_data()
{
    // An empty template text selects the shipped exporter that writes one file for each body;
    // otherwise the text is the template of an exporter made for the row.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("names apart") << QString() << QStringList {"hero", "crate"}
                                 << QStringList {"crate.json", "hero.json"} << QStringList();
    QTest::newRow("two of one name")
        << QString() << QStringList {"character", "ball", "character"}
        << QStringList {"ball.json", "character.json"}
        << QStringList {"File \"character.json\": written 2 times, for the bodies "
                        "\"character\", \"character\"; it holds the last of them"};
    // A tab, a line break and an underscore all come out as "_" in the file name, so three
    // different names meet in a_b.json. In the warning the control characters are shown as "?", so
    // it stays on one line.
    QTest::newRow("names apart, file names alike")
        << QString() << QStringList {"a\tb", "a\nb", "a_b"} << QStringList {"a_b.json"}
        << QStringList {"File \"a_b.json\": written 3 times, for the bodies \"a?b\", \"a?b\", "
                        "\"a_b\"; it holds the last of them"};
    // The file's name does not come from the bodies, so the warning gives the count and names no
    // body.
    QTest::newRow("file names that are no body's")
        << "{% for b in bodies %}\n--- all.txt ---\nname {{ b.name }}\n{% endfor %}\n"
        << QStringList {"hero", "crate"} << QStringList {"all.txt"}
        << QStringList {"File \"all.txt\": written 2 times; it holds the last of them"};
}

// Every file is written all the same, the last piece of a name winning.
void TestPublisher::fileNamedTwiceIsWarnedOf()
{
    QFETCH(QString, templateText);
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, files);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter
        = templateText.isEmpty()
        ? ExporterLoader().load(QStringLiteral(VELTRANE_SHARE_DIR "/exporters/generic-json-multi"))
        : loadExporter(dir.path(), templateText,
                       QStringLiteral("<multiFileMode>true</multiFileMode>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    for (const QString &name : qAsConst(bodies)) {
        auto *body = new Element(&document);
        body->setNameDirect(BodyName::fitted(name));
        document.appendRow(body);
    }
    const QString folder = dir.filePath(QStringLiteral("out"));
    QStringList raised;
    for (const Warning &warning : Publisher::publish(folder, &document))
        raised.append(warning.toString());
    QCOMPARE(raised, warnings);
    // QMap::keys() is in ascending order, so the expected file names are listed by alphabet and
    // not in the order of the bodies.
    QCOMPARE(filesBelow(folder).keys(), files);
}

void TestPublisher::publishWithoutExporterIsAnError()
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/a.json");
    ElementListModel document;
    try {
        Publisher::publish(target, &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), QStringLiteral("Can't publish: the document has no exporter"));
    }
    QVERIFY(!QFileInfo::exists(target));
}

void TestPublisher::templateErrorsNameTheTarget_data()
{
    // A file name other than t.txt makes the test remove t.txt once the exporter is loaded, so the
    // publish finds no template. The name itself appears in no comparison.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("templateFileName");

    QTest::newRow("syntax error") << "{% for x in %}"
                                  << "t.txt";
    QTest::newRow("unknown tag") << "{% frobnicate %}"
                                 << "t.txt";
    QTest::newRow("missing template") << ""
                                      << "missing.txt";
    // Enough text before the failure that part of it reached the file.
    QTest::newRow("fails while rendering")
        << QString(70000, QLatin1Char('x')) + QStringLiteral("{% include global.value %}")
        << "t.txt";
}

void TestPublisher::templateErrorsNameTheTarget()
{
    QFETCH(QString, templateText);
    QFETCH(QString, templateFileName);

    QTemporaryDir dir;
    std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    if (templateFileName != QLatin1String("t.txt"))
        QVERIFY(QFile::remove(exporter->folder() + QStringLiteral("/t.txt")));
    const QString target = dir.path() + QStringLiteral("/a.json");
    const QString raised = publishOverOld(target, exporter.get());
    QVERIFY2(raised.startsWith(QStringLiteral("Failed to write %1: ").arg(target)),
             qPrintable(raised));
    QCOMPARE(readAll(target), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left beside the target would be found. The
    // exporter lives in a folder of its own and does not show in a list of files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"a.json"});
}

// The worker's message past a NUL it quotes is read too.
void TestPublisher::workerMessagesAreReadWhole_data()
{
    QTest::addColumn<QString>("name");

    // QStringLiteral holds text up to its own end, so the NUL is added as a character of its own.
    // The expected message is built from the same name and compared in full, so a message cut at
    // the NUL would differ.
    const QChar nul(0);
    QTest::newRow("a NUL inside the name") << QStringLiteral("t") + nul + QStringLiteral("x.txt");
    QTest::newRow("a NUL first") << nul + QStringLiteral("t.txt");
}

void TestPublisher::workerMessagesAreReadWhole()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter
        = loadExporter(dir.path(), QStringLiteral("{% include \"%1\" %}").arg(name));
    const QString target = dir.path() + QStringLiteral("/a.json");
    QCOMPARE(publishOverOld(target, exporter.get()),
             QStringLiteral("Failed to write %1: Template not found, %2").arg(target, name));
    QCOMPARE(readAll(target), QByteArray("old"));
}

// The template t.txt beside the other files, under a budget of 1000
// characters and 3000 template loads; an empty message for a publish that
// must succeed with the text.
void TestPublisher::runawayTemplatesAreStopped_data()
{
    // A row has either a message or a text: with a message the target must still read "old",
    // without one it must hold the text exactly.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<Files>("otherTemplates");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("text");

    const QString itself = QStringLiteral("Exporter error: template %1 includes itself");
    QTest::newRow("includes itself")
        << "a{% include \"t.txt\" %}b" << Files() << itself.arg("t.txt") << QByteArray();
    QTest::newRow("extends itself")
        << "{% extends \"t.txt\" %}" << Files() << itself.arg("t.txt") << QByteArray();
    QTest::newRow("includes itself through another")
        << "{% include \"u.txt\" %}" << Files {{"u.txt", "{% include \"t.txt\" %}"}}
        << itself.arg("t.txt") << QByteArray();
    QTest::newRow("extends itself through another")
        << "{% extends \"u.txt\" %}" << Files {{"u.txt", "{% extends \"t.txt\" %}"}}
        << itself.arg("t.txt") << QByteArray();
    // The template is recognised although it is asked for as "./t.txt", and the message gives the
    // name as it was written.
    QTest::newRow("includes itself under another name")
        << "{% include \"./t.txt\" %}" << Files() << itself.arg("./t.txt") << QByteArray();
    // t.txt is the first level, n1.txt the second, and so n31.txt is the 32nd and n32.txt the
    // 33rd, the one refused. The row below has one file less, ends at the 32nd level and is
    // rendered.
    QTest::newRow("33 deep") << "{% include \"n1.txt\" %}" << includeChain(32)
                             << "Exporter error: template n32.txt nests templates more than 32 deep"
                             << QByteArray();
    QTest::newRow("32 deep") << "{% include \"n1.txt\" %}" << includeChain(31) << QString()
                             << QByteArray("end");
    // A template may be included any number of times one after the other. What makes it include
    // itself is that it is still being rendered when it is asked for again.
    QTest::newRow("the same template twice in a row")
        << "{% include \"u.txt\" %}{% include \"u.txt\" %}" << Files {{"u.txt", "u"}} << QString()
        << QByteArray("uu");
    QTest::newRow("extends a template that includes")
        << "{% extends \"base.txt\" %}{% block b %}B{% endblock %}"
        << Files {{"base.txt", "[{% block b %}{% endblock %}]{% include \"u.txt\" %}"},
                  {"u.txt", "u"}}
        << QString() << QByteArray("[B]u");

    const QString written
        = QStringLiteral("Exporter error: template t.txt writes more than 1000 characters");
    const QString loaded
        = QStringLiteral("Exporter error: template t.txt loads templates more than 3000 times");
    const QString tenTimes = QStringLiteral("{% range 10 as i %}%1{% endrange %}");
    const QString fanOut = QStringLiteral("{% include \"f1.txt\" %}");
    // A depth of 11 writes "x" 2^10 = 1024 times, past the 1000 characters. It needs 2046 loads
    // below f1.txt, within the 3000, so the characters are what stops it.
    QTest::newRow("includes fanning out")
        << fanOut << includeFanOut(11, "x") << written << QByteArray();
    // No text at all, so the budget of characters never ends it. A depth of 12 needs 2^12 - 2 =
    // 4094 loads below f1.txt, past the 3000.
    QTest::newRow("includes fanning out without text")
        << fanOut << includeFanOut(12, "") << loaded << QByteArray();
    // Three loops of ten turns write two characters 1000 times, 2000 in all. With one character,
    // in the row below, the output is exactly 1000 and is allowed: the budget is the largest
    // number permitted, not the first refused.
    QTest::newRow("nested loops") << tenTimes.arg(tenTimes.arg(tenTimes.arg("xy"))) << Files()
                                  << written << QByteArray();
    QTest::newRow("up to the budget") << tenTimes.arg(tenTimes.arg(tenTimes.arg("x"))) << Files()
                                      << QString() << QByteArray(1000, 'x');
    // The loop loads u.txt exactly 3000 times, and this passes. Each load counts although the
    // template is the same one and writes nothing.
    QTest::newRow("up to the loads") << "{% range 3000 as i %}{% include \"u.txt\" %}{% endrange %}"
                                     << Files {{"u.txt", ""}} << QString() << QByteArray();
}

void TestPublisher::runawayTemplatesAreStopped()
{
    QFETCH(QString, templateText);
    QFETCH(Files, otherTemplates);
    QFETCH(QString, message);
    QFETCH(QByteArray, text);

    // The first two numbers of the budget are the characters and the loads. Those not given keep
    // their defaults, the time among them, so a row ends by one of these two or by the nesting
    // rules.
    Publisher::setRenderBudget({1000, 3000});
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    for (auto it = otherTemplates.cbegin(); it != otherTemplates.cend(); ++it)
        writeText(exporter->folder() + QLatin1Char('/') + it.key(), it.value());
    const QString target = dir.path() + QStringLiteral("/a.json");
    QCOMPARE(publishOverOld(target, exporter.get()), message);
    QCOMPARE(readAll(target), message.isEmpty() ? text : QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"a.json"});
}

// With no time at all, the render worker is killed, whatever the template
// does: writes text, loads a template, holds text back, or loops writing
// nothing.
void TestPublisher::templatesPastTheirTimeAreStopped_data()
{
    QTest::addColumn<QString>("templateText");

    // The rows differ in what the engine is busy with. A check made on writing or on loading would
    // miss the last two; ending the worker from outside works for each.
    QTest::newRow("writes text") << "{% range 3000 as i %}0123456789{% endrange %}";
    QTest::newRow("includes a template") << "{% include \"u.txt\" %}";
    QTest::newRow("holds text back, writing none") << "{% spaceless %} {% endspaceless %}";
    // 3000 turns of 3000 empty turns are nine million steps without a character written or a
    // template loaded, so neither of those counters would move.
    QTest::newRow("ranges whose bodies write nothing")
        << "{% with 3000 as n %}{% range n %}{% range n %}{% endrange %}{% endrange %}"
           "{% endwith %}";
}

void TestPublisher::templatesPastTheirTimeAreStopped()
{
    QFETCH(QString, templateText);

    Publisher::RenderBudget budget;
    // Only the time is set, so the other limits stay at their defaults and the message can be
    // about nothing else.
    budget.time = std::chrono::milliseconds(0);
    Publisher::setRenderBudget(budget);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    writeText(exporter->folder() + QStringLiteral("/u.txt"), "u");
    const QString target = dir.path() + QStringLiteral("/a.json");
    QCOMPARE(publishOverOld(target, exporter.get()),
             QStringLiteral("Can't publish: the exporter's template t.txt ran longer than 0 ms"));
    QCOMPARE(readAll(target), QByteArray("old"));
}

// Ranges are counted as they run, whatever their bounds come from: written
// out, through a variable or from the data; %T stands for the target. At
// most 1000 turns a range.
void TestPublisher::rangesThatCouldLoopForEverOrTooLongAreRefused_data()
{
    // A message of %T holds the target's path, which is known once the test has made its folder.
    // An empty message means that the publish succeeds with the text given.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("text");

    const QString refused = QStringLiteral(
        "Exporter error: template t.txt steps a range by something other than a positive number");
    QTest::newRow("step 0") << "{% range 5 3 0 as i %}{{ i }}{% endrange %}" << refused
                            << QByteArray();
    QTest::newRow("negative step")
        << "{% range 5 3 -1 as i %}x{% endrange %}" << refused << QByteArray();
    QTest::newRow("step 0 from a variable")
        << "{% with 0 as s %}{% range 5 3 s as i %}x{% endrange %}{% endwith %}" << refused
        << QByteArray();
    QTest::newRow("in an included template")
        << "a{% include \"u.txt\" %}" << refused << QByteArray();
    // The test puts a u.txt into the exporter's parent folder as well. The include therefore fails
    // as not found although the file is there, and its range with a step of 0 never comes to run.
    QTest::newRow("outside the folder, left unread")
        << "a{% include \"../u.txt\" %}"
        << QStringLiteral("Failed to write %T: Template not found, ../u.txt") << QByteArray();
    QTest::newRow("positive step")
        << "{% range 0 6 2 as i %}{{ i }}{% endrange %}" << QString() << QByteArray("024");
    QTest::newRow("quoted step of 0")
        << "{% range 5 3 \"0\" as i %}x{% endrange %}" << refused << QByteArray();
    // The three ranges write "012", "14" and "xxx": "3" counts 0, 1, 2; from "1" to "7" by "3"
    // gives 1 and 4, as the stop is left out; "2.6" counts as 3 and gives three turns.
    QTest::newRow("quoted bounds and step count as the numbers they spell")
        << "{% range \"3\" as i %}{{ i }}{% endrange %}{% range \"1\" \"7\" \"3\" as i %}{{ i }}"
           "{% endrange %}{% range \"2.6\" %}x{% endrange %}"
        << QString() << QByteArray("01214xxx");
    QTest::newRow("a quoted stop from a variable")
        << "{% with \"2\" as n %}{% range n %}x{% endrange %}{% endwith %}" << QString()
        << QByteArray("xx");
    const QString noNumber = QStringLiteral("Exporter error: template t.txt counts a range from, "
                                            "to or by the text \"%1\", which is no number");
    QTest::newRow("quoted stop that spells no number")
        << "{% range \"five\" %}x{% endrange %}" << noNumber.arg("five") << QByteArray();
    QTest::newRow("empty quoted start")
        << "{% range \"\" 3 as i %}x{% endrange %}" << noNumber.arg("") << QByteArray();
    // 99999999999999999999 spells a number, so it is not refused as text, but no signed 64-bit
    // integer can hold it.
    QTest::newRow("quoted bound past 64 bits")
        << "{% range \"99999999999999999999\" %}x{% endrange %}"
        << QStringLiteral("Exporter error: template t.txt counts a range from or to a number "
                          "past 9e+18")
        << QByteArray();
    QTest::newRow("no step")
        << "{% range 1 3 as i %}{{ i }}{% endrange %}{% range 2 %}x{% endrange %}" << QString()
        << QByteArray("12xx");

    // The first range lies above the largest int, 2147483647, and the second below the smallest,
    // -2147483648. The numbers come out one after the other without a separator: 2147483648,
    // 2147483649 and -2147483650.
    QTest::newRow("bounds past an int")
        << "{% range 2147483648 2147483650 as i %}{{ i }}{% endrange %}"
           "{% range -2147483650 -2147483649 as i %}{{ i }}{% endrange %}"
        << QString() << QByteArray("21474836482147483649-2147483650");
    // The range has one turn, 2147483646. The next value, 2147483648, equals the stop but does not
    // fit an int: a counter of that type would overflow on the way to it and the loop might not
    // end.
    QTest::newRow("a last step past an int's largest value")
        << "{% range 2147483646 2147483648 2 as i %}{{ i }}{% endrange %}" << QString()
        << QByteArray("2147483646");
    QTest::newRow("bounds at an int's ends")
        << "{% range -2147483648 -2147483647 as i %}{{ i }}{% endrange %}"
           "{% range 2147483646 2147483647 as i %}{{ i }}{% endrange %}"
        << QString() << QByteArray("-21474836482147483646");
    QTest::newRow("a bound past 64 bits")
        << "{% range 99999999999999999999 as i %}{{ i }}{% endrange %}"
        << QStringLiteral("Exporter error: template t.txt counts a range from or to a number "
                          "past 9e+18")
        << QByteArray();

    const QString tooMany
        = QStringLiteral("Exporter error: template t.txt runs a range more than 1000 times");
    // From 0 to 3001 by 3 takes 1001 turns, as the last step starts at 3000. That is one too many,
    // so the publish ends there and the second range, 1001 turns as well, is not reached.
    QTest::newRow("more turns than the budget")
        << "{% range 0 3001 3 as i %}{% endrange %}{% range -1001 0 as i %}{% endrange %}"
        << tooMany << QByteArray();
    // Two ranges of exactly 1000 turns in one template both pass: each range has the budget to
    // itself, and the turns are not added up.
    QTest::newRow("as many turns as the budget")
        << "{% range 0 3000 3 as i %}{% endrange %}{% range 1000 as i %}{% endrange %}" << QString()
        << QByteArray();
    // Both bounds are negative and near the smallest int, and the distance between them is
    // 2147483648 - 2147482647 = 1001, one more than allowed.
    QTest::newRow("a start from a variable")
        << "{% with -2147483648 as n %}{% range n -2147482647 as i %}{% endrange %}{% endwith %}"
        << tooMany << QByteArray();
    QTest::newRow("a stop from a variable")
        << "{% with 1001 as n %}{% range n %}{% endrange %}{% endwith %}" << tooMany
        << QByteArray();
    QTest::newRow("as many turns from a variable")
        << "{% with 1000 as n %}{% range n %}{% endrange %}{% endwith %}x" << QString()
        << QByteArray("x");
    const QString loadedAgain
        = QStringLiteral("{% load %1 %}{% with 1001 as n %}{% range n %}{% endrange %}{% endwith %}");
    // A library loaded by the template may bring a range tag of its own. Whatever is loaded, the
    // 1001 turns after it must still be counted, so every row expects the same message.
    for (const char *library : {"grantlee_defaulttags", "grantlee_defaultt", "veltrane_templatetags",
                                "grantlee_loadertags", "grantlee_i18ntags"})
        QTest::addRow("%s loaded", library) << loadedAgain.arg(library) << tooMany << QByteArray();
    QTest::newRow("a library that is none")
        << "{% load grantlee_none %}x"
        << QStringLiteral("Failed to write %T: Plugin library 'grantlee_none' not found., line 0, "
                          "t.txt")
        << QByteArray();
}

void TestPublisher::rangesThatCouldLoopForEverOrTooLongAreRefused()
{
    QFETCH(QString, templateText);
    QFETCH(QString, message);
    QFETCH(QByteArray, text);

    Publisher::RenderBudget budget;
    budget.rangeTurns = 1000;
    Publisher::setRenderBudget(budget);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    // The same text goes into the exporter's folder, for the row that includes "u.txt", and into
    // its parent, for the row that tries "../u.txt". Its range has a step of 0, so it is refused
    // wherever it is rendered.
    for (const QString &folder : {exporter->folder(), dir.path()})
        writeText(folder + QStringLiteral("/u.txt"), "{% range 1 0 0 as i %}{% endrange %}");
    const QString target = dir.path() + QStringLiteral("/a.json");
    message.replace(QStringLiteral("%T"), target);
    QCOMPARE(publishOverOld(target, exporter.get()), message);
    QCOMPARE(readAll(target), message.isEmpty() ? text : QByteArray("old"));
}

// Bounds and steps from the data count as written ones do; at most 10
// turns a range.
void TestPublisher::rangesOverTheDataAreCountedAlike_data()
{
    // The number of bodies is the value that reaches the range through bodies|length, as its stop
    // or as its step.
    QTest::addColumn<int>("bodies");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("every second body")
        << 5 << "{% range 0 bodies|length 2 as i %}{{ i }}{% endrange %}" << QString()
        << QByteArray("024");
    QTest::newRow("as many turns as bodies")
        << 10 << "{% range bodies|length as i %}{{ i }}{% endrange %}" << QString()
        << QByteArray("0123456789");
    QTest::newRow("more turns than the budget")
        << 11 << "{% range bodies|length as i %}{% endrange %}"
        << "Exporter error: template t.txt runs a range more than 10 times" << QByteArray();
    // Three bodies make a step of 3: 0, 3 and 6, with 7 as the stop. In the last row there are no
    // bodies, so the same template has a step of 0 and is refused.
    QTest::newRow("a step from the data")
        << 3 << "{% range 0 7 bodies|length as i %}{{ i }}{% endrange %}" << QString()
        << QByteArray("036");
    QTest::newRow("a step of 0 from the data")
        << 0 << "{% range 0 7 bodies|length as i %}{{ i }}{% endrange %}"
        << "Exporter error: template t.txt steps a range by something other than a positive "
           "number"
        << QByteArray();
}

void TestPublisher::rangesOverTheDataAreCountedAlike()
{
    QFETCH(int, bodies);
    QFETCH(QString, templateText);
    QFETCH(QString, message);
    QFETCH(QByteArray, text);

    Publisher::RenderBudget budget;
    budget.rangeTurns = 10;
    Publisher::setRenderBudget(budget);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    ElementListModel document;
    document.setExporter(exporter.get());
    appendNamedBodies(&document, bodies);
    const QString target = dir.filePath(QStringLiteral("a.json"));
    QCOMPARE(publishOverOld(target, &document), message);
    QCOMPARE(readAll(target), message.isEmpty() ? text : QByteArray("old"));
}

void TestPublisher::templatesReachingOthersRenderAsOnOneThread_data()
{
    // The expected text is what one body adds. The test compares with that text repeated once for
    // each body, so one turn that renders differently, or in another place, fails the row.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QByteArray>("turn");
    // block.super renders the parent's block through the engine's one node
    // and context, which turns on several threads would share.
    QTest::newRow("a parent's block within the loop")
        << "{% extends \"base.txt\" %}{% block c %}{% for b in bodies %}[{{ block.super }}]"
           "{% endfor %}{% endblock %}"
        << "base.txt" << "{% block c %}x{% endblock %}" << QByteArray("[x]");
    // The exporter's library may keep what it met on earlier turns.
    QTest::newRow("a library of the exporter's that an included template loads")
        << "{% include \"inc.txt\" %}"
        << "inc.txt" << "{% load threadfilter %}{% for b in bodies %}{{ b.name|thread }} "
                        "{% endfor %}"
        << QByteArray("same ");
}

// Where the template reaches another, the bodies' loop takes the plain
// path: every turn renders as on one thread.
void TestPublisher::templatesReachingOthersRenderAsOnOneThread()
{
    QFETCH(QString, templateText);
    QFETCH(QString, otherName);
    QFETCH(QString, otherText);
    QFETCH(QByteArray, turn);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    // The folder loadExporter() wrote the exporter into. The second template goes there after the
    // exporter was loaded, so it is met at the time of the publish.
    const QDir folder(dir.filePath(QStringLiteral("exporter")));
    QFile other(folder.filePath(otherName));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(otherText.toUtf8());
    other.close();
    QVERIFY(folder.mkpath(QStringLiteral("grantlee/5.2")));
    // The filter's plugin is copied into the exporter's own folder, below grantlee/5.2, where {%
    // load threadfilter %} finds it. It is copied for both rows, though the first does not load
    // it.
    QVERIFY(QFile::copy(QStringLiteral(THREAD_FILTER_PLUGIN),
                        folder.filePath(QStringLiteral("grantlee/5.2/threadfilter.so"))));
    ElementListModel document;
    document.setExporter(exporter.get());
    // With 64 bodies a loop that was shared out among threads would have turns on several of them,
    // so state kept from one turn to the next would be likely to show.
    const int bodies = 64;
    appendNamedBodies(&document, bodies);
    const QString target = dir.filePath(QStringLiteral("a.json"));
    QCOMPARE(publishOverOld(target, &document), QString());
    QCOMPARE(readAll(target), turn.repeated(bodies));
}

// The template named, t.txt or the u.txt that t.txt includes, is a folder
// or a FIFO; a FIFO that were opened would end its data only after the
// guard's time.
void TestPublisher::templatesThatAreNoRegularFilesAreNotOpened_data()
{
    // The first column names the template that is replaced by something else. Where it is u.txt,
    // the template t.txt stays a plain file and reaches the other through its include.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("reason");

    QTest::newRow("template a folder") << "t.txt" << false << "it is a folder";
    QTest::newRow("template a FIFO") << "t.txt" << true << "it is not a regular file";
    QTest::newRow("included template a FIFO") << "u.txt" << true << "it is not a regular file";
}

void TestPublisher::templatesThatAreNoRegularFilesAreNotOpened()
{
    QFETCH(QString, name);
    QFETCH(bool, fifo);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter
        = loadExporter(dir.path(), QStringLiteral("a{% include \"u.txt\" %}"));
    const QString path = exporter->folder() + QLatin1Char('/') + name;
    // For t.txt this removes the template loadExporter() wrote, to make room for the folder or the
    // pipe. There is no u.txt yet, so for that row it removes nothing, and the result is not
    // looked at.
    QFile::remove(path);
    std::unique_ptr<GuardedFifo> guard;
    if (fifo) {
        // Opening a FIFO to read blocks until someone opens it to write. The guard ends such a
        // wait after five seconds, so a loader that did open it would give a wrong result instead
        // of a test that hangs.
        guard = std::make_unique<GuardedFifo>(path, std::chrono::seconds(5));
        QVERIFY(guard->isReady());
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    const QString target = dir.path() + QStringLiteral("/a.json");
    QCOMPARE(publishOverOld(target, exporter.get()),
             QStringLiteral("Exporter error: template %1 cannot be read: %2").arg(name, reason));
    QCOMPARE(readAll(target), QByteArray("old"));
}

// The exporter's folder "exporter" beside "exporter2", whose name starts
// with it and which holds s.txt; in the exporter's folder own.txt, the links
// file (to s.txt), folder (to exporter2), home (to secret.txt in the user's
// home) and own (to own.txt). A body named by bodyName; %T stands for the
// target.
void TestPublisher::templatesReadNothingBesideTheirFolder_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("bodyName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("text");

    const QString notFound = QStringLiteral("Failed to write %T: Template not found, %1");
    // The name comes from a body, so from the document and not from the template's text. The same
    // rules must hold for it, which two rows check: one for a file beside the folder and one for a
    // file inside.
    const QString bodyInclude
        = QStringLiteral("a{% for b in bodies %}{% include b.name %}{% endfor %}");
    QTest::newRow("include from the sibling")
        << "a{% include \"../exporter2/s.txt\" %}" << QString()
        << notFound.arg("../exporter2/s.txt") << QByteArray();
    QTest::newRow("extends from the sibling") << "{% extends \"../exporter2/s.txt\" %}" << QString()
                                              << notFound.arg("../exporter2/s.txt") << QByteArray();
    // The names "file" and "folder/s.txt" contain no ".." and look as if they stayed inside. It
    // takes following the links to see that they end in exporter2.
    QTest::newRow("link to a file there")
        << "a{% include \"file\" %}" << QString() << notFound.arg("file") << QByteArray();
    QTest::newRow("link to the folder") << "a{% include \"folder/s.txt\" %}" << QString()
                                        << notFound.arg("folder/s.txt") << QByteArray();
    QTest::newRow("body name into the sibling")
        << bodyInclude << "../exporter2/s.txt" << notFound.arg("../exporter2/s.txt")
        << QByteArray();
    QTest::newRow("link into the user's home")
        << "a{% include \"home\" %}" << QString() << notFound.arg("home") << QByteArray();
    QTest::newRow("a file of /etc") << "a{% include \"/etc/passwd\" %}" << QString()
                                    << notFound.arg("/etc/passwd") << QByteArray();
    // The name has a NUL after "own.txt". A system call that took it as a C string would stop
    // there and open own.txt, which exists, so the row would render "aown" in place of an error.
    QTest::newRow("name cut by a NUL")
        << QStringLiteral("a{% include \"own.txt") + QChar::Null + QStringLiteral("\" %}")
        << QString() << notFound.arg(QStringLiteral("own.txt") + QChar::Null) << QByteArray();
    QTest::newRow("include of its own")
        << "a{% include \"own.txt\" %}" << QString() << QString() << QByteArray("aown");
    QTest::newRow("extends its own")
        << "{% extends \"own.txt\" %}" << QString() << QString() << QByteArray("own");
    // A link is no reason to refuse: this one leads to own.txt in the same folder, and its text is
    // included.
    QTest::newRow("link to its own")
        << "a{% include \"own\" %}" << QString() << QString() << QByteArray("aown");
    QTest::newRow("body name of its own")
        << bodyInclude << "own.txt" << QString() << QByteArray("aown");
}

void TestPublisher::templatesReadNothingBesideTheirFolder()
{
    QFETCH(QString, templateText);
    QFETCH(QString, bodyName);
    QFETCH(QString, message);
    QFETCH(QByteArray, text);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), templateText);
    // "exporter2" starts with "exporter", so a comparison of paths as text, without the separator
    // after the folder's name, would take its files for files of the exporter's folder.
    const QString sibling = dir.filePath(QStringLiteral("exporter2"));
    QVERIFY(QDir().mkpath(sibling));
    writeText(sibling + QStringLiteral("/s.txt"), "secret");
    const QString folder = exporter->folder() + QLatin1Char('/');
    writeText(folder + QStringLiteral("own.txt"), "own");
    QVERIFY(QFile::link(sibling + QStringLiteral("/s.txt"), folder + QStringLiteral("file")));
    QVERIFY(QFile::link(sibling, folder + QStringLiteral("folder")));
    QVERIFY(QFile::link(folder + QStringLiteral("own.txt"), folder + QStringLiteral("own")));
    const QString secret = QDir::home().filePath(QStringLiteral("secret.txt"));
    writeText(secret, "secret");
    QVERIFY(QFile::link(secret, folder + QStringLiteral("home")));
    ElementListModel document;
    document.setExporter(exporter.get());
    // Without a name no body is added. With one, the body is made as "hero" and then given the
    // name that the template includes.
    if (!bodyName.isEmpty())
        addHero(document, {})->setNameDirect(BodyName::fitted(bodyName));
    const QString target = dir.filePath(QStringLiteral("a.json"));
    message.replace(QStringLiteral("%T"), target);
    QCOMPARE(publishOverOld(target, &document), message);
    QCOMPARE(readAll(target), message.isEmpty() ? text : QByteArray("old"));
}

// The target of a template that would write past the budget: its reason
// comes first. "plain" is a regular file, "ro" a read-only one.
void TestPublisher::unwritableTargetFailsBeforeRendering_data()
{
    // Each place fails for a reason of the file system, and the expected text ends with the
    // system's own words for it.
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QString>("reason");

    QTest::newRow("file where a folder should be") << false << "plain/a.json"
                                                   << "Not a directory";
    QTest::newRow("file two folders below a file") << false << "plain/new/a.json"
                                                   << "Not a directory";
    QTest::newRow("folder where the file should be") << false << "folder"
                                                     << "Is a directory";
    QTest::newRow("read-only file") << false << "ro" << "Permission denied";
    QTest::newRow("output folder below a file") << true << "plain/out" << "Not a directory";
}

void TestPublisher::unwritableTargetFailsBeforeRendering()
{
    QFETCH(bool, multiFile);
    QFETCH(QString, targetName);
    QFETCH(QString, reason);
    // The superuser may write into a file whatever its permissions say, so the row would find no
    // error at all.
    if (targetName == QLatin1String("ro") && geteuid() == 0)
        QSKIP("a read-only file does not stop the superuser");

    // The template, a fan-out of depth 11, would write 1024 characters against a budget of 1000.
    // Had it been rendered first, the error would tell of the budget, so the reason compared below
    // shows which came first.
    Publisher::setRenderBudget({1000, 3000});
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path() + QStringLiteral("/exporters"), QStringLiteral("{% include \"f1.txt\" %}"),
        multiFile ? QStringLiteral("<multiFileMode>true</multiFileMode>") : QString());
    const Files fanOut = includeFanOut(11, "x");
    for (auto it = fanOut.cbegin(); it != fanOut.cend(); ++it)
        writeText(exporter->folder() + QLatin1Char('/') + it.key(), it.value());
    writeText(dir.filePath(QStringLiteral("plain")), "plain");
    writeText(dir.filePath(QStringLiteral("ro")), "old");
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.filePath(targetName);
    try {
        Publisher::publish(target, &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), QStringLiteral("Failed to write %1: %2").arg(target, reason));
    }
    QCOMPARE(readAll(dir.filePath(QStringLiteral("ro"))), QByteArray("old"));
    // The files there before are the ones there after, hidden ones counted, so looking whether a
    // target can be written left nothing behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plain", "ro"}));
}

// The file's folder is made only once the text is complete.
void TestPublisher::publishingIntoAMissingFolder()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("text"));
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.path() + QStringLiteral("/new/folder/a.json");
    Publisher::publish(target, &document);
    QCOMPARE(readAll(target), QByteArray("text"));

    // The second exporter has an unknown tag, so no text comes about. The folder "other" must then
    // not exist: had it been made before the rendering, it would be left over.
    const std::unique_ptr<Exporter> failing
        = loadExporter(dir.path() + QStringLiteral("/failing"), QStringLiteral("{% frobnicate %}"));
    document.setExporter(failing.get());
    QVERIFY_EXCEPTION_THROWN(Publisher::publish(dir.path() + QStringLiteral("/other/a.json"), &document),
                             Error);
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/other")));
}

namespace {

// The soft limit of that name in the process's /proc/PID/limits, as written.
QByteArray softLimit(qint64 pid, const QByteArray &name)
{
    // A line of that file holds the limit's name, the soft limit, the hard limit and the unit, in
    // columns padded with spaces. After the name is cut off and the spaces are squeezed, the first
    // field is the soft limit: 8388608 for "Max stack size   8388608   unlimited   bytes". A
    // process that is gone gives an empty array.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).simplified().split(' ').value(0);
    }
    return {};
}

} // namespace

// The worker sets its own limits as it starts. Its processor time, counted
// over all its threads, is no bound a render within its wall time can
// reach while every processor works for it, and a worker that uses it up
// is told as what it passed, not as the wall time.
void TestPublisher::workerRunsUnderLimitsInTheUnitsTheyName()
{
    // Two seconds of wall time. On a machine with 8 processors a render may use up to 16 seconds
    // of processor time within that, so the limit found below must be at least 16.
    const RenderLimits limits = RenderLimits::forRequest(0, std::chrono::seconds(2));
    RenderHost::startAhead(limits);
    const QSet<qint64> ahead = renderWorkers();
    QCOMPARE(ahead.size(), 1);
    const qint64 worker = *ahead.begin();
    // Repeated until it holds, as the worker process exists before it has set its limits. The line
    // also makes the check of the processor time wait for a worker that has got that far.
    QTRY_COMPARE(softLimit(worker, "Max stack size"), QByteArray::number(RenderLimits::stackBytes));
    QVERIFY2(softLimit(worker, "Max cpu time").toLongLong()
                 >= 2 * std::max(1, QThread::idealThreadCount()),
             softLimit(worker, "Max cpu time").constData());

    QTemporaryDir dir;
    // The script sends itself SIGXCPU, the signal the kernel sends to a process past its soft
    // limit of processor time. So the case is tested without using up any time.
    useStandInWorker(dir.path(), "#!/bin/sh\nkill -XCPU $$\n");
    // The expected number of seconds comes from the limits of a request with five minutes. The
    // exporter is a temporary that lives until the whole comparison is done, which is long enough
    // for the publish inside it.
    QCOMPARE(
        publishOverOld(dir.filePath(QStringLiteral("a.json")), loadExporter(dir.path(), "x").get()),
        QStringLiteral("Can't publish: the exporter's template t.txt used more than %1 "
                       "seconds of processor time")
            .arg(RenderLimits::forRequest(0, std::chrono::minutes(5)).processorSeconds()));
}

void TestPublisher::aWorkerStartedAheadRendersTheNextPublish_data()
{
    // The first column tells whether the worker ahead is started with the same wall time as the
    // publish. The second row has a target in a folder that the publish makes first.
    QTest::addColumn<bool>("limitsAlike");
    QTest::addColumn<QString>("file");
    QTest::newRow("limits alike, one file") << true << "a.json";
    QTest::newRow("limits alike, a folder still to be made") << true << "new/a.json";
    QTest::newRow("another wall time") << false << "a.json";
}

// The worker waiting ahead renders the publish when it was started with
// the publish's limits; otherwise it is ended and the publish starts its
// own. Twice, each publish taking the worker started for it.
void TestPublisher::aWorkerStartedAheadRendersTheNextPublish()
{
    QFETCH(bool, limitsAlike);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(), QStringLiteral("{% for body in bodies %}{{ body.name }} {% endfor %}"));
    ElementListModel document;
    document.setExporter(exporter.get());
    addHero(document, {});
    const QString target = dir.filePath(file);
    for (int round = 0; round < 2; ++round) {
        // Five minutes are the time of the publish, whose budget is the default here. Four make
        // limits that differ in nothing but the wall time, which is enough for the worker not to
        // be taken.
        const std::chrono::minutes aheadTime(limitsAlike ? 5 : 4);
        RenderHost::startAhead(RenderLimits::forRequest(0, aheadTime));
        const QSet<qint64> ahead = renderWorkers();
        QCOMPARE(ahead.size(), 1);
        // The request goes out as the worker starts, and a worker may render
        // and go before it is looked at: the one ahead waits until then.
        const pid_t aheadId = pid_t(*ahead.begin());
        ::kill(aheadId, SIGSTOP);
        const std::unique_ptr<PublishJob> job
            = Publisher::start(target, &document, ConvexPiecesPlace::CallingThread);
        // Events are processed until the job has its worker, as the job goes on from the event
        // loop. A job that fails before that counts as finished, so the loop ends in that case
        // too.
        while (!job->isWorkerStarted() && !job->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Read while the worker ahead is stopped by SIGSTOP. If the publish took it, it is still
        // there and the sets are equal. If not, it has been ended, and the set holds the publish's
        // own worker or, when that is already done, nothing: hence at most one.
        const QSet<qint64> rendering = renderWorkers();
        ::kill(aheadId, SIGCONT);
        job->waitForFinished();
        // Raises the error of a failed publish, which would end the test here; the warnings it
        // returns are not needed.
        job->result();
        QVERIFY(rendering.size() <= 1);
        QCOMPARE(rendering == ahead, limitsAlike);
        QCOMPARE(readAll(target), QByteArray("hero "));
        // The second round must start without a worker, or its count of one ahead would be wrong.
        QCOMPARE(renderWorkers(), QSet<qint64>());
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files),
                 QStringList {QStringLiteral("a.json")});
    }
}

void TestPublisher::floatValuesPublishTheirShortestText_data()
{
    // A float is written with the fewest digits that read back as the same float. Stored as a
    // double, 0.3f is 0.30000001192092896, which is what a template would print if the value were
    // simply widened.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("0.3") << QVariant(0.3f) << "0.3";
    QTest::newRow("0.2") << QVariant(0.2f) << "0.2";
    QTest::newRow("whole") << QVariant(32.0f) << "32";
    QTest::newRow("negative") << QVariant(-1.1f) << "-1.1";
    QTest::newRow("tiny") << QVariant(1e-7f) << "1e-07";
    QTest::newRow("most digits") << QVariant(0.1234567f) << "0.1234567";
    // The same number given as a double keeps all its digits: the shortening depends on the type
    // of the value and not on the number.
    QTest::newRow("double unchanged") << QVariant(0.30000001192092896) << "0.30000001192092896";
    QTest::newRow("int unchanged") << QVariant(7) << "7";
}

void TestPublisher::floatValuesPublishTheirShortestText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter
        = loadExporter(dir.path(), QStringLiteral("{{ global.value }}"));
    ElementListModel document;
    document.setExporter(exporter.get());
    // Put into the document as it is, with its type, so that the row decides whether a float, a
    // double or an int arrives at the template.
    HeldValues::hold(document, QStringLiteral("value"), value);
    const QString target = dir.path() + QStringLiteral("/a.txt");
    Publisher::publish(target, &document);
    QCOMPARE(QString::fromUtf8(readAll(target)), text);
    // The text reads back as the very same float.
    if (value.userType() == QMetaType::Float)
        QCOMPARE(text.toFloat(), value.toFloat());
}

void TestPublisher::parameterValuesTakeTheirDeclaredType_data()
{
    // An empty error means the value is published as the text given. Otherwise the publish fails
    // with that message and the text is not used.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("error");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString notFinite = QStringLiteral("Global values: parameter \"value\" is not a finite "
                                             "number (%1)");
    // The first argument describes the value as it is stored, with its type in brackets unless it
    // is a text, and the second is the declared type.
    const QString wrong = QStringLiteral("Global values: parameter \"value\" holds %1, which is "
                                         "no %2 value");
    QTest::newRow("float") << "float" << QVariant(0.5f) << "0.5" << "";
    QTest::newRow("int as float") << "float" << QVariant(7) << "7" << "";
    QTest::newRow("float NaN") << "float" << QVariant(float(nan)) << "" << notFinite.arg("nan");
    QTest::newRow("double infinity") << "float" << QVariant(inf) << "" << notFinite.arg("inf");
    QTest::newRow("float -infinity") << "float" << QVariant(-float(inf)) << ""
                                     << notFinite.arg("-inf");
    QTest::newRow("text as float") << "float" << QVariant(QStringLiteral("0.5")) << ""
                                   << wrong.arg("the text \"0.5\"", "float");
    QTest::newRow("bool as float") << "float" << QVariant(true) << ""
                                   << wrong.arg("true (bool)", "float");
    QTest::newRow("point as float") << "float" << QVariant(QPointF(3, -0.5)) << ""
                                    << wrong.arg("(3, -0.5) (QPointF)", "float");
    QTest::newRow("size as string") << "string" << QVariant(QSize(48, 50)) << ""
                                    << wrong.arg("48 x 50 (QSize)", "string");
    QTest::newRow("whole point as enum") << "enum" << QVariant(QPoint(2, 7)) << ""
                                         << wrong.arg("(2, 7) (QPoint)", "enum");
    QTest::newRow("int") << "int" << QVariant(-5) << "-5" << "";
    // A double is taken as an int when it is whole, so 3.0 gives 3 while 3.5 is refused rather
    // than rounded. A NaN is whole in no sense and is refused likewise.
    QTest::newRow("whole double as int") << "int" << QVariant(3.0) << "3" << "";
    QTest::newRow("fraction as int") << "int" << QVariant(3.5) << ""
                                     << wrong.arg("3.5 (double)", "int");
    QTest::newRow("NaN as int") << "int" << QVariant(nan) << "" << wrong.arg("nan (double)", "int");
    QTest::newRow("text as int") << "int" << QVariant(QStringLiteral("3")) << ""
                                 << wrong.arg("the text \"3\"", "int");
    // 2^32 = 4294967296 fits the stored 64-bit type but no 32-bit int. Cut down to 32 bits it
    // would be 0, a wrong value without a word of warning.
    QTest::newRow("int out of range") << "int" << QVariant(qint64(1) << 32) << ""
                                      << wrong.arg("4294967296 (qlonglong)", "int");
    QTest::newRow("uint") << "uint" << QVariant(4294967295u) << "4294967295" << "";
    QTest::newRow("negative uint") << "uint" << QVariant(-1) << "" << wrong.arg("-1 (int)", "uint");
    QTest::newRow("uint16") << "uint16" << QVariant(65535) << "65535" << "";
    QTest::newRow("uint16 out of range") << "uint16" << QVariant(65536) << ""
                                         << wrong.arg("65536 (int)", "uint16");
    QTest::newRow("bool") << "bool" << QVariant(true) << "true" << "";
    // Among the numbers tried here 1 passes as a bool and 2 does not, so not every value other
    // than 0 counts as true.
    QTest::newRow("one as bool") << "bool" << QVariant(1) << "true" << "";
    QTest::newRow("two as bool") << "bool" << QVariant(2) << "" << wrong.arg("2 (int)", "bool");
    QTest::newRow("text as bool") << "bool" << QVariant(QStringLiteral("true")) << ""
                                  << wrong.arg("the text \"true\"", "bool");
    QTest::newRow("string") << "string" << QVariant(QStringLiteral("a\"b")) << "a\"b" << "";
    QTest::newRow("number as string") << "string" << QVariant(5) << ""
                                      << wrong.arg("5 (int)", "string");
    QTest::newRow("enum") << "enum" << QVariant(QStringLiteral("static")) << "static" << "";
    QTest::newRow("float as enum") << "enum" << QVariant(1.5f) << ""
                                   << wrong.arg("1.5 (float)", "enum");
}

// A template prints what it is given; a text or a NaN where its output
// expects a number would make that output invalid.
void TestPublisher::parameterValuesTakeTheirDeclaredType()
{
    QFETCH(QString, type);
    QFETCH(QVariant, stored);
    QFETCH(QString, published);
    QFETCH(QString, error);

    QTemporaryDir dir;
    // The exporter of loadExporter() declares its parameter as a float, so this test writes one
    // whose type is the row's.
    const QString folder = ExporterFolder::write(
        dir.path(), QStringLiteral("typed"),
        ExporterFolder::description(
            QStringLiteral("<name>typed</name><template>t.txt</template><global><parameter>"
                           "<name>value</name><type>%1</type></parameter></global>")
                .arg(type)));
    // With escaping on, the quotation mark of a"b would come out as an HTML entity. Switched off,
    // the text is published as it is stored.
    writeText(folder + QStringLiteral("/t.txt"), "{% autoescape off %}{{ global.value }}{% endautoescape %}");
    const std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder);
    ElementListModel document;
    document.setExporter(exporter.get());
    HeldValues::hold(document, QStringLiteral("value"), stored);
    const QString target = dir.path() + QStringLiteral("/a.txt");
    try {
        Publisher::publish(target, &document);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(QString::fromUtf8(readAll(target)), published);
    } catch (const Error &raised) {
        QCOMPARE(raised.toString(), error);
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestPublisher::emptyExportFileNameIsNamedPlainly()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("x"));
    ElementListModel document;
    document.setExporter(exporter.get());
    try {
        Publisher::publish(QString(), &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(),
                 QStringLiteral("Can't publish: the document has no export file name"));
    }
}

void TestPublisher::undecomposablePolygonNamesBodyAndFixture()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), piecesPerFixture);
    ElementListModel document;
    document.setExporter(exporter.get());
    // A bow tie crosses itself.
    Element *body
        = addHero(document, {squareOutline, QVector<QPointF> {{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
    Fixture *square = body->fixtures().at(0);
    Fixture *bowTie = body->fixtures().at(1);

    const QString target = dir.path() + QStringLiteral("/a.txt");
    try {
        Publisher::publish(target, &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QVERIFY2(error.toString().startsWith(QStringLiteral("Body \"hero\", fixture 2: ")),
                 qPrintable(error.toString()));
    }
    QVERIFY(!QFileInfo::exists(target));

    // The bow tie is taken out of the body before it is deleted, or the body would keep a pointer
    // to an object that is gone. The publish that follows shows that the failure came from this
    // fixture: the same document now gives "1" for the square.
    body->setFixtureList({square});
    delete bowTie;
    Publisher::publish(target, &document);
    QCOMPARE(readAll(target), QByteArray("1"));
}

// The second fixture of the body "hero", after a square: an outline, or a
// circle's radius.
void TestPublisher::fixtureWithoutAreaIsWarnedOf_data()
{
    // The column holds a polygon or, for a circle, its radius as a double; the test looks at the
    // type. The text starts with "1" for the square, followed by the number of pieces of the
    // second fixture or by "r" and the radius.
    QTest::addColumn<QVariant>("fixture");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("warnings");

    const QStringList noArea {QStringLiteral("Body \"hero\", fixture 2: the polygon encloses no "
                                             "area and is published without convex pieces")};
    QTest::newRow("triangle") << QVariant(QPolygonF({{0, 0}, {10, 0}, {0, 10}}))
                              << QByteArray("11") << QStringList();
    // The three points lie on one vertical line at x = 4.5, so the outline has corners but no
    // area. It prints 0 pieces, which makes "10" with the square before it.
    QTest::newRow("line there and back")
        << QVariant(QPolygonF({{4.5, 8}, {4.5, 2}, {4.5, 9}})) << QByteArray("10") << noArea;
    QTest::newRow("two points") << QVariant(QPolygonF(QVector<QPointF> {{0, 0}, {10, 0}}))
                                << QByteArray("10") << noArea;
    const QString circle
        = QStringLiteral("Body \"hero\", fixture 2: the circle's radius is %1, so it encloses "
                         "no area");
    QTest::newRow("circle") << QVariant(0.5) << QByteArray("1r0.5") << QStringList();
    QTest::newRow("circle of radius 0")
        << QVariant(0.0) << QByteArray("1r0") << QStringList {circle.arg("0")};
    QTest::newRow("circle of a negative radius")
        << QVariant(-5.0) << QByteArray("1r-5") << QStringList {circle.arg("-5")};
}

void TestPublisher::nonFiniteGeometryIsRefused_data()
{
    // The word before the space names the place that gets the bad value. The text is looked for
    // within the error and not compared as a whole.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");
    QTest::newRow("NaN anchor") << "anchor nan"
                                << "Body \"hero\": the anchor point is not a finite number (nan)";
    QTest::newRow("infinite radius") << "radius inf"
                                     << "Body \"hero\", fixture 2: the circle's radius is not a "
                                        "finite number (inf)";
    QTest::newRow("infinite centre") << "centre inf"
                                     << "Body \"hero\", fixture 2: the circle's centre is not a "
                                        "finite number (inf)";
}

// The reader brings such values within the coordinate range, so only a
// document made in memory holds them: the publish names the place and keeps
// the old file.
void TestPublisher::nonFiniteGeometryIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter
        = loadExporter(dir.path(),
                       QStringLiteral("{% for b in bodies %}{{ b.anchorPointAbs.x }}"
                                      "{% for f in b.fixtures %}{% if f.isCircle %}{{ f.radius }}"
                                      "{{ f.center.x }}{% endif %}{% endfor %}{% endfor %}"),
                       QStringLiteral("<supportsCircles>true</supportsCircles>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    Element *hero = addHero(document, {squareOutline});
    const double inf = std::numeric_limits<double>::infinity();
    // A circle that is in order; the rows for the radius and the centre spoil one of its values.
    // For the anchor it stays as it is, so the error in that row can come only from the body.
    GCircle shape(QPointF(5, 5), 4);
    if (damage == QLatin1String("anchor nan"))
        HeldValues::hold(*hero, DocumentKeys::anchorPointAbs(),
                         QPointF(std::numeric_limits<double>::quiet_NaN(), 3));
    else if (damage == QLatin1String("radius inf"))
        shape.radius = inf;
    else
        shape.center = QPointF(1, inf);
    auto *circle = new FixtureCircle(hero);
    // The circle is put in as it is. The other tests go through RangedCircle::fitted(), which
    // takes values within a range and would not let an infinite one reach the publish.
    HeldShapes::holdCircle(circle, shape);
    hero->insertFixture(circle);

    const QString target = dir.path() + QStringLiteral("/a.txt");
    const QString raised = publishOverOld(target, &document);
    QVERIFY2(raised.contains(error), qPrintable(raised));
    QCOMPARE(readAll(target), QByteArray("old"));
}

// The file is written all the same: the warning tells what it lacks.
void TestPublisher::fixtureWithoutAreaIsWarnedOf()
{
    QFETCH(QVariant, fixture);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(),
        QStringLiteral("{% for b in bodies %}{% for f in b.fixtures %}"
                       "{% if f.isCircle %}r{{ f.radius }}{% else %}{{ f.polygons|length }}"
                       "{% endif %}{% endfor %}{% endfor %}"),
        QStringLiteral("<supportsCircles>true</supportsCircles>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    // A column of QVariant carries either kind of fixture: a QPolygonF becomes a second outline,
    // and anything else is read as the radius of a circle around (5, 5).
    if (fixture.userType() == QMetaType::QPolygonF) {
        addHero(document, {squareOutline, fixture.value<QPolygonF>()});
    } else {
        Element *hero = addHero(document, {squareOutline});
        auto *circle = new FixtureCircle(hero);
        circle->setCircle(RangedCircle::fitted(GCircle {QPointF(5, 5), fixture.toDouble()}));
        hero->insertFixture(circle);
    }

    const QString target = dir.path() + QStringLiteral("/a.txt");
    QStringList raised;
    for (const Warning &warning : Publisher::publish(target, &document))
        raised.append(warning.toString());
    QCOMPARE(raised, warnings);
    QCOMPARE(readAll(target), text);
}

void TestPublisher::cleanup()
{
    // These are settings of the process and not of one publisher. Left as a row set them, a budget
    // of 0 ms or a script as the worker would make the tests after it fail for reasons of their
    // own.
    Publisher::setRenderBudget(Publisher::RenderBudget());
    RenderHost::setProgram(QString());
    PolygonDataBatch::pool().setMaximumThreads(m_poolThreads);
}

namespace {

// How many threads the global pool may run, and whether the publish uses it.
void addThreadRows()
{
    QTest::addColumn<int>("poolThreads");
    // The place decides who splits the outlines: the threads of the pool, or the thread that asks.
    // The results must not depend on it, so the tests with these rows expect the same in each.
    QTest::addColumn<ConvexPiecesPlace>("place");
    QTest::newRow("pool of one") << 1 << ConvexPiecesPlace::GlobalPool;
    QTest::newRow("pool of eight") << 8 << ConvexPiecesPlace::GlobalPool;
    QTest::newRow("calling thread") << 8 << ConvexPiecesPlace::CallingThread;
}

} // namespace

void TestPublisher::firstUndecomposablePolygonInDocumentOrderIsNamed_data()
{
    addThreadRows();
}

// Several outlines fail; the error names the first failing fixture in
// document order.
void TestPublisher::firstUndecomposablePolygonInDocumentOrderIsNamed()
{
    QFETCH(int, poolThreads);
    QFETCH(ConvexPiecesPlace, place);
    PolygonDataBatch::pool().setMaximumThreads(poolThreads);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(),
        QStringLiteral("{% for b in bodies %}{% for f in b.fixtures %}{{ f.polygons|length }}"
                       "{% endfor %}{% endfor %}"));
    ElementListModel document;
    document.setExporter(exporter.get());
    const GPolygonF square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const GPolygonF bowTie({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    for (int i = 0; i < 40; ++i) {
        auto *body = new Element(&document);
        body->setNameDirect(BodyName::fitted(QStringLiteral("body %1").arg(i)));
        body->setSizeDirect(QSize(100, 100));
        document.appendRow(body);
        for (int f = 0; f < 3; ++f) {
            auto *fixture = new FixturePolygon(body);
            // Three fixtures fail, in the bodies 17, 30 and 39. With eight threads the later ones
            // may well be found first, but the message has to be about body 17, whose third
            // fixture has the index 2.
            const bool fails = (i == 17 && f == 2) || (i == 30 && f == 0) || (i == 39 && f == 1);
            fixture->setPolygon(RangedPolygon::fitted(fails ? bowTie : square));
            body->insertFixture(fixture);
        }
    }

    try {
        Publisher::publish(dir.path() + QStringLiteral("/a.txt"), &document, place);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QVERIFY2(error.toString().startsWith(QStringLiteral("Body \"body 17\", fixture 3: ")),
                 qPrintable(error.toString()));
    }
}

namespace {

// Bodies with toothed rims (many reflex corners, a few dozen vertices each)
// and a circle.
void addToothedBodies(ElementListModel &document, int count)
{
    // Everything follows from the index of the body and of the fixture, so two documents made with
    // the same count are alike and their outputs can be compared byte for byte.
    const double pi = std::acos(-1.0);
    for (int i = 0; i < count; ++i) {
        auto *body = new Element(&document);
        body->setNameDirect(BodyName::fitted(QStringLiteral("body %1").arg(i)));
        body->setSizeDirect(QSize(120 + i, 90 + 2 * i));
        body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(30.25 + i, 41.5 - i / 3.0)));
        document.appendRow(body);
        for (int f = 0; f < 3; ++f) {
            // The teeth range from 5 to 13 and the factor from 2 to 5, so an outline has from 10
            // to 65 vertices. Neighbouring bodies thus need different amounts of work, and on
            // several threads they end in another order than they began.
            const int teeth = 5 + (i + f) % 9;
            const int vertices = teeth * (2 + (i % 4));
            GPolygonF rim;
            for (int v = 0; v < vertices; ++v) {
                const double angle = 2 * pi * v / vertices;
                // The radius changes between about 34 and 20 from vertex to vertex, with a wave of
                // at most 3 on top, so it lies between 17 and 37. It stays positive while the
                // angle grows, so the outline goes round its centre once without crossing itself.
                const double radius = (v % 2 ? 20.0 : 34.0) + 3 * std::sin(7 * angle + i + f);
                rim.append(QPointF(60.5 + f * 3 + radius * std::cos(angle),
                                   45.25 + radius * std::sin(angle)));
            }
            auto *fixture = new FixturePolygon(body);
            fixture->setPolygon(RangedPolygon::fitted(rim));
            body->insertFixture(fixture);
        }
        auto *circle = new FixtureCircle(body);
        circle->setCircle(RangedCircle::fitted(GCircle(QPointF(10.5 + i, 12), 4 + i % 5)));
        body->insertFixture(circle);
    }
}

// A document of toothed bodies for a shipped exporter, published once on
// the calling thread to compare with.
class ToothedDocument
{
public:
    ToothedDocument(const QString &exporterName, int bodies)
        : m_exporter(
            ExporterLoader().load(QStringLiteral(VELTRANE_SHARE_DIR "/exporters/") + exporterName))
    {
        // The exporter is set and the bodies are added before the publish in the last line, whose
        // output stays in the temporary folder as the measure for a second publish of the same
        // document.
        m_document.setExporter(m_exporter.get());
        addToothedBodies(m_document, bodies);
        Publisher::publish(serialTarget(), &m_document, ConvexPiecesPlace::CallingThread);
    }

    const Exporter &exporter() const { return *m_exporter; }
    ElementListModel &document() { return m_document; }
    // A file or a folder, depending on the exporter. The test asks multiFileMode() before it reads
    // either.
    QString serialTarget() const { return m_dir.filePath(QStringLiteral("serial")); }
    QString parallelTarget() const { return m_dir.filePath(QStringLiteral("parallel")); }

private:
    // The members go in the reverse order of their declaration: the document, which points to the
    // exporter, is gone before the exporter is.
    std::unique_ptr<Exporter> m_exporter;
    ElementListModel m_document;
    QTemporaryDir m_dir;
};

} // namespace

void TestPublisher::parallelPublishIsTheSerialOne_data()
{
    QTest::addColumn<QString>("exporterName");
    QTest::addColumn<int>("poolThreads");
    QTest::addColumn<bool>("bodyByBody");
    const QStringList names = shippedExporterNames();
    // Guards against a wrong share folder: with no exporters found the loop would add no rows, and
    // the test would check nothing.
    QVERIFY(names.size() >= 4);
    for (const QString &name : names) {
        for (const int poolThreads : {1, 8}) {
            QTest::addRow("%s, pool of %d", qPrintable(name), poolThreads)
                << name << poolThreads << false;
            QTest::addRow("%s, pool of %d, every other body joined alone", qPrintable(name),
                          poolThreads)
                << name << poolThreads << true;
        }
    }
}

// Every shipped exporter writes the same bytes whether the outlines are
// split on the pool, for the whole document or for the bodies that joined a
// batch one by one (the others on the calling thread), or one after the
// other on the calling thread.
void TestPublisher::parallelPublishIsTheSerialOne()
{
    QFETCH(QString, exporterName);
    QFETCH(int, poolThreads);
    QFETCH(bool, bodyByBody);
    ToothedDocument toothed(exporterName, 48);
    ElementListModel &document = toothed.document();
    const QString serial = toothed.serialTarget();
    const QString parallel = toothed.parallelTarget();
    // Set after the serial publish of the constructor, which does without the pool.
    PolygonDataBatch::pool().setMaximumThreads(poolThreads);
    if (bodyByBody) {
        // Every second body joins the batch, 24 of the 48. For the others the publish has no data
        // prepared and must make it itself, in the right places between those that are ready.
        std::unique_ptr<PolygonDataBatch> polygons = polygonTemplateData();
        for (int row = 0; row < document.rowCount(); row += 2)
            polygons->addBody(document.element(row));
        // The batch is handed over for good: it belongs to the publish from here on.
        Publisher::publish(parallel, &document, std::move(polygons));
    } else {
        Publisher::publish(parallel, &document, ConvexPiecesPlace::GlobalPool);
    }

    if (toothed.exporter().multiFileMode()) {
        const Files files = filesBelow(parallel);
        // The names "body 0" to "body 47" differ, so each body has a file of its own. The count
        // makes sure that two equal but empty folders do not pass as a success.
        QCOMPARE(files.size(), 48);
        QCOMPARE(files, filesBelow(serial));
    } else {
        const QByteArray text = readAll(parallel);
        // A lower bound for the size, so that the comparison is about a text with all the outlines
        // in it and not about two short ones that happen to agree.
        QVERIFY(text.size() > 100000);
        QCOMPARE(text, readAll(serial));
    }
}

// A publish does not wait for pool threads that are busy elsewhere: the
// calling thread runs whatever nobody has taken, the convex pieces and the
// writing of the file alike.
void TestPublisher::publishingFinishesWhileThePoolIsBusy()
{
    ToothedDocument toothed(QStringLiteral("box2d-json"), 6);
    // With one thread, the task below takes the whole pool. It keeps it until the publish has
    // returned, so a publish that waited for a pool thread would never come back.
    PolygonDataBatch::pool().setMaximumThreads(1);
    QSemaphore busy;
    TaskThreads::Task blocker = [&busy] { busy.acquire(); };
    // True means the thread was free and has the task. Had it been refused, the pool would not be
    // busy and the test would show nothing.
    QVERIFY(PolygonDataBatch::pool().tryStart(blocker));
    Publisher::publish(toothed.parallelTarget(), &toothed.document(),
                       ConvexPiecesPlace::GlobalPool);
    busy.release();
    // The task uses the semaphore of this function, so it must have ended before the function
    // does.
    PolygonDataBatch::pool().waitForDone();
    QCOMPARE(readAll(toothed.parallelTarget()), readAll(toothed.serialTarget()));
}

void TestPublisher::templatesAreReadOnceARender_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("x\ny") << "x\ny";
    QTest::newRow("empty") << QByteArray() << "";
    // The byte order mark at the start is dropped and each CR LF becomes a single line feed, so
    // templates written on another system give the same text.
    QTest::newRow("byte order mark and CR LF line ends")
        << QByteArray("\xEF\xBB\xBFx\r\ny\r\n") << "x\ny\n";
}

// A fan-out of includes loads the same files again and again; one render
// sees one text of each, read as the engine's own file loader reads it.
void TestPublisher::templatesAreReadOnceARender()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.txt"));
    writeText(path, bytes);
    Grantlee::Engine engine;
    // One loader serves both calls of loadByName(). It is what remembers the text, so a render
    // with a loader of its own would read the file anew.
    auto loader = QSharedPointer<GuardedTemplateLoader>::create();
    loader->setTemplateDirs({dir.path()});
    engine.addTemplateLoader(loader);
    Grantlee::Context context;
    QCOMPARE(engine.loadByName(QStringLiteral("u.txt"))->render(&context), text);
    writeText(path, "changed");
    // The file on disk says "changed" by now. The loader still gives the first text, so templates
    // that include the file several times within one render cannot get two versions of it.
    QCOMPARE(engine.loadByName(QStringLiteral("u.txt"))->render(&context), text);
}

namespace {

// A star of that many corners, alternately on two circles: it splits into
// about half as many convex pieces.
GPolygonF bumpyOutline(int corners)
{
    const double pi = std::acos(-1.0);
    GPolygonF star;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * pi * i / corners;
        // Around the centre (1000, 1000) the outline reaches from 0 to 2000 in both directions,
        // which fits the bodies of 2000 x 2000 pixels it is put on.
        const double radius = i % 2 ? 900.0 : 1000.0;
        star.append(QPointF(1000 + radius * std::cos(angle), 1000 + radius * std::sin(angle)));
    }
    return star;
}

// Publishes on a thread with a stack of that many bytes; the error's text,
// empty when there was none.
QString publishFromThread(uint stackBytes, const QString &target, const ElementListModel *document)
{
    // Written by the thread and read after wait() has returned, so it needs no lock. The lambda
    // refers to the variables of this call, which stays until the thread is done.
    QString failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            Publisher::publish(target, document);
        } catch (const Error &error) {
            failure = error.toString();
        }
    }));
    // The size counts only when it is set before the thread starts.
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    return failure;
}

// The bodies of a shipped exporter's output, each file of a multi-file one
// read as one body; -1 when it does not read as the exporter's JSON.
int publishedBodies(const QString &target, bool multiFile)
{
    if (multiFile)
        return filesBelow(target).size();
    QJsonParseError error;
    const QJsonDocument published = QJsonDocument::fromJson(readAll(target), &error);
    // Output that was cut off or is no JSON gives -1, which no expected count equals. JSON without
    // a "bodies" list gives 0, which differs as well.
    if (error.error != QJsonParseError::NoError)
        return -1;
    return published.object().value(QStringLiteral("bodies")).toArray().size();
}

} // namespace

void TestPublisher::longListsPublishFromACallerWithLittleStack_data()
{
    QTest::addColumn<QString>("exporterName");
    QTest::addColumn<int>("bodies");
    QTest::addColumn<int>("corners");
    const QStringList names = shippedExporterNames();
    QVERIFY(names.size() >= 4);
    // Thousands of files would take long to write; the long outline's loops
    // nest as the bodies' do.
    for (const QString &name : names) {
        // An exporter that writes one file per body gets the long outline only. The others get
        // both rows: 2500 bodies make the loop over the bodies long, and 5000 corners the loops
        // within one body.
        if (!name.endsWith(QLatin1String("-multi")))
            QTest::addRow("%s, many squares", qPrintable(name)) << name << 2500 << 4;
        QTest::addRow("%s, one long outline", qPrintable(name)) << name << 1 << 5000;
    }
}

// Each loop of the shipped templates that holds another loop leaves a chain
// of loop records, one per turn, which the engine frees recursively when the
// loop ends. Some thousand turns take more than the caller's 256 KiB here.
void TestPublisher::longListsPublishFromACallerWithLittleStack()
{
    QFETCH(QString, exporterName);
    QFETCH(int, bodies);
    QFETCH(int, corners);
    const std::unique_ptr<Exporter> exporter(
        ExporterLoader().load(QStringLiteral(VELTRANE_SHARE_DIR "/exporters/") + exporterName));
    ElementListModel document;
    document.setExporter(exporter.get());
    // Four corners stand for the plain square; any other number makes a star of that many corners.
    const GPolygonF outline = corners == 4 ? GPolygonF(squareOutline) : bumpyOutline(corners);
    for (int i = 0; i < bodies; ++i) {
        auto *body = new Element(&document);
        body->setNameDirect(BodyName::fitted(QStringLiteral("b%1").arg(i)));
        body->setSizeDirect(QSize(2000, 2000));
        document.appendRow(body);
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(outline));
        body->insertFixture(fixture);
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out"));
    // The publish must succeed from a thread with 256 KiB of stack. A crash from too deep a
    // recursion would take the whole test program with it, not just this row.
    QCOMPARE(publishFromThread(256 * 1024, target, &document), QString());
    QCOMPARE(publishedBodies(target, exporter->multiFileMode()), bodies);
}

namespace {

// Changes a document of one body "hero" with a square and a circle fixture
// as a user's edit would while its publish prepares.
using DocumentEdit = std::function<void(ElementListModel &)>;

} // namespace

// Lets a column of the test data hold the edit itself, as a function the test calls at the right
// moment.
Q_DECLARE_METATYPE(DocumentEdit)

void TestPublisher::publishTakesTheDocumentAsItWasAskedFor_data()
{
    QTest::addColumn<DocumentEdit>("edit");
    QTest::addColumn<ConvexPiecesPlace>("place");
    // Each edit touches one thing the template prints: the name, the anchor, an outline, a circle,
    // a parameter or the body as a whole. Fixture 0 is the square and fixture 1 the circle, which
    // the casts rely on.
    const QList<QPair<const char *, DocumentEdit>> edits {
        {"renamed",
         [](ElementListModel &d) { d.element(0)->setNameDirect(BodyName::fitted("villain")); }},
        {"anchor moved",
         [](ElementListModel &d) {
             d.element(0)->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(1, 1)));
         }},
        {"outline replaced",
         [](ElementListModel &d) {
             static_cast<FixturePolygon *>(d.element(0)->fixtures().at(0))
                 ->setPolygon(
                     RangedPolygon::fitted(GPolygonF(QVector<QPointF> {{0, 0}, {10, 0}, {0, 10}})));
         }},
        {"circle replaced",
         [](ElementListModel &d) {
             static_cast<FixtureCircle *>(d.element(0)->fixtures().at(1))
                 ->setCircle(RangedCircle::fitted(GCircle(QPointF(1, 1), 9)));
         }},
        {"global value changed",
         [](ElementListModel &d) { HeldValues::hold(d, QStringLiteral("value"), 7.0); }},
        {"body deleted", [](ElementListModel &d) { d.removeRow(0); }},
    };
    // Each edit runs once with the pieces made on the pool and once on the calling thread, as the
    // copy of the document must be taken before the work in both.
    for (const auto &edit : edits) {
        QTest::addRow("%s, pool", edit.first) << edit.second << ConvexPiecesPlace::GlobalPool;
        QTest::addRow("%s, calling thread", edit.first)
            << edit.second << ConvexPiecesPlace::CallingThread;
    }
}

// The data is made from the document as it was when the publish was asked
// for, while the caller's events run: an edit meanwhile reaches the next
// publish only.
void TestPublisher::publishTakesTheDocumentAsItWasAskedFor()
{
    QFETCH(DocumentEdit, edit);
    QFETCH(ConvexPiecesPlace, place);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(),
        QStringLiteral(
            "{{ global.value }}:{% for b in bodies %}{{ b.name }} {{ b.anchorPointAbs.x }}"
            "{% for f in b.fixtures %} {{ f.type }} {{ f.hull|length }}{{ f.radius }}"
            "{% endfor %}{% endfor %}"));
    ElementListModel document;
    document.setExporter(exporter.get());
    HeldValues::hold(document, QStringLiteral("value"), 2.0);
    Element *body = addHero(document, {squareOutline});
    body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(50, 50)));
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(5, 5), 3)));
    body->insertFixture(circle);
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    Publisher::publish(target, &document, place);
    const QByteArray before = readAll(target);
    // Read from the left: the parameter 2, the name, the anchor's x of 50, then the polygon with 4
    // corners in its hull and the circle with its radius of 3. Each of the edits changes at least
    // one of these.
    QCOMPARE(before, QByteArray("2:hero 50 POLYGON 4 CIRCLE 3"));

    const std::unique_ptr<PublishJob> job = Publisher::start(target, &document, place);
    // start() has returned without a worker running, so the edit on the next line falls into the
    // time in which the data is prepared. If the worker were already at work, the row would test
    // something else.
    QVERIFY(!job->isWorkerStarted());
    edit(document);
    QTRY_VERIFY(job->isFinished());
    job->result();
    QCOMPARE(readAll(target), before);

    // The second publish must differ. That shows that the edit does reach the output, so the equal
    // bytes above come from the copy and not from an edit without effect.
    Publisher::publish(target, &document, place);
    QVERIFY(readAll(target) != before);
}

void TestPublisher::cancellingWhileTheDataIsMadeWritesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("one file") << "a.txt";
    QTest::newRow("a folder still to be made") << "new/a.txt";
}

void TestPublisher::cancellingWhileTheDataIsMadeWritesNothing()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), piecesPerFixture);
    ElementListModel document;
    document.setExporter(exporter.get());
    // 200 bodies with three toothed outlines each keep the preparation busy, so the cancel comes
    // while the data is being made.
    addToothedBodies(document, 200);
    const QString target = dir.filePath(file);
    QDir().mkpath(QFileInfo(target).path());
    writeText(target, "old");
    // The second round starts right after a cancelled publish of the same document to the same
    // target, so whatever the first left running or locked would show here.
    for (int round = 0; round < 2; ++round) {
        const std::unique_ptr<PublishJob> job
            = Publisher::start(target, &document, ConvexPiecesPlace::GlobalPool);
        QVERIFY(!job->isWorkerStarted());
        job->cancel();
        QTRY_VERIFY(job->isFinished());
        try {
            job->result();
            QFAIL("no error raised");
        } catch (const Error &error) {
            QCOMPARE(error.toString(), QStringLiteral("Publish cancelled"));
        }
        QCOMPARE(readAll(target), QByteArray("old"));
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files),
                 QStringList {QStringLiteral("a.txt")});
        // The cancel came before a worker was started, and none may be started after it.
        QCOMPARE(renderWorkers(), QSet<qint64>());
    }
}

void TestPublisher::warningsComeFromTheCopyTheOutputWasMadeFrom_data()
{
    // The text and the warnings are those of the document before the edit. For one file the text
    // is its content, for several it is the name of the only file expected.
    QTest::addColumn<bool>("multiFile");
    QTest::addColumn<DocumentEdit>("edit");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("warnings");
    const QVector<QPointF> flatOutline {{4.5, 8}, {4.5, 2}, {4.5, 9}};
    const QString noArea = QStringLiteral("Body \"hero\", fixture 2: the polygon encloses no "
                                          "area and is published without convex pieces");
    QTest::newRow("the body of a flat polygon removed")
        << false << DocumentEdit([](ElementListModel &d) { d.removeRow(0); }) << QByteArray("10")
        << QStringList {noArea};
    // The outline is captured by value, as the function is called long after the data function has
    // returned. The document ends with a flat polygon, but the output holds two squares, so "11"
    // and no warning.
    QTest::newRow("a polygon flattened")
        << false << DocumentEdit([flatOutline](ElementListModel &d) {
               static_cast<FixturePolygon *>(d.element(0)->fixtures().at(1))
                   ->setPolygon(RangedPolygon::fitted(GPolygonF(flatOutline)));
           })
        << QByteArray("11") << QStringList();
    // By the time the publish ends the bodies are called "hero" and "villain", yet both wrote
    // hero.txt. A warning made from the document as it is then would be missing.
    QTest::newRow("a body of a repeated name renamed")
        << true << DocumentEdit([](ElementListModel &d) {
               d.element(1)->setNameDirect(BodyName::fitted("villain"));
           })
        << QByteArray("hero.txt")
        << QStringList {QStringLiteral(
               "File \"hero.txt\": written 2 times, for the bodies \"hero\", \"hero\"; it holds "
               "the last of them")};
}

// The document changes while its publish runs: the warnings tell of what
// the files hold, so they come from the copy the output was made from.
void TestPublisher::warningsComeFromTheCopyTheOutputWasMadeFrom()
{
    QFETCH(bool, multiFile);
    QFETCH(DocumentEdit, edit);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = multiFile
        ? loadExporter(dir.path(),
                       QStringLiteral("{% for b in bodies %}\n--- {{ b.fileName }}.txt ---\n"
                                      "name {{ b.name }}\n{% endfor %}\n"),
                       QStringLiteral("<multiFileMode>true</multiFileMode>"
                                      "<fileExtension>txt</fileExtension>"))
        : loadExporter(dir.path(), piecesPerFixture);
    ElementListModel document;
    document.setExporter(exporter.get());
    if (multiFile) {
        addHero(document, {});
        addHero(document, {});
    } else {
        const QPolygonF flat(QVector<QPointF> {{4.5, 8}, {4.5, 2}, {4.5, 9}});
        const QPolygonF square(squareOutline);
        // The row's text tells which second outline to start with: "10" has the flat one from the
        // beginning, and otherwise it is a square that the edit flattens later.
        addHero(document, {square, text == "10" ? flat : square});
    }
    const QString target = dir.filePath(multiFile ? QStringLiteral("out") : QStringLiteral("a.txt"));

    // The edit follows at once, before the event loop has run, so the publish has most of its way
    // still ahead.
    const std::unique_ptr<PublishJob> job = Publisher::start(target, &document);
    edit(document);
    QTRY_VERIFY(job->isFinished());
    QStringList raised;
    for (const Warning &warning : job->result())
        raised.append(warning.toString());
    QCOMPARE(raised, warnings);
    if (multiFile)
        QCOMPARE(filesBelow(target).keys(), QStringList {QString::fromLatin1(text)});
    else
        QCOMPARE(readAll(target), text);
}

// A job ends by its signal, always from the event loop: a worker that ends
// at once ends no call made on the job.
void TestPublisher::jobEndsBySignalFromTheEventLoop()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), piecesPerFixture);
    ElementListModel document;
    document.setExporter(exporter.get());
    addHero(document, {squareOutline});
    const std::unique_ptr<PublishJob> job
        = Publisher::start(dir.filePath(QStringLiteral("a.txt")), &document);
    // The spy is attached after the start. No signal can have been missed, as none is sent before
    // the event loop runs, which is the very thing checked.
    QSignalSpy finished(job.get(), &PublishJob::finished);
    job->cancel();
    // The job says at once that it is finished, while the signal has not been sent: a caller that
    // connects after cancel(), or deletes objects in the slot, is not called back from within its
    // own call.
    QVERIFY(job->isFinished());
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(job->isCancelled());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a.txt"))));
}

void TestPublisher::renderedTextIsHandledOnAThreadOfItsOwn_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("handled") << false;
    QTest::newRow("cancelled while handled") << true;
}

// The text goes to its handler (the writing of the files) on a thread of its
// own, while the caller runs its events; a cancel meanwhile reaches the
// handler, whose end decides the result.
void TestPublisher::renderedTextIsHandledOnAThreadOfItsOwn()
{
    QFETCH(bool, cancelled);
    QTemporaryDir dir;
    // The template has no tags, so its text is the output, already in the form of a split output
    // with one piece "a".
    writeText(dir.filePath(QStringLiteral("t.txt")), "--- a ---\ntext");
    RenderRequest request = templateRequest(dir.path());
    request.target = dir.filePath(QStringLiteral("out"));
    request.files = 10;
    const QByteArray encoded = request.encoded();
    RenderHost worker(wholeRequest(encoded), QStringLiteral("t.txt"));
    StagedOutput staged(request.target);
    worker.setOutputFolder(staged.descriptor());
    // The handler gets the list of the files and not their text, so the bound on the answer
    // follows from the ten files allowed.
    worker.setAnswerBytes(SplitManifest::maximumBytes(request.files));
    // The first semaphore tells the test that the handler has begun, and the second lets it go on.
    // Between them the test looks at the worker and may cancel it.
    QSemaphore handling;
    QSemaphore goOn;
    QThread *handlerThread = nullptr;
    QByteArray handled;
    bool sawStop = false;
    // What the handler stores is read by the test only after the worker has finished, and with it
    // the handler's thread. An exception thrown in it becomes the result of the render.
    worker.setTextHandler([&](const QByteArray &text, const std::atomic_bool &stop) {
        handlerThread = QThread::currentThread();
        handled = text;
        handling.release();
        // On the caller's thread this would wait in vain.
        if (!goOn.tryAcquire(1, 10000))
            return;
        sawStop = stop;
        if (stop)
            throw Error(QStringLiteral("stopped"), QString(), -1);
    });
    worker.start();
    QTRY_COMPARE(handling.available(), 1);
    // The rendering itself is over, but the worker does not count as finished while its handler
    // has not returned.
    QVERIFY(!worker.isFinished());
    if (cancelled)
        worker.cancel();
    goOn.release();
    QTRY_VERIFY(worker.isFinished());
    QVERIFY(handlerThread != QThread::currentThread());
    // The list names the file "a" with a size of 4 bytes, the length of "text".
    QCOMPARE(handled, SplitManifest::encoded({{QStringLiteral("a"), 4, 1}}));
    QCOMPARE(sawStop, cancelled);
    try {
        // The text went to the handler, so there is none left to return. In the cancelled row this
        // call raises the handler's own error, "stopped", and not a general message about a
        // cancel.
        QCOMPARE(worker.result(), QByteArray());
        QVERIFY(!cancelled);
    } catch (const Error &error) {
        QVERIFY(cancelled);
        QCOMPARE(error.toString(), QStringLiteral("stopped"));
    }
}

namespace {

// Sets the flag as the scope it stands in is left, however.
struct SetOnExit
{
    // A reference, so the flag must outlive the scope it is used in. The flag is atomic because
    // another thread reads it.
    std::atomic_bool &flag;
    ~SetOnExit() { flag = true; }
};

} // namespace

// The worker is started before the request is encoded whole, and reads each
// piece as it comes: the program never holds the whole encoded request.
void TestPublisher::workerReadsTheRequestWhileItIsEncoded()
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("t.txt")), "{{ global.word }}");
    // One parameter's definition as the copy of a document holds it, and its value stands at the
    // same position in the list of values. From the two the worker makes global.word.
    const QVariantList wordDefinition {QStringLiteral("word"), QStringLiteral("string"),
                                       int(TemplateCopy::Form::Text), 0, 0};
    RenderRequest request = templateRequest(
        dir.path(), {{TemplateCopy::globalDefinitions(), QVariantList {QVariant(wordDefinition)}},
                     {TemplateCopy::globalValues(), QVariantList {QStringLiteral("streamed")}}});
    request.textToFile = true;
    const QByteArray encoded = request.encoded();
    const int half = encoded.size() / 2;
    QFile output(request.target);
    // The worker writes the text into this open file through its handle, so it must stay open
    // until the render has finished.
    QVERIFY(output.open(QIODevice::WriteOnly));
    QSemaphore firstHalfOut;
    QSemaphore goOn;
    // The functions given here refer to the request and the semaphores by reference and run on
    // another thread. The worker is declared after them, so it is destroyed before they are.
    RenderHost worker(
        [&](const std::atomic_bool &) {
            return RenderHost::PreparedRequest {
                [&](const VariantTreeCodec::PieceWriter &write) {
                    write(encoded.left(half));
                    firstHalfOut.release();
                    // On the caller's thread this would wait in vain.
                    if (goOn.tryAcquire(1, 10000))
                        write(encoded.mid(half));
                },
                RenderLimits::forRequest(encoded.size(), std::chrono::minutes(1))};
        },
        QStringLiteral("t.txt"));
    worker.setTextFile(output.handle());
    worker.start();
    QTRY_COMPARE(firstHalfOut.available(), 1);
    // Half of the request is out and the other half is held back, and the worker process is
    // already running. It cannot be finished either, as the template's value may stand in the part
    // still missing.
    QVERIFY(worker.isStarted());
    QVERIFY(!worker.isFinished());
    goOn.release();
    QTRY_VERIFY(worker.isFinished());
    worker.result();
    output.close();
    // The word is complete, so the two halves were joined again on the worker's side.
    QCOMPARE(readAll(request.target), QByteArray("streamed"));
}

// The program hands the worker its copy of the document with the convex
// pieces, and the worker makes the template data from it: the parameter
// values as their definitions declare them, the names and checks.
void TestPublisher::workerIsHandedTheCopyAndMakesTheData()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("x"));
    ElementListModel document;
    document.setExporter(exporter.get());
    addHero(document, {QPolygonF(squareOutline)});
    const QString requestFile = dir.filePath(QStringLiteral("request"));
    // The script stores what it is given and then fails. The publish ends with an error, which is
    // expected, and the request stays in the file for the test to read.
    useStandInWorker(dir.path(),
                     QStringLiteral("#!/bin/sh\ncat >'%1'\nexit 3\n").arg(requestFile).toUtf8());
    QVERIFY(!publishOverOld(dir.filePath(QStringLiteral("a.txt")), &document).isEmpty());
    QFile input(requestFile);
    QVERIFY(input.open(QIODevice::ReadOnly));
    // The memory bound goes first.
    QVERIFY(input.seek(sizeof(quint64)));
    RenderRequest request;
    QVERIFY(RenderRequest::decode(&input, &request));
    const QVariantMap body
        = request.data.value(TemplateCopy::bodies()).toList().value(0).toMap();
    QCOMPARE(body.value(TemplateCopy::name()).toString(), QStringLiteral("hero"));
    // The copy has the body's name but not its file name. That is derived from the name and is
    // made by the worker, as the second half of the test shows.
    QVERIFY(!body.contains(QStringLiteral("fileName")));
    const QVariantMap fixture = body.value(TemplateCopy::fixtures()).toList().value(0).toMap();
    // The pieces are in the request already, so splitting outlines is the program's part of the
    // work. The square is one piece.
    QCOMPARE(fixture.value(TemplateCopy::polygons()).toList().size(), 1);
    // The same step a worker takes, run here on the decoded request: it adds the file name and the
    // marks such as isPolygon that templates ask for.
    const QVariantMap data = TemplateDataMaker::document(request.data);
    const QVariantMap madeBody = data.value(QStringLiteral("bodies")).toList().value(0).toMap();
    QCOMPARE(madeBody.value(QStringLiteral("fileName")).toString(), QStringLiteral("hero"));
    QCOMPARE(madeBody.value(QStringLiteral("fixtures")).toList().value(0).toMap().value(
                 QStringLiteral("isPolygon")),
             QVariant(true));
}

void TestPublisher::endingTheWorkerStopsTheHandOver_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cancelled") << true << "Publish cancelled";
    QTest::newRow("past its time")
        << false << "Can't publish: the exporter's template t.txt ran longer than 500 ms";
}

// A request that never ends, to a stand-in that reads for ever: the end of
// the worker, by a cancel or its deadline, ends the writing too.
void TestPublisher::endingTheWorkerStopsTheHandOver()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // With exec the shell becomes cat, so one process both is the worker and reads the request.
    // Ending the worker ends the reader, and no child is left holding the pipe.
    useStandInWorker(dir.path(), "#!/bin/sh\nexec cat >/dev/null\n");
    QSemaphore writing;
    std::atomic_bool handOverEnded {false};
    // In the cancelled row the time is long enough not to matter; in the other it is half a
    // second, which the message repeats in milliseconds.
    const std::chrono::milliseconds time = cancelled ? std::chrono::minutes(1)
                                                     : std::chrono::milliseconds(500);
    RenderHost worker(
        [&](const std::atomic_bool &) {
            return RenderHost::PreparedRequest {
                [&](const VariantTreeCodec::PieceWriter &write) {
                    // The loop below has no end of its own. It is left by an exception from
                    // write(), and the destructor of this object sets the flag on that way out.
                    const SetOnExit ended {handOverEnded};
                    const QByteArray piece(64 * 1024, 'x');
                    write(piece);
                    // Released after the first piece, so the test does not cancel before the
                    // writing has begun. From then on pieces of 64 KiB follow without a pause.
                    writing.release();
                    for (;;)
                        write(piece);
                },
                RenderLimits::forRequest(0, time)};
        },
        QStringLiteral("t.txt"));
    worker.start();
    QTRY_COMPARE(writing.available(), 1);
    if (cancelled)
        worker.cancel();
    QTRY_VERIFY(worker.isFinished());
    // Looked at once and not waited for: when the worker says that it has finished, nothing of it
    // may still be writing, as the function refers to variables of this test.
    QVERIFY(handOverEnded);
    try {
        worker.result();
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), reason);
    }
}

// What stops the encoding, the memory running out say, fails the render
// with its own reason, and the worker waiting for the rest goes.
void TestPublisher::failedHandOverFailsTheRenderWithItsReason()
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("t.txt")), "text");
    const QByteArray encoded
        = templateRequest(dir.path(), {{QStringLiteral("bodies"), QVariantList()}}).encoded();
    RenderHost worker(
        [&](const std::atomic_bool &) {
            return RenderHost::PreparedRequest {
                [&](const VariantTreeCodec::PieceWriter &write) {
                    // Half of a valid request goes out, so the worker has begun to read and waits
                    // for more when the error is thrown.
                    write(encoded.left(encoded.size() / 2));
                    throw Error(QStringLiteral("the data ran out"), QString(), -1);
                },
                RenderLimits::forRequest(encoded.size(), std::chrono::minutes(1))};
        },
        QStringLiteral("t.txt"));
    worker.start();
    QTRY_VERIFY(worker.isFinished());
    try {
        worker.result();
        QFAIL("no error raised");
    } catch (const Error &error) {
        // The text is that of the error thrown in the writing. The worker, too, meets a broken
        // request, but what it might say of it is a consequence and must not take the place of the
        // cause.
        QCOMPARE(error.toString(), QStringLiteral("the data ran out"));
    }
    // Repeated until it holds, as the process may take a moment to disappear after the render was
    // declared finished.
    QTRY_COMPARE(renderWorkers(), QSet<qint64>());
}

void TestPublisher::memoryBoundFollowsTheCopy_data()
{
    // The number of corners is that of the comb's teeth; two more close it below. The rows make
    // the copy large in different ways: by nothing, by points and pieces, and by text.
    QTest::addColumn<int>("bodies");
    QTest::addColumn<int>("corners");
    QTest::addColumn<int>("nameLength");
    QTest::newRow("one square") << 1 << 4 << 4;
    QTest::newRow("bodies of many-cornered outlines") << 40 << 200 << 4;
    QTest::newRow("bodies of long names") << 40 << 4 << 2000;
}

// The worker's memory bound is set before the copy is encoded, from the
// copy: it must not fall below what the copy takes as handed over, nor
// what the data made from it takes so.
void TestPublisher::memoryBoundFollowsTheCopy()
{
    QFETCH(int, bodies);
    QFETCH(int, corners);
    QFETCH(int, nameLength);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("x"));
    ElementListModel document;
    document.setExporter(exporter.get());
    // A comb: a row of teeth, so that the outline splits into many pieces.
    QPolygonF comb;
    // Each turn adds the foot of a tooth at (2i, 0) and its tip at (2i + 1, 10 or 11). For 4
    // corners that is (0, 0), (1, 10), (2, 0), (3, 11), and the line after adds (4, -5) and (0,
    // -5) as the back.
    for (int i = 0; i < corners / 2; ++i)
        comb << QPointF(2 * i, 0) << QPointF(2 * i + 1, 10 + i % 2);
    comb << QPointF(corners, -5) << QPointF(0, -5);
    for (int i = 0; i < bodies; ++i)
        HeldValues::hold(*addHero(document, {comb, QPolygonF(squareOutline)}),
                         DocumentKeys::bodyName(),
                         QString(nameLength, QLatin1Char('n')) + QString::number(i));
    // Made before anything is encoded, as in a publish. The two encodings that follow serve only
    // to measure what the bound has to cover.
    const TemplateSource source(&document);
    const std::unique_ptr<PolygonDataBatch> polygons = polygonTemplateData();
    QByteArray copy;
    // The copy with the convex pieces, in the form in which it goes to the worker.
    VariantTreeCodec::encode(templateCopy(source, *polygons), &copy);
    QByteArray data;
    // The data that templates see, encoded in the same way. Which of the two is larger depends on
    // the document, so the bound is compared with the larger one.
    VariantTreeCodec::encode(documentTemplateData(&document), &data);
    const qint64 bound = source.dataBytes();
    QVERIFY2(bound >= std::max(copy.size(), data.size()),
             qPrintable(QStringLiteral("%1 for %2 and %3 bytes")
                            .arg(bound)
                            .arg(copy.size())
                            .arg(data.size())));
}

void TestPublisher::answerPastTheBudgetStopsTheWorker_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("one file") << "a.txt";
    QTest::newRow("a folder still to be made") << "new/a.txt";
}

// A stand-in for the worker that answers 200 MB, far past what an answer
// may hold, is stopped once its answer passes that: the program never holds
// the rest.
void TestPublisher::answerPastTheBudgetStopsTheWorker()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("new"));
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.filePath(file);
    // The old file is written only where the target's folder exists. In the other row there is
    // nothing to keep, and the folder must not come into being.
    if (QFileInfo(target).absoluteDir() == QDir(dir.path()))
        writeText(target, "old");
    // The script reads the request to its end first, so the hand-over succeeds and the answer
    // alone is at fault. The answer is 200 million zero bytes, while the budget allows a text of
    // 1000 characters.
    useStandInWorker(dir.path(),
                     "#!/bin/sh\ncat >/dev/null\nexec head -c 200000000 /dev/zero\n");
    Publisher::RenderBudget budget;
    budget.characters = 1000;
    Publisher::setRenderBudget(budget);
    // ru_maxrss is the largest memory the process has had so far, in KiB on Linux. It may grow by
    // 64 * 1024 KiB, which is 64 MiB; the whole answer would need about 190 MiB.
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    try {
        Publisher::publish(target, &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(),
                 QStringLiteral("Can't publish: the exporter's template t.txt stopped unexpectedly"));
    }
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    QVERIFY2(after.ru_maxrss < before.ru_maxrss + 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB after %2 KiB").arg(after.ru_maxrss).arg(before.ru_maxrss)));
    // readAll() gives "<missing>" for a file that does not exist, so one comparison covers both
    // rows.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("a.txt"))),
             QByteArray(file == QLatin1String("a.txt") ? "old" : "<missing>"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("new"))));
    QCOMPARE(renderWorkers(), QSet<qint64>());
}

// A split output of two million short lines: the worker splits it and
// writes the files, and the program holds none of its text.
void TestPublisher::splitHoldsItsTextOnce()
{
    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(),
        QStringLiteral("--- a.txt ---\n{% range 2000000 %}x\n{% endrange %}--- b.txt ---\ny\n"),
        QStringLiteral("<multiFileMode>true</multiFileMode>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    const QString target = dir.filePath(QStringLiteral("out"));
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    Publisher::publish(target, &document);
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // Two million lines of "x" and a line break are 4000000 bytes. The piece ends in a single
    // break, which is dropped, so one byte less.
    QCOMPARE(QFileInfo(target + QStringLiteral("/a.txt")).size(), qint64(2 * 2000000 - 1));
    QCOMPARE(readAll(target + QStringLiteral("/b.txt")), QByteArray("y"));
    QVERIFY2(after.ru_maxrss < before.ru_maxrss + 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB after %2 KiB").arg(after.ru_maxrss).arg(before.ru_maxrss)));
}

// The staging folder goes whether the files were committed or not.
void TestPublisher::splitOutputLeavesNoStagingFolder_data()
{
    // The last column is what the output folder must hold afterwards, hidden entries included, so
    // a staging folder left over would be an entry too many.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("written") << "--- a ---\nnew\n--- b ---\nb\n" << false
                             << QStringList {"a", "b"};
    QTest::newRow("a name refused") << "--- a ---\nnew\n--- ../b ---\nb\n" << false
                                    << QStringList {"a"};
    QTest::newRow("cancelled") << "--- a ---\nnew\n--- b ---\nb\n" << true
                               << QStringList {"a"};
}

void TestPublisher::splitOutputLeavesNoStagingFolder()
{
    QFETCH(QString, text);
    QFETCH(bool, stopped);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("a")), "old");
    const std::atomic_bool stop {stopped};
    // Whether an error is raised is not the question here, and other tests compare its text.
    // Either way the staged files have been cleared away by the time the helper returns.
    try {
        splitInThisProcess(dir.path(), text, nullptr, &stop);
    } catch (const Error &) {
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                        | QDir::NoDotAndDotDot),
             entries);
}

// A staging folder with a file in it, as a publish killed half way leaves
// it, unchanged for that many minutes.
void TestPublisher::splitOutputSweepsAStagingFolderLeftByACrash_data()
{
    // Age and lock decide: a folder unchanged for an hour is taken for left over, one of ten
    // minutes may belong to a publish still at work, and one that is locked has a live owner
    // however old it is.
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("swept");
    QTest::newRow("an hour old") << 60 << false << true;
    QTest::newRow("a publish 10 minutes in") << 10 << false << false;
    QTest::newRow("an hour old, its publish stopped but alive") << 60 << true << false;
}

void TestPublisher::splitOutputSweepsAStagingFolderLeftByACrash()
{
    QFETCH(int, minutes);
    QFETCH(bool, locked);
    QFETCH(bool, swept);
    QTemporaryDir dir;
    // The name has the form of a real staging folder, with "out" in the middle though the publish
    // goes into another folder name. So folders left by other targets in the same place are swept
    // too.
    const QString left = dir.filePath(QStringLiteral(".out.ab12cd34.vlt-partial"));
    QVERIFY(QDir().mkpath(left));
    writeText(left + QStringLiteral("/0"), "staged");
    // The time is set back after the file was written into the folder, as adding an entry sets the
    // folder's time to now.
    const timespec then {std::time(nullptr) - minutes * 60, 0};
    const timespec times[2] {then, then};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(left).constData(), times, 0), 0);
    const int staging
        = ::open(QFile::encodeName(left).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(staging >= 0);
    // The lock belongs to the open descriptor, so it holds during the publish below and ends when
    // the descriptor is closed.
    if (locked)
        QVERIFY(InterruptedCommit::lock(staging));
    publishSplit(dir.path(), QStringLiteral("--- a ---\nnew\n"));
    ::close(staging);
    QCOMPARE(QFileInfo::exists(left), !swept);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("a"))), QByteArray("new"));
}

// The folder is found before the first file replaces an old one.
void TestPublisher::pieceNamedLikeAFolderReplacesNothing()
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("a")), "old");
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("b/inner"))));
    // Only the second piece is in the way, and the first could be written without trouble. That
    // "a" still holds "old" at the end shows that the places were looked at before any was
    // changed.
    try {
        publishSplit(dir.path(), QStringLiteral("--- a ---\nnew\n--- b ---\nx\n"));
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(),
                 QStringLiteral("Failed to write %1/b: Is a directory").arg(dir.path()));
    }
    QCOMPARE(readAll(dir.filePath(QStringLiteral("a"))), QByteArray("old"));
}

// A stand-in worker lists a file "a" of 3 bytes, after doing something
// else in its place: nothing is replaced, what it staged goes, and the
// reason says what happened, blaming the worker only for what it did.
void TestPublisher::listOfFilesThatDoesNotMatchThemIsRefused_data()
{
    // A shell command that runs in the worker before it answers; FOLDER stands for the output
    // folder. The answer is the same in each row, so what differs is the state of the staging
    // folder it is checked against.
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<QString>("reason");

    // The staged file gets the four bytes "new!" while the list says three. The name of the
    // staging folder has a random part, so the command finds it by its pattern.
    QTest::newRow("a file of another size written")
        << QByteArray("for staging in FOLDER/.out.*.vlt-partial; do printf 'new!' "
                      ">\"$staging/0\"; done")
        << "the template worker's list of its files does not match them";
    QTest::newRow("no file written")
        << QByteArray(":") << "the staged file of \"a\" is gone from the staging folder";
    QTest::newRow("the output folder removed by something else")
        << QByteArray("rm -rf FOLDER") << "the staging folder was removed during the publish";
}

void TestPublisher::listOfFilesThatDoesNotMatchThemIsRefused()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(), QStringLiteral("--- a ---\nnew\n"),
        QStringLiteral("<multiFileMode>true</multiFileMode>"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a"), "old");
    // A complete answer: the encoded list, then the end mark made for its length. Both are as a
    // worker would send them, so the answer itself gives no reason to refuse it.
    QByteArray answer = SplitManifest::encoded({{QStringLiteral("a"), 3, 1}});
    answer += RenderAnswer::endMark(answer.size());
    QByteArray printed;
    // Each byte becomes a backslash and its octal number, as "a" becomes \141, so the shell's
    // printf writes the exact bytes, zeros included. The next character is a backslash again or
    // the closing quote, so short numbers need no leading zeros.
    for (const char byte : qAsConst(answer))
        printed += "\\" + QByteArray::number(uchar(byte), 8);
    useStandInWorker(dir.path(),
                     "#!/bin/sh\ncat >/dev/null\n"
                         + meanwhile.replace("FOLDER", QFile::encodeName(folder)) + "\nprintf '"
                         + printed + "'\n");
    ElementListModel document;
    document.setExporter(exporter.get());
    try {
        Publisher::publish(folder, &document);
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), QStringLiteral("Failed to write %1: %2").arg(folder, reason));
    }
    // In the row that removes the output folder there is nothing left to compare.
    if (!QFileInfo::exists(folder))
        return;
    QCOMPARE(entriesOf(folder), QStringList {"a"});
    QCOMPARE(readAll(folder + QStringLiteral("/a")), QByteArray("old"));
}

// A staging folder made by hand against the list of its files, under a
// budget of 2 files; the output folder holds "a" of "old". Each list the
// worker could not have answered honestly is refused, and replaces nothing.
void TestPublisher::workersListIsCheckedAgainstTheStagedFiles_data()
{
    // The staged files are named by their position in the list: entry 0 of the list is the file
    // "0". The list is given as encoded bytes, so that a row can also damage it.
    QTest::addColumn<Files>("staged");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("stagingRemoved");
    QTest::addColumn<QString>("reason");

    using File = SplitManifest::File;
    const QString mismatch
        = QStringLiteral("the template worker's list of its files does not match them");
    const Files one {{"0", "new"}};
    const QByteArray listOfA = SplitManifest::encoded({File {"a", 3, 1}});
    QTest::newRow("as listed") << Files {{"0", "new"}, {"1", "b"}}
                               << SplitManifest::encoded({File {"a", 3, 1}, File {"b", 1, 1}})
                               << false << QString();
    // The file has 3 bytes and the list says 4: the sizes are compared with the files and not
    // taken from the list.
    QTest::newRow("a wrong size") << one << SplitManifest::encoded({File {"a", 4, 1}}) << false
                                  << mismatch;
    QTest::newRow("a link in place of a file")
        << Files {{"0", "->new"}} << listOfA << false << mismatch;
    // The listed size is 0, which is what a pipe has as well, so the size does not give it away.
    // It has to be refused for not being a regular file.
    QTest::newRow("a pipe in place of a file")
        << Files {{"0", "|"}} << SplitManifest::encoded({File {"a", 0, 1}}) << false << mismatch;
    QTest::newRow("a name leading out")
        << one << SplitManifest::encoded({File {"../a", 3, 1}}) << false
        << "the file name \"../a\" leads out of the output folder";
    QTest::newRow("an absolute name") << one << SplitManifest::encoded({File {"/tmp/a", 3, 1}})
                                      << false << "the file name \"/tmp/a\" is an absolute path";
    QTest::newRow("a name with a control character")
        << one << SplitManifest::encoded({File {"a\tb", 3, 1}}) << false
        << "the file name \"a?b\" holds control characters";
    QTest::newRow("a name of the temporary files")
        << one << SplitManifest::encoded({File {".a.abcd1234.vlt-partial", 3, 1}}) << false
        << "the file name \".a.abcd1234.vlt-partial\" is kept for temporary files";
    // "./a" would end in the right place, but a worker sends names already cleaned. One that is
    // not shows that the list was made in some other way, so it counts as a mismatch.
    QTest::newRow("a name not cleaned")
        << one << SplitManifest::encoded({File {"./a", 3, 1}}) << false << mismatch;
    QTest::newRow("a name listed twice")
        << Files {{"0", "new"}, {"1", "new"}}
        << SplitManifest::encoded({File {"a", 3, 1}, File {"a", 3, 1}}) << false << mismatch;
    QTest::newRow("a file that is another's folder")
        << Files {{"0", "new"}, {"1", "new"}}
        << SplitManifest::encoded({File {"a", 3, 1}, File {"a/b", 3, 1}}) << false
        << "the file \"a\" is also the folder of \"a/b\"";
    // The list is longer than the folder, and the row below has it the other way round. A file
    // missing has a message of its own, as something other than the worker may have removed it.
    QTest::newRow("a file missing")
        << one << SplitManifest::encoded({File {"a", 3, 1}, File {"b", 1, 1}}) << false
        << "the staged file of \"b\" is gone from the staging folder";
    QTest::newRow("a file not listed")
        << Files {{"0", "new"}, {"1", "b"}} << listOfA << false << mismatch;
    QTest::newRow("an entry of another name")
        << Files {{"0", "new"}, {"b", ""}} << listOfA << false << mismatch;
    // The list reads correctly up to its end and is followed by one more byte. It must be used up
    // to the last byte to count.
    QTest::newRow("trailing bytes") << one << listOfA + QByteArray(1, '\0') << false << mismatch;
    QTest::newRow("more files than the budget")
        << Files {{"0", "new"}, {"1", "b"}, {"2", "c"}}
        << SplitManifest::encoded({File {"a", 3, 1}, File {"b", 1, 1}, File {"c", 1, 1}}) << false
        << mismatch;
    QTest::newRow("the staging folder removed")
        << one << listOfA << true << "the staging folder was removed during the publish";
}

void TestPublisher::workersListIsCheckedAgainstTheStagedFiles()
{
    QFETCH(Files, staged);
    QFETCH(QByteArray, list);
    QFETCH(bool, stagingRemoved);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a"), "old");
    QString raised;
    {
        // The scope ends before the checks, so they see the folder after the destructor has
        // cleared what was staged.
        StagedOutput output(folder);
        stage(output.descriptor(), staged);
        if (stagingRemoved) {
            const QStringList hidden
                = QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            // Exactly one hidden folder: the one this output made. The folder is removed by its
            // path while the output still holds it open.
            QCOMPARE(hidden.size(), 1);
            SaveFile::removeTemporaryFolder(folder + QLatin1Char('/') + hidden.constFirst());
        }
        try {
            output.commit(list, 2, nullptr, nullptr);
        } catch (const Error &error) {
            raised = error.toString();
        }
    }
    QCOMPARE(raised,
             reason.isEmpty() ? QString()
                              : QStringLiteral("Failed to write %1: %2").arg(folder, reason));
    // Success gives the two new files of the first row. In every other row the old "a" is all
    // there is, and the next line makes sure that nothing hidden is left.
    QCOMPARE(filesBelow(folder),
             reason.isEmpty() ? Files({{"a", "new"}, {"b", "b"}}) : Files({{"a", "old"}}));
    QCOMPARE(entriesOf(folder), reason.isEmpty() ? QStringList({"a", "b"}) : QStringList({"a"}));
}

// The old files a, b and sub/c, and a new file new/d in a folder still to
// be made: each file's old one is moved aside, then its new one in (the
// last has no old one), and the rename that fails fails as a full disk
// does. Whichever it is, the old set stands byte for byte, and nothing
// staged or made is left.
void TestPublisher::failedRenameLeavesTheOldSetWhole_data()
{
    // Two calls belong to each file, one for the old and one for the new: 1 and 2 for a, 3 and 4
    // for b, 5 and 6 for sub/c, so call 8 is the new one of new/d.
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<QString>("failingName");

    QTest::newRow("none fails") << 0 << QString();
    QTest::newRow("the first old file moved aside") << 1 << "a";
    QTest::newRow("the first new file moved in") << 2 << "a";
    QTest::newRow("the second old file moved aside") << 3 << "b";
    QTest::newRow("a new file moved into a folder of the old set") << 6 << "sub/c";
    QTest::newRow("the last new file, into a folder made for it") << 8 << "new/d";
}

void TestPublisher::failedRenameLeavesTheOldSetWhole()
{
    QFETCH(int, failingCall);
    QFETCH(QString, failingName);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    const Files old {{"a", "old a"}, {"b", "old b"}, {"sub/c", "old c"}};
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        writeText(folder + QLatin1Char('/') + it.key(), it.value());
    using File = SplitManifest::File;
    // Set back for each row, as the counter would otherwise go on from the commit of the row
    // before and the chosen call would never come.
    renameCalls = 0;
    failingRenameCall = failingCall;
    laterFailingRenameCall = 0;
    QString raised;
    {
        StagedOutput output(folder);
        output.setRename(&renameFailingOnce);
        stage(output.descriptor(), {{"0", "A"}, {"1", "B"}, {"2", "C"}, {"3", "D"}});
        try {
            // The order of this list is the order of the staged names: "0" goes to a, "1" to b,
            // "2" to sub/c and "3" to new/d. The new texts are capitals, so old and new cannot be
            // confused.
            output.commit(SplitManifest::encoded({File {"a", 1, 1}, File {"b", 1, 1},
                                                  File {"sub/c", 1, 1}, File {"new/d", 1, 1}}),
                          10, nullptr, nullptr);
        } catch (const Error &error) {
            raised = error.toString();
        }
    }
    QCOMPARE(raised,
             failingName.isEmpty()
                 ? QString()
                 : QStringLiteral("Failed to write %1/%2: No space left on device")
                       .arg(folder, failingName));
    // Putting back must also work for the files before the failing one. At call 6 a and b have
    // already been replaced, and their old texts have to be there again.
    QCOMPARE(filesBelow(folder),
             failingName.isEmpty() ? Files({{"a", "A"}, {"b", "B"}, {"sub/c", "C"}, {"new/d", "D"}})
                                   : old);
    QCOMPARE(entriesOf(folder),
             failingName.isEmpty() ? QStringList({"a", "b", "new", "sub"})
                                   : QStringList({"a", "b", "sub"}));
}

// The new b fails to go in, and then its old one fails to come back: the
// publish says so and keeps its staging folder, whose record the next
// publish into the folder finishes, putting the whole new set in place.
void TestPublisher::oldFileThatCannotComeBackIsLeftToTheNextPublish()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a"), "old a");
    writeText(folder + QStringLiteral("/b"), "old b");
    using File = SplitManifest::File;
    renameCalls = 0;
    // Calls 1 and 2 replace a, call 3 moves the old b aside, and call 4, which would bring in the
    // new b, fails. Call 5 is the attempt to put the old b back and fails too.
    failingRenameCall = 4;
    laterFailingRenameCall = 5;
    QString raised;
    {
        StagedOutput output(folder);
        output.setRename(&renameFailingOnce);
        stage(output.descriptor(), {{"0", "A"}, {"1", "B"}, {"2", "C"}});
        try {
            output.commit(
                SplitManifest::encoded({File {"a", 1, 1}, File {"b", 1, 1}, File {"c", 1, 1}}), 10,
                nullptr, nullptr);
        } catch (const Error &error) {
            raised = error.toString();
        }
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QCOMPARE(raised,
             QStringLiteral("Failed to write %1/b: No space left on device; the old "
                            "files of %2/b could not be put back, and the next publish "
                            "into the folder puts the new ones in place")
                 .arg(folder, canonical));
    // The old a was put back, b is missing because its old file is still in the staging folder,
    // and c was never reached. The staging folder is hidden and so not part of this map.
    QCOMPARE(filesBelow(folder), Files({{"a", "old a"}}));
    {
        StagedOutput next(folder);
        // The list is empty, so this commit has no files of its own. What changes in the folder is
        // the work of finishing the record it found.
        next.commit(SplitManifest::encoded({}), 10, nullptr, nullptr);
    }
    QCOMPARE(filesBelow(folder), Files({{"a", "A"}, {"b", "B"}, {"c", "C"}}));
    QCOMPARE(entriesOf(folder), QStringList({"a", "b", "c"}));
}

// A staging folder as a publish killed during its renames leaves it, of
// the files a and b (each old one holds "old", each new one its name in
// capitals): the next publish into the folder puts every staged file in
// place, unless the commit is still running or had not started.
void TestPublisher::commitStoppedHalfWayIsFinishedByTheNextPublish_data()
{
    // In the staging folder "replaced-0" is the old file of the first name, moved aside, and "0"
    // its new one still to go in. A name without a "0" or "1" has its new file in place already.
    QTest::addColumn<Files>("output");
    QTest::addColumn<Files>("staged");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("running");
    QTest::addColumn<Files>("after");

    const Files oldSet {{"a", "old"}, {"b", "old"}};
    const Files newSet {{"a", "A"}, {"b", "B"}};
    // a is done, as its new file has left the staging folder, and b still has its "1" waiting.
    // Finishing means moving "1" to b, which gives the whole new set.
    QTest::newRow("stopped after the first file was replaced")
        << Files {{"a", "A"}, {"b", "old"}} << Files {{"replaced-0", "old"}, {"1", "B"}} << true
        << false << newSet;
    QTest::newRow("stopped between an old file moved aside and its new one")
        << Files {{"b", "old"}} << Files {{"replaced-0", "old"}, {"0", "A"}, {"1", "B"}} << true
        << false << newSet;
    QTest::newRow("stopped after the last rename")
        << newSet << Files {{"replaced-0", "old"}, {"replaced-1", "old"}} << true << false
        << newSet;
    // Without a record no rename had begun, so the old set is whole and must stay. The staged
    // files are no proof that the publish was meant to go through.
    QTest::newRow("stopped before the renames")
        << oldSet << Files {{"0", "A"}, {"1", "B"}} << false << false << oldSet;
    // The files are the same as in the first row, but the lock says that the commit is alive. The
    // next publish must not move files while another one is doing so.
    QTest::newRow("still running")
        << Files {{"a", "A"}, {"b", "old"}} << Files {{"replaced-0", "old"}, {"1", "B"}} << true
        << true << Files {{"a", "A"}, {"b", "old"}};
}

void TestPublisher::commitStoppedHalfWayIsFinishedByTheNextPublish()
{
    QFETCH(Files, output);
    QFETCH(Files, staged);
    QFETCH(bool, recorded);
    QFETCH(bool, running);
    QFETCH(Files, after);

    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("out"))).absoluteFilePath();
    const QString stagingPath = folder + QStringLiteral("/.out.ab12cd34.vlt-partial");
    QVERIFY(QDir().mkpath(stagingPath));
    for (auto it = output.cbegin(); it != output.cend(); ++it)
        writeText(folder + QLatin1Char('/') + it.key(), it.value());
    const int staging
        = ::open(QFile::encodeName(stagingPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(staging >= 0);
    stage(staging, staged);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (recorded)
        QVERIFY(InterruptedCommit::record(staging, canonical, {"a", "b"}));
    if (running)
        QVERIFY(InterruptedCommit::lock(staging));
    {
        StagedOutput next(folder);
        next.commit(SplitManifest::encoded({}), 10, nullptr, nullptr);
    }
    ::close(staging);
    QCOMPARE(filesBelow(folder), after);
    // The staging folder goes only when its commit was recorded and is not running, as it has then
    // been finished. In the other two rows it stays: one has no record and is too young to be
    // swept, the other has an owner.
    QCOMPARE(QFileInfo::exists(stagingPath), !recorded || running);
}

// Staging folders that came into the output folder from elsewhere, each
// with a staged file "0" of a stranger's and a record naming where it goes:
// the user's file in "home", outside the project, or a file of the output
// folder itself. A record in the old form of absolute paths, one of names a
// publish refuses, one that passes a link, one made for another folder or
// copied with its folder, and one forged over a killed commit's: each is
// left as it is, nothing outside the output folder changes, and the publish
// names what it found: a signed record with its reason, one it cannot
// confirm with what to do.
void TestPublisher::recordNotProvenOrLeadingOutIsLeftAsItIs_data()
{
    // The first word selects what the test plants. The second column tells whether the record can
    // be confirmed as this program's own, which decides what the warning says.
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("an absolute path, in the old form") << "old absolute" << false;
    QTest::newRow("a path relative to the working folder, in the old form")
        << "old relative" << false;
    QTest::newRow("a name leading out, signed") << "leading out" << true;
    QTest::newRow("an absolute name, signed") << "absolute" << true;
    QTest::newRow("a link inside the output folder, signed") << "link" << true;
    QTest::newRow("a record for another folder") << "other folder" << false;
    QTest::newRow("a copied project") << "copy" << false;
    QTest::newRow("a forged record over a killed commit") << "forged" << false;
}

void TestPublisher::recordNotProvenOrLeadingOutIsLeftAsItIs()
{
    QFETCH(QString, plant);
    QFETCH(bool, confirmed);
    QTemporaryDir dir;
    const QString home = QFileInfo(dir.filePath(QStringLiteral("home"))).absoluteFilePath();
    QVERIFY(QDir().mkpath(home));
    writeText(home + QStringLiteral("/notes.txt"), "mine");
    const QString original = dir.filePath(QStringLiteral("project/out"));
    QVERIFY(QDir().mkpath(original));
    writeText(original + QStringLiteral("/a"), "old");
    const QString stagingName = QStringLiteral(".out.ab12cd34.vlt-partial");
    // Makes the staging folder with its one file and returns its open descriptor, which the caller
    // closes.
    const auto makeStaging = [&](const QString &folder) {
        QDir().mkpath(folder + QLatin1Char('/') + stagingName);
        const int staging = ::open(QFile::encodeName(folder + QLatin1Char('/') + stagingName),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        stage(staging, {{"0", "stranger's"}});
        return staging;
    };
    // Writes a record in the old form: a list with one path and nothing that proves who wrote it.
    // The version of the stream is fixed, so the bytes do not change with the Qt in use.
    const auto writeOldRecord = [&](const QString &folder, const QByteArray &path) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << QList<QByteArray> {path};
        writeText(folder + QLatin1Char('/') + stagingName + QStringLiteral("/destinations"), bytes);
    };
    const QString canonical = QFileInfo(original).canonicalFilePath();
    const QString victim = home + QStringLiteral("/notes.txt");
    QString folder = original;
    if (plant == QLatin1String("other folder")) {
        const QString other = dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        const int staging = makeStaging(other);
        // The record is a proper one, but it was made for "other". The staging folder is then
        // moved with its record, so the two no longer belong to the folder they are found in.
        QVERIFY(InterruptedCommit::record(staging, QFileInfo(other).canonicalFilePath(), {"a"}));
        ::close(staging);
        QVERIFY(QDir().rename(other + QLatin1Char('/') + stagingName,
                              original + QLatin1Char('/') + stagingName));
    } else {
        const int staging = makeStaging(original);
        if (plant == QLatin1String("old absolute"))
            writeOldRecord(original, QFile::encodeName(victim));
        else if (plant == QLatin1String("old relative"))
            writeOldRecord(original, "../home/notes.txt");
        else if (plant == QLatin1String("leading out"))
            QVERIFY(InterruptedCommit::record(staging, canonical, {"../../home/notes.txt"}));
        else if (plant == QLatin1String("absolute"))
            QVERIFY(InterruptedCommit::record(staging, canonical, {victim}));
        else if (plant == QLatin1String("link")) {
            QVERIFY(QFile::link(home, original + QStringLiteral("/sub")));
            // The name has no ".." and looks harmless. The folder "sub" in it is a link to the
            // user's home, so the file would go there.
            QVERIFY(InterruptedCommit::record(staging, canonical, {"sub/notes.txt"}));
        } else {
            QVERIFY(InterruptedCommit::record(staging, canonical, {"a"}));
        }
        // A proper record was made first; this one takes its place under the same name. It names a
        // file outside, and the 32 bytes at its end are no signature of this program.
        if (plant == QLatin1String("forged")) {
            QByteArray bytes;
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_5_15);
            stream << QByteArray("Veltrane commit record 2")
                   << QList<QByteArray> {"../../home/notes.txt"} << QByteArray(32, 'x');
            QFile::remove(original + QLatin1Char('/') + stagingName
                          + QStringLiteral("/destinations"));
            writeText(original + QLatin1Char('/') + stagingName + QStringLiteral("/destinations"),
                      bytes);
        }
        ::close(staging);
    }
    if (plant == QLatin1String("copy")) {
        // The copy keeps the staging folder with everything in it, and its record still names the
        // folder it was copied from. The publish then goes into the copy.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                                   {QStringLiteral("-a"), dir.filePath(QStringLiteral("project")),
                                    dir.filePath(QStringLiteral("copy"))}),
                 0);
        folder = dir.filePath(QStringLiteral("copy/out"));
    }
    const QString stagingPath = folder + QLatin1Char('/') + stagingName;
    // Taken before the publish, so the checks need not know what each row has planted.
    const Files homeBefore = filesBelow(home);
    const Files originalBefore = filesBelow(original);
    const QStringList stagedBefore = entriesOf(stagingPath);
    const Files stagedFilesBefore = filesBelow(stagingPath);

    const QList<Warning> warnings = publishSplit(folder, QStringLiteral("--- b ---\nnew\n"));

    QCOMPARE(filesBelow(home), homeBefore);
    // For the copied project the record names the folder copied from. Finishing it would change
    // files of a project nobody asked to publish.
    if (folder != original)
        QCOMPARE(filesBelow(original), originalBefore);
    QCOMPARE(readAll(folder + QStringLiteral("/a")), QByteArray("old"));
    QCOMPARE(readAll(folder + QStringLiteral("/b")), QByteArray("new"));
    QCOMPARE(entriesOf(stagingPath), stagedBefore);
    // Names and contents are both as before: the stranger's file has not been moved out, and the
    // record has not been rewritten.
    QCOMPARE(filesBelow(stagingPath), stagedFilesBefore);
    QCOMPARE(warnings.size(), 1);
    if (confirmed)
        QVERIFY2(warnings.constFirst().message().startsWith(
                     QStringLiteral("The staging folder %1 is left as it is: ").arg(stagingPath)),
                 qPrintable(warnings.constFirst().message()));
    else
        QCOMPARE(warnings.constFirst().message(), unconfirmedMessage(stagingPath));
}

// A commit killed during its renames, an hour ago: a single file published
// and a file saved into the same folder leave it as it is, and the next
// split publish finishes it. Never a mix swept of its record.
void TestPublisher::killedCommitOutlivesOtherSavesIntoItsFolder()
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("out"))).absoluteFilePath();
    const QString stagingPath = folder + QStringLiteral("/.out.ab12cd34.vlt-partial");
    QVERIFY(QDir().mkpath(stagingPath));
    writeText(folder + QStringLiteral("/a"), "A");
    writeText(folder + QStringLiteral("/b"), "old");
    const int staging
        = ::open(QFile::encodeName(stagingPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(staging >= 0);
    stage(staging, {{"replaced-0", "old"}, {"1", "B"}});
    QVERIFY(InterruptedCommit::record(staging, QFileInfo(folder).canonicalFilePath(), {"a", "b"}));
    ::close(staging);
    // An hour is the age at which a staging folder without a record is swept, as another test
    // shows. So it is the record that keeps this one, and the sweeping by other kinds of saves has
    // to look for it.
    const timespec then {std::time(nullptr) - 60 * 60, 0};
    const timespec times[2] {then, then};
    for (const QString &name : entriesOf(stagingPath))
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stagingPath + '/' + name).constData(),
                             times, 0),
                 0);
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stagingPath).constData(), times, 0), 0);

    const std::unique_ptr<Exporter> exporter = loadExporter(dir.path(), QStringLiteral("one"));
    // A publish of a single file into the folder, and then a plain SaveFile: both write beside the
    // staging folder, and neither has a list of files that would let it finish a split commit.
    QCOMPARE(publishOverOld(folder + QStringLiteral("/all.json"), exporter.get()), QString());
    SaveFile save(folder + QStringLiteral("/saved.json"));
    QVERIFY(save.open(QIODevice::WriteOnly));
    QVERIFY(save.write("saved") == 5);
    QVERIFY(save.commit());
    // The record "destinations" and both files are still there, and b still has its old text, so
    // the commit stands exactly where it stopped.
    QCOMPARE(entriesOf(stagingPath), QStringList({"1", "destinations", "replaced-0"}));
    QCOMPARE(readAll(folder + QStringLiteral("/b")), QByteArray("old"));

    // The split publish writes c and on the way finishes the older commit: b becomes "B", and the
    // staging folder goes.
    publishSplit(folder, QStringLiteral("--- c ---\nC\n"));
    QVERIFY(!QFileInfo::exists(stagingPath));
    QCOMPARE(
        filesBelow(folder),
        Files({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"all.json", "one"}, {"saved.json", "saved"}}));
}

// A commit killed during its renames, whose record this program can no
// longer confirm: its key changed, its output folder was renamed, or the
// record was forged to name the user's file. The next whole publish says
// what is true and what to do and leaves the staging folder as it is; the
// whole publish after that removes it, and nothing it names is renamed.
void TestPublisher::unconfirmedRecordIsToldOfThenRemoved_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the key changed") << "key";
    QTest::newRow("the output folder renamed") << "renamed";
    QTest::newRow("a forged record naming the user's file") << "forged";
}

void TestPublisher::unconfirmedRecordIsToldOfThenRemoved()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    writeText(home + QStringLiteral("/notes.txt"), "mine");
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("out"))).absoluteFilePath();
    // For the renamed folder the commit is made under the name "before", so the record holds that
    // path, and the folder gets its final name afterwards.
    const QString made
        = change == QLatin1String("renamed") ? dir.filePath(QStringLiteral("before")) : folder;
    const QString stagingName = QStringLiteral(".out.ab12cd34.vlt-partial");
    QVERIFY(QDir().mkpath(made + QLatin1Char('/') + stagingName));
    writeText(made + QStringLiteral("/a"), "A");
    writeText(made + QStringLiteral("/b"), "old");
    const int staging = ::open(QFile::encodeName(made + QLatin1Char('/') + stagingName).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(staging >= 0);
    stage(staging, {{"replaced-0", "old"}, {"1", "B"}});
    // Two names, as two files were being replaced. In the forged row both lead to the user's file,
    // so finishing the commit would put a staged file or an old one in its place.
    const QList<QByteArray> names = change == QLatin1String("forged")
        ? QList<QByteArray> {"../home/notes.txt", "../home/notes.txt"}
        : QList<QByteArray> {"a", "b"};
    QVERIFY(InterruptedCommit::record(
        staging, QFileInfo(made).canonicalFilePath(),
        {QFile::decodeName(names.at(0)), QFile::decodeName(names.at(1))}));
    ::close(staging);
    if (change == QLatin1String("key")) {
        // The key a record is proven with lies in a file of its own. Once it is gone, a record
        // made with it can no longer be told from a forged one.
        QVERIFY(QFile::remove(CommitRecordKey::path()));
    } else if (change == QLatin1String("renamed")) {
        QVERIFY(QDir().rename(made, folder));
    } else {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        // The same heading and names as a real record, with 32 bytes of "x" where the proof would
        // be.
        stream << QByteArray("Veltrane commit record 2") << names << QByteArray(32, 'x');
        const QString record
            = folder + QLatin1Char('/') + stagingName + QStringLiteral("/destinations");
        QVERIFY(QFile::remove(record));
        writeText(record, bytes);
    }
    const QString stagingPath = folder + QLatin1Char('/') + stagingName;
    const QStringList staged = entriesOf(stagingPath);

    // The first publish succeeds, gives one warning and does not touch the staging folder, so the
    // user has time to act on what it says.
    const QList<Warning> told = publishSplit(folder, QStringLiteral("--- c ---\nC\n"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.constFirst().message(), unconfirmedMessage(stagingPath));
    QCOMPARE(entriesOf(stagingPath), staged);

    // The second publish has nothing to tell, and the folder is gone. b still reads "old": the
    // staged "B" was removed with the folder and not put in place.
    QCOMPARE(publishSplit(folder, QStringLiteral("--- c ---\nC\n")).size(), 0);
    QVERIFY(!QFileInfo::exists(stagingPath));
    QCOMPARE(filesBelow(folder), Files({{"a", "A"}, {"b", "old"}, {"c", "C"}}));
    QCOMPARE(filesBelow(home), Files({{"notes.txt", "mine"}}));
}

// Two publishes of one folder, the first stopped in its renames (as by
// Ctrl+Z): the second says it waits, and replaces the files only once the
// first has renamed its last, so the folder holds one generation.
void TestPublisher::commitsOfOneFolderTakeTurns()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    using File = SplitManifest::File;
    const QByteArray list
        = SplitManifest::encoded({File {"a", 1, 1}, File {"b", 1, 1}, File {"c", 1, 1}});
    StagedOutput first(folder);
    stage(first.descriptor(), {{"0", "1"}, {"1", "1"}, {"2", "1"}});
    stoppedRenameCalls = 0;
    // The first commit alone gets the rename that stops. The second uses the usual one and is held
    // up by nothing but the first.
    first.setRename(&renameStoppedOnce);
    StagedOutput second(folder);
    stage(second.descriptor(), {{"0", "2"}, {"1", "2"}, {"2", "2"}});
    // Written by the second's thread, read once it has ended.
    QStringList reasons;
    // Released when the second says that it waits, and again when it is done. If it did not wait
    // at all, the test would still go on and fail at the comparisons instead of hanging.
    QSemaphore waitingOrDone;
    // Called with the reason when the waiting begins and with an empty text when it is over, which
    // is why two entries are expected at the end.
    second.setWaiting([&](const QString &reason) {
        reasons.append(reason);
        if (!reason.isEmpty())
            waitingOrDone.release();
    });
    QString firstRaised;
    QString secondRaised;
    std::thread firstCommit([&] { firstRaised = commitRaising(first, list); });
    // The second commit is started only after the first has come to its third rename. The order of
    // the two is thus fixed and does not depend on which thread runs first.
    renamesStopped.acquire();
    std::thread secondCommit([&] {
        secondRaised = commitRaising(second, list);
        waitingOrDone.release();
    });
    // The first is resumed only after the second has been seen waiting. From there on the second
    // may go as soon as the first has finished its renames.
    waitingOrDone.acquire();
    renamesResumed.release();
    // Both threads have ended before the texts and the list are read, so these need no lock.
    firstCommit.join();
    secondCommit.join();
    QCOMPARE(firstRaised, QString());
    QCOMPARE(secondRaised, QString());
    // The second came later and replaced everything. A mix of "1" and "2" would mean that the
    // renames of the two had run into each other.
    QCOMPARE(filesBelow(folder), Files({{"a", "2"}, {"b", "2"}, {"c", "2"}}));
    QCOMPARE(reasons, QStringList({"waiting for another publish of this folder", QString()}));
}

// Another publish holds the folder, stopped in its renames: a commit that
// waits for it fails once its deadline has passed or it is cancelled,
// leaving the old file whole, and says so.
void TestPublisher::waitForAnotherCommitOfTheFolderEnds_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("reason");
    QTest::newRow("past the deadline")
        << false
        << "Failed to write %1: waiting for another publish of this folder outlasted the "
           "publish's time of 0 s";
    QTest::newRow("cancelled") << true << "Publish cancelled";
}

void TestPublisher::waitForAnotherCommitOfTheFolderEnds()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a"), "old");
    // The test itself takes the folder's lock and holds it to the end of the function, so the
    // commit below can never get its turn.
    const OutputFolderLock holder(folder, nullptr, nullptr, nullptr);
    // Zero hours have passed at once, and the message gives the time as 0 s. In the cancelled row
    // the deadline is an hour away, and the stop, already set, ends the waiting.
    const RenderDeadline deadline(cancelled ? std::chrono::hours(1) : std::chrono::hours(0),
                                  QStringLiteral("spent"));
    const std::atomic_bool stop {cancelled};
    QStringList reasons;
    QString raised;
    {
        StagedOutput output(folder);
        output.setWaiting([&reasons](const QString &told) { reasons.append(told); });
        stage(output.descriptor(), {{"0", "new"}});
        raised = commitRaising(output, SplitManifest::encoded({SplitManifest::File {"a", 3, 1}}),
                               &deadline, &stop);
    }
    QCOMPARE(raised, reason.arg(folder));
    // One entry: the waiting was announced but did not end with the folder becoming free, so the
    // empty text that marks this does not come.
    QCOMPARE(reasons, QStringList({"waiting for another publish of this folder"}));
    QCOMPARE(filesBelow(folder), Files({{"a", "old"}}));
    QCOMPARE(entriesOf(folder), QStringList({"a"}));
}

// The output folder holds a, a file "plain", a folder "folder" and a
// subfolder "ro" with a file b; the files staged are a and one more, which
// cannot go where it is to go. That is found before any rename, and what
// the system says of it is the reason. A read-only folder refuses only a
// user who is not the superuser.
void TestPublisher::placeRefusedBeforeAnyRename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");

    const QString tooLong = QStringLiteral("File name too long");
    // The character takes three bytes in UTF-8, so 82 of them are 246 bytes. With "abcde.json", 10
    // bytes, the name has 256, one more than a file system commonly allows; with "abcd.json" it
    // has 255 and is accepted.
    const QString cjk(82, QChar(0x6f22));
    QTest::newRow("a name part of 256 letters")
        << QString(256, QLatin1Char('x')) << false << tooLong;
    QTest::newRow("a folder part of 256 letters")
        << QString(256, QLatin1Char('x')) + "/b" << false << tooLong;
    QTest::newRow("a name of 256 bytes of CJK and letters")
        << cjk + "abcde.json" << false << tooLong;
    QTest::newRow("a name of 255 bytes of CJK and letters")
        << cjk + "abcd.json" << false << QString();
    // "plain" is a file, so nothing can be placed below it. The reasons are those of the system,
    // looked up before the first rename.
    QTest::newRow("a file where a folder must be") << "plain/b" << false << "Not a directory";
    QTest::newRow("a folder where a file must be") << "folder" << false << "Is a directory";
    QTest::newRow("a file in a read-only folder") << "ro/b" << true << "Permission denied";
    QTest::newRow("a new file in a read-only folder") << "ro/c" << true << "Permission denied";
}

void TestPublisher::placeRefusedBeforeAnyRename()
{
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);

    // Taken before the temporary folder is made, so that the folder belongs to the user who acts
    // in it. It is also given back last, after the folder has been removed.
    const ActingAsAnotherUser user;
    if (readOnly && !user.isNoSuperuser())
        QSKIP("the superuser writes into read-only folders, and no other user can be taken");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/ro")));
    const Files old {{"a", "old a"}, {"plain", "plain"}, {"ro/b", "old b"}};
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        writeText(folder + QLatin1Char('/') + it.key(), it.value());
    // Without the right to write, no entry of the folder can be added, replaced or removed. The
    // right is taken away after the file b was put there.
    QVERIFY(
        QFile::setPermissions(folder + QStringLiteral("/ro"), QFile::ReadOwner | QFile::ExeOwner));
    using File = SplitManifest::File;
    renameCalls = 0;
    // None of the calls is to fail; the function is used for its count.
    failingRenameCall = 0;
    laterFailingRenameCall = 0;
    QString raised;
    {
        StagedOutput output(folder);
        output.setRename(&renameFailingOnce);
        stage(output.descriptor(), {{"0", "A"}, {"1", "B"}});
        try {
            // "a" comes first and could be replaced without trouble, so a commit that looked at
            // each place as it came to it would have renamed it before it met the second.
            output.commit(SplitManifest::encoded({File {"a", 1, 1}, File {name, 1, 1}}), 10,
                          nullptr, nullptr);
        } catch (const Error &error) {
            raised = error.toString();
        }
    }
    // Given back before any check that may end the test, as the temporary folder could otherwise
    // not be removed with the file in "ro".
    QVERIFY(QFile::setPermissions(folder + QStringLiteral("/ro"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (reason.isEmpty()) {
        QCOMPARE(raised, QString());
        QCOMPARE(readAll(folder + QLatin1Char('/') + name), QByteArray("B"));
        return;
    }
    QCOMPARE(raised, QStringLiteral("Failed to write %1/%2: %3").arg(folder, name, reason));
    // No rename was even tried, so there was nothing to put back.
    QCOMPARE(renameCalls, 0);
    QCOMPARE(filesBelow(folder), old);
    QCOMPARE(entriesOf(folder), QStringList({"a", "folder", "plain", "ro"}));
}

// The output folder holds a.json of "old" and a file "plain". The shipped
// one-file-per-body exporter over bodies whose names make file names near
// the file system's 255 bytes, or a template's pieces: a name the system
// would refuse is found before a.json is replaced.
void TestPublisher::publishThatCannotPlaceAFileReplacesNothing_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QString>("failingName");
    QTest::addColumn<QString>("reason");

    const QString tooLong = QStringLiteral("File name too long");
    const QString letters256(256, QLatin1Char('x'));
    const QString cjk(82, QChar(0x6f22));
    // The file name is the body's name with ".json", here 261 bytes. The body "a" comes first, and
    // its file a.json is the one that must keep its old text.
    QTest::newRow("a body's name of 256 letters")
        << QString() << QStringList {"a", letters256} << letters256 + ".json" << tooLong;
    // 82 characters of three bytes and four letters make 250 bytes, and with the five of ".json"
    // 255. One letter more, in the row below, gives 256 and is refused.
    QTest::newRow("a body's name of 250 bytes of CJK and letters, 255 with \".json\"")
        << QString() << QStringList {"a", cjk + "abcd"} << QString() << QString();
    QTest::newRow("a body's name of 251 bytes of CJK and letters, 256 with \".json\"")
        << QString() << QStringList {"a", cjk + "abcde"} << cjk + "abcde.json" << tooLong;
    const QString letters300(300, QLatin1Char('y'));
    QTest::newRow("a piece's name of 300 letters")
        << "--- a.json ---\nnew\n--- " + letters300 + " ---\nnew\n"
        << QStringList() << letters300 << tooLong;
    // It is a folder on the way to the file that has the long name. The message gives the whole
    // name of the piece, not the part that is too long.
    QTest::newRow("a folder part of 300 letters")
        << "--- a.json ---\nnew\n--- " + letters300 + "/b ---\nnew\n"
        << QStringList() << letters300 + "/b" << tooLong;
    QTest::newRow("a file where a folder must be") << "--- a.json ---\nnew\n--- plain/b ---\nnew\n"
                                                   << QStringList() << "plain/b"
                                                   << "Not a directory";
}

void TestPublisher::publishThatCannotPlaceAFileReplacesNothing()
{
    QFETCH(QString, templateText);
    QFETCH(QStringList, bodies);
    QFETCH(QString, failingName);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = templateText.isEmpty()
        ? ExporterLoader().load(QStringLiteral(VELTRANE_SHARE_DIR "/exporters/generic-json-multi"))
        : loadExporter(dir.path(), templateText,
                       QStringLiteral("<multiFileMode>true</multiFileMode>"));
    ElementListModel document;
    document.setExporter(exporter.get());
    for (const QString &name : qAsConst(bodies)) {
        auto *body = new Element(&document);
        body->setNameDirect(BodyName::fitted(name));
        document.appendRow(body);
    }
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/a.json"), "old");
    writeText(folder + QStringLiteral("/plain"), "plain");
    QString raised;
    try {
        Publisher::publish(folder, &document);
    } catch (const Error &error) {
        raised = error.toString();
    }
    if (failingName.isEmpty()) {
        QCOMPARE(raised, QString());
        // Three entries: a.json, "plain" and the file with the long name. The next line checks
        // that a.json was replaced, as its text is the exporter's and not one this test knows.
        QCOMPARE(entriesOf(folder).size(), 3);
        QVERIFY(readAll(folder + QStringLiteral("/a.json")) != "old");
        return;
    }
    QCOMPARE(raised, QStringLiteral("Failed to write %1/%2: %3").arg(folder, failingName, reason));
    QCOMPARE(filesBelow(folder), Files({{"a.json", "old"}, {"plain", "plain"}}));
    QCOMPARE(entriesOf(folder), QStringList({"a.json", "plain"}));
}

// The output folder holds old.txt, a link li.txt to it, a folder sub and a
// link ld to that: pieces whose names reach one file count as one file,
// which holds the last of them.
void TestPublisher::piecesReachingOneFileThroughLinksAreWarnedOf_data()
{
    // The second column is the file that holds the last piece, by its real name and not by that of
    // a link.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("a file and a link to it")
        << "--- old.txt ---\nfirst\n--- li.txt ---\nsecond\n"
        << "old.txt"
        << QStringList {"File \"old.txt\": written 2 times; it holds the last of them"};
    // The order is the other way round than in the row before, and the warning is the same: it
    // names the file both pieces reach, whichever came first.
    QTest::newRow("a link and the file it leads to")
        << "--- li.txt ---\nfirst\n--- old.txt ---\nsecond\n"
        << "old.txt"
        << QStringList {"File \"old.txt\": written 2 times; it holds the last of them"};
    QTest::newRow("a file in a folder and through a link to the folder")
        << "--- sub/a ---\nfirst\n--- ld/a ---\nsecond\n"
        << "sub/a" << QStringList {"File \"sub/a\": written 2 times; it holds the last of them"};
    QTest::newRow("files apart") << "--- old.txt ---\nfirst\n--- sub/a ---\nsecond\n"
                                 << "sub/a" << QStringList();
}

void TestPublisher::piecesReachingOneFileThroughLinksAreWarnedOf()
{
    QFETCH(QString, templateText);
    QFETCH(QString, file);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    const std::unique_ptr<Exporter> exporter = loadExporter(
        dir.path(), templateText, QStringLiteral("<multiFileMode>true</multiFileMode>"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    writeText(folder + QStringLiteral("/old.txt"), "old");
    QVERIFY(QFile::link(QStringLiteral("old.txt"), folder + QStringLiteral("/li.txt")));
    QVERIFY(QFile::link(QStringLiteral("sub"), folder + QStringLiteral("/ld")));
    ElementListModel document;
    document.setExporter(exporter.get());
    QStringList raised;
    for (const Warning &warning : Publisher::publish(folder, &document))
        raised.append(warning.toString());
    // The names of the pieces differ, so comparing names would find nothing to warn of. It takes
    // the place each one leads to.
    QCOMPARE(raised, warnings);
    QCOMPARE(readAll(folder + QLatin1Char('/') + file), QByteArray("second"));
    // The link is still a link: the file behind it was replaced, and not the link by a file.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/li.txt")).symLinkTarget(),
             folder + QStringLiteral("/old.txt"));
}

// The real worker handed a request of another version, or a stand-in that
// refuses as every version does.
void TestPublisher::workerOfAnotherVersionSaysSo_data()
{
    // The first column is added to the version in the request, and 0 leaves it as it is for the
    // row in which the worker is the one that differs.
    QTest::addColumn<int>("versionChange");
    QTest::addColumn<bool>("standIn");
    QTest::newRow("a request of an older version") << -1 << false;
    QTest::newRow("a request of a newer version") << 1 << false;
    QTest::newRow("a worker of another version") << 0 << true;
}

void TestPublisher::workerOfAnotherVersionSaysSo()
{
    QFETCH(int, versionChange);
    QFETCH(bool, standIn);
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("t.txt")), "text");
    if (standIn)
        useStandInWorker(dir.path(),
                         "#!/bin/sh\ncat >/dev/null\nprintf 'VLT-OTHER-VERSION\\n'\nexit 4\n");
    RenderRequest request = templateRequest(dir.path());
    request.textToFile = true;
    QByteArray encoded = request.encoded();
    // The version follows the tag, big-endian.
    encoded[7] = char(encoded.at(7) + versionChange);
    QFile output(request.target);
    QVERIFY(output.open(QIODevice::WriteOnly));
    RenderHost worker(wholeRequest(encoded), QStringLiteral("t.txt"));
    worker.setTextFile(output.handle());
    worker.start();
    worker.waitForFinished();
    try {
        worker.result();
        QFAIL("no error raised");
    } catch (const Error &error) {
        QCOMPARE(error.toString(),
                 QStringLiteral("Can't publish: the template worker belongs to another version of "
                                "Veltrane: reinstall"));
    }
    // The worker refused before it wrote anything, so the file it was given is still empty.
    QCOMPARE(output.size(), qint64(0));
}

VELTRANE_TEST_GUILESS_MAIN(TestPublisher)
#include "tst_publisher.moc"
