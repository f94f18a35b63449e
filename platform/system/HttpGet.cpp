#include "platform/system/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace platform {

std::string ServiceUrl(const std::string& host, const std::string& pathAndQuery) {
    std::string base = host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (base.find("://") == std::string::npos) base = "https://" + base;
    return base + pathAndQuery;
}

std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    // The system's certificate store decides; no peer goes unverified.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec();
    std::optional<std::string> body;
    if (reply->error() == QNetworkReply::NoError) {
        body = reply->readAll().toStdString();
    } else if (error) {
        *error = timedOut ? "délai dépassé" : reply->errorString().toStdString();
    }
    return body; // the reply goes with its manager
}

} // namespace platform
