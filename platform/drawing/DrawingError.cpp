#include "platform/drawing/DrawingError.h"

namespace platform::drawing {

DxfError::DxfError(long line, const std::string& message)
    : DrawingError(ErrorCode::BadDxf, "DXF, ligne " + std::to_string(line) + " : " + message), m_line(line) {}

} // namespace platform::drawing
