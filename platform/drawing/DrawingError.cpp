/*
 * Builds the DXF and DGN read errors: the position goes into the message for people and into a
 * field for calling code.
 */
#include "platform/drawing/DrawingError.h"

namespace platform::drawing {

DxfError::DxfError(long line, const std::string& message)
    : DrawingError(ErrorCode::BadDxf, "DXF, ligne " + std::to_string(line) + " : " + message), m_line(line) {}

DgnError::DgnError(std::size_t offset, const std::string& message)
    : DrawingError(ErrorCode::BadDgn, "DGN, octet " + std::to_string(offset) + " : " + message),
      m_offset(offset) {}

} // namespace platform::drawing
