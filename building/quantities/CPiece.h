// A quote (devis): the customer, the totals and the ordered lines, stored in
// a quantities file ".vmf"; lines kept for reuse go to a line-type file
// ".lty", and lines on the clipboard travel as an object list.
//
// Files are read whole into a new quote that replaces this one only once the
// whole file was read: a damaged or foreign file leaves the quote as it was.
// Writes go to a temporary file renamed over the old one.
#pragma once

#include "building/quantities/CArticle.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Serializable.h"
#include "settings/XDate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XCritereDocument;
class XDico;

class CPiece : public platform::Serializable {
    KST_DECLARE_SERIAL(CPiece)

public:
    static constexpr std::uint32_t kMagic = 0xABCD1234;
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint32_t kLignesTypesMagic = 0xEFAB1234;

    // A file of another kind or version: "Format de fichier invalide".
    class FormatError : public platform::ArchiveError {
    public:
        explicit FormatError(const std::string& what)
            : platform::ArchiveError(platform::ArchiveCause::BadSchema, what) {}
    };

    // Asks the user for a file name: forSave selects the save dialog,
    // fromModel starts in the model folder. False on Cancel.
    using FileNameAsker = std::function<bool(bool forSave, bool fromModel, std::string& path)>;
    // Installed by the windows; without one an empty path is refused.
    static FileNameAsker SetFileNameAsker(FileNameAsker asker);

    CPiece();
    CPiece(const CPiece&) = delete;
    CPiece& operator=(const CPiece&) = delete;

    // Totals, discount rate, modified flag to 0, date today, currency 0; texts and lines stay.
    void Reset();
    void DeleteArticles();

    // Reads a quantities file; an empty path asks for one. The messages of
    // the failures are shown and leave the quote unchanged.
    bool Load(std::string path, bool fromModel);
    // Writes the quote; an empty path asks for one.
    bool Save(std::string path);

    // The quantity of every line from its criteria; progress is told the
    // index of each line before it is measured, and the count.
    using Progress = std::function<void(std::size_t index, std::size_t count)>;
    void EvaluateQuantities(const Progress& progress = {});
    void EvaluateQuantities(const XCritereDocument& drawing, const Progress& progress = {});
    // Amounts of the lines, sub-totals, totals and the global discount.
    void ComputeTotals();
    // Masked flags of printing: an Article is masked when a masking
    // sub-total follows it before any other sub-total or total.
    void ComputeMasks();

    void Serialize(platform::Archive& ar) override;
    // The file's bytes read into the quote; FormatError or ArchiveError.
    void ReadFrom(const std::string& bytes);
    std::string WriteToBytes() const;

    // Line types: the magic, then the lines as an object list, in the
    // order given.
    static std::string WriteLignesTypes(const std::vector<const CArticle*>& lines);
    static std::vector<std::unique_ptr<CArticle>> ReadLignesTypes(const std::string& bytes);
    // Inserts lines each at the index (so they keep their order before the
    // line that was there), or appends them in order for an index below 0
    // or past the end.
    void InsertLines(std::vector<std::unique_ptr<CArticle>> lines, int index);
    // Writes the selected lines as line types "<title>.lty" in the folder,
    // the last selected first; asks before replacing a file of that name.
    // False, with its message, when nothing was written.
    static bool SaveLignesTypes(const std::string& folder, const std::string& title,
                                const std::vector<const CArticle*>& selection);
    // Reads a line-type file and inserts its lines at the index as
    // InsertLines does; the messages of the failures leave the quote as it was.
    bool InsertLignesTypes(const std::string& path, int index);
    // Lines on the clipboard: the object list alone.
    static std::string WriteArticleList(const std::vector<const CArticle*>& lines);
    static std::vector<std::unique_ptr<CArticle>> ReadArticleList(const std::string& bytes);

    // The exchange file of the management products, a pure function of the
    // quote: Windows-1252, lines ending with CR LF, "," for the point;
    // quellarn adds the units.
    std::string FormatExchangeFile(bool quellarn) const;
    // "devis.fb$" in the user's data folder.
    static std::filesystem::path ExchangeFilePath();
    // Hands the quote to the management product chosen in the settings
    // after asking; true when the product imported it. Every failure shows
    // its message and closes a dossier that was opened.
    bool ExportDevis();

    // The record PIECE over a quote.
    static void RegisterRecord(XDico& dico, CPiece* prototype);

    std::string m_strCodeClient;
    std::string m_strNom;
    std::string m_strAdresse;
    std::string m_strCp;
    std::string m_strVille;
    std::string m_strComment;
    std::string m_strNumero;
    std::string m_strRef;
    XDate m_date;
    double m_dTRemise = 0.0;
    double m_dTauxRem = 0.0;
    double m_dNetHt = 0.0;
    double m_dTTva = 0.0;
    double m_dNetTtc = 0.0;
    std::int32_t m_nMonnaie = 0; // 0 francs, 1 euros
    bool m_bModified = false;
    std::string m_strPath;
    std::vector<std::unique_ptr<CArticle>> m_lignes;

    // Takes every stored field and the lines of another quote; the
    // modified flag and the path stay.
    void TakeContents(CPiece& from);
};
