// A layout: a tab of the drawing bound to a block record (model space or a
// paper space), kept in the layout dictionary.
#pragma once

#include "platform/drawing/DbObject.h"

#include <string>

namespace platform::drawing {

class Layout : public DbObject {
public:
    const std::string& LayoutName() const { return m_name; }
    void SetLayoutName(const std::string& name);
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    ObjectId BlockTableRecordId() const { return ObjectId(GetDatabase(), m_block); }
    void SetBlockTableRecordId(ObjectId block);

    const char* DxfName() const override { return "LAYOUT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    std::string m_name;
    int m_tabOrder = 0;
    Handle m_block = 0;
};

} // namespace platform::drawing
