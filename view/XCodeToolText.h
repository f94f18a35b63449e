// The code tool as the drawing view's code choosers reach it: the code its
// clicks draw with and the name of the open object they go on with. The tool
// lives above the view; the view finds it in the tool registry.
#pragma once

#include <string>

class XCodeToolText {
public:
    virtual ~XCodeToolText() = default;
    // A new code: the name of an object of the code drawn before is not this one's.
    virtual void SetCodeText(const std::string& code) = 0;
    virtual std::string& CodeText() = 0;
    virtual std::string& ObjectName() = 0;
};
