/*
 * Maps a group code to the kind of value an XDataItem holds for it; codes outside the listed
 * ranges give Invalid.
 */
#include "platform/drawing/XData.h"

namespace platform::drawing {

XDataKind KindOfXDataCode(int code) {
    if (code == 1000 || (code >= 1002 && code <= 1005)) return XDataKind::Text;
    if (code >= 1010 && code <= 1013) return XDataKind::Point;
    if (code >= 1040 && code <= 1042) return XDataKind::Real;
    if (code == 1070 || code == 1071) return XDataKind::Integer;
    return XDataKind::Invalid;
}

} // namespace platform::drawing
