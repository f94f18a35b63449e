/*
 * Manages a list of rules and the failures found when they run: loading, saving, editing, running
 * and clearing. Results hold bare pointers to rules and entities, so each path that destroys rules
 * empties the results first, and an observer of entity destruction does the same for entities.
 * Loading fills a temporary book and moves its contents over only once everything has been read.
 * Run adds to the results without emptying them. The file name asker and the run observer are
 * shared by all books of the program.
 */
#include "checker/rulebook/CCahierDesCharges.h"

#include "building/quantities/XCritereDocument.h"
#include "entities/XEntityDestroyObservers.h"
#include "platform/archive/Archive.h"
#include "platform/system/ReadFile.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

KST_IMPLEMENT_SERIAL(CCahierDesCharges, "CCahierDesCharges", 1)

namespace {

constexpr unsigned int kMbYesNoCancel = 0x03;

// A static inside a function is built on first use, so an asker can be installed even while other
// static objects are still being initialised.
CCahierDesCharges::FileNameAsker& Asker() {
    static CCahierDesCharges::FileNameAsker asker;
    return asker;
}

CCahierDesCharges::RunObserver& Observer() {
    static CCahierDesCharges::RunObserver observer;
    return observer;
}

void Show(unsigned int style, std::uint32_t id, std::initializer_list<std::string_view> args = {}) {
    XShowMessage(style, FillMessage(GetString(id), args));
}

// Refuses a list with a null entry, because Run and the other users of m_regles dereference each
// rule without a test.
std::vector<std::unique_ptr<CRegle>> ReadRules(platform::Archive& ar) {
    std::vector<std::unique_ptr<CRegle>> rules;
    ar.ReadObjectArray(rules);
    for (const auto& r : rules)
        if (!r) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "règle absente de la liste");
    return rules;
}

} // namespace

// Returns the asker that was in place, so a caller can put it back afterwards.
CCahierDesCharges::FileNameAsker CCahierDesCharges::SetFileNameAsker(FileNameAsker asker) {
    return std::exchange(Asker(), std::move(asker));
}

CCahierDesCharges::RunObserver CCahierDesCharges::SetRunObserver(RunObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

// The observer is registered with this object's address, which is why the destructor must remove
// the same pair and why the class cannot be copied.
CCahierDesCharges::CCahierDesCharges() {
    AddEntityDestroyObserver(&CCahierDesCharges::OnEntityDestroyed, this);
}

CCahierDesCharges::~CCahierDesCharges() {
    RemoveEntityDestroyObserver(&CCahierDesCharges::OnEntityDestroyed, this);
}

// One match empties the whole list, not just the row concerned. The return right after it is
// required: DeleteResults has emptied the vector this loop is walking.
void CCahierDesCharges::OnEntityDestroyed(const XEntity* entity, void* context) {
    auto* book = static_cast<CCahierDesCharges*>(context);
    for (const auto& r : book->m_results)
        if (r->m_pEntity == entity) {
            book->DeleteResults();
            return;
        }
}

void CCahierDesCharges::DeleteResults() {
    while (!m_results.empty())
        m_results.pop_back();
}

void CCahierDesCharges::DeleteRules() {
    // Results point to rules: they never outlive them.
    DeleteResults();
    while (!m_regles.empty())
        m_regles.pop_back();
}

void CCahierDesCharges::Clear() {
    DeleteRules();
    m_strNom.clear();
    m_strPath.clear();
    m_bModified = false;
}

// Unlike Clear, this keeps the rules and the results and resets only name, path and flag.
void CCahierDesCharges::ResetHeader() {
    m_strNom.clear();
    m_strPath.clear();
    m_bModified = false;
}

// An index past the end appends: with 3 rules, index 10 becomes 3. Results stay valid because the
// vector moves its unique_ptrs while the rules keep their addresses. m_bModified is left to the
// caller.
void CCahierDesCharges::InsertRule(std::unique_ptr<CRegle> rule, std::size_t index) {
    index = std::min(index, m_regles.size());
    m_regles.insert(m_regles.begin() + static_cast<std::ptrdiff_t>(index), std::move(rule));
}

// Duplicates are removed and the erasing runs from the highest index down, so no erasure shifts an
// index still to come: {3, 1, 3} becomes {1, 3}, then 3 goes before 1. Indices out of range are
// skipped. m_bModified is left to the caller.
void CCahierDesCharges::DeleteRulesAt(std::vector<std::size_t> indices) {
    DeleteResults();
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it < m_regles.size()) m_regles.erase(m_regles.begin() + static_cast<std::ptrdiff_t>(*it));
}

// The results must go before m_regles is assigned, since that assignment destroys the rules they
// point to. The flag is copied before Clear resets it in the source, which ends up empty.
void CCahierDesCharges::TakeContents(CCahierDesCharges& from) {
    DeleteResults();
    m_strNom = std::move(from.m_strNom);
    m_strPath = std::move(from.m_strPath);
    m_regles = std::move(from.m_regles);
    m_bModified = from.m_bModified;
    from.Clear();
}

