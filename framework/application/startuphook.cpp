/*
 * Keeps the constructor's call linkable with an empty body on this platform.
 */
#include "startuphook.h"

void startupHook() { }
