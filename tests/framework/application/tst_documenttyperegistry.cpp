/*
 * Registers small document types with three window classes and checks what a DocumentTypeRegistry
 * makes of them: the type found for a file name, the types offered for opening and saving, and the
 * window created for a type. A type ties a suffix and some flags to a window class through its
 * meta-object. Open offers depend on the flags alone, save offers also on the class of the window
 * being saved. The cases build their own registries and share no state.
 */
#include "documenttyperegistry.h"
#include "gmainwindow.h"
#include "testmain.h"

#include <memory>

namespace {

// Answers every document request with a fixed success, since these cases look at the class of a
// window and not at its contents.
class SheetWindow : public GMainWindow
{
    Q_OBJECT

public:
    // Q_INVOKABLE enters the constructor in the meta-object, where QMetaObject::newInstance()
    // looks for it. A constructor without it compiles just as well but cannot be called from a
    // meta-object.
    Q_INVOKABLE SheetWindow() = default;
    bool openDocumentFile(const QString &) override { return true; }
    bool writeDocumentFile(const QString &) override { return true; }
    bool isModified() const override { return false; }

protected:
    void saveAdditionalSettings(GSettings &) override { }
    void restoreAdditionalSettings(GSettings &) override { }
};

// Derives from SheetWindow on purpose for the save offers: if the registry matched by inheritance,
// an image window would be offered ".vwb" too. The expected list holds ".VWB" alone, so the match
// is by exact class.
class ImageWindow : public SheetWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE ImageWindow() = default;
};

// Has no invokable constructor, so the registry cannot make it.
class PlainWindow : public SheetWindow
{
    Q_OBJECT
};

} // namespace

// Which type a file name finds, and what the open and save dialogs offer.
class TestDocumentTypeRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findBySuffix_data();
    void findBySuffix();
    void emptyRegistryFindsNothing();
    void fileTypesFollowFlagsAndWindowClass();
    void createWindowMakesAHiddenWindowOfTheClass();
};

namespace {

// Sheet ".vwb" (open, save), Image ".png" (open only, image window), Copy
// ".VWB" (save only, image window): registered in this order.
std::unique_ptr<DocumentTypeRegistry> fixtureRegistry()
{
    auto registry = std::make_unique<DocumentTypeRegistry>();
    // Of the three flags the first admits the type to the open dialog and the last to the save
    // dialog, as the expected lists below show.
    registry->registerDocumentType("Sheet", "Sheet file", ".vwb", "s.ico", true, false, true,
                                   SheetWindow::staticMetaObject);
    registry->registerDocumentType("Image", "Image file", ".png", "i.ico", true, false, false,
                                   ImageWindow::staticMetaObject);
    registry->registerDocumentType("Copy", "Copy file", ".VWB", "c.ico", false, false, true,
                                   ImageWindow::staticMetaObject);
    return registry;
}

} // namespace

void TestDocumentTypeRegistry::findBySuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("typeId");

    QTest::newRow("plain suffix") << "/p/level.vwb"
                                  << "Sheet";
    QTest::newRow("suffix in capitals") << "/p/LEVEL.VWB"
                                        << "Sheet";
    QTest::newRow("mixed case") << "/p/level.Png"
                                << "Image";
    QTest::newRow("letters without the dot") << "/p/levelvwb"
                                             << "";
    // ".vwb" of Sheet and ".VWB" of Copy are the same suffix once case is ignored, so the order of
    // registration decides. Registering Copy first would change this row.
    QTest::newRow("shared suffix: the first registered") << "a.vWb"
                                                         << "Sheet";
    QTest::newRow("unregistered suffix") << "a.txt"
                                         << "";
    QTest::newRow("empty name") << ""
                                << "";
    QTest::newRow("suffix inside the name") << "a.vwb.bak"
                                            << "";
}

void TestDocumentTypeRegistry::findBySuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, typeId);
    const auto registry = fixtureRegistry();
    const DocumentType *type = registry->findBySuffix(path);
    // A null QString compares equal to an empty one, so rows that expect "" pass when no type was
    // found.
    QCOMPARE(type ? type->typeId : QString(), typeId);
}

void TestDocumentTypeRegistry::emptyRegistryFindsNothing()
{
    DocumentTypeRegistry registry;
    QVERIFY(!registry.findBySuffix("a.vwb"));
    QVERIFY(!registry.defaultType());
    QVERIFY(registry.openFileTypes().extensions.isEmpty());
    SheetWindow window;
    QVERIFY(registry.saveFileTypes(&window).extensions.isEmpty());
}

void TestDocumentTypeRegistry::fileTypesFollowFlagsAndWindowClass()
{
    const auto registry = fixtureRegistry();
    // The middle flag is false in all three registrations; the default expected then is the type
    // registered first.
    QCOMPARE(registry->defaultType()->typeId, QStringLiteral("Sheet"));
    const GFileDialog::FileTypes open = registry->openFileTypes();
    // Copy is missing because its open flag is false; the others keep their order of registration.
    QCOMPARE(open.extensions, QStringList({".vwb", ".png"}));
    QCOMPARE(open.descriptions.value(".png"), QStringLiteral("Image file"));
    SheetWindow sheet;
    ImageWindow image;
    PlainWindow plain;
    QCOMPARE(registry->saveFileTypes(&sheet).extensions, QStringList {".vwb"});
    QCOMPARE(registry->saveFileTypes(&image).extensions, QStringList {".VWB"});
    // PlainWindow derives from SheetWindow, but no type was registered with its own meta-object,
    // so nothing is offered.
    QVERIFY(registry->saveFileTypes(&plain).extensions.isEmpty());
    QCOMPARE(GFileDialog::fileFilter(registry->saveFileTypes(&sheet), false, false),
             QStringLiteral("Sheet file (*.vwb)"));
}

void TestDocumentTypeRegistry::createWindowMakesAHiddenWindowOfTheClass()
{
    DocumentTypeRegistry registry;
    registry.registerDocumentType("Image", "Image", ".png", "", true, false, true,
                                  ImageWindow::staticMetaObject);
    registry.registerDocumentType("Plain", "Plain", ".txt", "", true, false, true,
                                  PlainWindow::staticMetaObject);
    // createWindow() hands over a plain pointer to a window without an owner; the unique_ptr
    // deletes it at the end of the case.
    std::unique_ptr<GMainWindow> window(
        DocumentTypeRegistry::createWindow(registry.findBySuffix("a.png")));
    QVERIFY(qobject_cast<ImageWindow *>(window.get()));
    QVERIFY(!window->isVisible());
    QCOMPARE(DocumentTypeRegistry::windowClassName(registry.findBySuffix("a.png")),
             QString::fromUtf8(ImageWindow::staticMetaObject.className()));
    // The type for ".txt" is found, yet its class has no invokable constructor, so the result is
    // null, as it is for a null type. Callers have to check for it.
    QVERIFY(!DocumentTypeRegistry::createWindow(registry.findBySuffix("a.txt")));
    QVERIFY(!DocumentTypeRegistry::createWindow(nullptr));
}

VELTRANE_TEST_WIDGETS_MAIN(TestDocumentTypeRegistry)

#include "tst_documenttyperegistry.moc"
