#pragma once

#include "fieldtyping.h"
#include "guardedprovider.h"
#include "showntext.h"
#include "typededit.h"

#include <QPointer>
#include <QVariant>

class GenericDataProvider;
class GenericParameter;
class QLineEdit;
class QWidget;

// Ties one parameter editor to its definition and to the value store it
// edits. Showing a value never writes it: the editors show with their signals
// blocked, so only the user's edits reach the store. Each edit is one undo
// step; the changes typed into the field until its editing ends are one edit.
class GenericParameterHelper
{
public:
    GenericParameterHelper(QWidget *label, GenericParameter *parameter);
    virtual ~GenericParameterHelper();

    // Binds and shows the store's value; null unbinds and disables, keeping
    // the last value visible.
    virtual void setDataProvider(GenericDataProvider *provider);

    GenericParameter *parameter() const { return m_parameter; }
    GenericDataProvider *dataProvider() const { return m_provider; }
    QWidget *label() const { return m_label; }

protected:
    // Stores the provider and enables the editor and its label while bound.
    void bind(QWidget *editor, GenericDataProvider *provider);
    // The bound store's value of the parameter, else its default.
    QVariant boundValue() const;
    // One undoable change of the bound store; nothing while unbound.
    void writeValue(const QVariant &value) const;
    void writeValue(const QString &key, const QVariant &value) const;
    // As above; a typed change merges with the changes typed before it since
    // the field's editing last ended. FieldTyping::isTyped tells a spin
    // box's typing.
    void writeValue(const QVariant &value, bool typed);
    void writeValue(const QString &key, const QVariant &value, bool typed);
    // The typed edit that the next typed change belongs to; never 0.
    int typedEdit() { return m_typedEdit.number(); }
    // Whether changes typed since the field's editing last ended are one edit.
    bool isTypedEditOpen() const { return m_typedEdit.isOpen(); }
    // The field's editing ended: the next typed change is an edit of its own.
    void finishTypedEdit() { m_typedEdit.finish(); }
    // The edit's editing ended: the next typed change is an edit of its own,
    // and the edit shows the bound value from here on.
    void finishTypedEdit(QLineEdit *edit);
    // The edit shows the bound value now: only what is typed from here on
    // is the field's own text history. The field being typed in keeps its
    // history while its edit is open.
    void markShown(QLineEdit *edit);
    // Clears the edit's text history, unless it is being typed in.
    void forgetTextHistory(QLineEdit *edit);
    // Writes a change of the edit's text: nothing while the text is the one
    // shown, but the shown value when typing took it back there; a change
    // that was not typed (a step) is a step of its own and shows anew.
    void writeText(QLineEdit *edit, const QVariant &value, bool typed);
    // Typed text the rule refuses: the open edit goes back to the value shown
    // when it began, which merges its step away; nothing without one.
    void takeTypedEditBack();
    // The value converted to the type its definition's type stores, so that a
    // stored value keeps the type the exporter gives it; unchanged when the
    // conversion fails.
    static QVariant withStoredType(const GenericParameter &parameter, const QVariant &value);

private:
    QPointer<QWidget> m_label;
    GenericParameter *m_parameter;
    GuardedProvider<GenericDataProvider> m_provider;
    TypedEdit m_typedEdit;
    FieldTyping m_typing;
    ShownText m_shownText;
    QVariant m_shownValue;
};
