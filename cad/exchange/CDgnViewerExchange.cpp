// The DGN window's commands that write the drawing out: the save with its
// read-back, the PDF and SVG exports, and the saving by themes.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/exchange/CThemeAssoc.h"
#include "cad/exchange/XDrawingExchange.h"
#include "cad/exchange/XThemeFilter.h"

#include "document/CKestDoc.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::drawing::DgnDatabase;
using platform::drawing::DgnReader;
using platform::drawing::DgnWriter;

namespace {

constexpr unsigned kInformation = 64;

// A file that cannot be opened gives an empty text, which ReadThemeFile takes like a wrong first
// line: no associations and no messages.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // A theme file is a few lines: a larger one is no theme file.
    constexpr std::streamsize kLimit = 1 << 20;
    std::string bytes(static_cast<std::size_t>(kLimit), '\0');
    in.read(bytes.data(), kLimit);
    // Cut to the bytes really read; without this the text would end in a long run of null
    // characters.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Theme names are compared byte for byte with the library's, so accented letters must be
    // converted before the lines are parsed.
    return platform::text::FromCp1252(bytes);
}

// The error code keeps an unreachable path from throwing: it counts as missing, as does a folder.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Written to a file beside it and renamed over it.
void WriteDgn(const DgnDatabase& db, const std::string& path) {
    platform::ReplaceFileContents(path, DgnWriter::WriteToString(db));
}

} // namespace

// Saves, reads the saved file back and writes it again through DgnWriter. The name starts empty
// and is the one SaveDrawingAs leaves in it; when that call returns false, nothing more is done
// here.
void CDgnViewer::SaveDrawing() {
    if (!m_pDocument) return;
    std::string name;
    if (!m_pDocument->SaveDrawingAs(name, true)) return;
    try {
        std::unique_ptr<DgnDatabase> back;
        // The inner try gives a failed reading its own message and leaves; failures of the
        // writing, and reading errors of another type, reach the outer one.
        try {
            back = XDrawingExchange::s_readDgn ? XDrawingExchange::s_readDgn(name) : DgnReader::Read(name);
        } catch (const platform::drawing::DrawingError&) {
            ShowMessage(FillText("Impossible d'ouvrir le fichier  %s", {name}), kInformation);
            return;
        }
        WriteDgn(*back, name);
    } catch (const std::exception& e) {
        ShowMessage(FillText("Impossible d'enregistrer le fichier %s", {name}) + "\n" + e.what(),
                    kInformation);
    }
}

void CDgnViewer::ExportPdf() {
    DgnDatabase* db = Database();
    if (!db || !XDrawingExchange::s_pdfDialog) return;
    XPdfExportSource source;
    source.dgn = db;
    // Millimetres of an A4 sheet lying on its long side. The source borrows the database by bare
    // pointer, the window's document keeps it.
    source.paperWidthMm = 297;
    source.paperHeightMm = 210;
    source.layouts = {"Model"};
    XDrawingExchange::s_pdfDialog(source);
}

void CDgnViewer::ExportSvg() {
    DgnDatabase* db = Database();
    if (!db) return;
    std::string proposed = m_pDocument ? m_pDocument->GetPathName() : std::string();
    // "plan.kst" is proposed as "plan.svg"; a name without a dot is proposed unchanged.
    if (const std::size_t dot = proposed.rfind('.'); dot != std::string::npos)
        proposed = proposed.substr(0, dot) + ".svg";
    ExportDgnSvg(*db, proposed);
    Regenerate();
}

// Gives the associations in file order, or none when the document has no codification, the library
// path has no extension or the theme file is missing. Messages about refused lines are shown even
// when other lines are kept.
std::vector<CThemeAssoc> CDgnViewer::LoadThemeAssociations(CKestDoc& doc) {
    if (doc.m_nCodificationState == 0) return {};
    const std::string library = doc.m_strCodificationPath;
    const std::string themeFile = ThemeFilePath(library);
    if (themeFile.empty() || !FileExists(themeFile)) return {};
    XThemeFileReading reading = ReadThemeFile(ReadText(themeFile), doc.GetThemeList(),
                                              ThemeLibraryBase(library), themeFile, FileExists);
    for (const std::string& message : reading.messages)
        doc.ShowMessage(message, kInformation);
    // The list is a member of a local, which a plain return would copy; the move hands it over.
    return std::move(reading.associations);
}

