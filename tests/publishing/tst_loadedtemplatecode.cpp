#include "loadedtemplatecode.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

// A loop's turns render apart only where every template library loaded is
// the engine's own or the program's; a library an exporter brings, or one
// in the engine's plug-in folders of a name the program does not know,
// keeps them on one thread.
class TestLoadedTemplateCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void librariesOfExportersAndUnknownOnesCount();

private:
    // A copy of the program's tags, loaded from there.
    static bool loadCopy(const QString &path);
};

bool TestLoadedTemplateCode::loadCopy(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path())
        || !QFile::copy(QStringLiteral(VELTRANE_TEMPLATE_TAGS_FILE), path))
        return false;
    auto *library = new QLibrary(path, QCoreApplication::instance());
    if (!library->load())
        qWarning("%s", qPrintable(library->errorString()));
    return library->isLoaded();
}

void TestLoadedTemplateCode::librariesOfExportersAndUnknownOnesCount()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString exporter = folder.filePath(QStringLiteral("exporter"));
    const QString otherExporter = folder.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(exporter));
    QVERIFY(QDir().mkpath(otherExporter));

    QVERIFY(LoadedTemplateCode::onlyKnown(exporter));
    QVERIFY(!LoadedTemplateCode::onlyKnown(folder.filePath(QStringLiteral("missing"))));

    QVERIFY(loadCopy(otherExporter + QStringLiteral("/grantlee/5.2/own.so")));
    QVERIFY(!LoadedTemplateCode::onlyKnown(otherExporter));
    QVERIFY2(!LoadedTemplateCode::onlyKnown(exporter),
             "a library of an unknown name in the engine's folders went through");
}

VELTRANE_TEST_GUILESS_MAIN(TestLoadedTemplateCode)
#include "tst_loadedtemplatecode.moc"
