#include "gfilename.h"

namespace {

void registerFileNameType()
{
    qRegisterMetaType<GFileName>("GFileName");
    QMetaType::registerEqualsComparator<GFileName>();
    QMetaType::registerConverter<GFileName, QString>(&GFileName::path);
    QMetaType::registerConverter<QString, GFileName>(
        [](const QString &path) { return GFileName(path); });
}

} // namespace

// Runs at start-up, before any property is read or written.
Q_CONSTRUCTOR_FUNCTION(registerFileNameType)

GFileName::GFileName(const QString &path) : m_path(path) { }
