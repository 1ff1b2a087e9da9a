/*
 * Drives the editors of a parameter form with synthetic key, mouse and focus events and checks
 * what reaches the body, the document and the undo stack. A test turns XML parameter definitions
 * into an exporter, a document with one body and a form through setUp(), binds the form to a store
 * with setGenericDataProvider(), acts on a widget, and compares its text, the held values and the
 * undo count. Body parameters are read from and written to the bound body, while the names of bits
 * belong to the document. The document, body, box and form are members shared by the steps of one
 * data row, so setUp() has to run before editor() or storedText() is used, and cleanup() takes
 * them down after the row.
 */
#include "element.h"
#include "exporterfolder.h"
#include "exporterregistry.h"
#include "gcombobox.h"
#include "genericbitfield.h"
#include "genericlineedit.h"
#include "genericparameter.h"
#include "genericparameterhelper.h"
#include "genericsettingsfield.h"
#include "gsidebarbox.h"
#include "heldvalues.h"
#include "hostiletexts.h"
#include "lineedithelpers.h"
#include "logcapture.h"
#include "numbertext.h"
#include "outsidetext.h"
#include "paneltestsupport.h"
#include "parametervaluerule.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "testmain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QUndoStack>

#include <cmath>
#include <limits>

using namespace PanelTestSupport;

// One body parameter of the given definition, a body to edit and the form.
class TestParameterWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test; a check that fails here keeps the tests below
    // from running.
    void initTestCase();
    // Qt Test runs this after each test function and after each row of its data, so no document or
    // form carries over into the next row.
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data: the latter fills a
    // table, and the former runs once per row of it. A renamed test therefore needs its data slot
    // renamed with it, or its QFETCH calls find no columns.
    void bindingNeverWritesAndOneStepIsOneUndo_data();
    void bindingNeverWritesAndOneStepIsOneUndo();
    void typedTextIsOneStepPerEditAndArrowsOneEach_data();
    void typedTextIsOneStepPerEditAndArrowsOneEach();
    void typingUndoneInTheFieldLeavesNoStep_data();
    void typingUndoneInTheFieldLeavesNoStep();
    void nothingTypedSinceShownWritesNothing_data();
    void nothingTypedSinceShownWritesNothing();
    void typedTextWithinDefinitionRange_data();
    void typedTextWithinDefinitionRange();
    void floatTheRuleRefusesIsFlaggedAndNotWritten_data();
    void floatTheRuleRefusesIsFlaggedAndNotWritten();
    void missingEnumValueIsFlaggedAndWritesNothing();
    void editorsDisabledWithoutStore();
    void storeDestroyedWhileShownIsForgotten_data();
    void storeDestroyedWhileShownIsForgotten();
    void toolTips_data();
    void toolTips();
    void displayNameIsText();
    void exporterTextsShowWithinTheirCaps_data();
    void exporterTextsShowWithinTheirCaps();
    void enumItemNamesShowWithinTheirCaps();
    void storedNumberTheEditorCannotShow_data();
    void storedNumberTheEditorCannotShow();
    void bitFieldRowsFollowTheirBitField_data();
    void bitFieldRowsFollowTheirBitField();
    void bitFieldShowsAndWritesDocumentNames();
    void bitFieldHexTypingIsOneStepPerEdit();
    void bitNameTypedAndTakenBackWritesNothing_data();
    void bitNameTypedAndTakenBackWritesNothing();
    void namesPastTheBitCountStayWhenANameIsTyped();
    void bitFieldWithoutDocumentHasNoNames();
    void bitFieldForgetsADestroyedDocument();
    void longTextIsShownAndEditedWhole_data();
    void longTextIsShownAndEditedWhole();
    void textPastTheBoundIsFlaggedAndNotWritten_data();
    void textPastTheBoundIsFlaggedAndNotWritten();
    void marksPastTheCapAreNotLaidOutButKept_data();
    void marksPastTheCapAreNotLaidOutButKept();
    void partialFieldEditsTheWholeValue_data();
    void partialFieldEditsTheWholeValue();
    void refreshWhileTypingKeepsTheCursor_data();
    void refreshWhileTypingKeepsTheCursor();

private:
    // Builds the form for the body parameters and a body storing the values.
    void setUp(const QString &bodyParameters, const QHash<QString, QVariant> &stored = {});
    // A string parameter, or the first bit name, holding the text, shown;
    // the field that edits it.
    QLineEdit *showText(const QString &kind, const QString &text);
    // What the document holds for the field of showText.
    QString storedText(const QString &kind) const;
    // The widget behind the form's editor at the index, in the order the form lists its editors. A
    // bit field counts as one editor together with the value rows it has taken in.
    QWidget *editor(int index) const;

    // Kept as a member because a QTemporaryDir removes its folder when destroyed, and the
    // description written there has to last beyond initTestCase().
    QTemporaryDir m_registered;
    // Makes the exporters, documents and bodies of the tests; dropDocument() ends the current
    // document, and the bodies in it with it.
    PanelFixture m_fixture;
    // Not owned here. It is set afresh by setUp() and points to nothing usable once dropDocument()
    // has run, so a test that drops the document itself sets it to null.
    ElementListModel *m_document = nullptr;
    // The body that setUp() adds to the document and the usual store to bind the form to; it goes
    // when the document goes.
    Element *m_body = nullptr;
    // Owns the widgets of the row: the form is created as its child, so resetting the box takes
    // the form and its editors along.
    std::unique_ptr<GSideBarBox> m_box;
    // The form under test, a child of m_box and so not deleted by hand. After setUp() it has its
    // parameters but no store yet; binding one is left to the test, which lets some tests look at
    // the unbound form first.
    GenericSettingsField *m_field = nullptr;
};

void TestParameterWidgets::initTestCase()
{
    QVERIFY(m_fixture.isValid());
    // The fixture's exporters by name, for projects read back.
    QVERIFY(m_registered.isValid());
    // Writes a minimal exporter description named test into the folder, which the registry then
    // loads. longTextIsShownAndEditedWhole() depends on this when it opens the project it has
    // saved.
    ExporterFolder::write(m_registered.path(), QStringLiteral("test"),
                          ExporterFolder::description(QStringLiteral("<name>test</name>")));
    ExporterRegistry::instance()->loadFolder(m_registered.path());
}

// Takes down the widgets before the document, so the editors are gone by the time the stores they
// were bound to are destroyed. The second call also has to cope with a document already dropped,
// as bitFieldForgetsADestroyedDocument() drops it within the test.
void TestParameterWidgets::cleanup()
{
    m_box.reset();
    m_fixture.dropDocument();
}

// Works from the definition outwards: the XML becomes an exporter, the exporter a document, the
// document gets a body, and only then is the form built from the same exporter's body parameters.
// The stored values are in place before the form exists, and the form is left without a store.
void TestParameterWidgets::setUp(const QString &bodyParameters,
                                 const QHash<QString, QVariant> &stored)
{
    ExporterOptions options;
    options.body = bodyParameters;
    Exporter *exporter = m_fixture.loadExporter(options);
    QVERIFY(exporter);
    m_document = m_fixture.newDocument(exporter);
    m_body = m_fixture.addBody(QStringLiteral("body.png"), QSize(8, 8));
    // Values are held directly rather than through an edit, because the tests count undo steps
    // from zero and expect an unmodified document at the start.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        HeldValues::hold(*m_body, it.key(), it.value());
    m_box = std::make_unique<GSideBarBox>(QStringLiteral("Body"), nullptr, 1);
    m_field = new GenericSettingsField(m_box.get());
    // The document is handed over apart from the body to be bound later, because the names of a
    // bit field's bits are read from and written to the document.
    m_field->setParameters(exporter->bodyParameters(), m_document);
}

// The form lists its editors by a type that also gives their data provider; dynamic_cast finds the
// widget side of the same object and gives null if there is none. The index has to be within the
// list, since QList::at() does no range correction.
QWidget *TestParameterWidgets::editor(int index) const
{
    return dynamic_cast<QWidget *>(m_field->editors().at(index));
}

