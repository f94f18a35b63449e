// The small dialogs of the label and symbol code dialogs: one label line
// (its validity formula, its formula and its attribute style), the choice
// of one attribute style, the document's attribute styles themselves, and
// the leader line drawn from a displaced label or symbol to its point.
#pragma once

#include "codification/CStyleAttribut.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "entities/XEntityMesures.h"
#include "fieldbook/CVisee.h"
#include "settings/XDico.h"
#include "ui/GDialog.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CAttributDefaultValue;
class CCode;
class CCodeAssocieDesc;
class CDeport;
class CKestDoc;

// Asks a name; false when cancelled. The application's text prompt unless a
// test sets another.
std::function<bool(std::string& name, const std::string& prompt, QWidget* parent)>& StyleNamePrompt();

class CCodeLabelLineEditerDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9265;
    enum Control : int {
        kValidite = 11134,
        kValiditeFormula = 11135,
        kFormule = 11136,
        kFormuleFormula = 11137,
        kStyle = 4677,
        kCreateStyle = 1427,
    };

    CCodeLabelLineEditerDialog(QWidget* parent, CAttributDefaultValue* line, CKestDoc* doc);
    ~CCodeLabelLineEditerDialog() override;

    void FillStyleList();
    void OnStyleChanged();
    void OnCreateStyle();
    void OnEditValidityFormula() { EditFormula(kValidite); }
    void OnEditLineFormula() { EditFormula(kFormule); }
    void EditFormula(int controlId);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CAttributDefaultValue* m_pLine;
    CKestDoc* m_pDoc;
    XEntityMesures m_critere;
    CVisee m_visee;
    CStationVavo m_station;
    std::unique_ptr<CCode> m_pSampleCode;
    CCodeVertex m_vertex;
    std::unique_ptr<CDeport> m_pSampleDeport;
    XCode m_objet;
    std::optional<XDicoBindingScope> m_bindings;
};

class CCodeLabelLineSelectStyleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9271;
    enum Control : int { kStyle = 4677, kCreateStyle = 1427 };

    // The result holds the preselected name on entry, the chosen one on OK.
    CCodeLabelLineSelectStyleDialog(QWidget* parent, std::string* result, CKestDoc* doc);
    ~CCodeLabelLineSelectStyleDialog() override;

    void FillStyleList();
    void OnCreateStyle();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string* m_pResult;
    CKestDoc* m_pDoc;
};

// The document's attribute styles: styles made, renamed or deleted here
// change the document at once, whatever the dialog ends with.
class CStyleAttributBlockDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8601;
    enum Control : int {
        kStyles = 1169,
        kNew = 4698,
        kRename = 11233,
        kDelete = 4050,
        kCalque = 1440,
        kCouleur = 2814,
        kColorButton = 11280,
        kStyleTexte = 1427,
        kHauteur = 1161,
        kLargeur = 1162,
        kLargeurLabel = 4628,
    };

    CStyleAttributBlockDialog(CKestDoc* doc, QWidget* parent);
    ~CStyleAttributBlockDialog() override;

    virtual void OnChooseColor();
    virtual void OnSelectStyle();
    void OnNewStyle();
    void OnRenameStyle();
    void OnDeleteStyle();
    void UpdateColorButton();
    // The style whose fields are shown, none when nothing is selected.
    CStyleAttribut* ShownStyle() const { return m_pShown; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList(const CStyleAttribut* select);
    void StoreShown();
    void Show(CStyleAttribut* style);

    CKestDoc* m_pDoc;
    CStyleAttribut m_work;
    CStyleAttribut* m_pShown = nullptr;
    bool m_bFilling = false;
};

class CCodeMLeaderDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9258;
    enum Control : int {
        kStyle = 1129,
        kTypeRepere = 4917,
        kTypeAssociation = 4919,
        kAssociation = 4918,
        kTypeLigne = 1128,
        kEchelleTypeLigne = 4842,
        kPlan = 34170,
        kColorButton = 4527,
        kCouleur = 1132,
        kTailleFleche = 11109,
        kLongueurGuidage = 11089,
        kDecalageOrigine = 4809,
    };

    // With a leader record, its leader fields are edited, else the code's.
    CCodeMLeaderDialog(CCode* code, CDeport* main, CCodeAssocieDesc* leader, CKestDoc* doc, QWidget* parent);
    ~CCodeMLeaderDialog() override;

    void UpdateColorButton();
    virtual void OnChooseColor();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    template <class Holder> void Bind(Holder& h);

    CDeport* m_pMain;
    CCode* m_pCode;
    CKestDoc* m_pDoc;
    CCodeAssocieDesc* m_pLeader;
    std::vector<const char*> m_typeTexts;
};
