#include "codification/CShapeToObjectRule.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CShapeToObjectRule, "CShapeToObjectRule", 1)

// The codification file holds the table, the condition, then the code.

void CShapeToObjectRule::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strLayer);
        ar.WriteString(m_strCondition);
        ar.WriteString(m_strCode);
        return;
    }
    m_strLayer = ar.ReadString();
    m_strCondition = ar.ReadString();
    m_strCode = ar.ReadString();
}