// An invalid QVariant as the stored value means that the body holds nothing and the definition's
// default is shown. The shown text stays empty for the bool rows, where the test compares the
// check state instead. The last column is the type that one step of the editor writes, which for
// uint16 is a plain int and for uint an unsigned one.
void TestParameterWidgets::bindingNeverWritesAndOneStepIsOneUndo_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("writtenType");

    const QString p = QStringLiteral("p");
    QTest::newRow("float needing six decimals")
        << parameter(p, "float") << QVariant(0.123456) << "0.123456" << int(QMetaType::Double);
    QTest::newRow("float default only") << parameter(p, "float", "<default>1.5</default>")
                                        << QVariant() << "1.5" << int(QMetaType::Double);
    QTest::newRow("int") << parameter(p, "int") << QVariant(-7) << "-7" << int(QMetaType::Int);
    QTest::newRow("int default only")
        << parameter(p, "int", "<default>3</default>") << QVariant() << "3" << int(QMetaType::Int);
    // 3000000000 lies above 2147483647, so a conversion through int anywhere between store and
    // widget would change the text shown.
    QTest::newRow("uint above 2^31-1")
        << parameter(p, "uint") << QVariant(3000000000u) << "3000000000" << int(QMetaType::UInt);
    // One below the top on purpose: the test presses the up key once, and 65534 still has room to
    // become 65535, where a held 65535 would have none.
    QTest::newRow("uint16") << parameter(p, "uint16") << QVariant(65534) << "65534"
                            << int(QMetaType::Int);
    QTest::newRow("bool") << parameter(p, "bool") << QVariant(true) << "" << int(QMetaType::Bool);
    QTest::newRow("bool default only") << parameter(p, "bool", "<default>true</default>")
                                       << QVariant() << "" << int(QMetaType::Bool);
    QTest::newRow("string") << parameter(p, "string") << QVariant(QStringLiteral("abc")) << "abc"
                            << int(QMetaType::QString);
    const QString values
        = QStringLiteral("<values><value><name>a</name><displayName>A</displayName>"
                         "</value><value><name>b</name><displayName>B</displayName>"
                         "</value></values>");
    QTest::newRow("enum") << parameter(p, "enum", values) << QVariant(QStringLiteral("a")) << "A"
                          << int(QMetaType::QString);
    // With no item for zz the box has no selection and shows an empty text. The down key then goes
    // from no selection to the first item, so the step writes a over zz, and the undo has to bring
    // back zz although no item stands for it.
    QTest::newRow("enum value no item carries")
        << parameter(p, "enum", values) << QVariant(QStringLiteral("zz")) << ""
        << int(QMetaType::QString);
}

// Binds the form to several stores in a row and checks that nothing was written, then makes one
// key step and checks that it is one undo step with the right type, which one undo reverts.
void TestParameterWidgets::bindingNeverWritesAndOneStepIsOneUndo()
{
    QFETCH(QString, definition);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(int, writtenType);
    QHash<QString, QVariant> values;
    if (stored.isValid())
        values.insert(QStringLiteral("p"), stored);
    setUp(definition, values);
    const QHash<QString, QVariant> before = m_body->values();
    QWidget *widget = editor(0);
    // A first binding to another store leaves a different value in the widget.
    Element *other = m_fixture.addBody(QStringLiteral("other.png"), QSize(2, 2));
    // Taken before the form is bound to anything, so a write to either body during the rebinding
    // shows up as a difference.
    const QHash<QString, QVariant> otherBefore = other->values();

    // Goes through a first binding, a change of store, no store, and a binding after none. Each
    // change may alter the widget's content, and a widget that took such a change for an edit
    // would be caught by the value and undo checks that follow.
    const QList<GenericDataProvider *> stores {other, m_body, nullptr, m_body};
    for (GenericDataProvider *store : stores) {
        m_field->setGenericDataProvider(store);
        QCOMPARE(widget->isEnabled(), store != nullptr);
    }
    QCOMPARE(m_body->values(), before);
    QCOMPARE(other->values(), otherBefore);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
    // The casts tell the kinds of editor apart, and the check box is what remains. Having no text
    // to compare, it is checked against the body's value, which for the row with only a default
    // comes from the definition.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        QCOMPARE(spin->text(), shown);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        QCOMPARE(combo->currentText(), shown);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), shown);
    else
        QCOMPARE(qobject_cast<QCheckBox *>(widget)->isChecked(),
                 m_body->value(QStringLiteral("p")).toBool());

    widget->setFocus();
    // Each kind gets the key that changes its value by one step: up raises a number, down selects
    // the next item, X adds a letter to the text, and space turns the check box.
    if (qobject_cast<QAbstractSpinBox *>(widget))
        QTest::keyClick(widget, Qt::Key_Up);
    else if (qobject_cast<QComboBox *>(widget))
        QTest::keyClick(widget, Qt::Key_Down);
    else if (qobject_cast<QLineEdit *>(widget))
        QTest::keyClick(widget, Qt::Key_X);
    else
        QTest::keyClick(widget, Qt::Key_Space);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("value change (p)"));
    QCOMPARE(m_body->value(QStringLiteral("p")).userType(), writtenType);
    // values() has only what the body itself holds, so a row with nothing stored falls back to the
    // definition's default. For the int row with default 3, the value before the step is 3
    // although the body held no entry.
    const QVariant previous
        = before.value(QStringLiteral("p"), m_body->defaultValue(QStringLiteral("p")));
    // Guards the check after the undo: had the key changed nothing, the value would match the
    // previous one there without any undo at work.
    QVERIFY(!GenericDataProvider::isSameValue(m_body->value(QStringLiteral("p")), previous));
    m_document->undoStack()->undo();
    QVERIFY(GenericDataProvider::isSameValue(m_body->value(QStringLiteral("p")), previous));
}

// The editors in which a value is typed; an enumeration and a check box take no typed text here.
// The definitions have no range, so both 45 and 678 are accepted.
void TestParameterWidgets::typedTextIsOneStepPerEditAndArrowsOneEach_data()
{
    QTest::addColumn<QString>("definition");
    const QString p = QStringLiteral("p");
    for (const char *type : {"float", "int", "uint", "uint16", "string"})
        QTest::newRow(type) << parameter(p, type);
}

// Two numbers typed, each ended by Return, then two arrow steps: four undo
// steps, the last typed number one undo before the steps.
void TestParameterWidgets::typedTextIsOneStepPerEditAndArrowsOneEach()
{
    QFETCH(QString, definition);
    setUp(definition);
    m_field->setGenericDataProvider(m_body);
    QWidget *widget = editor(0);
    QUndoStack *stack = m_document->undoStack();
    // The string row has a line edit instead of a spin box, and that has no arrow steps to test.
    const bool spinBox = qobject_cast<QAbstractSpinBox *>(widget) != nullptr;
    for (const QString &text : {QStringLiteral("45"), QStringLiteral("678")}) {
        // Selects the whole text, so that what is typed next replaces it instead of being added to
        // it. Without this the second number would be typed into the first.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
        QTest::keyClick(widget, Qt::Key_Return);
    }
    // Five characters were typed in two edits, yet there are two steps: the keystrokes of one edit
    // are joined, and Return keeps the next edit apart from them.
    QCOMPARE(stack->count(), 2);
    if (!spinBox)
        return;
    QTest::keyClick(widget, Qt::Key_Up);
    QTest::keyClick(widget, Qt::Key_Up);
    QCOMPARE(stack->count(), 4);
    // The first two undos take back the two arrow steps and leave 678. The third takes back that
    // number as a whole, so the value is 45 and not a half typed 67.
    stack->undo();
    stack->undo();
    QCOMPARE(m_body->value(QStringLiteral("p")).toInt(), 678);
    stack->undo();
    QCOMPARE(m_body->value(QStringLiteral("p")).toInt(), 45);
}

void TestParameterWidgets::typingUndoneInTheFieldLeavesNoStep_data()
{
    QTest::addColumn<QString>("definition");
    // Of the type the field writes, so that the value typed back is the same.
    QTest::addColumn<QVariant>("held");
    const QString p = QStringLiteral("p");
    QTest::newRow("float") << parameter(p, "float") << QVariant(7.0);
    QTest::newRow("int") << parameter(p, "int") << QVariant(7);
    QTest::newRow("uint") << parameter(p, "uint") << QVariant(7u);
    QTest::newRow("uint16") << parameter(p, "uint16") << QVariant(7);
    QTest::newRow("string") << parameter(p, "string") << QVariant(QStringLiteral("7"));
    // The mask comes first so that the bit field is there to take in the uint16 parameter as its
    // row. The field typed into is hexadecimal, so 45 typed there stands for 0x45, which is 69,
    // and the held 7 reads the same in both notations.
    QTest::newRow("bit field value") << parameter("mask", "bitfield", "<size>16</size>")
            + parameter(p, "uint16", "<bitfield>true</bitfield>") << QVariant(7);
}

