// The dialogs of one offset of a code: the offset itself (its kind, layer,
// line type, colour, block, formulas, options and, for a construction, its
// sub-offsets), the hatch a contour carries, and where the code's comment
// is placed.
//
// Each edits its record in place and keeps a copy of what it edits: Cancel
// puts the copy back, sub-offsets added, deleted or moved included, so that
// a cancelled dialog leaves the offset as it found it.
#pragma once

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/ui/CodificationAsks.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "settings/XDico.h"
#include "ui/GDialog.h"

#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCode;
class CDeport;
class CKestDoc;

// The formula flag of the formula fields of the code dialogs: a double-click
// opens the formula editor on the field.
inline constexpr unsigned kCodeFormulaField = 1;
// Makes the field a formula field and gives the small button beside it the
// formula picture; the button then sends the edit the double-click.
class GEntryField;
class XDocDrawing;
void MakeFormulaField(GEntryField* field);
void SetFormulaButtonPicture(QWidget* button);
// What the formula button beside an edit does: the edit's double-click.
void SendFormulaDoubleClick(QWidget* edit);

// The colour button of a code dialog shows the index typed in its edit, or
// with -1 the colour of the layer chosen beside it; black when there is
// none to show. The chooser writes the chosen index into the edit.
void ShowCodeColorIndex(QWidget* dialog, const XDocDrawing* doc, int editId, int buttonId, int layerId);
void ChooseCodeColor(QWidget* dialog, int editId);
// Angles in the user's unit and back, with the application's origin.
double RadianToUserAngle(double radian);
double UserAngleToRadian(double angle);
// A confirmed change of the codification.
void MarkCodificationModified(CKestDoc* doc);

// Which controls of the offset dialog an option word shows.
bool IsDeportControlShown(int controlId, std::uint32_t type);

class CCodeDeportDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9246;
    enum Control : int {
        kNom = 3503,
        kTypeLigne = 1128,
        kPlan = 34170,
        kCouleur = 1132,
        kDeport = 1130,
        kMarge = 1136,
        kEpaisseur = 1131,
        kAngle = 1134,
        kEspacement = 1133,
        kDeltaZ = 2139,
        kEchelleX = 1158,
        kEchelleY = 3646,
        kEchelleZ = 1159,
        kMotif = 3232,
        kBlock = 1090,
        kCouleurRemplissage = 11010,
        kColorButton = 11278,
        kSens = 4563,
        kSubList = 2800,
        kLigne = 1125,
        kBloc = 1127,
        kHachures = 3439,
        kAmorces = 1135,
        kContour = 2799,
        kSurface = 2136,
        kConstruction = 2137,
        kNombre = 3203,
        kConstant = 3813,
        kGrouper = 3521,
        kDecomposer = 2656,
        kJuxtaposer = 2521,
        kNonCloture = 4597,
        kExclusion = 4217,
        kRemplissage = 4442,
        kNonAssocie = 4966,
        kEchelleYNegative = 11080,
        kHachuresAssociees = 4786,
        kConfigurer = 4664,
        kLookupBlock = 2304,
        kView = 1123,
        kDelete = 1124,
        kAdd = 1126,
        kMoveUp = 58812,
        kMoveDown = 58813,
    };

    CCodeDeportDialog(CCode* code, CDeport* deport, CKestDoc* doc, QWidget* parent);
    ~CCodeDeportDialog() override;

    void FillSubDeportList();
    void OnTypeChanged();
    void UpdateColorButton();
    virtual void OnChooseColor();
    void OnLookupBlock();
    void OnConfigureHatch();
    void OnAssociatedHatch();
    void OnAddSubDeport();
    void OnViewSubDeport();
    void OnDeleteSubDeport();
    void OnMoveSubDeport(int step);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    CDeport* GetDeport() const { return m_pDeport; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    int SelectedSubDeport() const;
    void StoreAngle();

    CVisee m_visee;
    CStationVavo m_station;
    CCodeVertex m_vertex;
    XCode m_objet;
    CDeport* m_pDeport;
    CCode* m_pCode;
    CKestDoc* m_pDoc;
    double m_dAngle = 0.0;
    std::string m_strAngleShown;
    std::unique_ptr<CDeport> m_pSaved;
    std::optional<XDicoBindingScope> m_bindings;
};

// A colour button of the gradient: a few colours and "Autre", which opens
// the colour chooser. Colours are 0x00BBGGRR.
class XGradientColorButton : public QPushButton {
public:
    explicit XGradientColorButton(QWidget* parent = nullptr);
    void SetColor(std::uint32_t color);
    std::uint32_t Color() const { return m_color; }
    // The chooser that "Autre" opens; QColorDialog unless a test sets one.
    static std::function<bool(std::uint32_t&, QWidget*)>& OtherColorChooser();

private:
    void ChooseOther();
    std::uint32_t m_color = 0;
};

// Template controls of the class "CMFCColorButton" are made as these
// buttons from then on.
void RegisterGradientColorButton();

class CCodeDeportContourHachureDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8636;
    enum Control : int {
        kTypeLigne = 1128,
        kPlan = 34170,
        kGradient = 4671,
        kCouleur = 1132,
        kAngle = 1134,
        kEspacement = 1133,
        kEchelleTypeLigne = 1159,
        kEchelleMotif = 3646,
        kAssociative = 4673,
        kMotif = 3232,
        kHatchType = 4668,
        kCouleur1 = 34896,
        kCouleur2 = 34897,
    };
    // The gradient names, in the order of the list.
    static const std::vector<std::string>& GradientNames();

    CCodeDeportContourHachureDialog(CCode* code, CDeport* deport, CKestDoc* doc, QWidget* parent);
    ~CCodeDeportContourHachureDialog() override;

    void OnHatchTypeChanged();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(bool save) override;

private:
    struct Saved;

    CVisee m_visee;
    CStationVavo m_station;
    CCodeVertex m_vertex;
    XCode m_objet;
    CDeport* m_pDeport;
    CCode* m_pCode;
    CKestDoc* m_pDoc;
    double m_dAngle = 0.0;
    std::string m_strAngleShown;
    std::unique_ptr<Saved> m_pSaved;
    std::optional<XDicoBindingScope> m_bindings;
};

class CCodeCommentaireDeportDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 5751;
    enum Control : int { kX = 1401, kY = 1402, kParallele = 4327, kCentre = 2336 };

    CCodeCommentaireDeportDialog(CCode* code, QWidget* parent);

protected:
    bool OnInitDialog() override;

private:
    CCode* m_pCode;
};
