/*
 * Checks the list of recent files from the settings store through the shared provider to the menu
 * actions and the start page's labels. Tests create real files in a temporary folder, add them
 * through the provider or write the stored list directly, then compare stored paths, visible
 * actions, shown names and tool tips. The provider and the settings outlive each test, so init()
 * has to clear the list and the suffix filter first. A start page is built after the files are
 * added, because it keeps the entries it was built with. File names with markup, control
 * characters or extreme lengths run through both views, which must show them as plain text.
 */
#include "filetools.h"
#include "gaction.h"
#include "grecentfileprovider.h"
#include "grecentfilewidget.h"
#include "gsettings.h"
#include "hostiletexts.h"
#include "testmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

// The recent-file list as the menus and the start page show it, over real
// files in a temporary folder and the isolated settings store.
class TestGRecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void shownEntries_data();
    void shownEntries();
    void addFileRules_data();
    void addFileRules();
    void equalNamesInTwoFoldersAreToldApart();
    void triggeredEntryLoadsItsFile();
    void suffixFilterAndClear();
    void menuShowsFileNamesLiterally();
    void startPageShowsFileNamesLiterally();
    void startPageShowsNamesAsTheMenuDoes_data();
    void startPageShowsNamesAsTheMenuDoes();
    void toolTipsShowHostilePathsWithinTheScreen_data();
    void toolTipsShowHostilePathsWithinTheScreen();
    void startPageLinkOpensThePathItShows();
    void startPageLinkColour_data();
    void startPageLinkColour();

private:
    // Creates the file (and its folder) below the temporary folder.
    QString touch(const QString &relativePath);
    // Paths of the visible actions in menu order; a hidden action that still carries text adds a
    // marker, so the comparison with the expected paths fails.
    QStringList shownPaths() const;
    static QStringList labelTexts(const QWidget &widget);

    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

GRecentFileProvider *provider()
{
    return GRecentFileProvider::instance();
}

// Qt's tool tip window while it shows.
QWidget *shownToolTip()
{
    // The tool tip's class is private to Qt, so the window is recognised by its object name.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The width of Qt's tool tip window showing the tip.
int toolTipWidth(const QString &toolTip)
{
    QToolTip::showText(QPoint(0, 0), toolTip);
    // The tip may take a moment to appear. One that does not show in time gives -1, which the
    // caller's check for a width above 0 turns into a failure.
    if (!QTest::qWaitFor([] { return shownToolTip() != nullptr; }))
        return -1;
    const int width = shownToolTip()->width();
    QToolTip::hideText();
    return width;
}

// Renders the markup and returns the text a user would read: tags vanish and entities are
// resolved, so a name that was not escaped comes out changed.
QString plainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// A path as its tool tip shows it, without the places where it may wrap.
QString toolTipText(const QString &toolTip)
{
    return plainText(toolTip).remove(OutsideText::breakOpportunity);
}

} // namespace

void TestGRecentFiles::init()
{
    // Runs before each test and each data row. Replacing the pointer deletes the previous folder
    // with its files, so no row sees the files of another.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    GSettings().clearRecentFiles();
    // The filter lives in the shared provider, and suffixFilterAndClear() leaves one set that
    // would hide or refuse files in later tests.
    provider()->setSuffixFilter(QString());
}

QString TestGRecentFiles::touch(const QString &relativePath)
{
    const QString path = m_dir->filePath(relativePath);
    FileTools::writeFile(path, QByteArray(), false);
    return path;
}

QStringList TestGRecentFiles::shownPaths() const
{
    QStringList paths;
    // The provider's actions are a fixed set reused for changing entries, so unused ones are
    // hidden rather than removed, and the path travels in the action's data.
    for (QAction *action : provider()->actions()) {
        if (action->isVisible())
            paths.append(action->data().toString());
        else if (!action->text().isEmpty())
            paths.append(QStringLiteral("hidden with text"));
    }
    return paths;
}

