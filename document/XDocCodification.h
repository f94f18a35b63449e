// The loaded codification as the survey document holds it: its codes and
// open codes, attribute styles, global variables, GIS tables and rules, its
// file and state, and the operations that read, write, merge, clone and
// catalogue it.
//
// A window that edits or looks up the codification takes this part of the
// document.
#pragma once

#include "codification/CCode.h"
#include "codification/CShapeDirectory.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/CStyleAttribut.h"
#include "codification/CSurveyedLine.h"
#include "codification/CVariableGlobale.h"
#include "codification/XCodeDocument.h"
#include "document/XNameList.h"
#include "document/XObArray.h"
#include "settings/CShapeRecord.h"
#include "settings/XDico.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {
class LinetypeTableRecord;
} // namespace platform::drawing

class XDocCodification : public XCodeDocument {
public:
    ~XDocCodification() override;

    // What this part asks of the whole document.
    virtual void SetModifiedFlag(bool modified = true) = 0;
    virtual void UpdateAllViews(const void* sender, int hint, const void* object = nullptr) = 0;
    virtual const std::string& GetPathName() const = 0;
    virtual void MarkDataModified() = 0;
    virtual int PrintReportText(int destination, const std::string& text) = 0;

    // The file title of the loaded codification, empty when none.
    virtual std::string GetCodificationName() const = 0;

    // What the drawing-generation settings dialog (363) edits: the scale
    // denominator, the number and altitude offsets in paper millimetres, the
    // text angle in the program's angle unit, the altitude decimals, the
    // generation bits, and whether they become those of later sites.
    struct LabelSettings {
        std::int32_t scale = 0;
        double pointX = 0, pointY = 0, altiX = 0, altiY = 0;
        double angle = 0;
        std::int32_t decimals = 2;
        std::int32_t flags = 0;
        bool keep = false;
    };

    // The label offsets of generated points turned from paper millimetres
    // into ground metres along the text angle; with ask, after the dialog.
    // 0 without a codification or when the dialog was cancelled.
    virtual int SetupCodificationLabels(bool ask) = 0;

    // Loads a codification when none is; false when none could be.
    std::function<bool()> m_loadCodification;

    // The global variables of the codification: their definition (dialog
    // 9267), after which the formulas see them again, and the entry of their
    // values (9268), after which the drawing regenerates when the settings
    // ask for it.
    virtual void EditGlobalVariables() = 0;
    virtual void EnterGlobalVariables() = 0;

    // The codes a text names ("a-b" ranges in codification order, names);
    // 0 after telling the user of a name it does not know.
    virtual int ParseCodeRangeList(std::string_view text, std::vector<CCode*>& list) const = 0;

    // The attribute text styles. RemoveCodeStyle hands the style back to
    // the caller (none when the list does not hold it). RenameCodeStyle
    // renames the style and every reference to it in the codes (their
    // offsets, label lines and associated codes' lines); false for an empty
    // name or one another style bears.
    virtual std::unique_ptr<CStyleAttribut> RemoveCodeStyle(const CStyleAttribut* style) = 0;
    virtual bool RenameCodeStyle(CStyleAttribut& style, const std::string& newName) = 0;

    // The document's data dictionary: the records a coded object is being
    // built from are bound in it while it is built, so that the "=" values
    // of its attributes name them.
    virtual XDico* GetDictionary() const { return &m_dico; }

