#pragma once

#include "error.h"

// The polygon geometry's error: a triangulation that cannot be refined or
// completed. Carries no file, so toString() is the bare message.
class TracerError : public Error
{
public:
    explicit TracerError(const QString &message);
    ~TracerError() override;
};
