// A code of the codification library: how a coded survey point becomes
// drawing objects (a point, symbol, label, alignment or macro code).
//
// The codes of the loaded codification live in the survey document and are
// stored in the codification file. The same class serves as an "open code":
// a clone of a library code that carries the working state of one coded
// object while observations are added to it. A code owns its offsets (the
// first, the main offset, always exists for a code made for a document),
// its associated codes and its attribute defaults.
#pragma once

#include "codification/CAttributDefaultValue.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "entities/XAttributeDefaults.h"
#include "entities/XLabelSource.h"
#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCodeAssocieDesc;
class CCodeVertex;
class CVisee;
class XCode;
class XCodeDocument;
class XInsert;
class XMLeader;
class XFormuleContext;
struct CCodeGenerationState;

class CCode : public platform::Serializable, public XAttributeDefaults, public XLabelCode {
    KST_DECLARE_SERIAL(CCode)

public:
    // The defaults of the attributes of the blocks it places.
    const CAttributDefaultValue* FindAttributDefault(std::string_view block, std::string_view tag) const {
        return ::FindAttributDefault(m_arrAttributDefaults, block, tag);
    }
    bool ApplyAttributeDefault(std::string_view block, std::string_view tag, XAttrib& attribute,
                               std::string& value) const override {
        return ::ApplyAttributeDefault(m_arrAttributDefaults, block, tag, attribute, value);
    }

    // Kinds of code.
    static constexpr std::int16_t kPoint = 0;
    static constexpr std::int16_t kSymbol = 1;
    static constexpr std::int16_t kAlignment = 2;
    static constexpr std::int16_t kMacro = 3;

    // Option bits.
    enum : int {
        kPonctuel = 0,
        kOriente = 1,
        kAttribut = 9,
        kDrawPoint = 12,
        kDrawNumber = 13,
        kDrawAltitude = 14,
        kDrawComment = 15,
        kParallele = 18,
        kCentre = 19,
        kAltiProfondeur = 22,
        kRattachementDeplacement = 23,
        kAttributVisee = 24,
        kEtiquette = 30,
    };

    // The form the archive creates: no offset until read.
    CCode();
    // A code of the document, with its main offset.
    explicit CCode(XCodeDocument* document);
    // A library code of that name and kind, with its main offset.
    explicit CCode(std::string name, std::int16_t kind = kPoint, XCodeDocument* document = nullptr);
    ~CCode() override;
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    void Reset();
    void Serialize(platform::Archive& ar) override;
    // A new code of the same document; the caller owns it. GIS settings are
    // not copied, the working state is cleared.
    std::unique_ptr<CCode> Clone() const;
    // The definition of another code over this one's, as Clone copies it:
    // fields, offsets, associated codes and attribute defaults; the GIS
    // settings and the working state stay.
    void CopyDefinition(const CCode& from);

    bool TestOption(int bit) const { return (m_nOptions >> (bit & 31)) & 1u; }
    void SetOption(int bit, bool on);
    bool IsLabel() const { return m_nType == kSymbol && TestOption(kPonctuel) && TestOption(kEtiquette); }
    bool HasParameters() const { return m_nNbParam > 0; }
    // What the code's label reads: its kind, options, leader settings and
    // main offset.
    int GetCodeKind() const override { return m_nType; }
    bool TestCodeOption(int bit) const override { return TestOption(bit); }
    XLeaderSettings GetLeaderSettings() const override { return LeaderSettingsOf(*this); }
    bool GetFirstOffset(XLabelOffset& offset) const override;
    CDeport* GetDeport(int index) const;
    // Each '|' item of THEME is one theme.
    bool IsInTheme(std::string_view theme) const;
    void UpdateTypeText();
    // The name of a link kind of this code ("%d %s" with its number); empty
    // outside the table.
    std::string GetLiaisonName(int link, bool withNumber) const;
    // Reference points of the symbol block; how many were set.
    int GetBlockPoints(std::array<double, 3>& p1, std::array<double, 3>& p2, std::array<double, 3>& p3) const;
    std::string GetFieldValue(int index) const;
    std::string GetFieldValue(std::string_view field) const;
    int CountFixedFieldValues() const;
    void ClearAssociatedCodes() { m_arrCodesAssocies.clear(); }
    void ClearAttributeDefaults() { m_arrAttributDefaults.clear(); }
    void ReplaceAssociatedCode(const CCodeAssocieDesc& desc);
    // One line per place the code uses a global variable, after those the
    // list has: the code's name, "code->associated" or "code:SHAPE(table)";
    // true when one was found.
    bool FindVariableUses(const std::string& name, std::vector<std::string>& uses) const;
    // Keeps the label lines and the defaults that match an attribute
    // definition of the code's blocks (adding those missing); the count of
    // definitions found.
    int PruneAttributeDefaults();
    // Adds a default for each attribute definition of the block that has
    // none; the count of definitions found.
    int CollectBlockAttributes(const std::string& block);
    // For every other code, the values of every association naming this
    // code become label values.
    void ResetReferencingAttributeValues();
    // Appends the code's line of the codification's text export (an
    // alignment's further offsets follow on lines of their own).
    void FormatExportLine(std::string& line) const;
    // Turns CODE into a free object name; false when all 36 are taken.
    bool MakeObjectName(std::string& suffix);
    // The link check of the code-token parser, with its message; may set
    // the link to 0.
    bool CheckLinkValue(int& link) const;
    // Takes the open code out of its document's list, moves the current one,
    // lets its coded object finish and repaints it. The code comes back to
    // the caller (empty when it was not open).
    std::unique_ptr<CCode> CloseOpenCode();

