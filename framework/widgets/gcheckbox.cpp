#include "gcheckbox.h"

#include "gglobalignorelist.h"
#include "gpopupicon.h"

#include <QWheelEvent>

namespace {
// Gap between the box's right edge and its icon.
constexpr int iconGap = 5;
} // namespace

GCheckBox::GCheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this,
            [this](int state) { updateProperty(static_cast<Qt::CheckState>(state)); });
    createIssueIcon(parent);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GCheckBox::reValidate);
}

GCheckBox::~GCheckBox()
{
    // An icon left in the parent would keep showing issues of a box that is gone.
    delete popupIcon;
}

void GCheckBox::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<bool>(object, propertyName, this, "setValue(bool)", storeOnly);
}

void GCheckBox::bindToStringProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<QString>(object, propertyName, this, "setValue(QString)", storeOnly);
}

void GCheckBox::setError(const GValidationStateList &list)
{
    errorIssues = list;
    showIssues();
}

void GCheckBox::reValidate()
{
    updateProperty(checkState());
}

void GCheckBox::setValue(bool value)
{
    setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::setValue(const QString &value)
{
    setValue(value == QLatin1String("true"));
}

void GCheckBox::updateProperty(Qt::CheckState value)
{
    validatorIssues = runCallbacks(this, static_cast<int>(value));
    showIssues();
    if (isValidationOk(validatorIssues) && isEnabled())
        writeBoundProperty(QVariant(value != Qt::Unchecked));
}

void GCheckBox::wheelEvent(QWheelEvent *event)
{
    // The wheel belongs to the scrolling panel around the box.
    event->ignore();
}

void GCheckBox::moveEvent(QMoveEvent *event)
{
    QCheckBox::moveEvent(event);
    updateIconPosition();
}

void GCheckBox::resizeEvent(QResizeEvent *event)
{
    QCheckBox::resizeEvent(event);
    updateIconPosition();
}

void GCheckBox::createIssueIcon(QWidget *parent)
{
    // Without a parent the icon has no place beside the box; it then goes
    // with the box instead of lingering as a window of its own.
    popupIcon = new GPopupIcon(parent ? parent : this);
    connect(popupIcon, &GPopupIcon::revalidate, this, &GCheckBox::reValidate);
}

void GCheckBox::showIssues()
{
    // The icon went with the parent the box was built in; the box now lives elsewhere.
    if (!popupIcon)
        createIssueIcon(parentWidget());
    popupIcon->setIssues(validatorIssues + errorIssues);
    updateIconPosition();
}

void GCheckBox::updateIconPosition()
{
    if (!popupIcon || popupIcon->parentWidget() == this)
        return;
    popupIcon->move(x() + width() + iconGap, y() + height() / 2 - popupIcon->height() / 2);
}