    // The codification at work: code look-ups, the open codes and the
    // taking apart of one code token (CKestDocCodes.cpp).
    std::uint16_t GetCodificationVersion() const override { return m_nCodificationVersion; }
    bool IsReadingCodification() const override { return m_bReadingCodification; }
    std::size_t GetCodeCount() const override { return static_cast<std::size_t>(m_arrCodes.GetCount()); }
    CCode* GetCodeAt(std::size_t i) const override {
        return m_arrCodes.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    std::size_t GetOpenCodeCount() const override { return m_lstOpenCodes.size(); }
    CCode* GetOpenCodeAt(std::size_t i) const override {
        return i < m_lstOpenCodes.size() ? m_lstOpenCodes[i].get() : nullptr;
    }
    CCode* GetCurrentOpenCode() const override { return m_pCurrentOpenCode; }
    const CShapeRecordDesc* FindShapeTable(std::string_view name) const override {
        return m_shapeDirectory.Find(name);
    }

    // The code, or with both naming options on, the code of the name less
    // its last letter or digit.
    virtual CCode* FindCodeOrBase(std::string_view name) const = 0;
    virtual std::ptrdiff_t FindCodeIndex(std::string_view name) const = 0;

    // Empties the codification, from the last code to the first.
    virtual void DeleteCodes() = 0;

    // The simplified copies the regeneration falls back on: the first
    // punctual symbol, the first other oriented symbol, the first alignment.
    virtual void BuildFallbackCodes() = 0;
    virtual void DeleteFallbackCodes() = 0;

    // What a code token holds besides its code.
    struct CodeToken {
        std::string strCode;
        std::int32_t nPlus = -1;
        std::int32_t nLiaison = -1; // set by the caller: -1 for no link
        double dExcentrement = 0.0;
        double dSymetrie = 0.0;
        double dProlongement = 0.0;
        double dPerpendiculaire = 0.0;
        std::int16_t nSensPerpendiculaire = 1;
        double dAjoutDistance = 0.0;
        double dExcLigne = 0.0;
        double dDeltaZ = 0.0;
        bool bMinuscule = false; // set by the caller
        std::int32_t nSelection = 0;
        std::int32_t nError = 0;
        std::int32_t nAltitude = 1;
        std::int32_t nInverse = 0;
        std::array<std::int32_t, 6> nParam{};
        std::int32_t nParamCount = 0;
        std::vector<std::string> arrTexts; // not emptied first
    };

    // Takes one token apart; the new open code when the token opens one
    // (the caller owns it), else none. The token is given back unchanged;
    // errors are shown here and flagged in nError.
    virtual std::unique_ptr<CCode> ParseCodeToken(std::string& token, CodeToken& out,
                                                  bool mayAskParameters) = 0;

    // The document takes the attribute style, after those it has.
    virtual bool AddAttributeStyle(std::unique_ptr<CStyleAttribut> style) = 0;

    // A code whose name exists already is inserted only when the duplicate
    // question ends with Yes (6) or OK (1); otherwise its answer is returned
    // and the code dropped. Inserted after the index when 0 <= index < count
    // - 1, else appended.
    virtual int ResolveDuplicateCode(std::unique_ptr<CCode> code, std::ptrdiff_t index) = 0;

    // The symbol codes that are oriented, or punctual, as asked, in
    // codification order; FALSE after the message when the drawing has no
    // block and "QUORVANE" is set.
    virtual bool FillSymbolCodeList(XNameList& list, bool oriented, bool punctual) const = 0;

    // The global variables read from a file, merged into the document's
    // (the incoming array is emptied), then published.
    virtual void MergeGlobalVariables(std::vector<std::unique_ptr<CVariableGlobale>>& incoming, bool replace,
                                      bool convert) = 0;

    // Publishes the global variables in the data dictionary's "GLOBAL".
    virtual void RegisterGlobalVariables() = 0;

    // --- The codification file (CKestDocCodification.cpp) ---
    // Reads a ".cod" whole, then puts it in the document: its styles replace
    // those of the same name (the file's end the list, last first), its codes
    // the codes, its directory and rules theirs, its new variables join; the
    // scale word takes its reference scale, the version word is kept. A file
    // that cannot be opened (53295), of an unknown version (33376) or damaged
    // (59970) shows its message and changes nothing.
    virtual bool ReadCodificationFile(const std::string& path) = 0;

    // Writes the codification as the current version through a temporary
    // file renamed over path; a non-empty backup receives the old file just
    // before. A failure shows 53296 and leaves the old file.
    virtual bool WriteCodificationFile(const std::string& path, const std::string& backup = {}) = 0;

    // Under the codification's path (with its ".sav" when the header's backup
    // flag is on), or under a name asked of the user; then the path, the
    // modified flag and the numbering follow the saved file.
    virtual bool SaveCodification(bool askName) = 0;

    // The tab-separated summary of the codes, point codes first, then symbols
    // and alignments, into a file the user names.
    virtual bool ExportCodificationText() = 0;
    virtual bool ExportCodificationText(const std::string& path) = 0;

    // Each code's ORDRE becomes its index; a stable sort by ORDRE.
    virtual void RenumberCodes() = 0;

    // The GIS tables read from a site file join the directory: a table of a
    // name it has already is deleted; the list is left empty.
    virtual void MergeShapeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables) = 0;

