#pragma once

#include <grantlee/node.h>

// {% probe read PATH %}, {% probe write PATH %}, {% probe connect PORT %}
// (on 127.0.0.1), {% probe bind %}, {% probe local NAME %} (an abstract
// local socket) and {% probe signal %} (the parent, with no signal): does
// it at render time, with the system's calls, and writes what the file
// held, "written", "connected", "bound" or "signalled", "denied" where the
// system refused for want of rights, and the system's reason for any other
// failure.
class ProbeTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class ProbeNode : public Grantlee::Node
{
public:
    ProbeNode(const QString &action, const QString &argument, QObject *parent);

    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    QString outcome() const;

    const QString m_action;
    const QString m_argument;
};