// Typed, then undone and redone by the field's own keys before the typing
// ends, twice: the value follows the field and the typing stays one undo
// step, none while the field shows the value held before.
void TestParameterWidgets::typingUndoneInTheFieldLeavesNoStep()
{
    QFETCH(QString, definition);
    QFETCH(QVariant, held);
    setUp(definition, {{QStringLiteral("p"), held}});
    m_field->setGenericDataProvider(m_body);
    QWidget *field = editor(0);
    // The bit field is only the frame around its rows; the keys have to go to the line edit that
    // holds the hexadecimal value of row 0.
    if (auto *bitField = qobject_cast<GenericBitField *>(field))
        field = bitField->hexEdit(0);
    QUndoStack *stack = m_document->undoStack();
    // Reads the store and not the widget, as text, so that one comparison serves the number and
    // string rows alike.
    const auto stored = [this] { return m_body->value(QStringLiteral("p")).toString(); };
    const QString before = stored();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("45"));
    const QString typed = stored();
    // Without this the loop could pass with a field that writes nothing at all, since before and
    // typed would be the same.
    QVERIFY(typed != before);
    // The undo count goes 1, 0, 1, 0, 1 over the two rounds. The second round shows that the step
    // brought back by the field's redo can be taken away again just like the first one.
    for (int time = 0; time < 2; ++time) {
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(), before);
        QCOMPARE(stack->count(), 0);
        QVERIFY(!m_document->isModified());
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(stored(), typed);
        QCOMPARE(stack->count(), 1);
    }
}

// Seven kinds of value, each with three ways to end, make 21 rows. In the rows with a default the
// QVariant is invalid: neither body holds anything, and both show the text from the definition.
void TestParameterWidgets::nothingTypedSinceShownWritesNothing_data()
{
    QTest::addColumn<QString>("definition");
    // Held by both bodies; the other text is typed and taken back before.
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("ending");
    const QString p = QStringLiteral("p");
    const struct
    {
        const char *name;
        QString definition;
        QVariant held;
        const char *other;
    } kinds[] = {
        {"float", parameter(p, "float"), QVariant(1.0), "2"},
        {"float of a default", parameter(p, "float", "<default>1</default>"), QVariant(), "2"},
        {"int", parameter(p, "int"), QVariant(1), "2"},
        {"uint", parameter(p, "uint"), QVariant(1u), "2"},
        {"uint16", parameter(p, "uint16"), QVariant(1), "2"},
        {"string", parameter(p, "string"), QVariant(QStringLiteral("abc")), "xyz"},
        {"string of a default", parameter(p, "string", "<default>abc</default>"), QVariant(),
         "xyz"},
    };
    for (const auto &kind : kinds) {
        for (const char *ending : {"undo key", "Return", "focus in and out"}) {
            QTest::addRow("%s, %s", kind.name, ending)
                << kind.definition << kind.held << QString::fromLatin1(kind.other)
                << QString::fromLatin1(ending);
        }
    }
}

// A body's value typed over and taken back, each ended by Return; then
// another body that holds the same value is shown, so that the field shows
// the same text. Its undo key, Return and the focus coming and going write
// nothing on that body: the field's history covers only what was typed for
// the value it shows, and Return with nothing typed types nothing.
void TestParameterWidgets::nothingTypedSinceShownWritesNothing()
{
    QFETCH(QString, definition);
    QFETCH(QVariant, held);
    QFETCH(QString, other);
    QFETCH(QString, ending);
    const QString p = QStringLiteral("p");
    QHash<QString, QVariant> stored;
    if (held.isValid())
        stored.insert(p, held);
    setUp(definition, stored);
    // A second body with the same content as the first. The rebinding then leaves the text as it
    // is, so a field that noticed a new store only by a changed text would keep the history of the
    // old one.
    Element *shown = m_fixture.addBody(QStringLiteral("other.png"), QSize(8, 8));
    if (held.isValid())
        HeldValues::hold(*shown, p, held);
    m_field->setGenericDataProvider(m_body);
    QWidget *field = editor(0);
    // A string editor is itself the line edit, while a spin box has one as a child. The text is
    // read there, while the keys go to the editor itself.
    auto *text = qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field)
                                                 : field->findChild<QLineEdit *>();
    QVERIFY(text);
    const QString heldText = text->text();
    // One complete edit: select everything, type over it, end with Return.
    const auto typeAndReturn = [field](const QString &typed) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    };
    typeAndReturn(other);
    typeAndReturn(heldText);
    QUndoStack *stack = m_document->undoStack();
    const int steps = stack->count();
    // Typing the first text back is an edit of its own, since Return ended the one before. The
    // stack therefore holds two steps, and these belong to the first body.
    QCOMPARE(steps, 2);

    m_field->setGenericDataProvider(shown);
    QCOMPARE(text->text(), heldText);
    // Read from values() because value() also answers with the default. In the rows where nothing
    // is held this is an invalid QVariant, so even a default written into the body would be seen.
    const QVariant before = shown->values().value(p);
    if (ending == QLatin1String("undo key")) {
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    } else if (ending == QLatin1String("Return")) {
        QTest::keyClick(field, Qt::Key_Return);
    } else {
        // The events are sent straight to the field, so its focus handling runs whether or not the
        // window system gives the test window the focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    QCOMPARE(text->text(), heldText);
    QCOMPARE(shown->values().value(p), before);
    QCOMPARE(stack->count(), steps);
    // The count alone would miss an undo key that got through to the document's stack: undoing
    // leaves the count at 2 and moves only the index, from 2 to 1.
    QCOMPARE(stack->index(), steps);
}

// The expected values come from dropping single keystrokes: a key that would leave the range is
// not taken, and the keys after it still are. The number is not clamped to the nearest limit.
void TestParameterWidgets::typedTextWithinDefinitionRange_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("written");

    // The 5 is within 0 to 10; the 0 after it would make 50 and is dropped, so 5 is written and
    // not the maximum 10.
    QTest::newRow("int beyond its maximum")
        << parameter("p", "int", "<min>0</min><max>10</max>") << "50" << QVariant(5);
    // After the minus sign the 4 would make -4, below -3, and is dropped; the 2 then makes -2,
    // which fits.
    QTest::newRow("int below its minimum")
        << parameter("p", "int", "<min>-3</min><max>10</max>") << "-42" << QVariant(-2);
    QTest::newRow("int without range takes negatives")
        << parameter("p", "int") << "-123456" << QVariant(-123456);
    // 7000 is taken, and the last 0 would make 70000, above 65535, so it is dropped.
    QTest::newRow("uint16 stops at 65535") << parameter("p", "uint16") << "70000" << QVariant(7000);
    // The minus sign is dropped and the digits stay, which leaves 12.
    QTest::newRow("uint16 takes no sign") << parameter("p", "uint16") << "-12" << QVariant(12);
    QTest::newRow("uint up to 4294967295")
        << parameter("p", "uint") << "4294967295" << QVariant(4294967295u);
    // 2 and 25 lie within 1 to 100, while 250 does not, so the last key is dropped and 25 remains.
    QTest::newRow("uint within its range")
        << parameter("p", "uint", "<min>1</min><max>100</max><default>1</default>") << "250"
        << QVariant(25u);
    QTest::newRow("float keeps every decimal typed")
        << parameter("p", "float") << "0.123456789012345" << QVariant(0.123456789012345);
    // The 2 after the minus sign would make -2, below -1, and is dropped. The point and the 5 are
    // still taken, so the text is read as -0.5.
    QTest::newRow("float within its range")
        << parameter("p", "float", "<min>-1</min><max>1</max>") << "-2.5" << QVariant(-0.5);
}

void TestParameterWidgets::typedTextWithinDefinitionRange()
{
    QFETCH(QString, definition);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    setUp(definition);
    m_field->setGenericDataProvider(m_body);
    auto *spin = qobject_cast<QAbstractSpinBox *>(editor(0));
    QVERIFY(spin);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, typed);
    QTest::keyClick(spin, Qt::Key_Return);
    const QVariant value = m_body->value(QStringLiteral("p"));
    // The type is compared by itself because two variants with different number types can compare
    // equal: an int 5 in place of an unsigned 5 would pass the next line.
    QCOMPARE(value.userType(), written.userType());
    QCOMPARE(value, written);
}

void TestParameterWidgets::floatTheRuleRefusesIsFlaggedAndNotWritten_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("held");

    // The point is followed by 49 zeros and a 1, which is 1e-50. A double can hold that, but the
    // smallest number above 0 in a float is about 1.4e-45, so as a float it would turn into 0.
    const QString tiny = QStringLiteral("0.") + QString(49, QLatin1Char('0')) + QLatin1Char('1');
    const QString nearZero = QStringLiteral("The value may not be nearer to 0 than a float can be.");
    QTest::newRow("density of 1e-50")
        << parameter("density", "float", "<min>0</min><max>1000</max><default>1</default>")
        << tiny << nearZero << "1";
    // This definition has no minimum, so the minus sign can be typed and the refusal comes from
    // the nearness to 0 and not from the range.
    QTest::newRow("gravity scale of -1e-50")
        << parameter("density", "float", "<default>2.5</default>") << QLatin1Char('-') + tiny
        << nearZero << "2.5";
}

