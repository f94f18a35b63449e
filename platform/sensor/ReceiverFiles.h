// The receiver's own file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sensor {

struct ReceiverFile {
    std::string name;
    int day = 0, month = 0, year = 0;
    std::uint32_t size = 0;
};
struct ReceiverFileList {
    std::int64_t availableMemory = 0;
    std::vector<ReceiverFile> files;
};
class ReceiverFiles {
public:
    virtual ~ReceiverFiles() = default;
    virtual ReceiverFileList ReadFileList() = 0;
    // Copies the receiver's file into a folder of this computer.
    virtual void ImportFile(const std::string& name, const std::string& folder) = 0;
    virtual void DeleteFile(const std::string& name) = 0;
};

} // namespace platform::sensor