// Only the name and the rules are stored; path and flag belong to the session, and Load sets them
// itself. The read order must mirror the write order: magic, version, name, rules.
void CCahierDesCharges::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(kMagic);
        ar.WriteU16(kVersion);
        ar.WriteString(m_strNom);
        ar.WriteObjectArray(m_regles);
        return;
    }
    if (ar.ReadU32() != kMagic) throw FormatError("pas un cahier des charges");
    // Only version 1 exists: a later one would be read wrongly.
    if (ar.ReadU16() != kVersion) throw FormatError("version de cahier des charges inconnue");
    ar.ReadString(m_strNom);
    auto rules = ReadRules(ar);
    // The new rules are complete in a local list by now, so a failure while reading them has not
    // cost the old ones. DeleteRules also drops the results that point to the old rules.
    DeleteRules();
    m_regles = std::move(rules);
}

void CCahierDesCharges::ReadFrom(const std::string& bytes) {
    platform::Archive ar(bytes);
    Serialize(ar);
}

// The cast is needed because Serialize also does the loading and so is not const; its storing
// branch does not change the book.
std::string CCahierDesCharges::WriteToBytes() const {
    platform::Archive ar;
    const_cast<CCahierDesCharges*>(this)->Serialize(ar);
    return ar.Bytes();
}

// Writes the count and then the objects, the layout ReadRuleList expects, with no magic or version
// in front.
std::string CCahierDesCharges::WriteRuleList(const std::vector<const CRegle*>& rules) {
    platform::Archive ar;
    ar.WriteCount(rules.size());
    for (const CRegle* r : rules)
        ar.WriteObject(r);
    return ar.Bytes();
}

std::vector<std::unique_ptr<CRegle>> CCahierDesCharges::ReadRuleList(const std::string& bytes) {
    platform::Archive ar(bytes);
    return ReadRules(ar);
}

bool CCahierDesCharges::Load(std::string path, bool fromLibrary) {
    // Without an asker installed, an empty path ends like a Cancel: false, with no message.
    if (path.empty() && !(Asker() && Asker()(false, fromLibrary, path))) return false;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        Show(kMbOk | kMbIconError, 53295, {path});
        return false;
    }
    CCahierDesCharges read;
    try {
        // FormatError derives from ArchiveError, so its handler must come first or the more
        // general one would take it.
        read.ReadFrom(*bytes);
    } catch (const FormatError&) {
        Show(kMbOk | kMbIconInformation, 53478);
        return false;
    } catch (const platform::ArchiveError& e) {
        Show(kMbOk | kMbIconError, 54289, {path, e.what()});
        return false;
    }
    read.m_strPath = path;
    read.m_bModified = false;
    TakeContents(read);
    return true;
}

// The archive is built in memory before SaveTo is called, and flag and path change only after that
// succeeds. A failed save therefore leaves the book marked as modified under its former path.
bool CCahierDesCharges::Save(std::string path) {
    if (path.empty() && !(Asker() && Asker()(true, true, path))) return false;
    try {
        platform::Archive ar;
        Serialize(ar);
        ar.SaveTo(path);
    } catch (const std::exception&) {
        Show(kMbOk | kMbIconError, 53296, {path});
        return false;
    }
    m_bModified = false;
    m_strPath = path;
    return true;
}

// Yes on a book without a path makes Save ask for a name; cancelling there also returns false and
// keeps the book. Any answer other than Cancel and Yes discards the changes.
bool CCahierDesCharges::Close() {
    if (m_bModified) {
        const int answer = XShowMessage(kMbYesNoCancel | kMbIconQuestion, GetString(54178));
        if (answer == kIdCancel) return false;
        // A save that failed keeps the book: the user's edits are not lost.
        if (answer == kIdYes && !Save(m_strPath)) return false;
    }
    Clear();
    return true;
}

void CCahierDesCharges::Run(const std::vector<CRegle*>& rules) {
    Run(XCritereDocument::GetCurrent(), rules);
}

// The results keep pointers to the rules passed in, so these should be rules of this book, whose
// deletion empties the results. A stop ends the loop after the current rule and keeps the failures
// found so far.
void CCahierDesCharges::Run(const XCritereDocument& drawing, const std::vector<CRegle*>& rules) {
    std::vector<CRegle*> list = rules;
    if (list.empty())
        for (const auto& r : m_regles)
            list.push_back(r.get());
    const RunObserver& observer = Observer();
    if (observer.begin) observer.begin();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        CRegle* rule = list[i];
        // The percentage counts the rules already finished: three rules report 0, 33 and 66, and
        // 100 is not reported. An empty list skips the loop, so there is no division by zero, yet
        // begin and end are still called.
        if (observer.progress)
            observer.progress(static_cast<int>(100 * i / n), rule->m_strCode + ": " + rule->m_strDescription);
        rule->Verify(drawing, m_results);
        const bool stop = observer.abort ? observer.abort() : CheckUserAbort();
        if (stop) break;
    }
    if (observer.end) observer.end();
}

// Only neighbours are compared, so results for rules A, A, B, A give A, B, A. Rows without a rule
// are skipped.
std::vector<CRegle*> CCahierDesCharges::RulesWithErrors() const {
    std::vector<CRegle*> rules;
    for (const auto& r : m_results)
        if (r->m_pRegle && (rules.empty() || rules.back() != r->m_pRegle)) rules.push_back(r->m_pRegle);
    return rules;
}

void CCahierDesCharges::RegisterRecord(XDico& dico, CCahierDesCharges* prototype) {
    dico.AddCategory("CAHIERDESCHARGES", prototype);
    dico.AddString("CDCNOM", &CCahierDesCharges::m_strNom, 256);
    dico.AddString("CDCFICHIER", &CCahierDesCharges::m_strPath, 1024);
}
