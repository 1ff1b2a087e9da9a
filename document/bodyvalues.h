#pragma once

#include "bodyname.h"
#include "projectpath.h"
#include "withinrange.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>

// The values a body keeps itself, beside the exporter's parameters: each as
// the type its rule makes, so that nothing past the rule can be held. None
// is a value never set, which the project file leaves out as it always
// has; the easy mistake is to read none as an empty value when writing.
struct BodyValues
{
    std::optional<BodyName> name;
    // In the order kept; the setters keep them sorted and single.
    std::optional<QList<ProjectPath>> imageFileNames;
    std::optional<ProjectPath> currentImageName;
    std::optional<RangedPoint> anchorPointAbs;
    // The current image's size, as its header or decode gave it.
    std::optional<QSize> size;

    // Under their keys (DocumentKeys), each of the type the project file
    // has always held it as.
    QHash<QString, QVariant> stored() const;
    // The texts of the paths, in their order.
    static QStringList texts(const QList<ProjectPath> &paths);
};
