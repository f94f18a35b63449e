// "Découper...": the per-sheet DGN deliverables of a box, one file per
// attached network, and the cut of the site's own drawing when no base map
// is attached.
#include "entities/XClipWindow.h"
#include "entities/XEntityDocument.h"
#include "entities/XRef.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

struct NetworkRow {
    const char* extension; // of the attached file, compared without case
    const char* suffix;    // of the deliverable
};
constexpr NetworkRow kNetworks[] = {{"fp2", ".fp2"}, {"el2", ".el2"}, {"gz2", ".gz2"}, {"ar2", ".ar2"}};

std::string LowerExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string::npos && slash > dot) return {};
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A sheet name read from a drawing becomes a folder and file names: it
// must name one entry of the site's folder, nothing above or below it.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// The ring around the sheet: the box, then the box grown by 10000 on every
// side, joined at their lower-left corners; what lies inside it lies
// outside the sheet.
class CaseFrameWindow : public XClipWindow {
public:
    explicit CaseFrameWindow(const XEntityExtents& box) {
        const double g = 10000;
        const double xs[] = {box.xmin,     box.xmax,     box.xmax,     box.xmin,     box.xmin,
                             box.xmin - g, box.xmax + g, box.xmax + g, box.xmin - g, box.xmin - g};
        const double ys[] = {box.ymin,     box.ymin,     box.ymax,     box.ymax,     box.ymin,
                             box.ymin - g, box.ymin - g, box.ymax + g, box.ymax + g, box.ymin - g};
        for (int i = 0; i < 10; ++i)
            m_vertices.push_back(XClipVertex{xs[i], ys[i], 0, 0, 0});
        m_extents = XEntityExtents{box.xmin - g, box.ymin - g, box.xmax + g, box.ymax + g, 0, 0};
    }
    const std::vector<XClipVertex>& GetWindowVertices() const override { return m_vertices; }
    int GetWindowDrawOrder() const override { return 10000; }
    XEntityExtents GetWindowExtents() const override { return m_extents; }
    int IsPointInside(double x, double y) const override {
        const std::size_t n = m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const XClipVertex& a = m_vertices[i];
            const XClipVertex& b = m_vertices[(i + 1) % n];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            if (std::hypot(a.x + t * dx - x, a.y + t * dy - y) <= 0.0001) return 2;
        }
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const XClipVertex& a = m_vertices[i];
            const XClipVertex& b = m_vertices[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? 1 : 0;
    }

private:
    std::vector<XClipVertex> m_vertices;
    XEntityExtents m_extents;
};

// The extents rule of the deliverables: an element stays when its plan
// rectangle meets the sheet's with a width or a height; nothing is split.
bool MeetsSheet(const DgGraphicsElement& element, const XEntityExtents& box) {
    Extents3d range;
    if (!element.GetRange(range) || !range.IsValid()) return false;
    const double x0 = std::max(range.MinPoint().x(), box.xmin), x1 = std::min(range.MaxPoint().x(), box.xmax);
    const double y0 = std::max(range.MinPoint().y(), box.ymin), y1 = std::min(range.MaxPoint().y(), box.ymax);
    if (x1 < x0 || y1 < y0) return false;
    return x1 > x0 || y1 > y0;
}

} // namespace

std::shared_ptr<DgnDatabase> XCase::FindNetworkDatabase(const std::string& extension) const {
    XCaseDocument* cases = CaseDocument();
    if (!cases) return nullptr;
    std::string wanted = extension;
    for (char& c : wanted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (XEntity* entity : cases->GetCaseEntities()) {
        const auto* reference =
            entity && entity->m_nKind == XRef::kKind ? dynamic_cast<const XRef*>(entity) : nullptr;
        if (!reference || reference->m_attachmentId.IsNull()) continue;
        try {
            auto attachment = reference->m_attachmentId.Open<DgReferenceAttachmentHeader>();
            if (!attachment->m_referenced) continue; // not loaded
            if (LowerExtension(attachment->m_fileName) == wanted) return attachment->m_referenced;
        } catch (const std::exception& error) {
            // Not a DGN attachment: the next reference may be one.
            std::fprintf(stderr, "kestrane: référence %s ignorée : %s\n", reference->m_fileName.c_str(),
                         error.what());
        }
    }
    return nullptr;
}

namespace {

// The sheet name the command uses: an empty one becomes the number of the
// sheet; one that is no plain file name is refused with a message.
bool PrepareSheetName(XCase& box) {
    std::string& name = box.m_idFich[XCase::kFp2].m_strNom;
    if (Trim(name).empty()) name = box.SheetNumber();
    if (IsPlainFileName(name)) return true;
    XShowMessage(kMbIconInformation, FillMessage(GetString(60361), {name}));
    return false;
}

} // namespace

bool XCase::MakeCaseFolder(std::string& folder) {
    XCaseDocument* cases = CaseDocument();
    const std::string path = Trim(cases ? cases->GetCasePathName() : std::string());
    const std::size_t slash = path.find_last_of("/\\");
    if (path.empty() || slash == std::string::npos || slash == 0) return false;
    const std::string& name = m_idFich[kFp2].m_strNom;
    if (!IsPlainFileName(name)) {
        XShowMessage(kMbIconInformation, FillMessage(GetString(60361), {name}));
        return false;
    }
    const std::string target = path.substr(0, slash + 1) + name;
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) {
            folder = target;
            return true;
        }
        XShowMessage(kMbIconInformation,
                     FillMessage("Un fichier %s existe déjà, impossible de créer le répertoire", {target}));
        return false;
    }
    if (!fs::create_directory(target, error) || error) {
        XShowMessage(kMbIconInformation, FillMessage("Impossible de créer le répertoire %s", {target}));
        return false;
    }
    folder = target;
    return true;
}

