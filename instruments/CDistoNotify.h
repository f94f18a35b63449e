// The distance meter's notifications (message 0x40a) given to one window
// for a while, and the reading they announce.
//
// Redirect makes a window the receiver of the link's notifications and
// remembers the one before; Restore gives them back. The reading record is
// left by the link's thread before it posts and taken by the window's
// thread when it handles the message.
#pragma once

#include "platform/system/WindowPost.h"

#include <optional>

class CRecepThreadInfo;

// The message a distance reading is announced with.
inline constexpr std::uint32_t kDistoReadingMessage = 0x40a;
// The message a remote value for one field is announced with.
inline constexpr std::uint32_t kRemoteValueMessage = 0x41a;

struct XDistoReading {
    double distance = 0.0;    // m
    double inclination = 0.0; // rad
    int keyCode = 0;          // the meter's key
    bool withInclination = false;
};

class CDistoNotify {
public:
    explicit CDistoNotify(CRecepThreadInfo& link) : m_link(link) {}
    ~CDistoNotify() { Restore(); }
    CDistoNotify(const CDistoNotify&) = delete;
    CDistoNotify& operator=(const CDistoNotify&) = delete;

    void Redirect(platform::WindowHandle window);
    void Restore();

    // The link's last reading: left once, taken once.
    static void SetReading(const CRecepThreadInfo& link, const XDistoReading& reading);
    static std::optional<XDistoReading> TakeReading(const CRecepThreadInfo& link);

private:
    CRecepThreadInfo& m_link;
    bool m_bRedirected = false;
    platform::WindowHandle m_previous = 0;
};
