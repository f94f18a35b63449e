// What a lock file says of its holder, shown to the user who finds a site
// taken: whatever the file holds, the names are printable lines and nothing
// crashes.
#include "platform/system/FileLock.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::LockHolder holder =
        platform::ParseLockHolder(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string* name : {&holder.user, &holder.host})
        for (unsigned char c : *name)
            if (c < 0x20 || c == 0x7F) std::abort();
    if (holder.pid < 0) std::abort();
    return 0;
}
