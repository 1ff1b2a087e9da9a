/*
 * Turns a list of parameters into a two-column grid of labels and editor widgets. setParameters
 * drops the previous form, then walks the list once with a row counter and the bit-field editor
 * that is still open to further members. Ordinary parameters get their editor from createEditor,
 * and the editors gather in m_editors, through which setGenericDataProvider reaches them. A
 * rebuild does not hand the stored provider to the new editors, so setGenericDataProvider or
 * refreshData has to follow it.
 */
#include "genericsettingsfield.h"

#include "genericbitfield.h"
#include "genericcheckbox.h"
#include "genericcombobox.h"
#include "genericdoublespinbox.h"
#include "genericlineedit.h"
#include "genericparameter.h"
#include "genericspinbox.h"
#include "genericunsignedspinbox.h"
#include "gsidebarbox.h"
#include "outsidetext.h"
#include "parametertooltip.h"

#include <QGridLayout>
#include <QLabel>

GenericSettingsField::GenericSettingsField(GSideBarBox *box)
    : QWidget(box), m_grid(new QGridLayout(this)), m_box(box)
{
    m_grid->setSpacing(6);
    box->setWidget(this);
}

GenericSettingsField::~GenericSettingsField() = default;

void GenericSettingsField::clearForm()
{
    // Deleting a widget also takes it out of the grid, so the next form can fill the rows from 0
    // again.
    qDeleteAll(m_editors);
    m_editors.clear();
    qDeleteAll(m_labels);
    m_labels.clear();
}

void GenericSettingsField::setParameters(const QList<GenericParameter *> &params,
                                         ElementListModel *model)
{
    clearForm();
    int row = 0;
    GenericBitField *bitField = nullptr;
    // A Bitfield definition opens an editor, the flagged parameters after it join that editor
    // without a row of their own, and an ordinary parameter closes it. An ordinary parameter, a
    // Bitfield, two members and another ordinary one therefore take rows 0, 1 and 2. A member that
    // comes while no bit field is open gets no editor.
    for (GenericParameter *parameter : params) {
        if (!parameter->bitfield()) {
            addOrdinaryParameter(parameter, row++);
            bitField = nullptr;
        } else if (parameter->parameterType() == ParameterType::Bitfield) {
            bitField = new GenericBitField(this, parameter->size(), parameter, model);
            m_editors.append(bitField);
            m_grid->addWidget(bitField, row++, 0, 1, 2);
        } else if (bitField) {
            bitField->addParameter(parameter);
        }
    }
    m_box->setVisible(!m_editors.isEmpty());
    Q_EMIT layoutChanged();
}

void GenericSettingsField::addOrdinaryParameter(GenericParameter *parameter, int row)
{
    // The display name comes from the exporter's file.
    auto *label = new QLabel(OutsideText::shown(parameter->displayName(), OutsideText::name), this);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setEnabled(false);
    GenericParameterHelper *editor = createEditor(parameter, label);
    // The helper base is not itself a widget, so the cast crosses to the other base. Whatever
    // createEditor returns must derive from both, as the lines below need a widget.
    auto *widget = dynamic_cast<QWidget *>(editor);
    label->setBuddy(widget);
    const QString toolTip = parameterToolTip(*parameter);
    widget->setToolTip(toolTip);
    label->setToolTip(toolTip);
    m_editors.append(editor);
    m_labels.append(label);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(widget, row, 1);
}

GenericParameterHelper *GenericSettingsField::createEditor(GenericParameter *parameter,
                                                           QLabel *label)
{
    const auto expanding = [](auto *box) {
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return box;
    };
    switch (parameter->parameterType()) {
    case ParameterType::Float:
        return expanding(new GenericDoubleSpinBox(this, label, parameter));
    case ParameterType::Int:
    case ParameterType::UInt16:
        return expanding(new GenericSpinBox(this, label, parameter));
    case ParameterType::UInt:
        return expanding(new GenericUnsignedSpinBox(this, label, parameter));
    case ParameterType::Bool: {
        auto *box = new GenericCheckBox(this, label, parameter);
        box->setMaximumWidth(box->sizeHint().width());
        return box;
    }
    case ParameterType::Enum:
        return new GenericComboBox(this, label, parameter);
    case ParameterType::String:
        return new GenericLineEdit(this, label, parameter);
    case ParameterType::Bitfield:
        break;
    }
    // A "bitfield" definition always carries the bit-field flag, so
    // setParameters gives it a GenericBitField and never asks here.
    Q_UNREACHABLE();
    return nullptr;
}

void GenericSettingsField::setGenericDataProvider(GenericDataProvider *provider)
{
    m_provider = provider;
    for (GenericParameterHelper *editor : qAsConst(m_editors))
        editor->setDataProvider(provider);
}

void GenericSettingsField::refreshData()
{
    setGenericDataProvider(m_provider);
}
