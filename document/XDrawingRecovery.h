// The recovery of a DXF drawing that cannot be read normally: the document's
// import shows that it tries, then hands the file to the recovery, which
// reads it again skipping what is damaged and audits the result. The
// windows above install the recovery that lists the findings in the audit
// window; without one the recovery runs with no window.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::drawing {
class Database;
}

struct XDrawingRecovery {
    // Throws DrawingError when nothing can be recovered.
    using Recover = std::function<std::unique_ptr<platform::drawing::Database>(const std::string& path)>;
    static Recover& Installed();
    // Whether the file begins as a DXF file does: anything else is nothing
    // to recover.
    static bool Worth(const std::string& path);
    // The installed recovery, else the plain one.
    static std::unique_ptr<platform::drawing::Database> Run(const std::string& path);
};