void XCase::AskAndExportCaseFiles() {
    const std::string& name = m_idFich[kFp2].m_strNom;
    if (XShowMessage(kMbYesNo | kMbIconQuestion, FillMessage("Voulez-vous découper le casé %s?", {name})) !=
        kIdYes)
        return;
    ExportCaseFiles();
}

void XCase::ExportCaseFiles() {
    std::shared_ptr<DgnDatabase> networks[4];
    for (int i = 0; i < 4; ++i)
        networks[i] = FindNetworkDatabase(kNetworks[i].extension);
    if (!networks[kFp2]) {
        ClipDrawingToCase();
        return;
    }
    if (!PrepareSheetName(*this)) return;
    std::string folder;
    if (!MakeCaseFolder(folder)) return;
    const std::string name = m_idFich[kFp2].m_strNom;
    const fs::path base = fs::path(folder) / name;
    XCaseDocument* cases = CaseDocument();

    std::vector<std::string> written;
    std::vector<std::string> failures;
    std::string cancelledAt;
    if (cases) cases->BeginCaseProgress(name);
    for (int i = 0; i < 4 && cancelledAt.empty(); ++i) {
        if (!networks[i]) continue;
        const fs::path path = base.string() + kNetworks[i].suffix;
        const std::string fileName = path.filename().string();
        try {
            // The deliverable starts as a copy of the network as the site
            // holds it, read back through the file form.
            std::unique_ptr<DgnDatabase> copy =
                DgnReader::ReadFromBytes(DgnWriter::WriteToString(*networks[i]));
            DgElementId model = copy->ActiveModelId();
            if (model.IsNull()) model = copy->DefaultModelId();
            int counter = 0;
            std::size_t walked = 0;
            const std::string text = FillMessage(GetString(60364), {fileName});
            for (const DgElementId& id : copy->ModelElements(model)) {
                // The gauge shows activity, not the share done: the element
                // count is never worked out. One step a block of elements
                // keeps the dialog from costing more than the cut.
                if (cases && walked++ % 256 == 0) {
                    counter = counter >= 50 ? 0 : counter + 1;
                    cases->StepCaseProgress(counter * 2, text);
                    if (cases->IsCaseProgressCancelled()) {
                        cancelledAt = fileName;
                        break;
                    }
                }
                auto element = id.Open<DgElement>(DgOpenMode::ForRead);
                const auto* graphic = dynamic_cast<const DgGraphicsElement*>(element.get());
                if (!graphic) continue;
                const bool keep = MeetsSheet(*graphic, m_extents);
                element.Close();
                if (!keep) id.Open<DgElement>(DgOpenMode::ForWrite)->Erase();
            }
            // A cancelled network keeps the deliverable it had.
            if (!cancelledAt.empty()) break;
            DgnWriter::Write(*copy, path);
            written.push_back(fileName);
        } catch (const std::exception& error) {
            failures.push_back(FillMessage(GetString(60362), {fileName, error.what()}));
        }
    }
    if (cases) cases->EndCaseProgress();

    std::string report;
    for (const std::string& failure : failures)
        report += failure + "\n";
    if (!cancelledAt.empty()) report += FillMessage(GetString(60365), {name, cancelledAt}) + "\n";
    std::string list;
    for (const std::string& file : written)
        list += (list.empty() ? "" : ", ") + file;
    if (list.empty()) list = GetString(60366);
    report += FillMessage(GetString(60363), {name, folder, list});
    XShowMessage(failures.empty() && cancelledAt.empty() ? kMbIconInformation : kMbIconError, report);
}

void XCase::ClipDrawingToCase() {
    if (!PrepareSheetName(*this)) return;
    std::string folder;
    if (!MakeCaseFolder(folder)) return;
    XCaseDocument* cases = CaseDocument();
    if (!cases || !m_pDoc) return;
    const CaseFrameWindow window(m_extents);
    const std::vector<XEntity*> entities = cases->GetCaseEntities();
    const std::size_t count = entities.size();
    cases->BeginCaseProgress(m_idFich[kFp2].m_strNom);
    std::size_t i = 0;
    for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
        ++i;
        cases->StepCaseProgress(static_cast<int>(i * 100 / count), {});
        if (cases->IsCaseProgressCancelled()) break;
        XEntity* entity = *it;
        // An entity an earlier clip took with it is gone from the list.
        if (entity == this || !m_pDoc->IsInEntityList(entity)) continue;
        entity->ClipToWindow(window, true);
    }
    cases->EndCaseProgress();
}
