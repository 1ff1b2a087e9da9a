#pragma once

#include <QIcon>
#include <QString>

// One data format the framework selector offers; the caller owns the entries.
class GFrameworkInfo
{
public:
    virtual ~GFrameworkInfo() = default;

    virtual QString id() const = 0;
    // The name with trademark signs put in.
    virtual QString displayName() const;
    virtual QString name() const = 0;
    virtual QString description() const = 0;
    virtual QIcon icon() const = 0;
};
