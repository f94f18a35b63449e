// The object of a point code: a point marker with its number, altitude and
// optional block texts. It never takes further nodes.
#pragma once

#include "codification/objects/XCode.h"

class XCodePoint : public XCode {
    KST_DECLARE_SERIAL(XCodePoint)

public:
    XCodePoint() = default;
    explicit XCodePoint(std::string codeName) : XCode(std::move(codeName)) {}

    Kind GetCodedKind() const override { return Kind::CodePoint; }
    bool IsOpen() const override { return false; }
    // The common part, then each node through a working copy of the point
    // code (53290 without code, 53492 for a code of another kind).
    bool Regenerate(int mode) override;
};