// Writes one DGN file per theme: the theme's objects alone are shown, the drawing is saved, read
// back, given the level names of the theme's template and written over itself. The first failure
// ends the loop, and the files of earlier themes stay on disk.
void CDgnViewer::SaveByThemes() {
    if (!m_pDocument) return;
    CKestDoc& doc = *m_pDocument;
    const std::vector<CThemeAssoc> associations = LoadThemeAssociations(doc);
    if (associations.empty()) {
        ShowMessage(
            "L'enregistrement par thème nécessite de créer un fichier du nom de votre bibliothème avec "
            "l'extension .thm contenant en première ligne VERSION=1.0 puis sur chaque ligne "
            "nom_du_theme;extension (sans le .), le fichier modèle du nom de la bibliothèque avec "
            "l'extension demandée doit exister dans le répertoire des bibliothèques",
            kInformation);
        return;
    }
    std::string proposed = doc.GetPathName();
    // "plan.kst" becomes "plan.dgn"; a path without ".kst" is proposed as it stands.
    if (const std::size_t kst = proposed.rfind(".kst"); kst != std::string::npos)
        proposed.replace(kst, 4, ".dgn");
    if (!doc.m_promptDrawingFile) return;
    const auto chosen = doc.m_promptDrawingFile(proposed, 0);
    // A dismissed prompt or an empty name leaves before any object has been hidden, so there is
    // nothing to restore.
    if (!chosen || chosen->first.empty()) return;
    // Choosing "plan.dgn" with a theme extension "eau" writes "plan.eau".
    const std::string base = ThemeBaseName(chosen->first);
    for (const CThemeAssoc& theme : associations) {
        bool stop = false;
        // A theme that shows no object writes no file and does not stop the loop.
        if (ShowCodedObjectsOfThemes(doc, {theme.m_strName}) > 0) {
            std::string file = base + "." + theme.m_strExtension;
            try {
                if (!doc.SaveDrawingAs(file, false)) {
                    ShowMessage(FillText("Impossible d'enregistrer le fichier %s", {file}), kInformation);
                    stop = true;
                } else {
                    // Declared outside the two inner tries because both databases are needed
                    // together after them; the template is read only once the saved file could be.
                    std::unique_ptr<DgnDatabase> saved, model;
                    try {
                        saved = DgnReader::Read(file);
                    } catch (const platform::drawing::DrawingError&) {
                        ShowMessage(FillText("Impossible d'ouvrir le fichier par thème %s", {file}),
                                    kInformation);
                        stop = true;
                    }
                    if (!stop) try {
                            model = DgnReader::Read(theme.m_strTemplate);
                        } catch (const platform::drawing::DrawingError&) {
                            ShowMessage(
                                FillText("Impossible d'ouvrir le fichier modèle %s", {theme.m_strTemplate}),
                                kInformation);
                            stop = true;
                        }
                    if (!stop) {
                        // The drawing keeps no level filters: the names are copied.
                        CKestDoc::CopyDgnLevelNames(*model, *saved);
                        WriteDgn(*saved, file);
                    }
                }
            } catch (const std::exception& e) {
                // Failures set the flag instead of returning, so that the hidden objects are shown
                // again before the loop is left.
                ShowMessage(FillText("Impossible d'enregistrer le fichier %s", {file}) + "\n" + e.what(),
                            kInformation);
                stop = true;
            }
        }
        // A code without theme would stay hidden with the whole list alone.
        ShowEveryCodedObject(doc);
        // Tested after the restoring call; breaking earlier would leave the drawing with a single
        // theme visible.
        if (stop) break;
    }
    Regenerate();
}
