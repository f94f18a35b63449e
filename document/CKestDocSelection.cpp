// The working selection set of the drawing commands, and the drawing data
// carried by the clipboard and by a drag.
#include "document/CKestDoc.h"

#include "document/CKestDocDataSource.h"
#include "document/DocumentMessages.h"
#include "document/DwgClipboardData.h"
#include "document/XDocumentView.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/HostServices.h"
#include "platform/system/FileReplace.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using platform::drawing::Database;
using platform::drawing::DrawingError;
using platform::drawing::Editor;
using platform::drawing::HostServices;
using platform::drawing::SelectionSet;

namespace {

constexpr std::uint32_t kForeignClipboardFile = 61298;
constexpr unsigned kIconWarning = 48;

// Every temporary file a data source of this process holds, for the clean-up
// at exit.
std::mutex& LiveFilesLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::filesystem::path>& LiveFiles() {
    static std::set<std::filesystem::path> files;
    return files;
}

void RemoveFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) std::fprintf(stderr, "kestrane: %s not deleted: %s\n", path.c_str(), ec.message().c_str());
    const std::lock_guard<std::mutex> guard(LiveFilesLock());
    LiveFiles().erase(path);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    std::string text(size > 0 ? std::size_t(size) : 0, '\0');
    if (size > 0) in.seekg(0).read(text.data(), size);
    if (!in || size < 0)
        throw DrawingError(platform::drawing::ErrorCode::FileError, "impossible de lire " + path.string());
    return text;
}

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

SelectionSet& CKestDoc::GetSelectionSet() {
    // The editor is where the user picks: its set is the working set.
    for (XDocumentView* view : GetViews())
        if (Editor* editor = view ? view->WorkingSetEditor() : nullptr) {
            m_workingSet = editor->WorkingSet();
            break;
        }
    return m_workingSet;
}

void CKestDoc::SetSelectionSet(const SelectionSet& set) {
    m_workingSet = set;
    for (XDocumentView* view : GetViews())
        if (Editor* editor = view ? view->WorkingSetEditor() : nullptr) editor->SetWorkingSet(set);
}

void CKestDoc::ClearDrawingSelection() {
    if (m_bKeepSelection) return;
    for (XDocumentView* view : GetViews())
        if (Editor* editor = view ? view->WorkingSetEditor() : nullptr) editor->Unselect();
    m_workingSet.Clear();
}

void CKestDoc::SelectAllEntities() {
    ClearDrawingSelection();
    {
        // The run must not clear what it selected.
        struct Keep {
            bool& flag;
            explicit Keep(bool& f) : flag(f) { flag = true; }
            ~Keep() { flag = false; }
        } keep(m_bKeepSelection);
        ExecuteCommand("select single all", true);
    }
    for (XDocumentView* view : GetViews())
        if (view && view->WorkingSetEditor()) view->WorkingSetChanged();
}

void CKestDoc::EraseSelection(bool force) {
    if (!HostServices::PickFirst() || GetSelectionSet().IsEmpty()) return;
    ExecuteCommand(force ? "ForceErase" : "erase", true);
}

// --- the data source ------------------------------------------------------

CKestDoc::DataSource::~DataSource() {
    Empty();
}

void CKestDoc::DataSource::Empty() {
    for (const auto& path : m_tempFiles)
        RemoveFile(path);
    m_tempFiles.clear();
    clear();
}

std::filesystem::path CKestDoc::DataSource::TemporaryFolder() {
    return std::filesystem::path(QDir::tempPath().toStdString());
}

std::filesystem::path CKestDoc::DataSource::MakeTempFile() {
    std::string name = (TemporaryFolder() / "kstXXXXXX.dxf").string();
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        throw DrawingError(platform::drawing::ErrorCode::FileError,
                           "Fichier temporaire impossible à créer dans " + TemporaryFolder().string());
    ::close(fd);
    const std::filesystem::path path(name);
    m_tempFiles.push_back(path);
    // The list outlives the clean-up only when it was made before it was
    // registered.
    static const bool cleanAtExit = [] {
        LiveFilesLock();
        LiveFiles();
        return std::atexit(&CKestDoc::DataSource::RemoveAllTemporaryFiles) == 0;
    }();
    (void)cleanAtExit;
    const std::lock_guard<std::mutex> guard(LiveFilesLock());
    LiveFiles().insert(path);
    return path;
}