// A number within the box's range that the parameter's rule refuses: the
// box flags it in red with the reason while it is typed, writes nothing
// (the numbers typed on the way to it included), and shows the held value
// once the edit ends.
void TestParameterWidgets::floatTheRuleRefusesIsFlaggedAndNotWritten()
{
    QFETCH(QString, definition);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(QString, held);
    setUp(definition);
    m_field->setGenericDataProvider(m_body);
    auto *box = qobject_cast<QAbstractSpinBox *>(editor(0));
    QVERIFY(box);
    auto *text = box->findChild<QLineEdit *>();
    // Remembered before anything is typed, so that the end of the test can check that the red is
    // taken back to the very colour the field had.
    const QColor plain = text->palette().color(QPalette::Active, QPalette::Text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);

    // The refused number stays in the field as typed, unlike a key beyond the range, which is
    // dropped. The reason and the colour would otherwise refer to a text the user can't see.
    QCOMPARE(text->text(), typed);
    QCOMPARE(text->toolTip(), reason);
    QCOMPARE(text->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    QCOMPARE(NumberText::shortest(m_body->value(QStringLiteral("density")).toDouble()), held);
    QCOMPARE(m_document->undoStack()->count(), 0);

    QTest::keyClick(box, Qt::Key_Return);
    // Return ends the edit, and the field goes back to the held value, 1 or 2.5, with the flag and
    // its reason gone.
    QCOMPARE(text->text(), held);
    QVERIFY(text->toolTip().isEmpty());
    QCOMPARE(text->palette().color(QPalette::Active, QPalette::Text), plain);
    QCOMPARE(NumberText::shortest(m_body->value(QStringLiteral("density")).toDouble()), held);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
}

// The default gone matches no item. The box shows no selection and reports one issue, and it
// doesn't fall back to the item a, since that would change the value without an edit.
void TestParameterWidgets::missingEnumValueIsFlaggedAndWritesNothing()
{
    setUp(parameter("p", "enum",
                    "<values><value><name>a</name></value></values><default>gone</default>"));
    m_field->setGenericDataProvider(m_body);
    auto *combo = qobject_cast<GComboBox *>(editor(0));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->issues().size(), 1);
    QCOMPARE(combo->issues().first().message(), QStringLiteral("Value must not be empty"));
    QCOMPARE(m_document->undoStack()->count(), 0);
}

void TestParameterWidgets::editorsDisabledWithoutStore()
{
    setUp(parameter("a", "float") + parameter("b", "string"));
    // Two parameters give two labels. They are collected once, because binding and unbinding a
    // store only switches the widgets and does not build them anew.
    const QList<QLabel *> labels = m_field->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    // True when both editors and both labels are in the asked state. Called with false, a result
    // of true thus means that all four are disabled, and a single enabled one makes it false.
    const auto allEnabled = [&](bool enabled) {
        for (int i = 0; i < 2; ++i) {
            if (editor(i)->isEnabled() != enabled || labels.at(i)->isEnabled() != enabled)
                return false;
        }
        return true;
    };
    // Checked before any store was given: the form has to start disabled, not just become so when
    // a store is taken away.
    QVERIFY(allEnabled(false));
    m_field->setGenericDataProvider(m_body);
    QVERIFY(allEnabled(true));
    m_field->setGenericDataProvider(nullptr);
    QVERIFY(allEnabled(false));
}

// In the last row the first editor is the bit field, which holds the value p in one of its rows
// and not directly.
void TestParameterWidgets::storeDestroyedWhileShownIsForgotten_data()
{
    QTest::addColumn<QString>("definition");
    QTest::newRow("float") << parameter("p", "float");
    QTest::newRow("string") << parameter("p", "string");
    QTest::newRow("bit field row")
        << parameter("bits", "bitfield", "<size>8</size>")
            + parameter("p", "uint16", "<bitfield>yes</bitfield>");
}

// A body deleted while its values are shown, with no rebinding first: the
// form forgets it, and showing again reads no freed memory.
void TestParameterWidgets::storeDestroyedWhileShownIsForgotten()
{
    QFETCH(QString, definition);
    setUp(definition);
    // Created here and not by the fixture, so that the test can delete it on its own while the
    // document and the form live on.
    auto *body = new Element(m_document);
    HeldValues::hold(*body, QStringLiteral("p"), QVariant(3));
    m_field->setGenericDataProvider(body);
    QVERIFY(editor(0)->isEnabled());

    delete body;
    // Checked before the refresh, because the editor has to lose its store through the deletion
    // itself; the refresh right after would otherwise go through a dangling pointer.
    QCOMPARE(m_field->editors().first()->dataProvider(), nullptr);
    m_field->refreshData();

    QVERIFY(!editor(0)->isEnabled());
    QCOMPARE(m_field->editors().first()->dataProvider(), nullptr);
}

// The tip consists of the name as a heading, the description, a blank line and the default,
// followed by the limits where there are any to show. An absent description leaves its place
// empty, hence the two line breaks right after the heading.
void TestParameterWidgets::toolTips_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("toolTip");

    // The entities in the definition are resolved when the XML is read, so the description holds a
    // real img tag. The tip has to escape it again, and the default as well, or it would be drawn
    // as markup.
    QTest::newRow("markup shown as text")
        << parameter("p", "string",
                     "<description>&lt;img src=x&gt; &amp; more</description>"
                     "<default>&lt;b&gt;</default>")
        << "<h2>p</h2>&lt;img src=x&gt; &amp; more<br/><br/>Default: &lt;b&gt;";
    // Four significant digits turn 0.123456 into 0.1235. The next row shows the same format
    // changing to an exponent for a small number, 0.0000001 becoming 1e-07.
    QTest::newRow("float default in four digits")
        << parameter("p", "float", "<default>0.123456</default>")
        << "<h2>p</h2><br/><br/>Default: 0.1235";
    QTest::newRow("tiny float default") << parameter("p", "float", "<default>0.0000001</default>")
                                        << "<h2>p</h2><br/><br/>Default: 1e-07";
    // A number without a default shows 0, and a string shows nothing after the colon.
    QTest::newRow("float without default")
        << parameter("p", "float") << "<h2>p</h2><br/><br/>Default: 0";
    QTest::newRow("string without default")
        << parameter("p", "string") << "<h2>p</h2><br/><br/>Default: ";
    // A minimum equal to the maximum counts as no range, so neither limit is shown.
    QTest::newRow("equal limits shown not")
        << parameter("p", "int", "<min>0</min><max>0</max>") << "<h2>p</h2><br/><br/>Default: 0";
    // Only the limit that the definition gives is shown; the absent minimum is not filled in as 0.
    QTest::newRow("maximum alone")
        << parameter("p", "float", "<max>10</max>") << "<h2>p</h2><br/><br/>Default: 0 Max: 10";
    QTest::newRow("both limits")
        << parameter("p", "int", "<min>1</min><max>5</max><default>2</default>")
        << "<h2>p</h2><br/><br/>Default: 2 Min: 1 Max: 5";
}

// No store is bound here: the tip depends on the definition alone. The label carries the same tip
// as the editor beside it.
void TestParameterWidgets::toolTips()
{
    QFETCH(QString, definition);
    QFETCH(QString, toolTip);
    setUp(definition);
    QCOMPARE(editor(0)->toolTip(), toolTip);
    QCOMPARE(m_field->findChild<QLabel *>()->toolTip(), toolTip);
}

