// The CHC receiver library, which alone builds and decodes that maker's
// binary protocol. The program reaches it through this interface: the
// stand-in that this platform has fails to create an instance (the link then
// goes on without it, as the connection says), and tests install a
// recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One command the library built: up to 516 bytes.
struct CHC_tagCMD {
    static constexpr std::size_t kMaxBytes = 516;
    std::string bytes;
};

class XChcLibrary {
public:
    virtual ~XChcLibrary() = default;
    // 0 and a handle on success, else the library's error code.
    virtual int CHCGetInstance(std::uint64_t& handle, const std::string& featuresPath, int a, int b) = 0;
    virtual void CHCReleaseInstance(std::uint64_t& handle) = 0;
    virtual int CHCUpdateConnectionMethod(std::uint64_t handle, int method) = 0;
    virtual int CHCReceiveData(std::uint64_t handle, const char* bytes, std::size_t count) = 0;
    // Non-zero while a message was parsed.
    virtual int CHCParseData(std::uint64_t handle) = 0;
    virtual int CHCGetMessageInfo(std::uint64_t handle, std::uint32_t& group, std::uint32_t& items) = 0;
    // Frees a command list a builder returned.
    virtual void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) = 0;
};

// The installed library; the stand-in until one is installed.
XChcLibrary& GetChcLibrary();
// Installs a library (null: back to the stand-in); returns the previous one.
std::unique_ptr<XChcLibrary> SetChcLibrary(std::unique_ptr<XChcLibrary> library);