QStringList TestGRecentFiles::labelTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Stored names are relative to the temporary folder; "missing/..." names are
// never created.
void TestGRecentFiles::shownEntries_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("empty list hides all") << QStringList() << QStringList();
    QTest::newRow("newest first kept in order")
        << QStringList {"c.vwb", "a.vwb", "b.vwb"} << QStringList {"c.vwb", "a.vwb", "b.vwb"};
    // The stored list may be longer than what is shown; entries 6 and 7 get no action.
    QTest::newRow("at most five of seven")
        << QStringList {"1.vwb", "2.vwb", "3.vwb", "4.vwb", "5.vwb", "6.vwb", "7.vwb"}
        << QStringList {"1.vwb", "2.vwb", "3.vwb", "4.vwb", "5.vwb"};
    // A missing file must not use up one of the five places: of seven stored names the first is
    // skipped, 1 to 5 are shown and 6 is left over.
    QTest::newRow("missing file skipped, next moves up")
        << QStringList {"missing/x.vwb", "1.vwb", "2.vwb", "3.vwb", "4.vwb", "5.vwb", "6.vwb"}
        << QStringList {"1.vwb", "2.vwb", "3.vwb", "4.vwb", "5.vwb"};
    QTest::newRow("all missing hides all")
        << QStringList {"missing/x.vwb", "missing/y.vwb"} << QStringList();
    // Files that are there, under names no user gave.
    for (const QString &odd : {QStringLiteral("ctl\u0001.vwb"), QStringLiteral("esc\u001b[2J.vwb"),
                               QStringLiteral("two\nlines.vwb"), QStringLiteral("nel\u0085.vwb")})
        QTest::addRow("%s skipped", qPrintable(odd.toUtf8().toPercentEncoding()))
            << QStringList {odd, "1.vwb"} << QStringList {"1.vwb"};
    // Unlike the control characters above, a direction override does not get the file skipped, and
    // displayNames() returns it unchanged.
    QTest::newRow("a name turned around is a name")
        << QStringList {QStringLiteral("\u202Ebwv.exe.vwb")}
        << QStringList {QStringLiteral("\u202Ebwv.exe.vwb")};
}

void TestGRecentFiles::shownEntries()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);

    QStringList storedPaths;
    for (const QString &name : qAsConst(stored)) {
        storedPaths.append(name.startsWith(QLatin1String("missing/")) ? m_dir->filePath(name)
                                                                      : touch(name));
    }
    // Writes the setting directly, past addFile() and its rules, so the provider has to be told to
    // read the list again.
    GSettings().setValue(QStringLiteral("recentFileList"), storedPaths);
    provider()->refresh();

    QStringList expected;
    for (const QString &name : qAsConst(shown))
        expected.append(m_dir->filePath(name));
    QCOMPARE(shownPaths(), expected);
    // The names in a row differ from each other, so each is shown as the bare file name with no
    // folder to tell it apart.
    QCOMPARE(provider()->displayNames(), shown);
    // value(0) gives an empty string for an empty list, which is what the provider must return
    // when nothing is shown.
    QCOMPARE(provider()->mostRecentFile(), expected.value(0));
    // The number of actions stays the same however few entries are visible, so a menu filled once
    // can follow later changes.
    QCOMPARE(provider()->actions().size(), GRecentFileProvider::maximumEntries);

    QMenu menu;
    provider()->fillMenu(&menu);
    // Compares pointers: the menu holds the provider's own actions, not copies, and in the same
    // order.
    QCOMPARE(menu.actions(), provider()->actions());
}

// Files added one after another, oldest first; every name exists.
void TestGRecentFiles::addFileRules_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("newest first") << QStringList {"a.vwb", "b.vwb"}
                                  << QStringList {"b.vwb", "a.vwb"};
    // Adding a, b, c and then a again leaves a, c, b: the old place of a is dropped before it goes
    // to the front.
    QTest::newRow("again moves to the front without a duplicate")
        << QStringList {"a.vwb", "b.vwb", "c.vwb", "a.vwb"}
        << QStringList {"a.vwb", "c.vwb", "b.vwb"};
    // With six files added, 1.vwb as the oldest falls out of the stored list itself, not just out
    // of view.
    QTest::newRow("sixth drops the oldest")
        << QStringList {"1.vwb", "2.vwb", "3.vwb", "4.vwb", "5.vwb", "6.vwb"}
        << QStringList {"6.vwb", "5.vwb", "4.vwb", "3.vwb", "2.vwb"};
    QTest::newRow("backslashes stored as slashes")
        << QStringList {"sub\\d.vwb"} << QStringList {"sub/d.vwb"};
}

