/*
 * Drives the selector dialog with three fixed entries: box2d as popular, json as generic, and a
 * full list that repeats both and adds a deprecated one. makeSelector() builds the dialog, the
 * tests reach its widgets through form() and okButton(), send keys, clicks or selection changes,
 * and read back selectedFramework() and result(). Unfiltered, the rows are a header at 0, box2d at
 * 1, a header at 2, json at 3, a header at 4, then box2d, json and old at 5 to 7; the row numbers
 * in the tests depend on this order.
 */
#include "gframeworkinfo.h"
#include "gframeworkselector.h"
#include "gframeworkselectorform.h"
#include "gtextbutton.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// The least an entry needs. The id is what selectedFramework() hands back, while the name is what
// the filter is matched against; description and icon stay empty.
class Framework : public GFrameworkInfo
{
public:
    Framework(const QString &id, const QString &name) : m_id(id), m_name(name) { }
    QString id() const override { return m_id; }
    QString name() const override { return m_name; }
    QString description() const override { return QString(); }
    QIcon icon() const override { return QIcon(); }

private:
    QString m_id;
    QString m_name;
};

} // namespace

// The framework selector: sections, filter, preselection, OK and the link
// to the custom-format page.
class TestGFrameworkSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void deprecatedEntryNeverMatchesAFilter_data();
    void deprecatedEntryNeverMatchesAFilter();
    void okNeedsExactlyOneRow();
    void preselectionPrefersThePopularSection();
    void doubleClicks_data();
    void doubleClicks();
    void filterThenDownThenReturnAccepts();
    void customExporterLinkOpensOnlySafeAddresses_data();
    void customExporterLinkOpensOnlySafeAddresses();

private:
    GFrameworkSelector *makeSelector(const QString &preselected);
    QStringList visibleIds(GFrameworkSelector *selector) const;

    // The selector gets raw pointers to these entries. Members are destroyed in reverse order, so
    // declaring them before m_selector keeps them alive longer than the dialog.
    Framework m_box {QStringLiteral("box2d"), QStringLiteral("Box Shapes")};
    Framework m_json {QStringLiteral("json"), QStringLiteral("Plain JSON")};
    // Shares the word "Shapes" with m_box, so a filter on that word shows whether the deprecated
    // entry is held back.
    Framework m_old {QStringLiteral("old"), QStringLiteral("Legacy Shapes (DEPRECATED)")};
    UrlRecorder m_urls {{"https", "http", "javascript", "file"}};
    std::unique_ptr<GFrameworkSelector> m_selector;
};

void TestGFrameworkSelector::cleanup()
{
    m_selector.reset();
    m_urls.urls.clear();
    // Set through a static function, the hook would stay in place for the next row. The "no hook"
    // row runs after three rows that set one and depends on this reset.
    GFrameworkSelector::setCustomExporterUrlHook({});
}

GFrameworkSelector *TestGFrameworkSelector::makeSelector(const QString &preselected)
{
    // Assigning here destroys a dialog built earlier, so a returned pointer is good only until the
    // next makeSelector() call or cleanup().
    m_selector = std::make_unique<GFrameworkSelector>(
        nullptr, QList<GFrameworkInfo *> {&m_box}, QList<GFrameworkInfo *> {&m_json},
        QList<GFrameworkInfo *> {&m_box, &m_json, &m_old}, preselected);
    return m_selector.get();
}

QStringList TestGFrameworkSelector::visibleIds(GFrameworkSelector *selector) const
{
    QAbstractItemModel *model = selector->form()->frameworkList->model();
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString id = index.data(Qt::UserRole).toString();
        // A row without an id under Qt::UserRole is listed by its display text, so it still counts
        // in the comparison instead of showing up as a blank.
        ids.append(id.isEmpty() ? index.data().toString() : id);
    }
    return ids;
}

void TestGFrameworkSelector::deprecatedEntryNeverMatchesAFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    // Without a filter box2d and json appear twice, once in their own section and once in the full
    // list, and the deprecated entry is shown as well.
    QTest::newRow("no filter") << ""
                               << QStringList({"---popular", "box2d", "---generic", "json",
                                               "---all", "box2d", "json", "old"});
    // "Box Shapes" stands in two sections and "Legacy Shapes (DEPRECATED)" matches too, yet a
    // single row is expected: a filter drops the headers, the repeats and the deprecated entry.
    QTest::newRow("shared word") << "shapes" << QStringList {"box2d"};
    QTest::newRow("only the deprecated one") << "legacy" << QStringList();
    QTest::newRow("the word itself") << "deprecated" << QStringList();
    // Matching ignores case and looks at the name: "PLAIN" finds "Plain JSON", whose id "json"
    // does not contain the word.
    QTest::newRow("other case") << "PLAIN" << QStringList {"json"};
}

void TestGFrameworkSelector::deprecatedEntryNeverMatchesAFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    GFrameworkSelector *selector = makeSelector(QString());
    // Typed key by key, as a user would, so the filter passes through its shorter forms first. An
    // empty filter sends no key and leaves the list as built.
    QTest::keyClicks(selector->form()->filterLineEdit, filter);
    QCOMPARE(visibleIds(selector), ids);
}

