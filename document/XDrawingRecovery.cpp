#include "document/XDrawingRecovery.h"

#include "platform/drawing/AuditInfo.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfBinary.h"
#include "platform/drawing/DxfReader.h"

#include <fstream>
#include <iterator>

XDrawingRecovery::Recover& XDrawingRecovery::Installed() {
    static Recover recover;
    return recover;
}

bool XDrawingRecovery::Worth(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A binary DXF cut or damaged is recovered as a text one is.
    return platform::drawing::DxfReader::OpensAsDxf(head) || platform::drawing::IsBinaryDxf(head);
}

std::unique_ptr<platform::drawing::Database> XDrawingRecovery::Run(const std::string& path) {
    if (Installed()) return Installed()(path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw platform::drawing::DrawingError(platform::drawing::ErrorCode::FileError,
                                              "impossible d'ouvrir " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    platform::drawing::AuditInfo audit;
    audit.setFixErrors(true);
    return platform::drawing::DxfReader::Recover(text, audit);
}
