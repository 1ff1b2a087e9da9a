#pragma once

#include "fieldtext.h"
#include "gbiteditor.h"
#include "genericparameterhelper.h"
#include "guardedprovider.h"

#include <QList>
#include <QVector>

class ElementListModel;
class QLineEdit;

// The editor of a "bitfield" parameter: one value row per flagged integer
// parameter that follows it, and the bit names, which are document-wide
// values under the bit field's name. A name field holds every name
// ParameterValueRule lets a bit name be, shown as FieldText bounds it and
// edited whole. Without a document, or once it is destroyed, no names are
// read or written.
class GenericBitField : public GBitEditor, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericBitField(QWidget *parent, int bitCount, GenericParameter *parameter,
                    ElementListModel *document);

    void addParameter(GenericParameter *parameter);
    void setDataProvider(GenericDataProvider *provider) override;

    QList<GenericParameter *> rowParameters() const { return m_rows; }

protected Q_SLOTS:
    void updateLabels(const QStringList &list);
    void updateValue(int column, uint value);

private:
    // A name or a value field's editing ended: its text history ends too.
    void finishTextEdit(QLineEdit *edit);
    // Flags each name field whose whole name ParameterValueRule refuses, in
    // red with the reason as its tool tip; true when there is one, and the
    // names are not written.
    bool flagRefusedNames(const QStringList &names);
    // The names show the document's value now, unless they are being typed.
    void markNamesShown();
    // The names the fields show of the document's names; a missing name
    // reads "bit_<index>".
    QStringList shownNames(const QStringList &names);
    // The whole names the fields' texts stand for, each text's change made
    // to its name where the field's cursor left it.
    QStringList typedNames(const QStringList &texts);

    QList<GenericParameter *> m_rows;
    GuardedProvider<ElementListModel> m_document;
    // What the name fields read when they last showed the document's value,
    // and that value: missing names read "bit_<index>", so typing that takes
    // the fields back there must write the value, not the texts.
    QStringList m_shownNames;
    QVariant m_shownNamesValue;
    // Each name field's value, held whole.
    QVector<FieldText> m_names;
};
