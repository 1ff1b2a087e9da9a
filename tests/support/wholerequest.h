#pragma once

#include "renderhost.h"
#include "renderlimits.h"
#include "renderrequest.h"
#include "varianttreecodec.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <chrono>

// A request of the template t.txt in the folder, rendering into out.txt
// there, over the data, with budgets that no small template reaches.
inline RenderRequest templateRequest(const QString &folder, const QVariantMap &data = {})
{
    RenderRequest request;
    request.target = folder + QStringLiteral("/out.txt");
    request.templateFolder = folder;
    request.templateFileName = QStringLiteral("t.txt");
    request.characters = 1000;
    request.templateLoads = 1000;
    request.rangeTurns = 1000;
    request.data = data;
    return request;
}

// Hands a worker the request, already encoded, whole, within a minute; the
// bytes outlive the worker.
inline RenderHost::RequestMaker wholeRequest(const QByteArray &encoded)
{
    return [&encoded](const std::atomic_bool &) {
        return RenderHost::PreparedRequest {
            [&encoded](const VariantTreeCodec::PieceWriter &write) { write(encoded); },
            RenderLimits::forRequest(encoded.size(), std::chrono::minutes(1))};
    };
}
