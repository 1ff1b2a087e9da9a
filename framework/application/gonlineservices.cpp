/*
 * Anchors the interface's virtual destructor in one place, so implementations can be deleted
 * through the base.
 */
#include "gonlineservices.h"

GOnlineServices::~GOnlineServices() = default;