    // Brings the NAME:value list of every code of the table in line with
    // its fields, in field order: an entry a field lacks is added with the
    // field's default, entries of no field are dropped; a list that changed
    // marks the document and the codification modified.
    virtual void SyncCodeFieldLists(const CShapeRecordDesc& table) = 0;

    // Appends the coded objects whose GIS data holds a record of the table;
    // how many were added.
    virtual int CollectCodeObjectsOfTable(std::vector<XEntity*>& list,
                                          const std::string& tableName) const = 0;

    // Inserts the field into the table (index brought into 0..count) and
    // gives every record of the table, of GIS objects and of coded objects'
    // GIS data alike, an empty value at the same index.
    virtual std::size_t InsertShapeField(CShapeRecordDesc& table, std::ptrdiff_t index,
                                         std::unique_ptr<CShapeAttributeDesc> field) = 0;
    virtual void SortCodesByOrder() = 0;

    // --- The codification's files (CKestDocCodificationFiles.cpp) ---
    // Each is empty when no codification is loaded.
    // The codification's path without its extension, then "-": the prefix of
    // the files named after it (the GIS export models).
    virtual std::string GetCodificationPathBase() const = 0;

    // What follows the codification's title and its separator in path, cut
    // before its extension: the name of an export model.
    virtual std::string ExtractCodeName(const std::string& path) const = 0;

    // The prototype drawing beside the codification: in DWG mode its ".dwg"
    // when that file exists, else its ".dxf"; in DGN mode its ".dgn".
    virtual std::string GetPrototypePath() const = 0;

    // Writes, under a name the user chooses (m_askCodificationPath), a new
    // codification holding the codes of the themes with the associated codes
    // they name, the whole styles, directory, variables and rules, their
    // icons and, in DWG mode, a prototype drawing made apart from the user's
    // drawing; the side files are copied where the target lacks them. The
    // loaded codification stays.
    virtual void CloneCodification(const std::vector<std::string>& themes) = 0;

    // A code renamed in the codification, its icons and the coded objects;
    // the counts are shown as status text.
    virtual void RenameCode(const std::string& oldName, const std::string& newName) = 0;

    // A layer renamed in the codification, and in the drawing when it has no
    // layer of the new name.
    virtual void RenameLayer(const std::string& oldName, const std::string& newName) = 0;

    // Merges another library (an empty name lets the user choose it) into
    // the loaded codification: its codes (asked before one replaces a code of
    // its name), GIS tables, palette pages, missing icons and, in DWG mode,
    // its prototype's definitions. 1 when merged, 0 when cancelled or when
    // the library cannot be read.
    virtual int OpenCodificationWithPreview(const std::string& name) = 0;

    // Copies the files of the source folder that match the pattern ("*.bmp")
    // and that the destination lacks (created when missing).
    virtual void CopyMissingFiles(const std::string& source, const std::string& pattern,
                                  const std::string& destination) = 0;

    // The palette steps of the codification files, which live in the palette
    // layer above the document (installed by it at start-up).
    struct PaletteHooks {
        // Merges the palette pages of the other library into the loaded one's.
        std::function<void(const std::string& otherCodification, const std::string& loadedCodification)>
            merge;
        // The icon file names of the palette items that belong to the
        // codification's own icons.
        std::function<std::vector<std::string>(const std::string& codification)> ownIcons;
    };
    static void SetPaletteHooks(PaletteHooks hooks);

    // The outside text codification ("[Definitions_Codes]"), chosen with
    // m_askImportPath, turned into codes checked against the drawing. 1 when
    // a file was read, 0 when the drawing is unfit, the dialog was cancelled
    // or the file cannot be opened (said so).
    virtual int ImportCovadisCodification() = 0;
    virtual int ImportCovadisCodification(const std::string& path) = 0;

