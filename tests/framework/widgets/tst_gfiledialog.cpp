/*
 * Replaces the dialog step of GFileDialog with a lambda, so that a test sees the request a chooser
 * builds and decides its answer: a list of paths, or nullopt for a cancel. The runner and the
 * finished hook are set through static functions and outlast a test function, so they are
 * installed before the chooser is called and emptied again afterwards. The filter text is also
 * checked directly through fileFilter(), which needs neither. The last test leaves the runner
 * unset and answers a real QFileDialog, to show what becomes of a name typed without a suffix.
 */
#include "gfiledialog.h"
#include "hostiletexts.h"
#include "modalanswer.h"
#include "testmain.h"

#include <QLineEdit>
#include <QTemporaryDir>

// The file choosers through their seam: the filter text, what comes back
// from a dialog, and which choosers report to the finished hook.
class TestGFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void fileFilter_data();
    void fileFilter();
    void decomposedPathComesBackComposed_data();
    void decomposedPathComesBackComposed();
    void finishedHookReportsOpenAndSaveOnly_data();
    void finishedHookReportsOpenAndSaveOnly();
    void saveRequestCarriesTheFirstSuffix();
    void hostileTypeNamesReachTheFilterWithinTheRules_data();
    void hostileTypeNamesReachTheFilterWithinTheRules();
    void realSaveDialogAppendsTheDefaultSuffix();
};

namespace {

using Call = std::function<std::optional<QStringList>(QWidget *)>;

// Pairs extensions and descriptions by position. There may be fewer descriptions than extensions,
// but never more, because at(i) must stay within the extensions.
GFileDialog::FileTypes types(const QStringList &extensions, const QStringList &descriptions)
{
    GFileDialog::FileTypes result;
    result.extensions = extensions;
    // Runs over the descriptions, so {".a", ".b"} with {"A"} inserts only ".a" and leaves ".b"
    // without an entry in the map, not with an empty one.
    for (int i = 0; i < descriptions.size(); ++i)
        result.descriptions.insert(extensions.at(i), descriptions.at(i));
    return result;
}

} // namespace

void TestGFileDialog::cleanup()
{
    // Qt Test calls this after each test function and each data row, also a failed one. The
    // lambdas capture locals of the test function by reference, so one left installed would write
    // to variables that no longer exist at the next chooser call.
    GFileDialog::setRunner({});
    GFileDialog::setFinishedHook({});
}

void TestGFileDialog::fileFilter_data()
{
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<bool>("addAllFiles");
    QTest::addColumn<bool>("addAllKnown");
    QTest::addColumn<QString>("filter");

    // The combined entry comes first and "All files" last, with the types between them in the
    // order of the extensions.
    QTest::newRow("two types, both entries")
        << QStringList {".png", ".jpg"} << QStringList {"PNG image", "JPEG image"} << true << true
        << "All known types (*.png *.jpg);;PNG image (*.png);;JPEG image (*.jpg);;All files (*)";
    QTest::newRow("no types, all files")
        << QStringList() << QStringList() << true << false << "All files (*)";
    // Asking for the combined entry without any types gives an empty filter, not an entry with
    // empty brackets.
    QTest::newRow("no types, nothing") << QStringList() << QStringList() << false << true << "";
    // With a single type the combined entry would only repeat it, so it is left out although
    // addAllKnown is true.
    QTest::newRow("one type gets no all-known entry")
        << QStringList {".vwb"} << QStringList {"Veltrane Sheet"} << false << true
        << "Veltrane Sheet (*.vwb)";
    // ".b" has no description, so its entry starts with the blank that would have followed one.
    QTest::newRow("missing description leaves a blank")
        << QStringList {".a", ".b"} << QStringList {"A"} << false << false << "A (*.a);; (*.b)";
    // A second entry of its own from an exporter's name would choose another extension.
    QTest::newRow("doubled semicolons stay within their entry")
        << QStringList {".a", ".b"} << QStringList {"A;;B (*.b)", "C;;;D"} << false << false
        << "A; ;B (*.b) (*.a);;C; ; ;D (*.b)";
}

void TestGFileDialog::fileFilter()
{
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, descriptions);
    QFETCH(bool, addAllFiles);
    QFETCH(bool, addAllKnown);
    QFETCH(QString, filter);
    // Qt splits a filter at ";;", so that pair must not survive inside a description. A space goes
    // between neighbouring semicolons: "C;;;D" becomes "C; ; ;D". Brackets in a description stay,
    // and the real extension follows them, as in "A; ;B (*.b) (*.a)".
    QCOMPARE(GFileDialog::fileFilter(types(extensions, descriptions), addAllFiles, addAllKnown),
             filter);
}

