#include "instruments/StatusMessages.h"

#include "instruments/XLinkHost.h"
#include "platform/system/Processes.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<XLinkHost*> g_host{nullptr};

// The texts are cut where the status buffers of the links end.
constexpr std::size_t kMaxStatus = 4095;

std::string Formatted(const char* format, va_list args) {
    std::string text = platform::text::FormatV(format, args);
    if (text.size() > kMaxStatus) text.resize(kMaxStatus);
    return text;
}

void Post(const std::string& text, bool popup) {
    if (XLinkHost* host = g_host.load())
        host->PostStatusText(text, popup);
    else
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
}

void VPost(bool popup, const char* format, va_list args) {
    Post(Formatted(format, args), popup);
}

std::mutex g_speechMutex;
pid_t g_speaker = 0;

} // namespace

XLinkHost* GetLinkHost() {
    return g_host.load();
}

void SetLinkHost(XLinkHost* host) {
    g_host.store(host);
}

int SlatevMsg(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPost(true, format, args);
    va_end(args);
    return 0;
}

void SlatevNotice(const std::string& text) {
    if (XLinkHost* host = g_host.load())
        host->KeepStatusNotice(text);
    else if (!text.empty())
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
}

int SlatevMsgText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPost(false, format, args);
    va_end(args);
    return 0;
}

void LinkBeep(unsigned int type) {
    if (XLinkHost* host = g_host.load()) host->Beep(type);
}

void SlatevMsgEx(unsigned int beep, const char* format, ...) {
    LinkBeep(beep);
    va_list args;
    va_start(args, format);
    VPost(true, format, args);
    va_end(args);
}

void SlatevMsgBarEx(unsigned int beep, const char* format, ...) {
    LinkBeep(beep);
    va_list args;
    va_start(args, format);
    VPost(false, format, args);
    va_end(args);
}

int LinkMessage(unsigned int style, const std::string& text) {
    if (XLinkHost* host = g_host.load()) return host->ShowMessage(style, text);
    return XShowMessage(style, text);
}

void LinkReport(const std::string& text) {
    if (XLinkHost* host = g_host.load())
        host->PrintReport(text);
    else
        std::fprintf(stderr, "kestrane trace: %s", text.c_str());
}

void TextToSpeech(const char* text) {
    XLinkHost* host = g_host.load();
    if (!host || !host->IsSpeechOn()) return;
    StopSpeech();
    if (!text || !*text) return;
    std::lock_guard lock(g_speechMutex);
    // The text is one argument: nothing in it can change what is run.
    g_speaker = platform::StartProgram("espeak-ng", {"-v", "fr", "--", text});
}

void StopSpeech() {
    std::lock_guard lock(g_speechMutex);
    if (g_speaker > 0) ::kill(g_speaker, SIGTERM);
    g_speaker = 0;
}

bool IsSpeechVoiceAvailable() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= folders.size()) {
        auto colon = folders.find(':', pos);
        std::string folder =
            folders.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        if (!folder.empty() && ::access((folder + "/espeak-ng").c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return false;
}

bool IsSpeaking() {
    XLinkHost* host = g_host.load();
    if (!host || !host->IsSpeechOn()) return false;
    std::lock_guard lock(g_speechMutex);
    return g_speaker > 0 && ::kill(g_speaker, 0) == 0;
}

std::string MaskedSecret(const std::string& secret) {
    return std::string(secret.size(), '*');
}
