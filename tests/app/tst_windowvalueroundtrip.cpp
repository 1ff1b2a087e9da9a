#include "bodynamerule.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlist.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "gfiledialog.h"
#include "mainwindow.h"
#include "modalrecorder.h"
#include "outputfiles.h"
#include "outsidetext.h"
#include "programrun.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "testapplication.h"
#include "testmain.h"
#include "windowtestsupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <memory>

// The window's own ways in keep the document's rule of each kind of value:
// a name typed, pasted or cloned in the body list and a path chosen in a
// dialog or dropped. What the window took it saves, the reader reads back
// without a word, and the window's publish is the publish of the saved
// project on the command line, byte for byte. What the rule refuses is
// refused where it was offered, with the reason.
namespace {

const QString exporterName = QStringLiteral("generic-json");

void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QStringList bodyNames(const ElementListModel *document)
{
    QStringList names;
    for (int row = 0; row < document->rowCount(); ++row)
        names << document->element(row)->name();
    return names;
}

QAction *command(MainWindow *window, const char *id)
{
    return window->findChild<QAction *>(QLatin1String(id));
}

// The box of a refused path, as the recorder sees it: the reason first.
QString refusedBox(const QString &title, const QString &path)
{
    return title + QStringLiteral(": ")
        + OutsideText::shown(QStringLiteral("The path holds a control character: ") + path,
                             OutsideText::message);
}

} // namespace

class TestWindowValueRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aNameFromTheListIsSavedReadAndPublishedAlike_data();
    void aNameFromTheListIsSavedReadAndPublishedAlike();
    void aPathChosenOrDroppedKeepsTheReadersRule_data();
    void aPathChosenOrDroppedKeepsTheReadersRule();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A window, shown and active, on a saved project of one body of the
    // name, its sprite there, publishing to out.json when a target is given.
    MainWindow *openProject(const QString &name, bool withTarget);
    QListView *listView(MainWindow *window) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPointer<MainWindow>> m_windows;
    // Keeps the application's window list from running empty.
    QPointer<MainWindow> m_keeper;
};

void TestWindowValueRoundTrip::initTestCase()
{
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    QVERIFY(ExporterRegistry::instance()->find(exporterName));
    m_keeper = new MainWindow;
}

void TestWindowValueRoundTrip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QToolTip::hideText();
}

void TestWindowValueRoundTrip::cleanup()
{
    GFileDialog::setRunner({});
    for (const QPointer<MainWindow> &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_dir.reset();
}

MainWindow *TestWindowValueRoundTrip::openProject(const QString &name, bool withTarget)
{
    const QString project = path(QStringLiteral("project.vwb"));
    {
        ElementListModel document;
        document.setExporter(ExporterRegistry::instance()->find(exporterName));
        document.addImageFile(
            DocumentTestSupport::writeImage(path(QStringLiteral("sprite.png")), QSize(16, 12)));
        document.element(0)->setNameDirect(name);
        if (withTarget)
            document.setExportFileName(path(QStringLiteral("out.json")));
        if (!ProjectFileWriter().writeFile(project, &document))
            return nullptr;
    }
    auto *window = new MainWindow;
    m_windows << window;
    if (!showOpened(window, project))
        return nullptr;
    settle();
    return window;
}

QListView *TestWindowValueRoundTrip::listView(MainWindow *window) const
{
    return window->elementList()->findChild<QListView *>(QStringLiteral("elementList"));
}

void TestWindowValueRoundTrip::aNameFromTheListIsSavedReadAndPublishedAlike_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QStringList>("names");
    // Empty when the editor takes all that came.
    QTest::addColumn<QString>("tip");

    const int bound = BodyNameRule::maximumLength;
    const QString letters(bound, QLatin1Char('n'));
    const QString pair = QStringLiteral("\U0001F600");
    const QString past = QStringLiteral("The name is longer than %1 characters.").arg(bound);
    const QString hero = QStringLiteral("hero");

    QTest::newRow("300 letters typed")
        << "typed" << hero << QString(300, QLatin1Char('n')) << QStringList {letters} << past;
    QTest::newRow("the bound typed") << "typed" << hero << letters << QStringList {letters}
                                     << QString();
    // The editor shows the whole name, so that Return writes it back as it was.
    QTest::newRow("a name at the bound, nothing typed")
        << "typed" << letters << QString() << QStringList {letters} << QString();
    QTest::newRow("300 letters pasted")
        << "pasted" << hero << QString(300, QLatin1Char('n')) << QStringList {hero} << past;
    QTest::newRow("a pair at the bound pasted")
        << "pasted" << hero << letters.left(bound - 2) + pair
        << QStringList {letters.left(bound - 2) + pair} << QString();
    QTest::newRow("a pair across the bound pasted")
        << "pasted" << hero << letters.left(bound - 1) + pair << QStringList {hero} << past;
    QTest::newRow("a name at the bound cloned twice")
        << "cloned" << letters << QString()
        << QStringList {letters, letters.left(bound - 4) + " (2)", letters.left(bound - 4) + " (3)"}
        << QString();
    QTest::newRow("a number at the bound growing a digit")
        << "cloned" << letters.left(bound - 4) + " (9)" << QString()
        << QStringList {letters.left(bound - 4) + " (9)", letters.left(bound - 5) + " (10)",
                        letters.left(bound - 5) + " (11)"}
        << QString();
}

