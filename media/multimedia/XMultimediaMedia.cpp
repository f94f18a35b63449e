// How media files join a multimedia object: their names, the selector, the
// sound and text notes and the explorer.
#include "codification/CCode.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CViseeDocument.h"
#include "media/multimedia/XMultimedia.h"
#include "media/multimedia/XMultimediaWindows.h"
#include "settings/AssociatedPrograms.h"
#include "settings/FieldFormula.h"
#include "settings/Texts.h"
#include "settings/XFormuleContext.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include "platform/system/PlainFile.h"
#include "platform/system/Processes.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The longest media path a site holds, so that its files stay readable
// wherever the site is opened.
constexpr std::size_t kMaxPathChars = 260;

// One clock shared by all objects, not one for each.
XDateTime (*g_clock)() = nullptr;

std::size_t CharCount(const std::string& utf8) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "é", two bytes
    // long, counts as one.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A formula result or a typed answer names one file of the folder: a
// separator would reach another folder, so it becomes a hyphen.
std::string OneFileName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '-';
    std::erase(name, '\0');
    return name;
}

// Replacing separators cannot mend these two names, so they are refused outright. "../x" has
// already become "..-x" and passes.
bool IsRefusedName(const std::string& name) {
    return name == "." || name == "..";
}

const XGeneralOptions& OptionsOf(const XEntityDocument* doc) {
    // Serves a null document and one without observations, so callers always receive usable
    // options.
    static const XGeneralOptions defaults;
    const auto* observations = dynamic_cast<const CViseeDocument*>(doc);
    return observations ? observations->GetViseeOptions() : defaults;
}

} // namespace

void XMultimedia::SetClock(XDateTime (*clock)()) {
    g_clock = clock;
}

bool XMultimedia::NameByFormula(const std::string& formula, std::string& name) {
    const XEntityDocument* doc = m_pDoc ? m_pDoc : XEntityDocument::GetCurrent();
    XFormuleContext context(nullptr, 0, doc ? doc->GetScaleDenominator() : 1.0);
    // Blank records for what the object's sight does not have.
    CVisee blankVisee;
    auto* codes = dynamic_cast<XCodeDocument*>(const_cast<XEntityDocument*>(doc));
    CCode blankCode(codes);
    CCodeVertex blankVertex;
    CCode* code = &blankCode;
    CCodeVertex* vertex = &blankVertex;
    if (m_pVisee)
        if (auto* first = dynamic_cast<CCodeVertex*>(m_pVisee->GetFirstCodeVertex()))
            if (first->m_pObject)
                if (CCode* found = first->m_pObject->GetCCode()) code = found, vertex = first;
    context.m_dico.SetCategory(nullptr);
    context.m_dico.SetCategory("MULTIMEDIA", this);
    context.m_dico.SetCategory("VISEE", m_pVisee ? m_pVisee : &blankVisee);
    context.m_dico.SetCategory("CODE", code);
    context.m_dico.SetCategory("CVERTEX", vertex);
    std::string result;
    bool computed = false;
    EvaluateFieldFormula(context, formula, result, computed);
    name = OneFileName(std::move(result));
    return !IsRefusedName(name);
}

bool XMultimedia::MakeMediaFileName(std::string& path, const char* extension) {
    // The path is worked out without creating the folder or the file.
    const auto folder = GetFolder();
    if (!folder) return false;
    // Set before the name is built, because a formula can read it as OBJDATE and the default name
    // is made from it.
    m_date = g_clock ? g_clock() : XDateTime::Now();
    const std::string ext = extension ? extension : ".jpg";
    const XGeneralOptions& options = OptionsOf(m_pDoc ? m_pDoc : XEntityDocument::GetCurrent());
    const std::string base = folder->string();
    std::string file;
    if (!options.m_strMultimediaNomFichier.empty()) {
        std::string name;
        if (!NameByFormula(options.m_strMultimediaNomFichier, name)) {
            GetMultimediaWindows().Beep();
            return false;
        }
        file = base + "/" + name + ext;
    } else {
        int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
        // If the date cannot be split, all parts go back to -1, so the name is not built from
        // half-filled values.
        if (!m_date.GetDateTime(y, mo, d, h, mi, s)) y = mo = d = h = mi = s = -1;
        char stamp[96];
        // Only the time is padded: month 3 stays "3", while 9 h 7 min 3 s becomes "090703".
        std::snprintf(stamp, sizeof stamp, "%d-%d-%d-%02d%02d%02d", y, mo, d, h, mi, s);
        file = base + "/" + stamp + ext;
    }
    if (options.m_bMultimediaValidationNom != 0) {
        const std::size_t slash = file.find_last_of('/');
        std::string answer = slash == std::string::npos ? file : file.substr(slash + 1);
        // Cancelling or clearing the answer keeps the proposed name. An accepted answer replaces
        // it whole, extension included, as nothing is appended afterwards.
        if (GetMultimediaWindows().AskFileName(answer) && !answer.empty()) {
            answer = OneFileName(std::move(answer));
            if (IsRefusedName(answer)) {
                GetMultimediaWindows().Beep();
                return false;
            }
            file = base + "/" + answer;
        }
    }
    // Tested last, on the full path, since the typed answer may have changed its length. The limit
    // is in characters, not bytes.
    if (CharCount(file) > kMaxPathChars) {
        GetMultimediaWindows().Beep();
        return false;
    }
    // The caller's path is written on success alone; the earlier returns leave it untouched.
    path = std::move(file);
    return true;
}

