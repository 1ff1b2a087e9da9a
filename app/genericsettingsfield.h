#pragma once

#include "guardedprovider.h"

#include <QList>
#include <QWidget>

class ElementListModel;
class GenericBitField;
class GenericDataProvider;
class GenericParameter;
class GenericParameterHelper;
class GSideBarBox;
class QGridLayout;
class QLabel;

// The editors of one scope's parameters (global, body or fixture) in a
// two-column form inside a side-bar box, bound to one value store. The box
// is shown exactly while the form holds an editor.
class GenericSettingsField : public QWidget
{
    Q_OBJECT

public:
    explicit GenericSettingsField(GSideBarBox *box);
    ~GenericSettingsField() override;

    bool isEmpty() const { return m_editors.isEmpty(); }
    QList<GenericParameterHelper *> editors() const { return m_editors; }

Q_SIGNALS:
    void layoutChanged();

public Q_SLOTS:
    // Rebuilds the form; the new editors stay disabled until a store is given.
    void setParameters(const QList<GenericParameter *> &params, ElementListModel *model);
    void setGenericDataProvider(GenericDataProvider *provider);
    void refreshData();

private:
    void clearForm();
    void addOrdinaryParameter(GenericParameter *parameter, int row);
    GenericParameterHelper *createEditor(GenericParameter *parameter, QLabel *label);

    QList<GenericParameterHelper *> m_editors;
    QList<QLabel *> m_labels;
    QGridLayout *m_grid;
    GuardedProvider<GenericDataProvider> m_provider;
    GSideBarBox *m_box;
};
