#pragma once

#include <QString>

// A body's name as the file-name part of a multi-file exporter's marker
// lines, the template data's "fileName": every control character becomes
// "_", since a line break would cut the marker line and the names of split
// files take none. The worker writes it into the data; the program finds
// the bodies of a file named twice by it.
QString bodyFileName(const QString &bodyName);
