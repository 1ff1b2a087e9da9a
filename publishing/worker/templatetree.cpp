#include "templatetree.h"

#include <grantlee/node.h>

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>
#include <typeinfo>

namespace {

// The file of the library whose code the node's class is.
QString libraryOf(const Grantlee::Node &node)
{
    Dl_info info {};
    if (!dladdr(&typeid(node), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).fileName();
}

bool knownNode(const Grantlee::Node &node)
{
    // The engine's text and values, its tags but those that load templates,
    // and the program's tags.
    static const QStringList known {QStringLiteral("grantlee_defaulttags.so"),
                                    QStringLiteral("grantlee_i18ntags.so"),
                                    QStringLiteral(VELTRANE_TEMPLATE_TAGS ".so")};
    const QString library = libraryOf(node);
    return library.startsWith(QLatin1String("libGrantlee_Templates.so")) || known.contains(library);
}

} // namespace

bool TemplateTree::knownWhole(const Grantlee::Template &root)
{
    if (!root)
        return false;
    const QList<Grantlee::Node *> nodes = root->findChildren<Grantlee::Node *>();
    return std::all_of(nodes.cbegin(), nodes.cend(),
                       [](const Grantlee::Node *node) { return knownNode(*node); });
}
