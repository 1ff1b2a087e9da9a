/*
 * Hands the message on to Error, which does the rest.
 */
#include "tracererror.h"

TracerError::TracerError(const QString &message) : Error(message, QString(), -1) { }

TracerError::~TracerError() = default;
