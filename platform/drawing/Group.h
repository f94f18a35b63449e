// A group: a named, ordered set of entities, kept in the group dictionary.
#pragma once

#include "platform/drawing/DbObject.h"

#include <string>
#include <vector>

namespace platform::drawing {

class Group : public DbObject {
public:
    const std::string& Description() const { return m_description; }
    void SetDescription(const std::string& text);
    bool IsSelectable() const { return m_selectable; }
    void SetSelectable(bool selectable);
    bool IsAnonymous() const { return m_anonymous; }
    void SetAnonymous(bool anonymous);

    void Append(ObjectId entity);
    void Remove(ObjectId entity);
    void Clear();
    bool Has(ObjectId entity) const;
    // The members in order, erased ones left out.
    std::vector<ObjectId> Entities() const;

    const char* DxfName() const override { return "GROUP"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    std::string m_description;
    std::vector<Handle> m_entities;
    bool m_selectable = true;
    bool m_anonymous = false;
};

} // namespace platform::drawing
