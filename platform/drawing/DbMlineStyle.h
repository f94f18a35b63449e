// A multiline style: the parallel lines a multiline is drawn with, kept in
// the dictionary "ACAD_MLINESTYLE" under its name.
#pragma once

#include "platform/drawing/DbObject.h"

#include <string>
#include <vector>

namespace platform::drawing {

class DbMlineStyle : public DbObject {
public:
    struct Element {
        double offset = 0;
        int colour = 256; // by layer
        std::string linetype = "BYLAYER";
        bool operator==(const Element&) const = default;
    };

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name);
    const std::string& Description() const { return m_description; }
    void SetDescription(const std::string& text);
    // The elements from the largest offset down, as the files keep them.
    const std::vector<Element>& Elements() const { return m_elements; }
    void SetElements(std::vector<Element> elements);
    // The two lines at +0.5 and -0.5 of a new style.
    static std::vector<Element> DefaultElements();

    const char* DxfName() const override { return "MLINESTYLE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::string m_name;
    std::string m_description;
    int m_flags = 0;
    int m_fillColour = 256;
    double m_startAngle = 90, m_endAngle = 90;
    std::vector<Element> m_elements = DefaultElements();
};

} // namespace platform::drawing
