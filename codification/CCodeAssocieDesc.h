// An associated code: a symbol code applied together with its parent code,
// with its displacement, the mapping of the parent's parameters, its
// attribute values and the leader settings of its label.
#pragma once

#include "codification/CAttributDefaultValue.h"
#include "entities/XAttributeDefaults.h"
#include "entities/XLabelSource.h"
#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The leader settings of a code or of an associated code, which keep them
// in fields of the same names.
template <class Holder> XLeaderSettings LeaderSettingsOf(const Holder& holder) {
    XLeaderSettings leader;
    leader.mode = holder.m_nTypeRepere;
    leader.association = static_cast<std::int16_t>(holder.m_nTypeAssociation);
    leader.attachment = static_cast<std::int16_t>(holder.m_nAssociation);
    leader.lineType = holder.m_strTypeLigneRepere;
    leader.layer = holder.m_strPlanRepere;
    leader.color = holder.m_nCouleurRepere;
    leader.lineTypeScale = holder.m_dEchelleTypeLigneRepere;
    leader.arrowSize = holder.m_dTailleFleche;
    leader.doglegLength = holder.m_dLongueurGuidage;
    leader.landingGap = holder.m_dDecalageOrigine;
    return leader;
}

class CCodeAssocieDesc : public platform::Serializable, public XAttributeDefaults, public XLabelDescription {
    KST_DECLARE_SERIAL(CCodeAssocieDesc)

public:
    // The defaults of the attributes of the blocks it places.
    const CAttributDefaultValue* FindAttributDefault(std::string_view block, std::string_view tag) const {
        return ::FindAttributDefault(m_arrAttributs, block, tag);
    }
    bool ApplyAttributeDefault(std::string_view block, std::string_view tag, XAttrib& attribute,
                               std::string& value) const override {
        return ::ApplyAttributeDefault(m_arrAttributs, block, tag, attribute, value);
    }

    // Flags.
    enum : std::uint32_t {
        kParallele = 0x1,
        kCentre = 0x2,
        kSensDessin = 0x4,
        kAccesNoeud = 0x8,
        kAccesShape = 0x10,
        kForcerCalque = 0x20,
        kForcerCouleur = 0x40,
        kGroupe = 0x80,
        kRattachementDeplacement = 0x100,
    };

    // The leader type defaults to "Ligne rattachement" in DWG mode only.
    explicit CCodeAssocieDesc(bool dwgMode = true);
    ~CCodeAssocieDesc() override;
    CCodeAssocieDesc(const CCodeAssocieDesc&) = delete;
    CCodeAssocieDesc& operator=(const CCodeAssocieDesc& other);

    std::unique_ptr<CCodeAssocieDesc> Clone() const;
    void ClearAttributeValues() { m_arrAttributs.clear(); }
    // The text occurs in a displacement, the validity formula or a formula
    // of an attribute value.
    bool Uses(const std::string& text) const;
    void Serialize(platform::Archive& ar) override;

    // What the label of the symbol it places reads.
    XLeaderSettings GetLeaderSettings() const override { return LeaderSettingsOf(*this); }
    std::uint32_t GetDescriptionFlags() const override { return m_nFlags; }
    std::string GetDescriptionLayer() const override { return m_strPlan; }
    int GetDescriptionColor() const override { return m_nCouleur; }

    std::string m_strCode;
    std::array<std::int32_t, 6> m_nParamMap{1, 2, 3, 4, 5, 6};
    std::string m_strDeplacementX = "0";
    std::string m_strDeplacementY = "0";
    std::string m_strDeplacementZ = "0";
    std::string m_strStyleRepere = "STANDARD";
    std::uint16_t m_nTypeRepere = 1;
    std::uint16_t m_nTypeAssociation = 1;
    std::uint16_t m_nAssociation = 0;
    std::string m_strTypeLigneRepere = "CONTINU";
    std::string m_strPlanRepere = "0";
    std::int16_t m_nCouleurRepere = -1;
    double m_dEchelleTypeLigneRepere = 1.0;
    double m_dTailleFleche = 1.8;
    double m_dLongueurGuidage = 6.0;
    double m_dDecalageOrigine = 2.0;
    std::string m_strValidite;
    std::string m_strPlan;        // forced layer
    std::int32_t m_nCouleur = -1; // forced colour
    std::vector<std::unique_ptr<CAttributDefaultValue>> m_arrAttributs;
    std::uint32_t m_nFlags = 0;
};
