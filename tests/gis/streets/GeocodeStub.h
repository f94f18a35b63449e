// A reverse-geocoding service stub on 127.0.0.1 and the answers it gives.
#pragma once

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// Answers every request with the body, or never when silent; keeps the
// request lines.
class GeocodeStub {
public:
    GeocodeStub() {
        // Port 0 lets the system pick a free port, so tests do not collide on a fixed one. Host
        // reads the number back.
        server.listen(QHostAddress::LocalHost, 0);
        // The stub has no thread of its own: it answers only while an event loop runs in the
        // thread that created it.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            // A request may arrive in several pieces, so each connection gathers its own bytes;
            // the closure keeps the buffer alive between calls.
            auto received = std::make_shared<std::string>();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, received] {
                *received += socket->readAll().toStdString();
                // The blank line ends the headers, and a GET has nothing after them.
                if (received->find("\r\n\r\n") == std::string::npos) return;
                // Recorded before the silent check, so a test can see that an unanswered request
                // did arrive.
                requests.push_back(received->substr(0, received->find("\r\n")));
                if (silent) return;
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                          body;
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                // Closes only after the pending bytes are written, so a large body is not cut
                // short.
                socket->disconnectFromHost();
            });
        });
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(server.serverPort()); }

    QTcpServer server;
    // Read when a request comes in, so a test may change it between two calls.
    std::string body;
    bool silent = false;
    std::vector<std::string> requests;
};

// The second type checks that a reader copes with several types per component. The name is
// inserted unescaped and must already be valid XML text.
inline std::string Component(const char* type, const char* name) {
    return std::string("<address_component><long_name>") + name +
           "</long_name><short_name>x</short_name><type>" + type +
           "</type><type>political</type></address_component>";
}

inline std::string Answer(const std::string& results, const char* status = "OK") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>") + status +
           "</status>\n" + results + "</GeocodeResponse>\n";
}

// The result's own type is separate from the types of its components, and a reader has to look at
// both.
inline std::string Result(const char* type, const std::string& components, const char* lat = "48.8583701",
                          const char* lng = "2.2944813") {
    return std::string("<result><type>") + type + "</type><formatted_address>f</formatted_address>" +
           components + "<geometry><location><lat>" + lat + "</lat><lng>" + lng +
           "</lng></location></geometry></result>\n";
}

} // namespace kst::test
