#include "platform/drawing/DrawingError.h"

namespace platform::drawing {

DxfError::DxfError(long line, const std::string& message)
    : DrawingError(ErrorCode::BadDxf, "DXF, ligne " + std::to_string(line) + " : " + message), m_line(line) {}

DgnError::DgnError(std::size_t offset, const std::string& message)
    : DrawingError(ErrorCode::BadDgn, "DGN, octet " + std::to_string(offset) + " : " + message),
      m_offset(offset) {}

DgnWriteError::DgnWriteError(std::uint64_t element, const std::string& reason)
    : DrawingError(ErrorCode::InvalidInput, "l'élément " + std::to_string(element) +
                                                " ne tient pas dans un fichier DGN V7 : " + reason),
      m_element(element), m_reason(reason) {}

} // namespace platform::drawing
