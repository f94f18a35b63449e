// The object of a point code: a point marker with its number, altitude and
// optional block texts. It never takes further nodes.
#pragma once

#include "codification/objects/XCode.h"

class XCodePoint : public XCode {
public:
    XCodePoint() = default;
    explicit XCodePoint(std::string codeName) : XCode(std::move(codeName)) {}

    Kind GetCodedKind() const override { return Kind::CodePoint; }
    bool IsOpen() const override { return false; }
};
