/*
 * Measures one document window, and the dialogs opened over it, for texts that are cut off.
 * initTestCase builds the window once on a private copy of the example, and the rows share it. A
 * row switches the colour scheme, waits for the theme to follow, shows its widget and expects
 * clippedTexts to return an empty list.
 */
#include "about.h"
#include "clippedtexts.h"
#include "colorschemesource.h"
#include "exporterregistry.h"
#include "mainwindow.h"
#include "preferences.h"
#include "shapeeditor.h"
#include "testapplication.h"
#include "testmain.h"
#include "theme.h"
#include "themestylesheets.h"
#include "tracerdialog.h"

#include <QPointer>
#include <QTemporaryDir>

#include <memory>

using Scheme = ColorSchemeSource::Scheme;

namespace {

// The size the window opens at on a desktop large enough.
const QSize defaultWindowSize(1300, 750);

} // namespace

// Every label and combo box of the document window and its dialogs shows its
// whole text, over the example project, in the light and the dark scheme.
// Registered twice: once as is and once at twice the scale.
class TestClippedTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void textsFit_data();
    void textsFit();

private:
    QTemporaryDir m_dir;
    // Turns null when the window is destroyed and is null before it is made, so cleanupTestCase
    // can delete it even if initTestCase stopped early.
    QPointer<MainWindow> m_window;
};

void TestClippedTexts::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ColorSchemeSource::instance()->setOverride(Scheme::Light);
    initApplicationTheme(qApp, toolTipAndMenuStyleSheet);
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHIPPED_EXPORTERS));
    const QDir example(QStringLiteral(VELTRANE_EXAMPLES_DIR "/shapes"));
    for (const QString &name : example.entryList(QDir::Files))
        QVERIFY(QFile::copy(example.filePath(name), m_dir.filePath(name)));
    m_window = new MainWindow;
    QVERIFY(m_window->openDocumentFile(m_dir.filePath(QStringLiteral("shapes.vwb"))));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->resize(defaultWindowSize);
    // A window system may apply a resize later, and texts measured at another width could fit or
    // clip differently.
    QTRY_COMPARE(m_window->size(), defaultWindowSize);
    // The tracer rows build their dialog on this element.
    QVERIFY(m_window->shapeEditor()->element());
}

void TestClippedTexts::cleanupTestCase()
{
    delete m_window.data();
}

void TestClippedTexts::textsFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Scheme>("scheme");
    for (const char *window : {"document window", "preferences", "tracer", "about"}) {
        QTest::addRow("%s, light", window) << QString::fromLatin1(window) << Scheme::Light;
        QTest::addRow("%s, dark", window) << QString::fromLatin1(window) << Scheme::Dark;
    }
}

void TestClippedTexts::textsFit()
{
    QFETCH(QString, window);
    QFETCH(Scheme, scheme);
    ColorSchemeSource::instance()->setOverride(scheme);
    // The theme may follow the override with a delay; going on at once could measure the previous
    // row's scheme.
    QTRY_COMPARE(themeIsDark(), scheme == Scheme::Dark);

    std::unique_ptr<QWidget> dialog;
    if (window == QLatin1String("preferences"))
        dialog = std::make_unique<Preferences>(m_window);
    else if (window == QLatin1String("tracer"))
        dialog = std::make_unique<TracerDialog>(m_window->shapeEditor()->element(), m_window);
    else if (window == QLatin1String("about"))
        dialog = std::make_unique<About>(m_window);
    // Without a dialog the row measures the document window itself. A dialog is destroyed at the
    // end of its row, before its parent window.
    QWidget *shown = dialog ? dialog.get() : m_window.data();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    const QStringList clipped = clippedTexts(shown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

VELTRANE_TEST_APPLICATION_MAIN(TestClippedTexts)

#include "tst_clippedtexts.moc"
