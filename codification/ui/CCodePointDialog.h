// The dialog of a point code, and the base of the symbol, alignment and
// label code dialogs: the header every code has (name, class, theme,
// direction, description, associated codes, attribute settings, GIS table,
// icon) and the page "Visée", what each observation of the code draws.
//
// The dialog edits the code in place and keeps a copy of it as it was when
// the dialog opened: Cancel puts that copy back, so a cancelled dialog
// leaves the code unchanged. What the sub-dialogs confirmed in the document
// itself (styles, icon files) stays.
#pragma once

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/ui/CodificationAsks.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "settings/XDico.h"
#include "ui/GDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCode;
class CKestDoc;

// The entity colour chooser (true on OK, index set).
bool RunEntityColorDialog(int& index, QWidget* parent);

// The dialogs the code dialogs open that other windows provide; an empty
// one leaves its button without effect.
struct XCodeDialogHooks {
    // The associated codes of the code (true on OK).
    std::function<bool(CCode&, QWidget*)> associatedCodes;
    // The attribute default values of the code (true on OK).
    std::function<bool(CCode&, QWidget*)> attributeDefaults;
    // The entity colour chooser on a colour index (true on OK, index set).
    std::function<bool(int& index, QWidget*)> chooseColor = RunEntityColorDialog;
    // The file chooser of an icon, starting in that folder; empty when
    // cancelled.
    std::function<std::string(const std::string& folder, QWidget*)> chooseIconFile;
    // The comment placement dialog of the code.
    std::function<bool(CCode&, QWidget*)> commentPlacement;
    // The GIS table dialog of a record (true on OK); the shape-file dialog
    // asks it for "Modifier...".
    std::function<bool(CCode&, QWidget*)> editShapeRecord;
};
XCodeDialogHooks& CodeDialogHooks();

// The icon of an alignment code from a sample: two observations "wxz1" and
// "wxz2" length apart carrying the code, built into a coded object with the
// generation options of a bare drawing, drawn into the SVG file, then
// taken away; the document's flags and field book are as before whatever
// happens.
void GenerateAlignmentIcon(CKestDoc& doc, CCode& code, double length, const std::string& title,
                           const std::string& path);

// The GIS controls of the code dialogs are shown while this is set.
void SetCodeDialogsGisData(bool on);
bool CodeDialogsGisData();

class CCodePointDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9290;
    enum Control : int {
        kCode = 1083,
        kClasse = 3491,
        kTheme = 4223,
        kSens = 4228,
        kDescription = 1084,
        kPriorite = 4218,
        kPremierPoint = 4337,
        kAssociatedList = 2768,
        kAssociatedCodes = 4594,
        kAttributeSettings = 11270,
        kShapeFile = 4392,
        kTable = 4393,
        kIcon = 4888,
        kChooseIcon = 11306,
        kCreateIcon = 35289,
        kEditIcon = 35290,
        kAttribut = 3398,
        kSymbAttribut = 2502,
        kPlanAttribut = 3399,
        kAttributVisee = 4483,
        kParallele = 11228,
        kDrawPoint = 3200,
        kDrawNumber = 3430,
        kDrawAltitude = 3201,
        kDrawComment = 3638,
        kPlanPoint = 1077,
        kPlanNumero = 1078,
        kPlanAlti = 1079,
        kPlanCommentaire = 2085,
        kCouleurPoint = 2682,
        kCouleurNumero = 2833,
        kCouleurAlti = 2683,
        kCouleurCommentaire = 2684,
        kButtonPoint = 11276,
        kButtonNumero = 4745,
        kButtonAlti = 4488,
        kButtonCommentaire = 4489,
        kStyleNumero = 1081,
        kStyleAlti = 1082,
        kStyleCommentaire = 1085,
        kTailleNumero = 2812,
        kTailleAlti = 2802,
        kTailleCommentaire = 2790,
        kComment = 3482,
        kAltiProfondeur = 4338,
    };

    CCodePointDialog(CCode* code, QWidget* parent, std::uint32_t existing, unsigned templateId = kTemplateId);
    ~CCodePointDialog() override;

    void FillAssociatedCodeList();
    void UpdatePointColorButton() { UpdateColorButton(0); }
    void UpdateNumberColorButton() { UpdateColorButton(1); }
    void UpdateAltitudeColorButton() { UpdateColorButton(2); }
    void UpdateCommentColorButton() { UpdateColorButton(3); }
    virtual void OnChoosePointColor() { ChooseColor(0); }
    virtual void OnChooseNumberColor() { ChooseColor(1); }
    virtual void OnChooseAltitudeColor() { ChooseColor(2); }
    virtual void OnChooseCommentColor() { ChooseColor(3); }
    void OnAssociatedCodes();
    void OnAttributeSettings();
    void OnShapeFile();
    void OnComment();
    void ShowIcon();
    void OnChooseIcon();
    void OnCreateIcon();
    void OnEditIcon();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    CCode* GetCode() const { return m_pCode; }
    // The icon the preview shows, empty for none.
    const std::string& ShownIcon() const { return m_strShownIcon; }

protected:
    // Whether the combo box id shows a chosen entry (the OK checks of the kinds' dialogs).
    bool HasComboSelection(int id) const;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CKestDoc* Document() const;
    // A message of the string table with the stop icon.
    void Refuse(unsigned stringId, const std::string& argument = {}) const;
    // The icon files of the code as typed: its SVG and bitmap paths in the
    // codification's icon folder; false without a folder or a name that
    // cannot name a file.
    bool IconPaths(std::string& svg, std::string& bmp, bool create) const;

private:
    void UpdateColorButton(int row);
    void ChooseColor(int row);
    // Says on opening which layers and styles named by the code the
    // codification lacks: the lists show their defaults instead.
    void ReportMissingNames();
    void RestoreCode();

    CVisee m_visee;
    CStationVavo m_station;
    CCodeVertex m_vertex;
    XCode m_objet;
    CCode* m_pCode;
    std::uint32_t m_nExisting;
    std::unique_ptr<CCode> m_pSaved;
    std::string m_strSavedTable;
    std::int32_t m_nSavedGeometrie = 0;
    std::vector<std::string> m_arrSavedChamps;
    std::uint32_t m_nSavedExportShape = 1;
    XDico::Bindings m_savedBindings;
    bool m_bBound = false;
    bool m_bConfirmed = false;
    std::string m_strShownIcon;
};
