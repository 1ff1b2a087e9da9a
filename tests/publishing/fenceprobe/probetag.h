#pragma once

#include <grantlee/node.h>

// {% probe read PATH %}, {% probe write PATH %}, {% probe connect PORT %}
// (on 127.0.0.1), {% probe bind %}, {% probe local NAME FILE %} (a local
// socket, abstract where NAME starts with "@", asked to rewrite FILE),
// {% probe service VARIABLE FILE %} (the same with the socket the
// variable names, as $TMUX or $DBUS_SESSION_BUS_ADDRESS do), {% probe pair %}
// (a socket pair), {% probe inherited DESCRIPTOR FILE %} (the same request
// through a descriptor the worker may have inherited, "no such socket"
// where it is none), {% probe signal %} (the parent, with no signal),
// {% probe survive group %} or {% probe survive session %} (a process that
// waits for ever) and {% probe hang %} (the render waits for ever): does
// it at render time, with the system's calls, and writes what the file
// held, "written", "connected", "bound", "paired" or "signalled", "unset"
// for a variable the worker lacks, "denied" where the system refused for
// want of rights, and the system's reason for any other failure.
class ProbeTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class ProbeNode : public Grantlee::Node
{
public:
    ProbeNode(const QString &action, const QString &argument, const QString &file,
              QObject *parent);

    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    QString outcome() const;

    const QString m_action;
    const QString m_argument;
    const QString m_file;
};