void TestGRecentFiles::addFileRules()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, stored);

    QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
    for (const QString &name : qAsConst(added)) {
        // The file is created under the slash form, since on Unix a backslash would be an ordinary
        // character of the name and the stored path "sub/d.vwb" would not exist.
        touch(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
        // On Windows the folder part comes with backslashes as well, while the expected paths
        // below are written with slashes.
        provider()->addFile(QDir::toNativeSeparators(m_dir->path()) + QLatin1Char('/') + name);
    }
    // One refresh for each call, including the one that merely moves a known file to the front.
    QCOMPARE(refreshed.count(), added.size());

    QStringList expected;
    for (const QString &name : qAsConst(stored))
        expected.append(m_dir->filePath(name));
    QCOMPARE(GSettings().recentFileList(), expected);
    QCOMPARE(shownPaths(), expected);
}

void TestGRecentFiles::equalNamesInTwoFoldersAreToldApart()
{
    const QString first = touch(QStringLiteral("left/sprite.vwb"));
    const QString second = touch(QStringLiteral("right/sprite.vwb"));
    provider()->addFile(first);
    provider()->addFile(second);

    // The file added last comes first, so index 0 is the one in "right" and index 1 the one in
    // "left".
    const QStringList names = provider()->displayNames();
    QCOMPARE(names.size(), 2);
    QVERIFY2(names.at(0) != names.at(1), qPrintable(names.join(QLatin1Char('|'))));
    QVERIFY(names.at(0).contains(QLatin1String("right")));
    QVERIFY(names.at(1).contains(QLatin1String("left")));
    QCOMPARE(toolTipText(provider()->actions().at(0)->toolTip()), second);
}

void TestGRecentFiles::triggeredEntryLoadsItsFile()
{
    const QString older = touch(QStringLiteral("older.vwb"));
    const QString newer = touch(QStringLiteral("newer.vwb"));
    provider()->addFile(older);
    provider()->addFile(newer);
    QSignalSpy loaded(provider(), &GRecentFileProvider::loadFile);
    QList<QAction *> hooked;
    // The hook is process-wide and holds a reference to a local list, so it must be gone before
    // this function returns.
    GAction::setTriggeredHook([&hooked](QAction *action) { hooked.append(action); });

    // Called directly, with no entry triggered, it has no file to open and must emit nothing.
    provider()->openRecentFile();
    QCOMPARE(loaded.count(), 0);

    provider()->actions().at(1)->trigger();
    // Taken back ahead of the comparisons: a failing QCOMPARE returns at once and would leave the
    // hook pointing at a dead list.
    GAction::setTriggeredHook(GAction::TriggeredHook());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toString(), older);
    // A framework action: its trigger reaches the process-wide action hook.
    QCOMPARE(hooked, QList<QAction *>({provider()->actions().at(1)}));
    // With Qt's default role, macOS may move an action into the application menu because of its
    // text, and here the text is a file name.
    QCOMPARE(provider()->actions().at(1)->menuRole(), QAction::NoRole);

    GRecentFileWidget page(nullptr, QColor());
    const QList<QLabel *> labels = page.findChildren<QLabel *>();
    // The heading and two links, so label 1 is the newest entry.
    QCOMPARE(labels.size(), 3);
    // The link target is the same fixed word for each entry; which file to load has to come from
    // the label, not from the signal's argument.
    Q_EMIT labels.at(1)->linkActivated(QStringLiteral("dummy"));
    QCOMPARE(loaded.count(), 2);
    QCOMPARE(loaded.at(1).at(0).toString(), newer);
    QCOMPARE(toolTipText(labels.at(1)->toolTip()), newer);
}

void TestGRecentFiles::suffixFilterAndClear()
{
    const QString project = touch(QStringLiteral("a.vwb"));
    const QString image = touch(QStringLiteral("b.png"));
    provider()->addFile(project);
    provider()->addFile(image);
    QCOMPARE(shownPaths(), (QStringList {image, project}));

    QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
    // Given in capitals to show that the case of the suffix does not matter: "a.vwb" stays visible
    // while "b.png" is hidden.
    provider()->setSuffixFilter(QStringLiteral("VWB"));
    QCOMPARE(shownPaths(), QStringList {project});
    provider()->addFile(touch(QStringLiteral("c.txt")));
    // The filter hides b.png without removing it from the store, and a file that does not match,
    // c.txt, is not stored at all.
    QCOMPARE(GSettings().recentFileList(), (QStringList {image, project}));

    provider()->clear();
    QCOMPARE(shownPaths(), QStringList());
    QCOMPARE(GSettings().recentFileList(), QStringList());
    // Two signals for three calls on the provider: the refused file changes nothing that would
    // need a refresh.
    QCOMPARE(refreshed.count(), 2);
}

