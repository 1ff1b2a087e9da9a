/*
 * Ties a grid of value rows and bit name fields to two stores: a row's number goes through the
 * bound provider, while the names are read from and written to the document directly. Binding
 * fills both with signals blocked; later edits come back through updateValue and updateLabels, and
 * finishTextEdit closes a run of typing. A new row starts from its parameter's default, so rows
 * added after binding do not show the provider's value until the next binding.
 */
#include "genericbitfield.h"

#include "dropendsedit.h"
#include "elementlistmodel.h"
#include "genericdataprovider.h"
#include "genericparameter.h"
#include "lineedithelpers.h"
#include "outsidetext.h"
#include "parametertextcheck.h"

#include <QLineEdit>
#include <QSignalBlocker>

GenericBitField::GenericBitField(QWidget *parent, int bitCount, GenericParameter *parameter,
                                 ElementListModel *document)
    : GBitEditor(parent, 0, bitCount), GenericParameterHelper(nullptr, parameter),
      m_document(document), m_names(bitCount)
{
    // Nothing can be edited until bind() enables the widget for a provider.
    setEnabled(false);
    connect(this, &GBitEditor::valueChanged, this, &GenericBitField::updateValue);
    connect(this, &GBitEditor::labelsChanged, this, &GenericBitField::updateLabels);
    for (int bit = 0; bit < bitCount; ++bit) {
        QLineEdit *name = bitNameEdit(bit);
        // Past Qt's 32,767, which would cut a longer name at its first edit.
        name->setMaxLength(ParameterTextCheck::fieldLength());
        connect(name, &QLineEdit::editingFinished, this, [this, name] { finishTextEdit(name); });
        new DropEndsEdit(name, [this, name] { finishTextEdit(name); });
    }
}

void GenericBitField::addParameter(GenericParameter *parameter)
{
    // m_rows and the editor's rows grow together, so that the column updateValue receives is also
    // the index of its parameter.
    m_rows.append(parameter);
    addRow(parameter->name());
    const int row = m_rows.size() - 1;
    QLineEdit *hex = hexEdit(row);
    connect(hex, &QLineEdit::editingFinished, this, [this, hex] { finishTextEdit(hex); });
    setRowLabel(row, OutsideText::shown(parameter->displayName(), OutsideText::name));
    // The default is only shown: unblocked, it would reach updateValue and be written as an edit.
    const QSignalBlocker blocker(this);
    setValue(row, parameter->defaultValue().toUInt());
}

void GenericBitField::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    const QSignalBlocker blocker(this);
    // A value that does not convert to an unsigned number shows as 0.
    for (int row = 0; row < m_rows.size(); ++row)
        setValue(row, provider->value(m_rows.at(row)->name()).toUInt());
    // shownNames also refills m_names, so it has to run before the whole names are collected
    // below.
    if (m_document)
        setLabels(shownNames(m_document->stringListValue(parameter()->name())));
    QStringList names;
    for (const FieldText &name : qAsConst(m_names))
        names.append(name.value());
    // With the signals blocked updateLabels does not run, so the red look and tool tips are
    // brought up to date here.
    flagRefusedNames(names);
    markNamesShown();
    // Text typed for another store is no history of this one.
    for (int row = 0; row < m_rows.size(); ++row)
        forgetTextHistory(hexEdit(row));
    for (int bit = 0; bit < bitCount(); ++bit)
        forgetTextHistory(bitNameEdit(bit));
}

void GenericBitField::finishTextEdit(QLineEdit *edit)
{
    // Closed first, because markNamesShown does nothing while a typed edit is open.
    finishTypedEdit();
    ShownText::clearHistory(edit);
    markNamesShown();
    // A hex field matches no name field, so its end leaves the names' state alone.
    for (int bit = 0; bit < m_names.size(); ++bit) {
        if (bitNameEdit(bit) == edit)
            m_names[bit].markShown();
    }
}

bool GenericBitField::flagRefusedNames(const QStringList &names)
{
    bool refused = false;
    // Runs through all fields without stopping at the first refusal, so that a name put right
    // loses its red look. A bit past the end of the list is checked as an empty name.
    for (int bit = 0; bit < bitCount(); ++bit) {
        QLineEdit *name = bitNameEdit(bit);
        const QString issue = ParameterTextCheck::issue(names.value(bit));
        name->setToolTip(issue);
        if (issue.isEmpty()) {
            clearTextColor(name);
        } else {
            setTextColor(name, Qt::red);
            refused = true;
        }
    }
    return refused;
}

void GenericBitField::markNamesShown()
{
    // The remembered texts and value must stay those from before the typing, since updateLabels
    // goes back to them.
    if (isTypedEditOpen())
        return;
    m_shownNames.clear();
    for (int bit = 0; bit < bitCount(); ++bit)
        m_shownNames.append(bitNameEdit(bit)->text());
    m_shownNamesValue = m_document ? m_document->values().value(parameter()->name()) : QVariant();
}

void GenericBitField::updateValue(int column, uint value)
{
    if (column < 0 || column >= m_rows.size())
        return;
    // The editor reports an unsigned number whatever the parameter stores, hence the conversion to
    // the row's own type.
    const GenericParameter &row = *m_rows.at(column);
    // The boxes and buttons rewrite the hex field: a step each.
    writeValue(row.name(), withStoredType(row, QVariant(value)),
               FieldTyping::isTyped(hexEdit(column)));
}

void GenericBitField::updateLabels(const QStringList &list)
{
    // Typed into a name field: the names of one typed edit are one step.
    if (!m_document)
        return;
    // The rule is asked of the whole names, which the fields may show in part.
    const QStringList names = typedNames(list);
    // The names are one value, so one refused name holds back the whole list.
    if (flagRefusedNames(names))
        return;
    // Compares the texts, not the whole names, as the remembered list was read from the fields.
    // Writing under the same typed edit lets the return merge with the typing before it.
    if (list == m_shownNames) {
        m_document->setTypedValue(parameter()->name(), m_shownNamesValue, typedEdit());
        return;
    }
    // Names past the bit count are in no field: they stay as they are.
    const QStringList stored = m_document->stringListValue(parameter()->name());
    // With 8 fields and 10 stored names, the first 8 come from the fields and mid(8) adds the last
    // 2; with 8 or fewer stored, it adds nothing.
    m_document->setTypedValue(parameter()->name(), names + stored.mid(list.size()), typedEdit());
}

// For three bits and the single stored name "a", the whole names become "a", "bit_1" and "bit_2".
QStringList GenericBitField::shownNames(const QStringList &names)
{
    QStringList shown;
    for (int bit = 0; bit < m_names.size(); ++bit) {
        const QString name = bit < names.size() ? names.at(bit) : QStringLiteral("bit_%1").arg(bit);
        // An unchanged name is not held anew, so a refresh during typing leaves its state as it
        // is.
        if (name != m_names.at(bit).value())
            m_names[bit].hold(name);
        shown.append(m_names.at(bit).shown());
    }
    return shown;
}

QStringList GenericBitField::typedNames(const QStringList &texts)
{
    QStringList names;
    for (int bit = 0; bit < texts.size(); ++bit) {
        // A text without a held name has nothing to be merged into and is taken as it stands.
        if (bit < m_names.size())
            names.append(m_names[bit].typed(texts.at(bit), bitNameEdit(bit)->cursorPosition()));
        else
            names.append(texts.at(bit));
    }
    return names;
}
