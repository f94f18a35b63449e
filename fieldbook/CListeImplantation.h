// A stake-out list: a named selection of observations whose points are to be
// set out in the field, in list order.
//
// The list refers to observations of its document without owning them; the
// document owns its lists and takes an observation out of every list before
// the observation goes. Members of the document's current list carry FLAGS
// bit 14 and are drawn with the stake-out target.
#pragma once

#include "platform/archive/Serializable.h"

#include <string>
#include <vector>

class CVisee;
class CViseeDocument;

class CListeImplantation : public platform::Serializable {
    KST_DECLARE_SERIAL(CListeImplantation)
public:
    CListeImplantation() = default;
    explicit CListeImplantation(std::string name) : m_strName(std::move(name)) {}

    // The name, an i32 count and each member's archive index (8 bytes from
    // version 57 on, 4 before). Reading appends every observation of the
    // archive's document whose index matches, so the observations must have
    // been read first; a truncated record raises the archive's error.
    void Serialize(platform::Archive& ar) override;

    // Marks (or unmarks) the members as the current list's; with on the
    // list becomes its document's current list.
    void SetActive(bool on);
    // The list is the current list of the application's current document.
    bool IsCurrent() const;
    void AddVisee(CVisee* visee) { m_arrVisees.push_back(visee); }
    // Takes the observation out of the list and clears its mark, member or not.
    void RemoveVisee(CVisee* visee);

    CViseeDocument* m_pDocument = nullptr; // the owner, set when it files the list
    std::vector<CVisee*> m_arrVisees;      // not owned
    std::string m_strName;
};
