// The object of a symbol code: a block placed, scaled and turned by its
// nodes (one node, or two or three that fit the block's reference points).
#pragma once

#include "codification/objects/XCode.h"

class CCodeAssocieDesc;

class XSymbole : public XCode {
    KST_DECLARE_SERIAL(XSymbole)

public:
    XSymbole();
    // For the code: its name and the ordering word of its first offset.
    explicit XSymbole(const CCode& code);

    Kind GetCodedKind() const override { return Kind::Symbole; }
    bool IsCodeLineOrSymbol() const override { return true; }
    // False without its code or for a symbol code without option 0; else
    // nodes and a last link of 0 or 2.
    bool IsOpen() const override;

    void Serialize(platform::Archive& ar) override;
    // Each node through a working copy of the symbol code, or of the
    // substitute for its node count (25310 in the status line); 53290
    // without either, 53490 for a code of another kind. A working code that
    // closes before the last node leaves 53491 and the remaining nodes go.
    bool Regenerate(int mode) override;
    // Each node's symbol along its tangent relative to its station.
    void OrientNodeSymbols() override;

    // DeleteVertex without associated nodes; the symbol then leaves the open
    // code that placed it. True when the symbol went with the node.
    bool DeleteSymbolVertex(CCodeVertex* node, bool ask);
    // For a symbol made by an associated code: the object of its first
    // node's pivot; none otherwise.
    XCode* GetPivotObject() const;
    // A first frame vector off zero in X or Y: the symbol is displaced.
    bool IsDisplaced() const { return m_frame[0][0] != 0 || m_frame[0][1] != 0; }
    // The label follows the symbol displacement of the first node.
    bool GetLabelDisplacement(double& dx, double& dy) const override;
    void SetLabelDisplacement(double dx, double dy) override;

    // The four frame vectors the symbol generation computes.
    double m_frame[4][3] = {};
    // The open code whose placed symbols hold this one; none.
    CCode* m_pPlacingOpenCode = nullptr;
    std::uint16_t m_nGeneration1 = 0, m_nGeneration2 = 0;
    // Attribute values of the block, each "TAG:value".
    std::vector<std::string> m_arrAttributes;
    double m_dScale[3] = {1, 1, 1};
    // The associated code that made the symbol at another object's node.
    const CCodeAssocieDesc* m_pCreatingAssociated = nullptr;
};