    // Asks the file of an outside codification to import; none for a cancel.
    std::function<std::optional<std::string>()> m_askImportPath;

    // --- The catalogues of the codification (CKestDocCatalogues.cpp) ---
    // Each draws, from the right of the drawing's extents (else from (1000,
    // 5000)), the definitions that the codes of the themes (all of the
    // drawing without themes) refer to, lists them in the result window and
    // shows its progress. The drawing must have a layer (XInvalidArgument).
    virtual void GenerateLayerCatalogue(const std::vector<std::string>& themes) = 0;
    virtual void GenerateBlockCatalogue(const std::vector<std::string>& themes) = 0;
    virtual void GenerateTextStyleCatalogue(const std::vector<std::string>& themes) = 0;

    // In DWG mode it then offers the line-type file form of every line type
    // of the drawing database in the result window.
    virtual void GenerateLineTypeCatalogue(const std::vector<std::string>& themes) = 0;

    // An aligned dimension per dimension style of the DWG drawing.
    virtual void GenerateDimensionStyleCatalogue() = 0;

    // The line-type file form of a record: "*NAME,comments", then its dashes
    // with their shapes and texts.
    static std::string FormatLineTypeDefinition(const platform::drawing::LinetypeTableRecord& record);

    // --- Choosing and loading it (CKestDocCodificationLoad.cpp) ---
    // The first loading reads the named codification of the library folder
    // (else the single library's, else the user's choice), its library
    // drawing, patterns, icons, themes and comments, and answers true. With
    // a codification loaded it only offers to save and reopen the site under
    // the new one, and answers false.
    virtual bool LoadCodification(const char* name) = 0;

    // Opening a site: the codification it names, else one the user chooses
    // while he accepts; a refusal empties the document (false).
    virtual bool LoadCodificationAtOpening() = 0;

    // Every code's themes, each once, in order of first use.
    virtual std::vector<std::string> GetThemeList() const = 0;

    // The application's theme list rebuilt from the codes.
    virtual void UpdateThemeList() const = 0;

    // Each code's attribute defaults follow the definitions of its blocks.
    virtual void SynchroniseAttributeDefaults() = 0;
    virtual bool IsDgnCodification() const { return m_nCodificationState == 2; }

    // Asks where a codification or its export goes (the frame installs it):
    // given the extension without its dot; none for a cancel.
    std::function<std::optional<std::string>(const std::string& extension)> m_askCodificationPath;

    // The last surveyed line and the reference code name, shared by the
    // code parser, the generators and the code application.
    using LastSurveyedLine = CSurveyedLine;
    static LastSurveyedLine& GetLastSurveyedLine() { return CSurveyedLine::Last(); }
    XObArray<CCode> m_arrCodes;
    std::unique_ptr<CCode> m_pDefaultCode1;
    std::unique_ptr<CCode> m_pDefaultCode2;
    std::unique_ptr<CCode> m_pDefaultCode3;
    std::vector<std::unique_ptr<CCode>> m_lstOpenCodes;
    CCode* m_pCurrentOpenCode = nullptr;
    XObArray<CStyleAttribut> m_arrStylesAttribut;
    mutable XDico m_dico;

    // Published in the data dictionary: a variable keeps its address.
    std::vector<std::unique_ptr<CVariableGlobale>> m_arrVariablesGlobales;
    CShapeDirectory m_shapeDirectory;
    XObArray<CShapeToObjectRule> m_arrShapeRules;
    std::string m_strCodificationBase;
    bool m_bRebuildingCodes = false;
    bool m_bReadingCodification = false;
    std::string m_strCodificationPath;
    bool m_bCodificationModified = false;

    // 0 none, 1 loaded, 2 loaded with a DGN library drawing.
    std::int16_t m_nCodificationState = 0;
    std::uint16_t m_nCodificationVersion = 0;
    std::uint16_t m_nEchelleReference = 200;

    // Label offsets of coded points (paper millimetres) and text decimals.
    std::array<double, 6> m_labelOffsets{1.5, 1.5, 0, 1.5, 0, 0};
    std::int32_t m_nLabelPrecision = 2;
};
