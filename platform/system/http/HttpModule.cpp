// Qt Network's part of HttpGet, loaded on the first request (XHttp.h).
#include "platform/system/LoadedModules.h"
#include "platform/system/XHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

std::optional<std::string> Request(const std::string& url, int timeoutMs, std::string* error,
                                   std::size_t maxBytes, bool* tooLong) {
    if (tooLong) *tooLong = false;
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    // The system's certificate store decides; no peer goes unverified.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // Nothing past the limit is kept, and Qt keeps no more than a block
    // between two reads.
    reply->setReadBufferSize(64 * 1024);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false, overLimit = false;
    std::string received;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timedOut = true;
        reply->abort();
    });
    auto take = [&] {
        if (overLimit) return;
        while (reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(64 * 1024);
            if (block.isEmpty()) break;
            if (received.size() + static_cast<std::size_t>(block.size()) > maxBytes) {
                overLimit = true;
                reply->abort();
                return;
            }
            received.append(block.constData(), static_cast<std::size_t>(block.size()));
        }
    };
    // A length announced past the limit ends the request before its body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!overLimit && length.isValid() && length.toULongLong() > maxBytes) {
            overLimit = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec();
    take();
    std::optional<std::string> body;
    if (overLimit) {
        if (tooLong) *tooLong = true;
        if (error) *error = "réponse de plus de " + std::to_string(maxBytes) + " octets";
    } else if (reply->error() == QNetworkReply::NoError) {
        body = std::move(received);
    } else if (error) {
        *error = timedOut ? "délai dépassé" : reply->errorString().toStdString();
    }
    return body; // the reply goes with its manager
}

class HttpCalls : public XHttp {
public:
    std::optional<std::string> Get(const std::string& url, int timeoutMs, std::string* error,
                                   std::size_t maxBytes, bool* tooLong) override {
        return Request(url, timeoutMs, error, maxBytes, tooLong);
    }
};

} // namespace
} // namespace platform

KST_MODULE_EXPORT void* KstModule() {
    static platform::HttpCalls module;
    return static_cast<platform::XHttp*>(&module);
}