void TestGFileDialog::decomposedPathComesBackComposed_data()
{
    // The kind travels as an int, which QFETCH and QCOMPARE handle without further declarations;
    // the test casts it back for its switch.
    QTest::addColumn<int>("kind");
    QTest::newRow("directory") << int(GFileDialog::Kind::ExistingDirectory);
    QTest::newRow("open") << int(GFileDialog::Kind::OpenFile);
    QTest::newRow("save") << int(GFileDialog::Kind::SaveFile);
    QTest::newRow("open several") << int(GFileDialog::Kind::OpenFiles);
}

void TestGFileDialog::decomposedPathComesBackComposed()
{
    QFETCH(int, kind);
    // Two spellings that look alike: "e" followed by the combining accent U+0301 (14 code units in
    // all), and the single character U+00E9 (13 code units).
    const QString decomposed = QStringLiteral("/tmp/Cafe\u0301.vwb");
    const QString composed = QStringLiteral("/tmp/Caf\u00e9.vwb");
    // QString compares code units without normalising. If the two were equal, the final comparison
    // would pass even when a chooser returned the path unchanged.
    QVERIFY(decomposed != composed);
    GFileDialog::Kind seen = GFileDialog::Kind::OpenFile;
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        seen = request.kind;
        return std::optional<QStringList>(QStringList {decomposed});
    });
    QString result;
    switch (GFileDialog::Kind(kind)) {
    case GFileDialog::Kind::ExistingDirectory:
        result = GFileDialog::getExistingDirectory(nullptr, "c", "/tmp", {});
        break;
    case GFileDialog::Kind::OpenFile:
        result = GFileDialog::getOpenFileName(nullptr, "c", "/tmp", {}, true, false, {});
        break;
    case GFileDialog::Kind::SaveFile:
        result = GFileDialog::getSaveFileName(nullptr, "c", "/tmp", {}, true, false, {});
        break;
    case GFileDialog::Kind::OpenFiles:
        // value(0) yields an empty string for an empty list, so a lost path fails the comparison
        // below instead of reading out of range.
        result = GFileDialog::getOpenFileNames(nullptr, "c", "/tmp", {}, true, false, {}).value(0);
        break;
    }
    QCOMPARE(int(seen), kind);
    QCOMPARE(result, composed);
}

void TestGFileDialog::finishedHookReportsOpenAndSaveOnly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("choose");
    // The hook calls expected, in order: {true} is one call after a choice, {false} one call after
    // a cancel, and an empty list means no call.
    QTest::addColumn<QList<bool>>("reports");

    QTest::newRow("open chosen") << int(GFileDialog::Kind::OpenFile) << true << QList<bool> {true};
    QTest::newRow("open cancelled")
        << int(GFileDialog::Kind::OpenFile) << false << QList<bool> {false};
    QTest::newRow("save chosen") << int(GFileDialog::Kind::SaveFile) << true << QList<bool> {true};
    QTest::newRow("save cancelled")
        << int(GFileDialog::Kind::SaveFile) << false << QList<bool> {false};
    // This row and the next choose a path, so the silence of the hook cannot be put down to a
    // cancel.
    QTest::newRow("directory never")
        << int(GFileDialog::Kind::ExistingDirectory) << true << QList<bool>();
    QTest::newRow("several never") << int(GFileDialog::Kind::OpenFiles) << true << QList<bool>();
}

