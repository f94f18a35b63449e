/*
 * Keeps a window handle and a text for each document address in one process-wide map, under one
 * mutex. The setters create the document's record on first use; the getters look it up without
 * creating one, so a document with nothing set reads as window 0 and an empty text. A record stays
 * until ForgetRemoteValues erases it.
 */
#include "document/RemoteValues.h"

#include <map>
#include <mutex>

namespace {

struct Record {
    platform::WindowHandle window = 0;
    std::string text;
};

// A function-local static is built at the first call, even when several threads make that call
// together.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::map<const CKestDoc*, Record>& Records() {
    static std::map<const CKestDoc*, Record> records;
    return records;
}

} // namespace

void SetRemoteValueWindow(const CKestDoc& doc, platform::WindowHandle window) {
    std::lock_guard<std::mutex> guard(Lock());
    Records()[&doc].window = window;
}

platform::WindowHandle RemoteValueWindow(const CKestDoc& doc) {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Records().find(&doc);
    return it == Records().end() ? 0 : it->second.window;
}

void SetReceivedValue(const CKestDoc& doc, const std::string& text) {
    std::lock_guard<std::mutex> guard(Lock());
    Records()[&doc].text = text;
}

std::string ReceivedValue(const CKestDoc& doc) {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Records().find(&doc);
    return it == Records().end() ? std::string() : it->second.text;
}

void ForgetRemoteValues(const CKestDoc& doc) {
    std::lock_guard<std::mutex> guard(Lock());
    Records().erase(&doc);
}
