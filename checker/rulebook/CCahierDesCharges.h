// The rule book of a document: a named list of rules, read from and written
// to a ".chg" file of its own, and the failures of its last run.
//
// Results point to rules of this book and to entities of the drawing, so the
// book empties them itself whenever rules are deleted or the book replaced
// and whenever an entity they name is destroyed (it watches every entity's
// destruction), whether or not a window shows them.
//
// A file or clipboard list is read whole into a separate book first: a
// foreign, damaged or unreadable file leaves this book as it was.
#pragma once

#include "checker/rulebook/CRegle.h"
#include "checker/rulebook/CResultVerif.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XCritereDocument;
class XDico;
class XEntity;

class CCahierDesCharges : public platform::Serializable {
    KST_DECLARE_SERIAL(CCahierDesCharges)

public:
    static constexpr std::uint32_t kMagic = 0xEFAB5678;
    static constexpr std::uint16_t kVersion = 1;

    // A file of another kind or version: "Format de fichier invalide".
    class FormatError : public platform::ArchiveError {
    public:
        explicit FormatError(const std::string& what)
            : platform::ArchiveError(platform::ArchiveCause::BadSchema, what) {}
    };

    // Asks the user for a ".chg" file name: forSave selects the save dialog,
    // fromLibrary starts in the libraries folder. False on Cancel.
    using FileNameAsker = std::function<bool(bool forSave, bool fromLibrary, std::string& path)>;
    static FileNameAsker SetFileNameAsker(FileNameAsker asker);

    // What a run shows and asks between rules: the progress (percentage and
    // "code: description") before each rule, whether to stop after it.
    struct RunObserver {
        std::function<void()> begin;
        std::function<void(int percent, const std::string& text)> progress;
        std::function<bool()> abort;
        std::function<void()> end;
    };
    // Installed by the windows; without one the run shows nothing and
    // stops on Escape confirmed (CheckUserAbort).
    static RunObserver SetRunObserver(RunObserver observer);

    CCahierDesCharges();
    ~CCahierDesCharges() override;
    CCahierDesCharges(const CCahierDesCharges&) = delete;
    CCahierDesCharges& operator=(const CCahierDesCharges&) = delete;

    // Reads a book; an empty path asks for one. A failure shows its message
    // and keeps the current book.
    bool Load(std::string path, bool fromLibrary);
    // Writes the book; an empty path asks for one.
    bool Save(std::string path);
    // Asks to save a modified book (Yes, No, Cancel). False when cancelled,
    // or when Yes was answered and the save failed: the book is kept then.
    // Otherwise the book is empty afterwards.
    bool Close();
    void Clear();
    void DeleteResults();
    void DeleteRules();
    void ResetHeader();

    // Checks the given rules, or all rules when none are given, appending
    // to the results. Callers empty the results first.
    void Run(const std::vector<CRegle*>& rules = {});
    void Run(const XCritereDocument& drawing, const std::vector<CRegle*>& rules = {});

    // Rule edits that keep results pointing at live rules.
    void InsertRule(std::unique_ptr<CRegle> rule, std::size_t index);
    // Deletes the rules at those indices; the results go first.
    void DeleteRulesAt(std::vector<std::size_t> indices);
    // Takes another book's name, path, rules and flag; the results go.
    void TakeContents(CCahierDesCharges& from);

    void Serialize(platform::Archive& ar) override;
    void ReadFrom(const std::string& bytes);
    std::string WriteToBytes() const;

    // Rules on the clipboard: the object list alone.
    static std::string WriteRuleList(const std::vector<const CRegle*>& rules);
    static std::vector<std::unique_ptr<CRegle>> ReadRuleList(const std::string& bytes);

    // The record CAHIERDESCHARGES over a book.
    static void RegisterRecord(XDico& dico, CCahierDesCharges* prototype);

    // The rules of the results, in row order, without a rule equal to the
    // one of the row before.
    std::vector<CRegle*> RulesWithErrors() const;

    std::string m_strNom;
    std::string m_strPath;
    std::vector<std::unique_ptr<CRegle>> m_regles;
    std::vector<std::unique_ptr<CResultVerif>> m_results;
    bool m_bModified = false;

private:
    static void OnEntityDestroyed(const XEntity* entity, void* context);
};