void TestGFileDialog::finishedHookReportsOpenAndSaveOnly()
{
    QFETCH(int, kind);
    QFETCH(bool, choose);
    QFETCH(QList<bool>, reports);
    QList<bool> seen;
    GFileDialog::setFinishedHook([&](bool chosen) { seen << chosen; });
    GFileDialog::setRunner([&](const GFileDialog::Request &) {
        return choose ? std::optional<QStringList>(QStringList {"/tmp/x.vwb"}) : std::nullopt;
    });
    const GFileDialog::FileTypes vwb = types({".vwb"}, {"Sheet"});
    switch (GFileDialog::Kind(kind)) {
    case GFileDialog::Kind::ExistingDirectory:
        GFileDialog::getExistingDirectory(nullptr, "c", "/tmp", {});
        break;
    case GFileDialog::Kind::OpenFile:
        // A cancel comes back as an empty string, so emptiness has to be the opposite of choose.
        QCOMPARE(
            GFileDialog::getOpenFileName(nullptr, "c", "/tmp", vwb, false, false, {}).isEmpty(),
            !choose);
        break;
    case GFileDialog::Kind::SaveFile:
        QCOMPARE(
            GFileDialog::getSaveFileName(nullptr, "c", "/tmp", vwb, false, false, {}).isEmpty(),
            !choose);
        break;
    case GFileDialog::Kind::OpenFiles:
        GFileDialog::getOpenFileNames(nullptr, "c", "/tmp", vwb, false, false, {});
        break;
    }
    // Comparing the whole list also catches a hook that is called twice for one dialog.
    QCOMPARE(seen, reports);
}

void TestGFileDialog::saveRequestCarriesTheFirstSuffix()
{
    GFileDialog::Request seen;
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        // The request is copied because it arrives by reference and is examined only after the
        // chooser has returned.
        seen = request;
        // Cancelling is enough here, since the checks look at the request and not at the chosen
        // path.
        return std::nullopt;
    });
    QWidget parent;
    GFileDialog::getSaveFileName(&parent, "Save project", "/start",
                                 types({".json", ".xml"}, {"JSON", "XML"}), false, false,
                                 QFileDialog::DontConfirmOverwrite);
    QCOMPARE(seen.parent, &parent);
    QCOMPARE(seen.caption, QStringLiteral("Save project"));
    QCOMPARE(seen.directory, QStringLiteral("/start"));
    QCOMPARE(seen.filter, QStringLiteral("JSON (*.json);;XML (*.xml)"));
    QCOMPARE(seen.options, QFileDialog::Options(QFileDialog::DontConfirmOverwrite));
    // The suffix comes from the first extension and loses its dot: ".json" gives "json", and
    // ".xml" plays no part.
    QCOMPARE(seen.defaultSuffix, QStringLiteral("json"));
}

// Publish As names the exporter's type and extension in the filter: a name
// under 450,000 marks kept the save dialog from coming for seconds.
void TestGFileDialog::hostileTypeNamesReachTheFilterWithinTheRules_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("extension");
    // Each text gives two rows, once as description and once as extension, with a plain value in
    // the other place, so a failing row tells which of the two was at fault.
    for (const HostileText &hostile : hostileTexts()) {
        QTest::addRow("%s as the name", hostile.name) << hostile.text << QStringLiteral(".json");
        QTest::addRow("%s as the extension", hostile.name) << "JSON"
                                                           << "." + hostile.text;
    }
}

void TestGFileDialog::hostileTypeNamesReachTheFilterWithinTheRules()
{
    QFETCH(QString, description);
    QFETCH(QString, extension);
    QString filter;
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        filter = request.filter;
        return std::nullopt;
    });
    GFileDialog::getSaveFileName(nullptr, "Publish file", "/tmp", types({extension}, {description}),
                                 false, false, {});
    // The first number leaves room for two names of the greatest length, one as description and
    // one as extension, and ten characters for the fixed text around them, such as " (*" and ")".
    const QString fault = outsideTextFault(filter, {2 * OutsideText::name.characters + 10, 1, 0});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestGFileDialog::realSaveDialogAppendsTheDefaultSuffix()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool answered = false;
    // The answer has to be arranged first, because getSaveFileName() does not return until the
    // dialog is closed.
    answerNextModal<QFileDialog>([&answered](QFileDialog *dialog) {
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // A failure here leaves only the lambda, not the test function. The dialog is then not
        // accepted and answered stays false.
        QVERIFY(nameEdit);
        nameEdit->setText(QStringLiteral("level"));
        // accept() is protected in QFileDialog but public in QDialog, so the cast makes the call
        // possible. The function is virtual, so QFileDialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
        answered = true;
    });
    // No runner is set, so a real dialog opens. DontUseNativeDialog makes it Qt's own widget,
    // whose name field findChild() can reach; a native dialog has no such child.
    const QString chosen
        = GFileDialog::getSaveFileName(nullptr, "Save", folder.path(), types({".json"}, {"JSON"}),
                                       false, false, QFileDialog::DontUseNativeDialog);
    QVERIFY(answered);
    QCOMPARE(chosen, folder.filePath(QStringLiteral("level.json")));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGFileDialog)

#include "tst_gfiledialog.moc"
