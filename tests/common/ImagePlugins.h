// Whether this process has mapped one of Qt's image-format plugins.
#pragma once

#include "tests/common/MappedFiles.h"

namespace kst::test {

inline bool ImagePluginsLoaded() {
    return Mapped("/imageformats/");
}

} // namespace kst::test
