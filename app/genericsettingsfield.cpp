#include "genericsettingsfield.h"

#include "genericbitfield.h"
#include "genericcheckbox.h"
#include "genericcombobox.h"
#include "genericdoublespinbox.h"
#include "genericlineedit.h"
#include "genericparameter.h"
#include "genericspinbox.h"
#include "genericunsignedspinbox.h"
#include "glogstream.h"
#include "gsidebarbox.h"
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
    for (GenericParameter *parameter : params) {
        if (!parameter->bitfield()) {
            addOrdinaryParameter(parameter, row++);
            bitField = nullptr;
        } else if (parameter->type() == QLatin1String("bitfield")) {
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
    auto *label = new QLabel(parameter->displayName(), this);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setEnabled(false);
    GenericParameterHelper *editor = createEditor(parameter, label);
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
    const QString type = parameter->type();
    if (type == QLatin1String("float"))
        return expanding(new GenericDoubleSpinBox(this, label, parameter));
    if (type == QLatin1String("int") || type == QLatin1String("uint16"))
        return expanding(new GenericSpinBox(this, label, parameter));
    if (type == QLatin1String("uint"))
        return expanding(new GenericUnsignedSpinBox(this, label, parameter));
    if (type == QLatin1String("bool")) {
        auto *box = new GenericCheckBox(this, label, parameter);
        box->setMaximumWidth(box->sizeHint().width());
        return box;
    }
    if (type == QLatin1String("enum"))
        return new GenericComboBox(this, label, parameter);
    if (type != QLatin1String("string"))
        G_WARNING("GenericSettingsField") << "unsupported parameter type:" << type;
    return new GenericLineEdit(this, label, parameter);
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