// The display name comes from the exporter's file: markup in it is text.
void TestParameterWidgets::displayNameIsText()
{
    const QString markup = QStringLiteral("<b>Mass</b><img src=\"/dev/zero\">");
    // Escaped so that the XML reader gives the markup back as characters of the name; unescaped it
    // would be read as child elements.
    setUp(QStringLiteral("<parameter><name>p</name><displayName>%1</displayName>"
                         "<type>float</type></parameter>")
              .arg(markup.toHtmlEscaped()));
    const auto *label = m_field->findChild<QLabel *>();
    QCOMPARE(label->text(), markup);
    // QLabel::text() returns the string that was set whatever the format is, so the comparison
    // above would pass for rich text too. The plain format is what makes the tags appear as
    // characters.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

// The exporter's texts go through the one bounded path: a description of
// hundreds of thousands of letters kept the tool tip's drawing busy for
// seconds, a display name of as many widened the box off the screen.
void TestParameterWidgets::exporterTextsShowWithinTheirCaps_data()
{
    // The start columns give how the shown text has to begin. The tip is compared as plain text
    // with its white space simplified, so heading and description stand one space apart, as in p
    // dddddddd.
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("labelStart");
    QTest::addColumn<QString>("tipStart");

    const QString letters(200000, QLatin1Char('d'));
    QTest::newRow("a description of 200,000 letters") << "p" << letters << "p"
                                                      << "p dddddddd";
    // A cap on letters alone would not help here, since everything hangs on one letter. Of its
    // 100,000 marks the tip keeps maximumMarks, and the space after them shows that the run really
    // ends there.
    QTest::newRow("a description of a letter under 100,000 marks")
        << "p"
        << "a" + QString(100000, QChar(0x0301)) << "p"
        << "p a" + QString(OutsideText::maximumMarks, QChar(0x0301)) + " ";
    // Line breaks count as white space in the comparison, so the lines appear as p l l l; the
    // limit on the whole size checks that they don't all get through.
    QTest::newRow("a description of 100,000 lines")
        << "p" << QStringLiteral("l\n").repeated(100000) << "p"
        << "p l l l";
    QTest::newRow("a display name as long as an exporter may give")
        << QString(ExporterLoader::maximumDisplayNameLength, QLatin1Char('d')) << "d"
        << "dddddddd"
        << "dddddddd";
    // One letter and as many marks as the permitted length leaves room for. The name is accepted
    // by its length, so cutting the marks is up to the display.
    QTest::newRow("a display name of a letter under marks")
        << "a" + QString(ExporterLoader::maximumDisplayNameLength - 1, QChar(0x0301)) << "d"
        << "a" + QString(OutsideText::maximumMarks, QChar(0x0301))
        << "a" + QString(OutsideText::maximumMarks, QChar(0x0301));
    // U+202E makes the text after it run from right to left, and U+202C ends that. Both are gone
    // from the label and the tip, and the letters stay in their stored order, ssam.
    QTest::newRow("a display name turned around") << QStringLiteral("\u202Essam\u202C") << "d"
                                                  << "ssam"
                                                  << "ssam d";
}

void TestParameterWidgets::exporterTextsShowWithinTheirCaps()
{
    QFETCH(QString, displayName);
    QFETCH(QString, description);
    QFETCH(QString, labelStart);
    QFETCH(QString, tipStart);
    setUp(QStringLiteral("<parameter><name>p</name><displayName>%1</displayName>"
                         "<description>%2</description><type>float</type></parameter>")
              .arg(displayName.toHtmlEscaped(), description.toHtmlEscaped()));
    const auto *label = m_field->findChild<QLabel *>();
    // Empty when the text keeps within the given limits, otherwise a description of what is wrong,
    // which QVERIFY2 prints.
    const QString fault = outsideTextFault(label->text(), OutsideText::name);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(label->text().startsWith(labelStart), qPrintable(label->text().left(20)));

    // The tip is markup the program writes around the shown texts.
    QTextDocument tip;
    // Reading the tip through a document drops the tags and resolves the entities, so only
    // characters that a user would see are counted.
    tip.setHtml(editor(0)->toolTip());
    const QString shown = tip.toPlainText().simplified();
    // The bound is the cap for a description, room for two names, and 100 characters for fixed
    // parts such as the default. It is an upper limit, not the exact size.
    QVERIFY2(shown.size()
                 < OutsideText::toolTip.characters + 2 * OutsideText::name.characters + 100,
             qPrintable(QString::number(shown.size())));
    QVERIFY2(shown.startsWith(tipStart), qPrintable(shown.left(20)));
    QCOMPARE(label->toolTip(), editor(0)->toolTip());
}

// An enumeration's item names come from the same file and show in the box's
// list, one line each; the value stored stays the item's own name.
void TestParameterWidgets::enumItemNamesShowWithinTheirCaps()
{
    // Both names use the full length a display name may have, once as letters and once as marks on
    // a single letter, so the loader takes them and the shortening has to happen in the box.
    const QString letters(ExporterLoader::maximumDisplayNameLength, QLatin1Char('e'));
    const QString marked
        = QLatin1Char('a') + QString(ExporterLoader::maximumDisplayNameLength - 1, QChar(0x0301));
    setUp(parameter("p", "enum",
                    QStringLiteral("<values><value><name>long</name><displayName>%1</displayName>"
                                   "</value><value><name>marked</name><displayName>%2"
                                   "</displayName></value></values>")
                        .arg(letters, marked)));
    auto *combo = qobject_cast<GComboBox *>(editor(0));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    // Each item is held to the same limits as a name on a label, because the list gives every item
    // one line.
    for (int item = 0; item < combo->count(); ++item) {
        const QString fault = outsideTextFault(combo->itemText(item), OutsideText::name);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY(combo->itemText(0).startsWith(QStringLiteral("eeee")));
    // The name to be stored travels as the item's data, apart from its text. That is why
    // shortening the text can't change what a selection writes.
    QCOMPARE(combo->itemData(0).toString(), QStringLiteral("long"));
    QCOMPARE(combo->itemData(1).toString(), QStringLiteral("marked"));
}

// A float editor cannot show NaN or an infinity: it shows the default and
// says so in the log, and the store keeps what it holds until an edit.
void TestParameterWidgets::storedNumberTheEditorCannotShow_data()
{
    QTest::addColumn<double>("stored");

    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void TestParameterWidgets::storedNumberTheEditorCannotShow()
{
    QFETCH(double, stored);
    // Started before the form is built and bound, because the warning is written at the moment the
    // value is first shown.
    LogCapture log;
    QVERIFY(log.start());
    setUp(parameter("density", "float", "<min>0</min><max>1000</max><default>1</default>"),
          {{QStringLiteral("density"), stored}});
    m_field->setGenericDataProvider(m_body);
    // The default from the definition, which is shown only: the checks below make sure that it has
    // not replaced the held value.
    QCOMPARE(qobject_cast<QAbstractSpinBox *>(editor(0))->text(), QStringLiteral("1"));
    const double kept = m_body->value(QStringLiteral("density")).toDouble();
    // NaN is not equal to itself, so that row needs isnan() on both sides, while the infinities
    // can be compared directly and keep their sign in the check.
    QVERIFY(std::isnan(stored) ? std::isnan(kept) : kept == stored);
    QCOMPARE(m_document->undoStack()->count(), 0);
    const QString logged = log.take();
    QVERIFY2(logged.contains(QLatin1String("WARN"))
                 && logged.contains(QLatin1String("density holds ")),
             qPrintable(logged));
}

// gridRows counts the editors of the form, and valueRows counts the rows inside its first editor.
// A bit field takes in the flagged parameters that follow it directly, and with nothing to show
// the whole box is hidden.
void TestParameterWidgets::bitFieldRowsFollowTheirBitField_data()
{
    QTest::addColumn<QString>("definitions");
    QTest::addColumn<int>("gridRows");
    QTest::addColumn<int>("valueRows");
    QTest::addColumn<bool>("hidden");

    const QString bits = parameter("mask", "bitfield", "<size>16</size>");
    const QString flagged1 = parameter("cat", "int", "<bitfield>true</bitfield>");
    const QString flagged2 = parameter("hit", "int", "<bitfield>true</bitfield>");
    const QString plain = parameter("density", "float");
    // The mask takes in cat and hit as its two rows and is one editor; density is the other, which
    // makes two editors.
    QTest::newRow("bit field, two rows, float")
        << bits + flagged1 + flagged2 + plain << 2 << 2 << false;
    // density ends the group, so only cat is a row of the mask. hit comes too late for it and gets
    // no editor of its own, and the form still has two.
    QTest::newRow("float closes the group")
        << bits + flagged1 + plain + flagged2 << 2 << 1 << false;
    // Flagged parameters without a bit field before them get no editor, so the form is empty and
    // its box hidden.
    QTest::newRow("flagged alone") << flagged1 + flagged2 << 0 << 0 << true;
    QTest::newRow("nothing") << QString() << 0 << 0 << true;
}

void TestParameterWidgets::bitFieldRowsFollowTheirBitField()
{
    QFETCH(QString, definitions);
    QFETCH(int, gridRows);
    QFETCH(int, valueRows);
    QFETCH(bool, hidden);
    setUp(definitions);
    QCOMPARE(m_field->editors().size(), gridRows);
    QCOMPARE(m_box->isHidden(), hidden);
    // Without value rows the form has no editors at all in these data, and editor(0) would reach
    // past the end of the list.
    if (valueRows == 0)
        return;
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    QVERIFY(bitField);
    QCOMPARE(bitField->rowCount(), valueRows);
    QCOMPARE(bitField->rowParameters().first()->name(), QStringLiteral("cat"));
}

// Covers both stores of a bit field: the number comes from the body and the names from the
// document. 0x8001 has bits 0 and 15 set, and the three held names cover bits 0 to 2.
void TestParameterWidgets::bitFieldShowsAndWritesDocumentNames()
{
    setUp(parameter("mask", "bitfield", "<size>16</size>")
              + parameter("cat", "uint16", "<bitfield>true</bitfield>"),
          {{QStringLiteral("cat"), QVariant(0x8001)}});
    HeldValues::hold(*m_document, QStringLiteral("mask"),
                     QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_field->setGenericDataProvider(m_body);
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    QCOMPARE(bitField->bitNameEdit(2)->text(), QStringLiteral("c"));
    // Bits without a held name show one made from their number. Showing it is not a write, as the
    // undo count of 0 below confirms.
    QCOMPARE(bitField->bitNameEdit(3)->text(), QStringLiteral("bit_3"));
    QCOMPARE(bitField->bitNameEdit(15)->text(), QStringLiteral("bit_15"));
    QCOMPARE(bitField->hexEdit(0)->text().toUpper(), QStringLiteral("8001"));
    QVERIFY(bitField->bitBox(0, 15)->isChecked());
    QCOMPARE(m_document->undoStack()->count(), 0);

    // Setting bit 1 adds 2 to 0x8001, which gives 0x8003. The bits already set have to stay.
    QTest::mouseClick(bitField->bitBox(0, 1), Qt::LeftButton);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_body->value(QStringLiteral("cat")), QVariant(0x8003));

    // The letter goes to the end of the name, so a becomes ax. This edit changes the document and
    // not the body, yet it lands on the same undo stack as the bit before it.
    QTest::keyClick(bitField->bitNameEdit(0), Qt::Key_X);
    QCOMPARE(m_document->undoStack()->count(), 2);
    QCOMPARE(m_document->stringListValue(QStringLiteral("mask")).first(), QStringLiteral("ax"));
}

// Two values typed into the hex field, each ended by Return, then a bit
// clicked: three undo steps. Each keystroke shows in the store at once, and
// one undo returns to the value before the typing.
void TestParameterWidgets::bitFieldHexTypingIsOneStepPerEdit()
{
    setUp(parameter("mask", "bitfield", "<size>16</size>")
              + parameter("cat", "uint16", "<bitfield>true</bitfield>"),
          {{QStringLiteral("cat"), QVariant(0x8001)}});
    m_field->setGenericDataProvider(m_body);
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    QLineEdit *hex = bitField->hexEdit(0);
    QUndoStack *stack = m_document->undoStack();
    const auto stored = [this] { return m_body->value(QStringLiteral("cat")).toUInt(); };
    hex->setFocus();
    for (const QString &typed : {QStringLiteral("12"), QStringLiteral("3f")}) {
        QTest::keyClick(hex, Qt::Key_A, Qt::ControlModifier);
        // Checks the store after each key: 12 passes through 0x1 and 0x12, and 3f through 0x3 and
        // 0x3f.
        for (int length = 1; length <= typed.size(); ++length) {
            QTest::keyClick(hex, typed.at(length - 1).toLatin1());
            QCOMPARE(stored(), typed.left(length).toUInt(nullptr, 16));
        }
        QTest::keyClick(hex, Qt::Key_Return);
    }
    QCOMPARE(stack->count(), 2);
    // Bit 6 is 0x40 and not set in 0x3f, so the click gives 0x7f.
    QTest::mouseClick(bitField->bitBox(0, 6), Qt::LeftButton);
    QCOMPARE(stored(), 0x7fu);
    QCOMPARE(stack->count(), 3);

    // One undo each for the click, for 3f and for 12. The values in between, such as 0x3, don't
    // appear, because the keystrokes of an edit form one step.
    for (const uint before : {0x3fu, 0x12u, 0x8001u}) {
        stack->undo();
        QCOMPARE(stored(), before);
    }
}

// Four states of the document, each with two ways of taking the letter back, make eight rows. They
// differ in how many of the 16 bits have a held name, from none up to all.
void TestParameterWidgets::bitNameTypedAndTakenBackWritesNothing_data()
{
    QTest::addColumn<QVariant>("names");
    QTest::addColumn<QString>("takenBackBy");

    QStringList sixteen;
    for (int bit = 0; bit < 16; ++bit)
        sixteen.append(QStringLiteral("n%1").arg(bit));
    const struct
    {
        const char *name;
        QVariant names;
    } stores[] = {
        {"no names stored", QVariant()},
        {"three names stored",
         QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"the shown names stored", QStringList {QStringLiteral("bit_0"), QStringLiteral("bit_1")}},
        {"sixteen names stored", sixteen},
    };
    for (const auto &store : stores) {
        for (const char *takenBack : {"undo key", "backspace"}) {
            QTest::addRow("%s, %s", store.name, takenBack)
                << store.names << QString::fromLatin1(takenBack);
        }
    }
}

// A letter typed after a bit's name and taken back, then Return, twice in a
// row: the document holds what it held, the missing names still missing,
// and no undo step is left, so that neither the saved file nor the publish
// changes.
void TestParameterWidgets::bitNameTypedAndTakenBackWritesNothing()
{
    QFETCH(QVariant, names);
    QFETCH(QString, takenBackBy);
    setUp(parameter("mask", "bitfield", "<size>16</size>")
          + parameter("cat", "uint16", "<bitfield>true</bitfield>"));
    const QString mask = QStringLiteral("mask");
    if (names.isValid())
        HeldValues::hold(*m_document, mask, names);
    // The whole set of held values is compared later, so a list that appears, grows to 16 names or
    // is filled with shown names counts as a change.
    const QHash<QString, QVariant> before = m_document->values();
    m_field->setGenericDataProvider(m_body);
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    QLineEdit *name = bitField->bitNameEdit(0);
    const QString shown = name->text();
    name->setFocus();
    QUndoStack *stack = m_document->undoStack();
    // The second round starts from a field that has already been through an edit without effect,
    // so a start value remembered wrongly in the first round would show here.
    for (int time = 0; time < 2; ++time) {
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_X);
        // The letter is written while typing goes on and makes a step at once. Taking it back has
        // to remove that step, not add a second one, which is why the count is 0 further down.
        QCOMPARE(stack->count(), 1);
        if (takenBackBy == QLatin1String("undo key"))
            QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), shown);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(stack->count(), 0);
        QVERIFY(!m_document->isModified());
        QCOMPARE(m_document->values(), before);
    }
}