void TestGFrameworkSelector::okNeedsExactlyOneRow()
{
    GFrameworkSelector *selector = makeSelector(QString());
    QListView *list = selector->form()->frameworkList;
    QVERIFY(!selector->okButton()->isEnabled());
    // isHidden() is asked because the dialog is not shown here: isVisible() would be false for any
    // child and prove nothing.
    QVERIFY(selector->form()->applyDefaultsCheckbox->isHidden());
    QVERIFY(selector->okButton()->text() != QLatin1String("Convert"));

    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QVERIFY(selector->okButton()->isEnabled());
    QVERIFY(selector->okButton()->isDefault());

    // Select adds json at row 3 to box2d at row 1 without clearing it. Going through the selection
    // model gets two rows selected whatever selection mode the view has.
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
    QVERIFY(!selector->okButton()->isEnabled());
    QVERIFY(!selector->okButton()->isDefault());

    list->selectionModel()->clearSelection();
    QVERIFY(!selector->okButton()->isEnabled());
}

void TestGFrameworkSelector::preselectionPrefersThePopularSection()
{
    GFrameworkSelector *selector = makeSelector(QStringLiteral("box2d"));
    const QModelIndexList selected
        = selector->form()->frameworkList->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    // box2d is at rows 1 and 5; only the first, in the popular section, may be selected.
    QCOMPARE(selected.first().row(), 1);
    QVERIFY(selector->okButton()->isEnabled());
    // A preselection also changes the dialog itself: the button reads "Convert" and the defaults
    // checkbox appears, neither of which happens when nothing is preselected.
    QCOMPARE(selector->okButton()->text(), QStringLiteral("Convert"));
    QVERIFY(!selector->form()->applyDefaultsCheckbox->isHidden());
    QVERIFY(selector->applyDefaults());

    // The dialog is neither shown nor run with exec(). The click goes straight to the button, and
    // the result can be read as soon as it returns.
    QTest::mouseClick(selector->okButton(), Qt::LeftButton);
    QCOMPARE(selector->result(), int(QDialog::Accepted));
    QCOMPARE(selector->selectedFramework(), QStringLiteral("box2d"));
}

void TestGFrameworkSelector::doubleClicks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selected");
    QTest::newRow("header") << 0 << "";
    QTest::newRow("entry") << 3 << "json";
}

void TestGFrameworkSelector::doubleClicks()
{
    QFETCH(int, row);
    QFETCH(QString, selected);
    GFrameworkSelector *selector = makeSelector(QString());
    selector->show();
    // The list needs its final layout before visualRect() can give the place to click.
    QVERIFY(QTest::qWaitForWindowExposed(selector));
    QListView *list = selector->form()->frameworkList;
    const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
    // A real double click: press, release, then the double-click press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // Also straight to the slot, as a view that reports disabled rows would.
    if (selected.isEmpty()) {
        // Calling the slot by name works whatever its access level. invokeMethod() returns false
        // if the name or the argument type no longer fits, so a renamed slot fails here instead of
        // being skipped.
        QVERIFY(QMetaObject::invokeMethod(selector, "frameworkDoubleClicked",
                                          Q_ARG(QModelIndex, list->model()->index(row, 0))));
    }

    QCOMPARE(selector->selectedFramework(), selected);
    // A double click on a header leaves the dialog open with nothing chosen; one on an entry
    // closes it.
    QCOMPARE(selector->isVisible(), selected.isEmpty());
}

void TestGFrameworkSelector::filterThenDownThenReturnAccepts()
{
    GFrameworkSelector *selector = makeSelector(QString());
    selector->show();
    QVERIFY(QTest::qWaitForWindowExposed(selector));
    QLineEdit *filter = selector->form()->filterLineEdit;
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("json"));
    QTest::keyClick(filter, Qt::Key_Down);
    // Down in the filter field has to move the focus into the list. The check is retried while
    // events are processed, since the focus may not change within the key event.
    QTRY_VERIFY(selector->form()->frameworkList->hasFocus());
    // OK is enabled only for a single selected row, so this shows that Down selected the entry as
    // well as moving the focus.
    QVERIFY(selector->okButton()->isEnabled());
    QTest::keyClick(selector->form()->frameworkList, Qt::Key_Return);
    QCOMPARE(selector->selectedFramework(), QStringLiteral("json"));
    QCOMPARE(selector->result(), int(QDialog::Accepted));
}

void TestGFrameworkSelector::customExporterLinkOpensOnlySafeAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://veltrane.example/redirect/custom-exporter" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no hook") << "" << false;
}

void TestGFrameworkSelector::customExporterLinkOpensOnlySafeAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // The "no hook" row leaves the hook unset, which is a different case from a hook returning an
    // empty QUrl. The address is captured by value, so the hook does not depend on this function's
    // locals.
    if (!address.isEmpty())
        GFrameworkSelector::setCustomExporterUrlHook([address] { return QUrl(address); });
    GFrameworkSelector *selector = makeSelector(QString());
    QCOMPARE(selector->form()->createExporterLabel->text(),
             QStringLiteral("Create your own data format..."));
    selector->form()->createExporterLabel->click();
    QCOMPARE(m_urls.opened(), opened ? QStringList {address} : QStringList());
    // Rejected is also the value a new QDialog starts with, so this shows that the link does not
    // accept the dialog.
    QCOMPARE(selector->result(), int(QDialog::Rejected));
}

VELTRANE_TEST_WIDGETS_MAIN(TestGFrameworkSelector)
#include "tst_gframeworkselector.moc"
