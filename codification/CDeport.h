// An offset of a code: a line, block, hatch, start, contour, surface or
// construction drawn along or around the coded object.
//
// The first offset of every code, its main offset, also carries the code's
// symbol block, line and label settings. An offset owns its sub-offsets
// (drawn relative to it) and the values of its offset formula, which are
// working values and never stored.
#pragma once

#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCode;
class XCodeDocument;
class XEntity;
class XEntityLayer;
class XFormuleContext;
class XPolyline;

class CDeport : public platform::Serializable {
    KST_DECLARE_SERIAL(CDeport)

public:
    // Kind bits of TYPE.
    enum : int {
        kLigne = 1,
        kBloc = 2,
        kHachures = 3,
        kAmorces = 4,
        kContour = 8,
        kSurface = 9,
        kConstruction = 10,
        kNombre = 12,
    };

    CDeport();
    ~CDeport() override;
    CDeport(const CDeport&) = delete;
    CDeport& operator=(const CDeport&) = delete;

    void Reset();
    // Every field but the reserved text; the offset values are emptied and
    // each sub-offset is copied after those the copy already has.
    void CopyFrom(const CDeport& source);
    bool TestOption(int bit) const { return (m_nType >> (bit & 31)) & 1u; }
    void SetOption(int bit, bool on);
    void Serialize(platform::Archive& ar) override;
    // Sets line to the offset's line of the codification's text export: its
    // kind, then tab-separated settings (the hatch angle in the document's
    // angle unit).
    void FormatExportLine(std::string& line, const XCodeDocument* document = nullptr) const;
    // Evaluates the offset's formulas for the code's object into its values,
    // thickness, scales, spacing and margin, then its sub-offsets'; 0 when
    // DEPORT cannot be evaluated (the values are then empty).
    int EvaluateFormulas(const CCode& code, XFormuleContext& context);
    // Builds the offset's entities from the line (the alignment's, or a
    // construction line) for the code's object, on the given side (+1 or
    // -1); firstOffset takes the first offset applied. 1 handled (also when
    // nothing was built), 0 stopped (a message, or nothing to build from).
    int Generate(XPolyline& line, CCode& code, double& firstOffset, int side);
    // Whether offsets are generated at all; on unless a regeneration turns it off.
    static bool& GenerateSwitch();
    // The faces of the strip between a line and its parallel, made on the
    // parallel, to which the line's vertices then move.
    static void BuildStripFaces(XPolyline& a, XPolyline& b);
    // True when one of the formulas the offset's kind reads, or a sub-offset's,
    // holds the name (a plain, case-sensitive search).
    bool UsesVariable(const std::string& name) const;

    std::int16_t m_nCouleur = -1;    // COULEUR
    std::string m_strNom;            // "Nom"
    std::string m_strMotif;          // hatch pattern
    std::uint32_t m_nType = 3;       // TYPE
    std::string m_strPlan;           // PLAN
    std::string m_strBlock;          // BLOCK
    std::string m_strStyleAttribut;  // "Style des attributs"
    std::string m_strEchelleX = "1"; // ECHELLEX
    double m_dEchelleX = -1.0;
    std::string m_strEchelleY = "1"; // ECHELLEY
    double m_dEchelleY = -1.0;
    std::string m_strEchelleZ = "1";
    double m_dEchelleZ = 1.0;
    std::array<std::string, 3> m_strEchelleSousBloc{"1", "1", "1"};
    std::array<double, 3> m_dEchelleSousBloc{1.0, 1.0, 1.0};
    std::string m_strReserve;     // stored, read by nothing
    std::string m_strTypeDeLigne; // TYPEDELIGNE
    std::string m_strEpaisseur;   // thickness formula
    double m_dEpaisseur = 0.0;    // EPAISSEUR
    std::string m_strDeltaZ = "0.0";
    std::string m_strDeport;         // DEPORT
    std::vector<double> m_dDeports;  // values of the offset formula
    bool m_bHasDeportValues = false; // the value array exists (even empty)
    std::string m_strMarge;          // margin formula
    double m_dMarge = 0.0;           // MARGE
    double m_dAngle = -1.0;          // ANGLE, radians; -1 not set
    std::string m_strEspacement;     // spacing formula
    double m_dEspacement = 1.0;      // ESPACEMENT
    // Reference points of the block at scale one; the third one's x and y
    // are LARGEUR and PROFONDEUR.
    std::array<std::array<double, 3>, 3> m_ptRef{};
    std::uint16_t m_nPriorite = 0;
    std::int32_t m_nCouleurRemplissage = -1;
    std::string m_strGradient;
    std::string m_strPlanHachure;
    std::string m_strTypeLigneHachure;
    std::int16_t m_nCouleurHachure = -1;
    std::uint32_t m_nCouleurGradient1 = 0xFF00FF;
    std::uint32_t m_nCouleurGradient2 = 0xFF00FF;
    std::vector<std::unique_ptr<CDeport>> m_lstSousDeports;

    double& Largeur() { return m_ptRef[2][0]; }
    double& Profondeur() { return m_ptRef[2][1]; }

private:
    // Blocks, hatching and ticks along the line.
    int GenerateRepeated(XPolyline& line, CCode& code, double& firstOffset, int side, XEntity* associated,
                         XEntityLayer* layer);
};