    // The editing dialogs, installed by the codification windows: Edit
    // opens the dialog of the kind (1 whatever the answer), EditNew the
    // creation dialog (true on OK), EnterParameters the parameter dialog
    // (true when accepted, values and count then stand in the code).
    using Dialog = std::function<bool(CCode&)>;
    struct Dialogs {
        Dialog edit, editNew, enterParameters;
    };
    static Dialogs SetDialogs(Dialogs dialogs);
    int Edit();
    bool EditNew();
    bool EnterParameters();

    // --- generation (CCodeGenerate*.cpp) --------------------------------
    // The node of the open code becomes drawing: checks the library, places
    // the node, builds or extends the object, draws the node's decorations
    // when generate is set and closes the code once the object is complete.
    // The node carrying the result (the generator may hand back the one
    // before a merged duplicate), or null after a failure (message shown).
    CCodeVertex* ProcessVertex(CCodeVertex* node, int generate, std::vector<std::string>* values, bool reverse,
                               const std::string* comment, int unused = 0);
    // One node of an alignment; 1 done, 0 failed (message shown).
    int BuildAlignement(CCodeVertex** node, bool reverse, int unused = 0);
    // One node of a symbol code: the block inserted on the first node, then
    // placed by the node's link kind; a label code's leader. 1 done, 0
    // failed (message shown). Reverse turns a new object round.
    int BuildSymbole(CCodeVertex* node, std::vector<std::string>* values, bool reverse);
    // The associated code of that exact name; none.
    const CCodeAssocieDesc* FindAssociatedCodeDesc(const std::string& name) const;
    // The alignment's last segment becomes the last surveyed line.
    void NoteSurveyedLine() const;
    // The offsets of the alignment built again from its line (finished:
    // also the start and end lines); false after a message.
    int BuildDeports(bool finished);
    // The formulas of every offset for the object being built; false when
    // an offset's DEPORT fails (the later offsets are then left).
    bool EvaluateAttributeFormulas();
    // Places the associated code's punctual symbol beside the parent node
    // (or, regenerating, updates or removes the one placed before). Silent:
    // what is not placed is logged.
    void ApplyAssociatedCode(XFormuleContext& context, CCodeVertex* parent, const CCodeAssocieDesc& desc,
                             const std::array<std::int32_t, 6>& parameters, std::int32_t* parameterCount,
                             int generate, std::vector<std::string>* values, double* x, double* y, double* z);
    // The attribute texts of a block placed for the node: counters, choice
    // lists and formulas resolved; false after a message.
    bool EvaluateInsertAttributes(XInsert& insert, CCodeVertex* node);
    // Appends to the leader the label lines of the description, else of
    // the code, whose condition holds: each line's text evaluated for the
    // node, with its attribute style.
    void BuildLeaderTexts(CCodeVertex* node, const CCodeAssocieDesc* description, XMLeader* leader);
    // What a macro code's token is written as: the macro text with the
    // token's link, operators (metres) and parameters, and the current open
    // code's, in its "$" variables, and each bracketed expression replaced
    // by its value; the token's '!' values follow. False, with the token as
    // far as it was expanded, when an expression is not closed or fails.
    struct MacroToken {
        std::int32_t link = -1;
        std::string reference; // the code a parallel or projection link names
        double excentrement = 0, symetrie = 0, prolongement = 0, perpendiculaire = 0;
        double ajoutDistance = 0, excLigne = 0, deltaZ = 0;
        std::array<std::int32_t, 6> params{};
        std::int32_t paramCount = 0;
        std::vector<std::string> values;
    };
    bool ExpandMacro(std::string& token, const MacroToken& values) const;
    bool IsFinished() const { return m_bFinished; }