// A single "&" of a menu text would mark a shortcut and vanish.
void TestGRecentFiles::menuShowsFileNamesLiterally()
{
    const QString name = QStringLiteral("R&D && more.vwb");
    provider()->addFile(touch(name));
    QCOMPARE(provider()->displayNames(), QStringList {name});
    // Without an icon text of its own, QAction derives it from the text by dropping a single "&"
    // and halving a double one. A text of "R&&D &&&& more.vwb" gives this name back; the bare name
    // would lose its "&".
    QCOMPARE(provider()->actions().first()->iconText(), name);
}

void TestGRecentFiles::startPageShowsFileNamesLiterally()
{
    {
        GRecentFileWidget emptyPage(nullptr, QColor(Qt::red));
        // With no entries the heading is left out too.
        QCOMPARE(emptyPage.findChildren<QLabel *>().size(), 0);
    }

    // A file name cannot hold "/", so the closing tag is left out.
    const QString markup = QStringLiteral("<i>x<i>.vwb");
    // Contains a ready-made entity, which would turn into a bare "&" if it were not escaped, and a
    // quote of the kind the page's markup puts around attributes.
    const QString ampersand = QStringLiteral("a&amp;b's.vwb");
    provider()->addFile(touch(markup));
    provider()->addFile(touch(ampersand));

    GRecentFileWidget page(nullptr, QColor());
    const QStringList texts = labelTexts(page);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(plainText(texts.at(0)), QStringLiteral("Open recent project:"));
    QCOMPARE(plainText(texts.at(1)), ampersand);
    QCOMPARE(plainText(texts.at(2)), markup);
    // The tool tip, the full path, is text too.
    const QList<QLabel *> labels = page.findChildren<QLabel *>();
    QCOMPARE(toolTipText(labels.at(2)->toolTip()), m_dir->filePath(markup));
}

void TestGRecentFiles::startPageShowsNamesAsTheMenuDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a right-to-left override") << QStringLiteral("ok\u202Egnp.vwb");
    // 120 marks of two bytes each make a name of 245 bytes in UTF-8, just within the 255 that
    // common file systems allow.
    QTest::newRow("marks on a letter") << "a" + QString(120, QChar(0x0301)) + ".vwb";
    QTest::newRow("longer than a name is shown") << QString(240, QLatin1Char('n')) + ".vwb";
}

