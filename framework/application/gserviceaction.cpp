#include "gserviceaction.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace {

// The tips the command had before a reason replaced them.
const char ownToolTipProperty[] = "serviceActionOwnToolTip";
const char ownStatusTipProperty[] = "serviceActionOwnStatusTip";

template<typename Command> void requireAddress(Command *command, const QString &missingReason)
{
    if (!command->property(ownToolTipProperty).isValid()) {
        // An action's tool tip falls back on its text; only a tip of its own
        // is kept, so that menus showing tool tips stay quiet for the others.
        const QString toolTip = command->toolTip();
        command->setToolTip(QString());
        command->setProperty(ownToolTipProperty,
                             command->toolTip() == toolTip ? QString() : toolTip);
        command->setProperty(ownStatusTipProperty, command->statusTip());
    }
    command->setEnabled(missingReason.isEmpty());
    if (missingReason.isEmpty()) {
        command->setToolTip(command->property(ownToolTipProperty).toString());
        command->setStatusTip(command->property(ownStatusTipProperty).toString());
    } else {
        command->setToolTip(missingReason);
        command->setStatusTip(missingReason);
    }
}

} // namespace

void GServiceAction::require(QAction *action, const QString &missingReason)
{
    requireAddress(action, missingReason);
}

void GServiceAction::require(QWidget *widget, const QString &missingReason)
{
    requireAddress(widget, missingReason);
}