    XCodeDocument* GetDocument() const { return m_pDoc; }
    void SetDocument(XCodeDocument* document) { m_pDoc = document; }

    // Stored fields.
    std::int16_t m_nType = kPoint; // KIND
    std::string m_strCode;
    std::string m_strClasse;
    std::string m_strTheme;
    std::int32_t m_nSens = 0;
    std::string m_strDescription;
    std::int32_t m_nOrdre = 0; // not stored
    std::string m_strCodeAssocie;
    std::vector<std::unique_ptr<CCodeAssocieDesc>> m_arrCodesAssocies;
    std::vector<std::unique_ptr<CAttributDefaultValue>> m_arrAttributDefaults;
    std::uint16_t m_nMacroType = 1;
    std::uint16_t m_nLiaisonsMacro = 127;
    std::string m_strSymbAttribut;
    std::string m_strStyleNumero = "STANDARD";
    std::string m_strStyleAlti = "STANDARD";
    std::string m_strStyleCommentaire = "STANDARD";
    double m_dTailleNumero = 0.0;
    double m_dTailleAlti = 0.0;
    double m_dTailleCommentaire = 0.0;
    std::string m_strPlanPoint = "0";
    std::string m_strPlanNumero = "0";
    std::string m_strPlanAlti = "0";
    std::string m_strPlanCommentaire = "0";
    std::string m_strPlanAttribut;
    std::string m_strReserve; // stored and copied, read by nothing
    std::int16_t m_nCouleurPoint = -1;
    std::int16_t m_nCouleurNumero = -1;
    std::int16_t m_nCouleurAlti = -1;
    std::int16_t m_nCouleurCommentaire = -1;
    std::vector<std::unique_ptr<CDeport>> m_lstDeports;
    std::uint32_t m_nOptions = 0x400000;
    double m_dEchelleX = 1.0;
    double m_dEchelleY = 1.0;
    double m_dRotation = 0.0;
    std::array<std::string, 3> m_strLiaison;
    std::string m_strStyleRepere = "STANDARD";
    std::uint16_t m_nTypeRepere = 0;
    std::uint16_t m_nTypeAssociation = 1;
    std::uint16_t m_nAssociation = 0;
    std::string m_strTypeLigneRepere = "CONTINU";
    std::string m_strPlanRepere = "0";
    std::int16_t m_nCouleurRepere = -1;
    double m_dEchelleTypeLigneRepere = 1.0;
    double m_dTailleFleche = 1.8;
    double m_dLongueurGuidage = 6.0;
    double m_dDecalageOrigine = 2.0;
    std::string m_strTable;
    std::int32_t m_nGeometrie = 0;
    std::vector<std::string> m_arrChamps;
    std::uint32_t m_nExportShape = 1;
    std::int32_t m_nNbParam = 0;
    std::array<std::string, 6> m_strNomParam;
    std::string m_strDeportCommentaireX;
    std::string m_strDeportCommentaireY;

    // Not stored.
    char m_szType[20] = {}; // TYPE, for the code table
    std::string m_strIcon;  // its icon file beside the codification, when it has one

    // Working state of an open code.
    XCode* m_pCode = nullptr;
    std::array<std::int32_t, 6> m_nParam{};
    std::int32_t m_nParamCount = 0;
    std::int32_t m_nNodeCount = 0;
    CVisee* m_pLastVisee = nullptr;
    std::int16_t m_nPrevLiaison = -1;
    std::int16_t m_nWork16 = -1;
    std::int32_t m_nWork32 = -1;
    std::int32_t m_nSensPerpendiculaire = 1;
    std::int32_t m_nToolValue = 0;
    std::array<double, 4> m_dLast{-1.0, -1.0, -1.0, -1.0};
    // Copied by Clone, cleared by Reset.
    std::int64_t m_nCopied = 0;
    std::array<std::int64_t, 3> m_nCopied3{};
    // The alignment is closed or ended.
    bool m_bFinished = false;
    // The generators' pending vertices and bearings; none until used.
    std::unique_ptr<CCodeGenerationState> m_pGeneration;
    // The nodes of a code that builds no object of its own (a macro code
    // applied as it stands): kept while the open code lives, so that the
    // node handed back stays valid and its observation knows it.
    std::vector<std::unique_ptr<CCodeVertex>> m_looseNodes;

private:
    void ClearWorkingState(bool afterReset);
    void ReadRecord(platform::Archive& ar);
    void WriteRecord(platform::Archive& ar) const;

    XCodeDocument* m_pDoc = nullptr;
};