void CKestDoc::DataSource::FillFromSelection(CKestDoc& doc, const double basePoint[3]) {
    Empty();
    platform::drawing::DxfWriteOptions options;
    options.version = platform::drawing::DxfVersion::R2000;
    options.precision = 16;
    try {
        // The selected entities are written straight from the drawing with
        // the records they use: a copy into a database of their own first
        // would write and read the whole selection once more.
        std::string text;
        if (Database* db = doc.GetDwgDatabase()) {
            const SelectionSet& set = doc.GetSelectionSet();
            platform::drawing::DxfWriteFilter filter;
            filter.keep = [&set](const platform::drawing::DbEntity& entity) { return set.Contains(entity.Id()); };
            filter.withPaperSpace = false;
            text = platform::drawing::DxfWriter::WriteToString(*db, options, filter);
        } else {
            Database empty;
            text = platform::drawing::DxfWriter::WriteToString(empty, options);
        }
        // One file for each group of records, as the other programs expect.
        const std::filesystem::path oldFile = MakeTempFile();
        const std::filesystem::path newFile = MakeTempFile();
        for (const std::filesystem::path& file : {oldFile, newFile})
            if (!platform::WriteFileReplacing(file, text))
                throw DrawingError(platform::drawing::ErrorCode::FileError, "impossible d'écrire " + file.string());
        const std::string oldRecord =
            DwgClipboardData::MakeOldRecord(oldFile.string(), doc.GetPathName(), basePoint);
        for (const char* name : DwgClipboardData::kOldFormats)
            setData(name, QByteArray(oldRecord.data(), static_cast<int>(oldRecord.size())));
        const std::string newRecord =
            DwgClipboardData::MakeNewRecord(newFile.string(), doc.GetPathName(), basePoint);
        for (const char* name : DwgClipboardData::kNewFormatsOffered)
            setData(name, QByteArray(newRecord.data(), static_cast<int>(newRecord.size())));
    } catch (...) {
        Empty();
        throw;
    }
}

bool CKestDoc::DataSource::IsOwnTemporaryFile(const std::filesystem::path& path) {
    static const std::regex kName("kst[A-Za-z0-9]{6}\\.dxf");
    if (!std::regex_match(path.filename().string(), kName)) return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(TemporaryFolder(), ec);
    if (ec) return false;
    // The folder is compared resolved; the file itself must not be a link.
    const std::filesystem::path parent = std::filesystem::canonical(path.parent_path(), ec);
    if (ec || parent != folder) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

void CKestDoc::DataSource::RemoveAllTemporaryFiles() {
    std::set<std::filesystem::path> files;
    {
        const std::lock_guard<std::mutex> guard(LiveFilesLock());
        files.swap(LiveFiles());
    }
    for (const auto& path : files) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

// --- the commands ---------------------------------------------------------

void CKestDoc::OnCopyDwg() {
    if (!HasGuiApplication()) return;
    auto source = std::make_unique<DataSource>();
    const double origin[3] = {0, 0, 0};
    try {
        source->FillFromSelection(*this, origin);
    } catch (const DrawingError& e) {
        ShowMessage(e.what(), kIconWarning);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(source.release());
}

void CKestDoc::OnPasteDwg() {
    const std::shared_ptr<DwgClipboardData> record = DwgClipboardData::Get(nullptr, true);
    if (!record) return;
    Database* db = GetDwgDatabase();
    if (!db) return;
    const std::filesystem::path path(record->TempFileName());
    // Any program can put a record naming any file: only ours are read.
    if (!DataSource::IsOwnTemporaryFile(path)) {
        ShowMessage(FillMessage(GetString(kForeignClipboardFile), {path.string()}), kIconWarning);
        return;
    }
    try {
        const std::string text = ReadWholeFile(path);
        // The file is read whole first: one that does not read changes
        // nothing. Its text then goes into the drawing as it stands, not
        // written out again from what was read.
        std::unique_ptr<Database> pasted = platform::drawing::DxfReader::ReadFromString(text);
        const bool onlyModelSpace =
            pasted->Open<platform::drawing::BlockTableRecord>(pasted->PaperSpaceId())->Entities().empty();
        if (onlyModelSpace) {
            pasted.reset(); // not kept through the merge: a large paste would be held twice
            platform::drawing::DxfReader::MergeFromString(*db, text);
        } else {
            db->Insert(*pasted);
        }
        // The records the paste brought come first, then the entities on them.
        LoadLineTypesFromDatabase();
        LoadLayersFromDatabase();
        LoadBlocksFromDatabase();
        LoadEntitiesFromDatabase();
        SetModifiedFlag(true);
    } catch (const DrawingError& e) {
        ShowMessage(e.what(), kIconWarning);
    }
    UpdateAllViews(nullptr, 0);
}

void CKestDoc::StartDrawingDrag(const double pick[3]) {
    if (!HasGuiApplication()) return;
    auto source = std::make_unique<DataSource>();
    try {
        source->FillFromSelection(*this, pick);
    } catch (const DrawingError& e) {
        ShowMessage(e.what(), kIconWarning);
        return;
    }
    static QObject dragOwner;
    QDrag drag(&dragOwner);
    drag.setMimeData(source.release()); // the drag deletes it, and its files, when it ends
    if (drag.exec(Qt::CopyAction | Qt::MoveAction) != Qt::IgnoreAction) UpdateAllViews(nullptr, 0);
}