// Typed and pasted into the list's name editor, opened by F2, or cloned by
// Ctrl+D; then Ctrl+S and Ctrl+P, and --process of the saved project.
void TestWindowValueRoundTrip::aNameFromTheListIsSavedReadAndPublishedAlike()
{
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(QString, entered);
    QFETCH(QStringList, names);
    QFETCH(QString, tip);

    MainWindow *window = openProject(start, true);
    QVERIFY(window);
    QListView *list = listView(window);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    settle();

    if (way == QLatin1String("cloned")) {
        QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        settle();
    } else {
        QTest::keyClick(list, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), start);
        if (way == QLatin1String("typed")) {
            QTest::keyClicks(editor, entered);
        } else {
            QGuiApplication::clipboard()->setText(entered);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        if (tip.isEmpty())
            QCOMPARE(QToolTip::text(), QString());
        else
            QTRY_COMPARE(QToolTip::text(), tip);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    QCOMPARE(bodyNames(window->model()), names);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    settle();
    QVERIFY(!window->isModified());
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> saved(reader.open(window->fileName()));
    QCOMPARE(bodyNames(saved.get()), names);
    QCOMPARE(reader.notices(), QStringList());

    const QString target = path(QStringLiteral("out.json"));
    QVERIFY(publishAndWait(window));
    const QByteArray published = OutputFiles::readAll(target);
    QVERIFY(!published.isEmpty());
    QVERIFY(QFile::remove(target));
    const ProgramRun run = ProgramRun::run({QStringLiteral("--process"), window->fileName()});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.out.contains("NOTICE") && !run.err.contains("NOTICE"), run.out + run.err);
    QCOMPARE(OutputFiles::readAll(target), published);
}

void TestWindowValueRoundTrip::aPathChosenOrDroppedKeepsTheReadersRule_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("file");
    // The title of the box that refuses the path; empty when it is taken.
    QTest::addColumn<QString>("refusal");

    const QString tab = QStringLiteral("sprite\t.png");
    const QString plain = QStringLiteral("other.png");
    QTest::newRow("Publish As, a tab") << "Publish As" << "out\t.json"
                                       << "Publish target refused";
    QTest::newRow("Publish As, a plain name") << "Publish As" << "chosen.json" << QString();
    QTest::newRow("Add sprites, a tab") << "Add sprites" << tab << "Sprites not added";
    QTest::newRow("Add sprites, a plain name") << "Add sprites" << plain << QString();
    QTest::newRow("a drop on the list, a tab") << "a drop" << tab << "Sprites not added";
    QTest::newRow("a drop on the list, a plain name") << "a drop" << plain << QString();
    QTest::newRow("the Image box, a tab") << "Image box" << tab << "Images not added";
    QTest::newRow("the Image box, a plain name") << "Image box" << plain << QString();
}

// The file is there: the system would take its name, the reader would not.
void TestWindowValueRoundTrip::aPathChosenOrDroppedKeepsTheReadersRule()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    QFETCH(QString, refusal);

    MainWindow *window = openProject(QStringLiteral("hero"), false);
    QVERIFY(window);
    const QString chosen = path(file);
    if (file.endsWith(QLatin1String(".png")))
        DocumentTestSupport::writeImage(chosen, QSize(8, 8));
    else
        QVERIFY(QFile(chosen).open(QIODevice::WriteOnly));
    GFileDialog::setRunner([chosen](const GFileDialog::Request &) {
        return std::optional<QStringList>(QStringList {chosen});
    });
    const ElementListModel *document = window->model();
    const QStringList imagesBefore = document->element(0)->imageFileNames();

    ModalRecorder modals;
    if (way == QLatin1String("Publish As")) {
        command(window, "File.PublishAs")->trigger();
        QVERIFY(waitForPublish(window));
    } else if (way == QLatin1String("Add sprites")) {
        command(window, "Sprites.Add")->trigger();
    } else if (way == QLatin1String("a drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(chosen)});
        dropData(listView(window)->viewport(), QPoint(10, 10), data);
    } else {
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("loadImageButton")),
                          Qt::LeftButton);
    }
    settle();

    if (refusal.isEmpty()) {
        QCOMPARE(modals.seen, QStringList());
    } else {
        QTRY_COMPARE(modals.seen, QStringList {refusedBox(refusal, chosen)});
    }
    const bool taken = refusal.isEmpty();
    if (way == QLatin1String("Publish As")) {
        QCOMPARE(document->exportFileName(), taken ? chosen : QString());
    } else if (way == QLatin1String("Image box")) {
        QCOMPARE(document->element(0)->imageFileNames().contains(chosen), taken);
        QCOMPARE(document->element(0)->imageFileNames().size(), imagesBefore.size() + int(taken));
    } else {
        QCOMPARE(document->rowCount(), taken ? 2 : 1);
    }
    QCOMPARE(window->isModified(), taken);

    // What the window took reads back unchanged, without a word.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    settle();
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> saved(reader.open(window->fileName()));
    QCOMPARE(reader.notices(), QStringList());
    QCOMPARE(saved->exportFileName(), document->exportFileName());
    QCOMPARE(saved->rowCount(), document->rowCount());
    QCOMPARE(saved->element(0)->imageFileNames(), document->element(0)->imageFileNames());
}

VELTRANE_TEST_APPLICATION_MAIN(TestWindowValueRoundTrip)
#include "tst_windowvalueroundtrip.moc"
