#pragma once

#include <QString>

class QAction;
class QWidget;

// Offers a command that needs one of the maker's addresses only when the
// build has it. Without it the command is disabled and its tool tip and
// status tip give the reason; with it the command's own tips come back.
namespace GServiceAction {

// missingReason as GUrlProvider gives it: empty when the address is there.
void require(QAction *action, const QString &missingReason);
void require(QWidget *widget, const QString &missingReason);

} // namespace GServiceAction
