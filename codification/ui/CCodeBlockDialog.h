// The dialog of a symbol code: the block inserted at the coded point, on one
// point or oriented by further points, with its layer, colour, scale
// formulas, attribute style, reference points measured on the block and
// insertion options; and its two small dialogs, the sub-block scales and
// the default links of an oriented symbol. Built on the point code dialog,
// whose Cancel puts the whole code back.
#pragma once

#include "codification/ui/CCodePointDialog.h"

#include <optional>
#include <string>

class CDeport;
class XInsert;

class CCodeBlockDialog : public CCodePointDialog {
public:
    static constexpr unsigned kTemplateId = 9289;
    enum Control : int {
        kBlock = 1090,
        kLookupBlock = 2304,
        kPlan = 1080,
        kPonctuel = 1089,
        kOriente = 1087,
        kOrientation = 3454,
        kColorButton = 4527,
        kCouleur = 1132,
        kDefaultLinks = 11006,
        kParameters = 3582,
        kDecomposer = 1176,
        kForcerCalque = 3809,
        kSousBlocs = 2826,
        kSousBlocsButton = 3543,
        kSensDessin = 4977,
        kGrouper = 3521,
        kLieVisee = 2277,
        kEchYEchX = 34216,
        kRattachement = 4444,
        kLeader = 4978,
        kInversion = 4785,
        kNonVisible = 4219,
        kExclusion = 4217,
        kInsertionX = 11114,
        kInsertionY = 11091,
        kEchellesX = 4973,
        kEchellesY = 3470,
        kLargeur = 3025,
        kProfondeur = 3469,
        kComputeFromSymbol = 34805,
        kStyleAttribut = 4627,
        kEchelleX = 3455,
        kEchelleY = 1096,
        kEchelleZ = 2297,
        kEchelleXFormula = 4609,
        kEchelleYFormula = 991,
        kEchelleZFormula = 992,
        kDefaultScales = 11104,
        kForcerEchelles = 4787,
    };

    // With an insert, the code and its main offset take the insert's layer,
    // block, colour, reference points and scale formulas (a code made from a
    // drawn symbol); the insert itself is left as it is.
    CCodeBlockDialog(CCode* code, QWidget* parent, std::uint32_t existing, const XInsert* insert = nullptr);
    ~CCodeBlockDialog() override;

    void UpdateColorButton();
    virtual void OnChooseColor();
    virtual void OnParameters();
    virtual void OnDefaultLinks();
    virtual void OnSubBlockScales();
    void OnLookupBlock();
    void OnComputeFromSymbol();
    void OnDefaultScaleFormulas();
    void OnLeader();
    void OnCommentPlacement();
    void OnEditScaleXFormula();
    void OnEditScaleYFormula();
    void OnEditScaleZFormula();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CDeport* m_pMain = nullptr;
    double m_dOrientation = 0.0;
    std::string m_strOrientationShown;
    std::uint32_t m_nExistingFlag;
};

// The scale factors of the sub-blocks of a symbol (its main offset's three
// sub-block scale formulas).
class CCodeEchelleSousBlocsDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 356;
    enum Control : int { kX = 3455, kY = 1096, kZ = 2297 };

    CCodeEchelleSousBlocsDialog(CDeport* main, CKestDoc* doc, QWidget* parent);
    ~CCodeEchelleSousBlocsDialog() override;

protected:
    bool OnInitDialog() override;

private:
    CVisee m_visee;
    CStationVavo m_station;
    CCodeVertex m_vertex;
    XCode m_objet;
    CDeport* m_pMain;
    std::optional<XDicoBindingScope> m_bindings;
};

// The default links on the survey points of an oriented symbol.
class CCodeBlocLiaisonsDefautDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8510;
    enum Control : int { kLiaison1 = 4706, kLiaison2 = 11289, kLiaison3 = 11000 };

    CCodeBlocLiaisonsDefautDialog(CCode* code, QWidget* parent);

protected:
    bool OnInitDialog() override;

private:
    CCode* m_pCode;
};