// A project may hold more names than the field has bits; no field shows
// those, so a name typed leaves them as they are.
void TestParameterWidgets::namesPastTheBitCountStayWhenANameIsTyped()
{
    setUp(parameter("mask", "bitfield", "<size>8</size>")
          + parameter("cat", "uint16", "<bitfield>true</bitfield>"));
    QStringList names;
    // Twelve names for eight bits: n8 to n11 belong to no field of the form.
    for (int bit = 0; bit < 12; ++bit)
        names.append(QStringLiteral("n%1").arg(bit));
    HeldValues::hold(*m_document, QStringLiteral("mask"), names);
    m_field->setGenericDataProvider(m_body);
    QLineEdit *name = qobject_cast<GenericBitField *>(editor(0))->bitNameEdit(0);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_X);
    QTest::keyClick(name, Qt::Key_Return);
    // The expected list differs from the held one in its first entry only. A list rebuilt from the
    // eight visible fields would end at n7.
    names[0] = QStringLiteral("n0x");
    QCOMPARE(m_document->stringListValue(QStringLiteral("mask")), names);
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestParameterWidgets::bitFieldWithoutDocumentHasNoNames()
{
    // Only provides a document, a body and a form; the string parameter is replaced below by the
    // parameters of a second exporter.
    setUp(parameter("string", "string"));
    ExporterOptions options;
    options.body = parameter("mask", "bitfield", "<size>8</size>")
        + parameter("cat", "int", "<bitfield>true</bitfield>");
    Exporter *exporter = m_fixture.loadExporter(options);
    // The null document is the case under test: the bit field has a body for its values but
    // nowhere to read names from or write them to.
    m_field->setParameters(exporter->bodyParameters(), nullptr);
    m_field->setGenericDataProvider(m_body);
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    QTest::keyClick(bitField->bitNameEdit(0), Qt::Key_X);
    // The document still exists beside the form, so a write that reached it by some other way than
    // setParameters() would be seen here.
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(m_document->values().isEmpty());
}

