/*
 * Provides the out-of-line body of the adapter interface's virtual destructor.
 */
#include "propertytreeviewadapter.h"

PropertyTreeViewAdapter::~PropertyTreeViewAdapter() = default;
