#pragma once

#include <QString>

class GenericParameter;

// The rich-text tool tip of a parameter's editor and label: name,
// description, default and limits. The definition's texts come from an
// exporter folder and are shown as plain text, never as markup, each within
// its OutsideText limits.
QString parameterToolTip(const GenericParameter &parameter);
