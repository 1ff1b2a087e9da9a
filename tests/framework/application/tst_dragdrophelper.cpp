/*
 * Feeds hand-made drag and drop events to a DragDropHelper and checks whether it accepts them and
 * which paths its filesDropped signal carries. Each case makes real files in one temporary folder,
 * wraps their paths as local-file URLs, and calls handleDragEnter() and then handleDrop() in the
 * order of a real drag. The signal arrives only through the event loop, so the cases wait for it
 * on a QSignalSpy instead of reading it straight after the drop.
 */
#include "dragdrophelper.h"
#include "testmain.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

// Accepting drags by mode and handing dropped paths over.
class TestDragDropHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void modes_data();
    void modes();
    void refusedDragStaysIgnored();
    void dropSignalsAfterReturning();
    void modalDialogOfAnotherWindowBlocksDrags();

private:
    QString touch(const QString &name);
    std::unique_ptr<QMimeData> uriData(const QStringList &paths);

    QTemporaryDir m_dir;
};

void TestDragDropHelper::initTestCase()
{
    // touch() writes into this folder, so an unusable one stops the run here and not at the first
    // file.
    QVERIFY(m_dir.isValid());
}

QString TestDragDropHelper::touch(const QString &name)
{
    // Opening for writing creates the file, or empties one left by an earlier row, so a name can
    // be used again. The function returns a value, where QVERIFY with its bare return would not
    // compile; a failure therefore ends the program through qFatal().
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::unique_ptr<QMimeData> TestDragDropHelper::uriData(const QStringList &paths)
{
    // The drag and drop events keep just a raw pointer to this object. The caller must hold the
    // returned pointer until the last event made from it has been handled.
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

void TestDragDropHelper::modes_data()
{
    // A mode of -1 chooses the constructor that takes extensions; other values go to the one that
    // takes a mode. The accepted names stand in the order in which modes() adds the paths, and an
    // empty list means that the drag is refused.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("accepted");

    const QStringList none;
    QTest::newRow("existing paths") << int(DragDropHelper::ExistingPaths) << none
                                    << QStringList {"a.png", "A.PNG", "a.png.bak", "dir.png"};
    QTest::newRow("directories") << int(DragDropHelper::Directories) << none
                                 << QStringList {"dir.png"};
    // Of the dragged paths, "A.PNG" fails on case, "a.png.bak" on its last suffix, and "dir.png"
    // because it is a folder.
    QTest::newRow("extensions") << -1 << QStringList {"png", "jpg"} << QStringList {"a.png"};
    QTest::newRow("no extensions") << -1 << none << QStringList {"a.png", "A.PNG", "a.png.bak"};
    QTest::newRow("unknown mode") << 7 << none << QStringList();
}

void TestDragDropHelper::modes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, accepted);
    QStringList paths;
    for (const char *name : {"a.png", "A.PNG", "a.png.bak"})
        paths.append(touch(QString::fromLatin1(name)));
    QDir(m_dir.path()).mkpath(QStringLiteral("dir.png"));
    paths.append(m_dir.filePath(QStringLiteral("dir.png")));
    // This path is added without creating anything. It stands in no accepted list, so each row
    // also checks that a missing file is dropped from the result.
    paths.append(m_dir.filePath(QStringLiteral("missing.png")));

    QWidget widget;
    std::unique_ptr<DragDropHelper> helper(mode < 0 ? new DragDropHelper(&widget, extensions)
                                                    : new DragDropHelper(&widget, mode));
    // A plain QWidget does not accept drops, so this must have been switched on by the helper's
    // constructor.
    QVERIFY(widget.acceptDrops());
    QSignalSpy dropped(helper.get(), &DragDropHelper::filesDropped);
    const std::unique_ptr<QMimeData> data = uriData(paths);
    QDragEnterEvent enter(QPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    // Starting from an ignored event, an accepted one after the call can only be the helper's
    // decision.
    enter.ignore();
    helper->handleDragEnter(&enter);
    QCOMPARE(enter.isAccepted(), !accepted.isEmpty());
    if (accepted.isEmpty())
        return;
    // The source offers both copying and moving, and copying is chosen.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    drop.ignore();
    helper->handleDrop(&drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(dropped.wait());
    QStringList expected;
    for (const QString &name : accepted)
        expected.append(m_dir.filePath(name));
    // Compared as whole lists, so the order of the paths counts as well as their presence.
    QCOMPARE(dropped.at(0).at(0).toStringList(), expected);
}

void TestDragDropHelper::refusedDragStaysIgnored()
{
    QWidget widget;
    DragDropHelper helper(&widget, QStringList {QStringLiteral("png")});
    QSignalSpy dropped(&helper, &DragDropHelper::filesDropped);
    const std::unique_ptr<QMimeData> data = uriData({touch(QStringLiteral("notes.txt"))});
    QDragEnterEvent enter(QPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    helper.handleDragEnter(&enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    helper.handleDrop(&drop);
    QVERIFY(!drop.isAccepted());

    // Drops are handed over in order: when the accepted drop after it
    // arrives, the refused one would have arrived before.
    const QString image = touch(QStringLiteral("a.png"));
    const std::unique_ptr<QMimeData> accepted = uriData({image});
    QDragEnterEvent acceptedEnter(QPoint(), Qt::CopyAction, accepted.get(), Qt::LeftButton,
                                  Qt::NoModifier);
    helper.handleDragEnter(&acceptedEnter);
    QDropEvent acceptedDrop(QPointF(), Qt::CopyAction, accepted.get(), Qt::LeftButton,
                            Qt::NoModifier);
    helper.handleDrop(&acceptedDrop);
    QVERIFY(dropped.wait());
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList {image});
}

void TestDragDropHelper::dropSignalsAfterReturning()
{
    QWidget widget;
    DragDropHelper helper(&widget, DragDropHelper::ExistingPaths);
    QSignalSpy dropped(&helper, &DragDropHelper::filesDropped);
    const std::unique_ptr<QMimeData> data = uriData({touch(QStringLiteral("a.png"))});
    // A source that offers only moving: the drag is accepted without action.
    QDragEnterEvent enter(QPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    helper.handleDragEnter(&enter);
    QVERIFY(enter.isAccepted());
    // Answering with a move would tell the source that it may delete its original, so the drop is
    // taken with no action at all.
    QCOMPARE(enter.dropAction(), Qt::IgnoreAction);
    QDropEvent drop(QPointF(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    helper.handleDrop(&drop);
    // Nothing has arrived when handleDrop() returns. Receivers run later from the event loop,
    // after the drop handler has finished, so a slow or modal receiver does not hold up the drag
    // source.
    QCOMPARE(dropped.count(), 0);
    QVERIFY(dropped.wait());
    QCOMPARE(dropped.count(), 1);
}

void TestDragDropHelper::modalDialogOfAnotherWindowBlocksDrags()
{
    QWidget widget;
    DragDropHelper helper(&widget, DragDropHelper::ExistingPaths);
    // The dialog has no parent, so it belongs to another window than the widget. Both checks
    // before the drag make sure that it really is the active modal widget; otherwise the refusal
    // below would prove nothing.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    const std::unique_ptr<QMimeData> data = uriData({touch(QStringLiteral("a.png"))});
    QDragEnterEvent enter(QPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so the helper has to ignore the event actively; leaving it untouched
    // would fail the case.
    enter.accept();
    helper.handleDragEnter(&enter);
    QVERIFY(!enter.isAccepted());
}

VELTRANE_TEST_WIDGETS_MAIN(TestDragDropHelper)
#include "tst_dragdrophelper.moc"
