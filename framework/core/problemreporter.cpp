/*
 * Anchors the abstract class with its one out-of-line member, the destructor.
 */
#include "problemreporter.h"

ProblemReporter::~ProblemReporter() = default;