bool XMultimedia::RunSelector() {
    switch (GetMultimediaWindows().RunSelectorDialog()) {
    case kMultimediaPhoto:
        // The camera dialog opens only for an object that can have a folder. The result is then
        // true however the dialog ends.
        if (!GetFolder()) return false;
        GetMultimediaWindows().RunCameraDialog(*this);
        return true;
    case kMultimediaNote:
        return EditNote();
    case kMultimediaSound:
        return RecordSound();
    default:
        return false;
    }
}

bool XMultimedia::RecordSound() {
    const auto folder = GetFolder();
    if (!folder) return false;
    std::error_code error;
    // GetFolder succeeded, so the name is not empty and EnsureFolder will not rename the object;
    // the path computed above stays valid.
    if (!fs::is_directory(*folder, error) && !EnsureFolder()) return false;
    return GetMultimediaWindows().StartSoundRecorder(*folder / "dictaphone.wav");
}

bool XMultimedia::EditNote() {
    const auto folder = GetFolder();
    if (!folder) return false;
    std::error_code error;
    if (!fs::is_directory(*folder, error) && !EnsureFolder()) return false;
    const fs::path note = *folder / "note.rtf";
    // symlink_status looks at the name itself, so a link whose target is gone also counts as
    // present and no new note is made.
    if (!fs::exists(fs::symlink_status(note, error))) {
        // Made only where nothing bears the name: a link planted there is
        // neither followed nor written.
        const int made = platform::OpenPlainFileForWriting(note, O_WRONLY | O_CREAT | O_EXCL, 0644);
        // O_EXCL makes the call fail if the name has appeared since the test above.
        if (made < 0) {
            LOG(WARNING) << "cannot create the note " << note << ": " << platform::PlainFileRefusal(errno);
            return false;
        }
        ::close(made);
    }
    // The program is started from its desktop entry with the note as one
    // argument; should that entry not start, the desktop's opener tries.
    char program[1024];
    std::uint32_t length = sizeof program;
    // This call checks that an association exists before anything is started. The program it finds
    // is used just in the warning below; the launch itself goes by the extension.
    if (!FindAssociatedExecutable(".rtf", program, &length)) {
        XShowMessage(kMbOk | kMbIconInformation, "Aucun programme n'est associé aux fichiers .rtf");
        return false;
    }
    if (OpenWithAssociatedProgram(note.string().c_str(), ".rtf", kSwShow)) return true;
    if (platform::StartProgram("xdg-open", {note.string()}) > 0) return true;
    LOG(WARNING) << "the note editor " << program << " could not be started on " << note;
    XShowMessage(kMbOk | kMbIconInformation, "Aucun programme n'est associé aux fichiers .rtf");
    return false;
}

void ShowMultimediaExplorer(XEntityDocument* doc, const std::string& name) {
    const auto root = XMultimedia::GetMultimediaRoot(doc);
    std::error_code error;
    // The error-code overload returns false instead of throwing when the root is missing or
    // unreadable, so these cases end in the same message as having no root.
    if (!root || !fs::is_directory(*root, error)) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(25148));
        return;
    }
    GetMultimediaWindows().RunExplorer(doc, name);
}