// The document deleted while its bit names are shown, with no other given
// first: a name typed then is written nowhere.
void TestParameterWidgets::bitFieldForgetsADestroyedDocument()
{
    setUp(parameter("mask", "bitfield", "<size>8</size>")
          + parameter("cat", "uint16", "<bitfield>true</bitfield>"));
    m_field->setGenericDataProvider(m_body);
    auto *bitField = qobject_cast<GenericBitField *>(editor(0));
    // Destroys the document, and the bound body with it, while the form stays. Both pointers are
    // cleared right after, since nothing may use them any more.
    m_fixture.dropDocument();
    m_document = nullptr;
    m_body = nullptr;

    QTest::keyClick(bitField->bitNameEdit(0), Qt::Key_X);
    m_field->refreshData();

    // The field still takes the letter and keeps it through the refresh: bit_0 becomes bit_0x in
    // the widget alone, as no document is left to hold it.
    QCOMPARE(bitField->bitNameEdit(0)->text(), QStringLiteral("bit_0x"));
    QCOMPARE(bitField->dataProvider(), nullptr);
}

// Runs setUp() itself, so a test calls this once and before anything else. The kind string means a
// string parameter of the body, and any other kind means the name of bit 0 in the document. The
// field is returned with the focus, ready for keys.
QLineEdit *TestParameterWidgets::showText(const QString &kind, const QString &text)
{
    QLineEdit *field = nullptr;
    if (kind == QLatin1String("string")) {
        setUp(parameter("p", "string"), {{QStringLiteral("p"), text}});
        m_field->setGenericDataProvider(m_body);
        field = qobject_cast<QLineEdit *>(editor(0));
    } else {
        setUp(parameter("mask", "bitfield", "<size>16</size>")
              + parameter("cat", "uint16", "<bitfield>true</bitfield>"));
        HeldValues::hold(*m_document, QStringLiteral("mask"), QStringList {text});
        m_field->setGenericDataProvider(m_body);
        field = qobject_cast<GenericBitField *>(editor(0))->bitNameEdit(0);
    }
    field->setFocus();
    return field;
}

// Has to make the same choice of kind as showText(). value(0) gives an empty text for an empty
// list of names, where first() would not be allowed.
QString TestParameterWidgets::storedText(const QString &kind) const
{
    return kind == QLatin1String("string")
        ? m_body->value(QStringLiteral("p")).toString()
        : m_document->stringListValue(QStringLiteral("mask")).value(0);
}

// A text of the given length, ending in a character outside the basic plane
// and one more letter, so that a cut anywhere shows.
static QString longText(int length)
{
    // Three units are left for the ending: two for the character outside the basic plane, which is
    // a surrogate pair in UTF-16, and one for the z. The length must therefore be at least 3.
    QString text(length - 3, QLatin1Char('a'));
    // A b at every seventh place breaks the uniform run, so a part lost or moved in the middle
    // changes the text and not only its length.
    for (int i = 0; i < text.size(); i += 7)
        text[i] = QLatin1Char('b');
    return text + QString::fromUcs4(U"\U0001F600z");
}

void TestParameterWidgets::longTextIsShownAndEditedWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    for (const char *kind : {"string", "bit name"}) {
        // 40003 is beyond the 32,767 characters at which a QLineEdit cuts its text unless its
        // maximum length is raised.
        QTest::addRow("%s past a line edit's own 32,767 characters", kind)
            << QString::fromLatin1(kind) << 40003;
        // The longest text the rule lets through; the test shortens it by one, so every value
        // written stays within the bound.
        QTest::addRow("%s at the bound", kind)
            << QString::fromLatin1(kind) << ParameterValueRule::maximumTextLength;
    }
}

// A text longer than a line edit keeps by itself: the field shows all of
// it, and a letter deleted at its end leaves the rest whole in the document
// and in the project saved and read again.
void TestParameterWidgets::longTextIsShownAndEditedWhole()
{
    QFETCH(QString, kind);
    QFETCH(int, length);
    const QString text = longText(length);
    QLineEdit *field = showText(kind, text);
    QCOMPARE(field->text(), text);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    // The deleted character is the z, so the text now ends in the surrogate pair, which has to be
    // whole.
    QCOMPARE(storedText(kind), text.chopped(1));
    QCOMPARE(m_document->undoStack()->count(), 1);

    // The check in memory says nothing about the file, so the document is written and opened again
    // as a second document, compared with the same expected text.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("long.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(path, m_document));
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> reopened(reader.open(path));
    // Reading back has to raise no complaint, such as one about a value it could not take as it
    // stands.
    QCOMPARE(reader.notices(), QStringList());
    const QString read = kind == QLatin1String("string")
        ? reopened->element(0)->value(QStringLiteral("p")).toString()
        : reopened->stringListValue(QStringLiteral("mask")).value(0);
    QCOMPARE(read, text.chopped(1));
}

void TestParameterWidgets::textPastTheBoundIsFlaggedAndNotWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("string") << "string";
    QTest::newRow("bit name") << "bit name";
}

// A letter typed past the bound is held and flagged, and nothing is
// written; deleted again, the field is as it was.
void TestParameterWidgets::textPastTheBoundIsFlaggedAndNotWritten()
{
    QFETCH(QString, kind);
    // Exactly as long as permitted, so the field starts unflagged and one more letter is the
    // smallest text that is too long.
    const QString text = longText(ParameterValueRule::maximumTextLength);
    QLineEdit *field = showText(kind, text);
    // The two fields report a refusal differently: the string editor has a validity of its own,
    // while the name of a bit shows the reason in its tool tip.
    const auto flagged = [field, kind] {
        if (kind == QLatin1String("string"))
            return !qobject_cast<GenericLineEdit *>(field)->isValid();
        return !field->toolTip().isEmpty();
    };
    QVERIFY(!flagged());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_X);
    // The field holds one character more than the rule permits, so its own limit must not cut the
    // text first; a silent cut would leave nothing to flag.
    QCOMPARE(field->text(), text + QLatin1Char('x'));
    QVERIFY(flagged());
    QCOMPARE(storedText(kind), text);
    QCOMPARE(m_document->undoStack()->count(), 0);
    // Back at the bound the flag goes at once, without waiting for the edit to end, and Return
    // then finds nothing to write.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!flagged());
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(storedText(kind), text);
    QCOMPARE(m_document->undoStack()->count(), 0);
}

void TestParameterWidgets::marksPastTheCapAreNotLaidOutButKept_data()
{
    QTest::addColumn<QString>("kind");
    // The key pressed at the text's end; none ends the edit untouched.
    QTest::addColumn<int>("key");
    for (const char *kind : {"string", "bit name"}) {
        QTest::addRow("%s, nothing typed", kind) << QString::fromLatin1(kind) << 0;
        QTest::addRow("%s, a letter typed at the end", kind)
            << QString::fromLatin1(kind) << int(Qt::Key_X);
        QTest::addRow("%s, a mark deleted at the end", kind)
            << QString::fromLatin1(kind) << int(Qt::Key_Backspace);
    }
}

// A stranger's letter with a million marks, within the bound: the field
// lays out the letter with the marks OutsideText keeps, and the value stays
// whole; a letter typed at the end follows every mark, and a mark deleted
// there is the last one shown, the ones past it staying on their letter.
void TestParameterWidgets::marksPastTheCapAreNotLaidOutButKept()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    // With the letter this makes 1,048,001 characters, just under the bound of 1,048,576, so the
    // value as such is accepted.
    const QString marks(1048000, QChar(0x0301));
    const QString text = QLatin1Char('a') + marks;
    QLineEdit *field = showText(kind, text);
    // Only the first maximumMarks marks are in the widget. The checks below compare the store,
    // because the widget's text is no longer the value.
    QCOMPARE(field->text(), QLatin1Char('a') + marks.left(OutsideText::maximumMarks));
    QTest::keyClick(field, Qt::Key_End);
    if (key != 0)
        QTest::keyClick(field, Qt::Key(key));
    QTest::keyClick(field, Qt::Key_Return);
    // What the store should hold for each key. The marks are all alike, so the backspace entry
    // tells only that exactly one went; which one it was is tested with differing marks in
    // partialFieldEditsTheWholeValue().
    const QHash<int, QString> stored {
        {0, text},
        {int(Qt::Key_X), text + QLatin1Char('x')},
        {int(Qt::Key_Backspace), QLatin1Char('a') + marks.chopped(1)},
    };
    // The sizes are compared first, as a failure then prints two numbers. The texts are compared
    // with QVERIFY, since QCOMPARE would print the strings.
    QCOMPARE(storedText(kind).size(), stored.value(key).size());
    QVERIFY(storedText(kind) == stored.value(key));
    QCOMPARE(m_document->undoStack()->count(), key == 0 ? 0 : 1);
}

