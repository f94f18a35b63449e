// Extension data: values that an application attaches to an object.
//
// Each chain is kept under the name of a registered application and holds
// typed items by their DXF group code (1000 string, 1002 "{" or "}", 1003
// layer name, 1004 binary as hexadecimal text, 1005 handle, 1010..1013 points,
// 1040..1042 reals, 1070 16-bit and 1071 32-bit integers).
#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::drawing {

struct XDataItem {
    int code = 1000;
    std::string text;         // 1000, 1002, 1003, 1004, 1005 (hexadecimal)
    Point3d point{0, 0, 0};   // 1010..1013
    double real = 0;          // 1040..1042
    std::int32_t integer = 0; // 1070, 1071

    static XDataItem String(std::string s, int code = 1000) {
        XDataItem i;
        i.code = code;
        i.text = std::move(s);
        return i;
    }
    static XDataItem Real(double v, int code = 1040) {
        XDataItem i;
        i.code = code;
        i.real = v;
        return i;
    }
    static XDataItem Integer(std::int32_t v, int code = 1071) {
        XDataItem i;
        i.code = code;
        i.integer = v;
        return i;
    }
    static XDataItem Point(const Point3d& p, int code = 1010) {
        XDataItem i;
        i.code = code;
        i.point = p;
        return i;
    }
    bool operator==(const XDataItem&) const = default;
};

// The kinds of value of an extension-data group code.
enum class XDataKind { Text, Point, Real, Integer, Invalid };
XDataKind KindOfXDataCode(int code);

struct XDataChain {
    std::string application;
    std::vector<XDataItem> items;
    bool operator==(const XDataChain&) const = default;
};

} // namespace platform::drawing
