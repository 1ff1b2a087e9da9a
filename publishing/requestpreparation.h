#pragma once

#include "renderlimits.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <exception>
#include <functional>

class QThread;

// Makes a render's request on a thread of its own, so that the thread that
// asked goes on running its events: building and encoding the template data
// grows with the project. The maker works on copies of the document
// (TemplateSource) and is let go on its own thread, which so also frees the
// copies.
class RequestPreparation : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray encoded;
        RenderLimits limits;
    };
    // Looks at stop now and then and may give up once it is set.
    using Maker = std::function<Request(const std::atomic_bool &stop)>;

    explicit RequestPreparation(Maker maker, QObject *parent = nullptr);
    // Asks the maker to stop and waits for its thread.
    ~RequestPreparation() override;

    void start();
    void stop() { m_stop = true; }
    bool isReady() const { return m_ready; }
    // Blocks, without running events, until the request is made; returns at
    // once before start().
    void waitUntilReady();
    // Once ready: the request, or what the maker threw.
    Request take();

Q_SIGNALS:
    // On the thread the preparation lives in.
    void ready();

private:
    void finish();

    Maker m_maker;
    QThread *m_thread = nullptr;
    std::atomic_bool m_stop {false};
    Request m_request;
    std::exception_ptr m_error;
    bool m_ready = false;
};