// A name from the file system on the start page: within the rules of outside
// text, as the Open Recent menu shows it ("ok" + RLO + "gnp.vwb" showed as
// "okbwv.png").
void TestGRecentFiles::startPageShowsNamesAsTheMenuDoes()
{
    QFETCH(QString, name);
    provider()->addFile(touch(name));
    GRecentFileWidget page(nullptr, QColor());
    const QList<QLabel *> labels = page.findChildren<QLabel *>();
    // One file gives two labels, the heading and the link at index 1.
    QCOMPARE(labels.size(), 2);
    const QString shown = plainText(labels.at(1)->text());
    QCOMPARE(shown, provider()->actions().first()->iconText());
    // An empty result means that no rule is broken; otherwise the text doubles as the failure
    // message.
    const QString fault = outsideTextFault(shown, OutsideText::name);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A path from the file system in the menu's and the start page's tool tips:
// plain text (Qt guesses rich text in a tool tip), within the rules of
// outside text, and no wider than the screen (a tip of a 1,000-letter word
// was 12,378 pixels wide).
void TestGRecentFiles::toolTipsShowHostilePathsWithinTheScreen_data()
{
    QTest::addColumn<QString>("relativePath");
    const QString word(240, QLatin1Char('w'));
    QTest::newRow("a right-to-left override") << QStringLiteral("holiday\u202Egnp.exe");
    QTest::newRow("markup") << QStringLiteral("<img src=x> <b>bold<b>.vwb");
    QTest::newRow("marks on a letter") << "a" + QString(120, QChar(0x0301)) + ".vwb";
    QTest::newRow("marks between word joiners")
        << "a" + QStringLiteral("\u0301\u0301\u0301\u2060").repeated(20) + ".vwb";
    // Four parts of 240 letters, because a single name could not be that long: 967 characters with
    // the slashes and the suffix, and nothing but the slashes to wrap at.
    QTest::newRow("a long word") << word + "/" + word + "/" + word + "/" + word + ".vwb";
}

void TestGRecentFiles::toolTipsShowHostilePathsWithinTheScreen()
{
    QFETCH(QString, relativePath);
    QDir().mkpath(QFileInfo(m_dir->filePath(relativePath)).path());
    const QString path = touch(relativePath);
    // Makes sure the file system accepted the name; a file that is not there would be skipped and
    // leave no entry to check.
    QVERIFY(QFile::exists(path));
    provider()->addFile(path);
    GRecentFileWidget page(nullptr, QColor());
    const QList<QLabel *> links = page.findChildren<QLabel *>();
    QCOMPARE(links.size(), 2);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const QStringList toolTips {provider()->actions().first()->toolTip(), links.at(1)->toolTip()};
    for (const QString &toolTip : toolTips) {
        // The tip must be recognised as rich text, because Qt wraps the lines of a rich tip but
        // not of a plain one, and escaped markup would show its entities in a plain one.
        QVERIFY(Qt::mightBeRichText(toolTip));
        const QString fault = outsideTextFault(plainText(toolTip), OutsideText::toolTip);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const int width = toolTipWidth(toolTip);
        QVERIFY2(width > 0 && width <= screenWidth, qPrintable(QString::number(width)));
    }
}

// Another window's Save As moves every entry of the provider down while the
// page keeps what it showed; a click still opens the file under the cursor.
void TestGRecentFiles::startPageLinkOpensThePathItShows()
{
    const QStringList shown {touch(QStringLiteral("c.vwb")), touch(QStringLiteral("b.vwb")),
                             touch(QStringLiteral("a.vwb"))};
    // Added back to front, since each new file goes to the top: a, b, c gives the order c, b, a of
    // the list above.
    for (auto path = shown.crbegin(); path != shown.crend(); ++path)
        provider()->addFile(*path);
    GRecentFileWidget page(nullptr, QColor());
    // Comes after the page is built, so provider entry 0 is now this file while the first link of
    // the page still shows c.vwb.
    provider()->addFile(touch(QStringLiteral("saved elsewhere.vwb")));

    page.show();
    // The labels need their final geometry before a click can be aimed at them.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QList<QLabel *> links = page.findChildren<QLabel *>();
    // The first label is the heading, which opens nothing.
    links.removeFirst();
    QCOMPARE(links.size(), shown.size());
    QSignalSpy loaded(provider(), &GRecentFileProvider::loadFile);
    for (int i = 0; i < links.size(); ++i) {
        QLabel *link = links.at(i);
        QCOMPARE(plainText(link->text()), QFileInfo(shown.at(i)).fileName());
        // Aimed near the left edge at half height, where the link's text is, as the label may be
        // wider than the text.
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(4, link->height() / 2));
        // Exactly one more load per click, so a link that opens nothing or opens twice is noticed
        // at once.
        QCOMPARE(loaded.count(), i + 1);
        QCOMPARE(loaded.at(i).at(0).toString(), shown.at(i));
    }
}

void TestGRecentFiles::startPageLinkColour_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("attribute");

    // The three components appear as two hex digits each: 0x12, 0xab, 0xef become #12abef.
    QTest::newRow("valid colour") << QColor(0x12, 0xab, 0xef) << "style='color:#12abef'";
    // No attribute at all, so the text keeps its own colour; the space before it stays and the tag
    // reads "<h3 >".
    QTest::newRow("invalid colour") << QColor() << "";
}

void TestGRecentFiles::startPageLinkColour()
{
    QFETCH(QColor, color);
    QFETCH(QString, attribute);

    provider()->addFile(touch(QStringLiteral("a.vwb")));
    GRecentFileWidget page(nullptr, color);
    const QStringList texts = labelTexts(page);
    // Compares the exact markup, since the rendered text alone would not tell the colour.
    QCOMPARE(texts,
             (QStringList {QStringLiteral("<h3 %1>Open recent project:</h3>").arg(attribute),
                           QStringLiteral("<a href='dummy' %1>a.vwb</a>").arg(attribute)}));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGRecentFiles)

#include "tst_grecentfiles.moc"