// Each entry of a key script: a key (an int, negative with Ctrl) or a text
// typed (a string).
static void runKeys(QLineEdit *field, const QVariantList &keys)
{
    // A text entry is sent as a single key press with the whole text, so several characters arrive
    // in one event, as they may from an input method, and not one after the other.
    for (const QVariant &key : keys) {
        if (key.userType() != QMetaType::QString) {
            // The sign carries the modifier, which works because the key codes are positive: the
            // script entry -Qt::Key_A is Ctrl+A.
            const int code = key.toInt();
            QTest::keyClick(field, Qt::Key(std::abs(code)),
                            code < 0 ? Qt::ControlModifier : Qt::NoModifier);
            continue;
        }
        // QTest types Latin-1 only: a mark comes as the text of a key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key.toString());
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key.toString());
        QApplication::sendEvent(field, &release);
    }
}

// Each row gives the held value, the keys, the value expected afterwards and the number of undo
// steps. The expected values rest on three marks per letter being shown, so other caps would need
// other rows.
void TestParameterWidgets::partialFieldEditsTheWholeValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantList>("keys");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("steps");
    // The reason the field shows after the keys; empty when none.
    QTest::addColumn<QString>("reason");

    // In UTF-16 the tone is D83C DFFB and the popper D83C DF89. With four tones on the letter the
    // last one is hidden, and a comparison unit by unit could take the popper's first half for the
    // hidden tone's and split a pair.
    const QString tone = QString::fromUcs4(U"\U0001F3FB");
    const QString popper = QString::fromUcs4(U"\U0001F389");
    // Five different marks, so that the result tells which one was deleted and in what order the
    // others stand.
    const QString five = QString::fromUcs4(U"\u0301\u0302\u0303\u0304\u0305");
    // One letter and marks up to the exact bound. Most of them are hidden, so the length has to be
    // judged by the whole value and not by the short text in the field.
    const QString atTheBound
        = QLatin1Char('a') + QString(ParameterValueRule::maximumTextLength - 1, QChar(0x0301));
    const int end = Qt::Key_End;
    const int left = Qt::Key_Left;
    const int backspace = Qt::Key_Backspace;
    const int enter = Qt::Key_Return;
    const int selectAll = -Qt::Key_A;
    for (const char *kind : {"string", "bit name"}) {
        // The popper shares its first half with the hidden skin tone.
        QTest::addRow("%s: a letter typed before a pair stays there", kind)
            << QString::fromLatin1(kind) << "a" + tone.repeated(4) + popper
            << QVariantList {end, left, QStringLiteral("x"), enter}
            << "a" + tone.repeated(4) + "x" + popper << 1 << QString();
        QTest::addRow("%s: a letter typed past the bound is refused in sight", kind)
            << QString::fromLatin1(kind) << atTheBound << QVariantList {end, QStringLiteral("x")}
            << atTheBound << 0 << "longer than 1048576 characters";
        // The cursor stands before the x, behind the third mark, U+0303, which is the last one
        // shown. Deleting it leaves U+0301 and U+0302 followed by the hidden U+0304 and U+0305.
        // Here Tab ends the edit instead of Return.
        QTest::addRow("%s: the last shown mark deleted keeps the hidden ones", kind)
            << QString::fromLatin1(kind) << "a" + five + "x"
            << QVariantList {end, left, backspace, int(Qt::Key_Tab)}
            << "a" + five.left(2) + five.mid(3) + "x" << 1 << QString();
        // The mark typed at the end is U+0304, equal to the first hidden one. Backspace has to
        // remove the typed one and leave its twin in the value, and the x then follows all five
        // marks.
        QTest::addRow("%s: a hidden mark typed and deleted keeps the hidden ones", kind)
            << QString::fromLatin1(kind) << "a" + five
            << QVariantList {end, five.mid(3, 1), backspace, QStringLiteral("x"), enter}
            << "a" + five + "x" << 1 << QString();
        // Typing back the first text after an edit ended is no undo of that edit.
        QTest::addRow("%s: the first text typed again after an edit", kind)
            << QString::fromLatin1(kind) << "a" + five + "x"
            << QVariantList {selectAll, QStringLiteral("z"), enter, backspace,
                             QString("a" + five.left(3) + "x"), enter}
            << "a" + five.left(3) + "x" << 2 << QString();
    }
}

// A field that shows part of its value (marks past the cap left out),
// edited by keys as a user does: the document holds the whole value with
// exactly the change the keys made, the marks left out on their letter,
// and a value the rule refuses is flagged with the reason, never written.
void TestParameterWidgets::partialFieldEditsTheWholeValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QVariantList, keys);
    QFETCH(QString, stored);
    QFETCH(int, steps);
    QFETCH(QString, reason);
    QLineEdit *field = showText(kind, value);
    // Makes sure that the row really tests a partial field; a value shown whole would pass the
    // rest for the wrong reason.
    QVERIFY(field->text() != value);
    runKeys(field, keys);
    QString shownReason = field->toolTip();
    // A string editor gives its reasons as validation states, so the tool tip read above is
    // discarded for it and the messages are joined instead.
    if (auto *line = qobject_cast<GenericLineEdit *>(field)) {
        shownReason.clear();
        for (const GValidationState &issue : line->validationStates())
            shownReason += issue.message();
        QCOMPARE(line->isValid(), reason.isEmpty());
    }
    // contains() is true for an empty reason whatever is shown, so the rows without a reason are
    // covered by this comparison and not by the next one.
    QCOMPARE(shownReason.isEmpty(), reason.isEmpty());
    QVERIFY2(shownReason.contains(reason), qPrintable(shownReason));
    QCOMPARE(textColor(field) == QColor(Qt::red), !reason.isEmpty());
    QCOMPARE(storedText(kind).size(), stored.size());
    QVERIFY(storedText(kind) == stored);
    QCOMPARE(m_document->undoStack()->count(), steps);
}

void TestParameterWidgets::refreshWhileTypingKeepsTheCursor_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("categoryName");

    // Both rows use mask as their key, once as the list of names in the document and once as a
    // string of the body, so the test needs only one key.
    QTest::newRow("category name") << parameter("mask", "bitfield", "<size>8</size>")
            + parameter("cat", "uint16", "<bitfield>true</bitfield>")
                                   << true;
    QTest::newRow("string") << parameter("mask", "string") << false;
}

void TestParameterWidgets::refreshWhileTypingKeepsTheCursor()
{
    QFETCH(QString, definition);
    QFETCH(bool, categoryName);
    setUp(definition);
    const QString key = QStringLiteral("mask");
    if (categoryName)
        HeldValues::hold(*m_document, key, QStringList {QStringLiteral("abc")});
    else
        HeldValues::hold(*m_body, key, QStringLiteral("abc"));
    // As in the window: every written value refreshes the whole form.
    connect(m_document, &ElementListModel::globalValueChanged, m_field,
            &GenericSettingsField::refreshData);
    // The form is the receiver of both connections, so Qt ends them when the form is destroyed,
    // and the document that outlives it in cleanup() can't call into it.
    connect(m_document, &ElementListModel::itemChanged, m_field,
            &GenericSettingsField::refreshData);
    m_field->setGenericDataProvider(m_body);
    QLineEdit *edit = categoryName ? qobject_cast<GenericBitField *>(editor(0))->bitNameEdit(0)
                                   : qobject_cast<QLineEdit *>(editor(0));
    QVERIFY(edit);

    // The cursor stands after the a, in the middle of the text, because at the end a lost position
    // would go unnoticed. If the refresh after the x moved it to the end, the y would land there
    // and give axbcy.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("xy"));
    QCOMPARE(edit->text(), QStringLiteral("axybc"));
    QCOMPARE(edit->cursorPosition(), 3);
    const QVariant stored = categoryName ? m_document->value(key) : m_body->value(key);
    // toStringList() turns a single string into a list of one, so the first entry is the name in
    // one row and the body's string in the other.
    QCOMPARE(stored.toStringList().value(0), QStringLiteral("axybc"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestParameterWidgets)

#include "tst_parameterwidgets.moc"
