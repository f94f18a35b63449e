// The import of an outside text codification: each code line becomes a code
// of the loaded codification when the drawing, which serves as its
// prototype, has the block, line type and layer it names; what is missing is
// listed in the result window and the code left out.
#include "codification/CovadisCodification.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XLineType.h"
#include "entities/XBlock.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace {

constexpr std::uint32_t kCannotOpen = 53295;
constexpr std::uint32_t kImported = 25360;
constexpr std::int16_t kByLayer = static_cast<std::int16_t>(0xFFFF);

bool IsNoCase(const std::string& text, std::string_view word) {
    return platform::text::EqualsNoCase(text, word);
}

std::string ScaleFormula(int size, int scale) {
    return "SI($*>0;$1/" + std::to_string(size) + ";ECHELLE/" + std::to_string(scale) + ")";
}

// The drawing serves as the prototype: it must hold the block of the
// attributes and a continuous line type, which is returned; null after the
// message.
const XLineType* PrototypeContinuous(CKestDoc& doc) {
    using kst::document::kIconInformation;
    if (!doc.FindBlock("TCPOINT")) {
        doc.ShowMessage("Le bloc TCPOINT doit être dans votre fichier prototype", kIconInformation);
        return nullptr;
    }
    for (const char* name : {"Continu", "CONTINU", "CONTINUOUS", "Continuous"})
        if (const XLineType* found = doc.FindLineType(name)) return found;
    doc.ShowMessage("Le type de ligne CONTINU doit être défini dans votre fichier prototype",
                    kIconInformation);
    return nullptr;
}

} // namespace

int CKestDoc::ImportCovadisCodification() {
    if (!PrototypeContinuous(*this)) return 0;
    std::optional<std::string> path = m_askImportPath ? m_askImportPath() : std::nullopt;
    if (!path || path->empty()) return 0;
    return ImportCovadisCodification(*path);
}

int CKestDoc::ImportCovadisCodification(const std::string& path) {
    using kst::document::kIconInformation;
    const XLineType* continuous = PrototypeContinuous(*this);
    if (!continuous) return 0;
    // A file that cannot be read is said so, not reported as an import of
    // no code.
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        ShowMessage(FillText(GetString(kCannotOpen), {path}), kst::document::kIconError);
        return 0;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ShowMessage(FillText(GetString(kCannotOpen), {path}), kst::document::kIconError);
        return 0;
    }

    const std::string textStyle = FindStyle("Standard") ? "Standard" : "STANDARD";
    int added = 0, errors = 0;
    for (const CovadisCodeLine& line : ReadCovadisCodeLines(bytes)) {
        if (FindCode(line.name)) continue;
        auto code = std::make_unique<CCode>(static_cast<XCodeDocument*>(this));
        code->m_strCode = line.name;
        code->m_strDescription = line.description;
        code->m_strStyleNumero = code->m_strStyleAlti = code->m_strStyleCommentaire = textStyle;
        code->m_strPlanPoint = code->m_strPlanNumero = code->m_strPlanAlti = code->m_strPlanCommentaire =
            code->m_strPlanAttribut = "0";
        code->m_strSymbAttribut = "TCPOINT";
        code->m_nCouleurPoint = code->m_nCouleurNumero = code->m_nCouleurAlti = code->m_nCouleurCommentaire =
            kByLayer;
        code->m_dTailleNumero = code->m_dTailleAlti = code->m_dTailleCommentaire = 1.8;
        code->m_nOptions |= 1u << CCode::kAttribut;
        CDeport* offset = code->GetDeport(0);
        if (!offset) continue;
        bool keep = true;
        if (line.lineCode) {
            code->m_nType = CCode::kAlignment;
            std::string lineType = line.lineType;
            if (!lineType.empty()) {
                if (IsNoCase(lineType, "DUCALQUE"))
                    lineType = "BYLAYER";
                else if (IsNoCase(lineType, "CONTINU") || IsNoCase(lineType, "CONTINUOUS"))
                    lineType = continuous->m_strName;
                if (!FindLineType(lineType)) {
                    PrintReport(0, "Code %s: le type de ligne %s doit être défini dans votre prototype\n",
                                line.name.c_str(), lineType.c_str());
                    ++errors;
                    keep = false;
                }
            }
            offset->m_strTypeDeLigne = lineType;
            offset->m_strPlan = line.lineLayer;
            if (!FindLayer(line.lineLayer)) {
                PrintReport(0, "Code %s: le calque %s doit être défini dans votre prototype\n",
                            line.name.c_str(), line.lineLayer.c_str());
                ++errors;
                keep = false;
            }
        } else if (!line.block.empty()) {
            XBlock* block = FindBlock(line.block);
            if (!block) {
                PrintReport(0, "Code %s:Le symbole %s doit être défini dans votre fichier prototype\n",
                            line.name.c_str(), line.block.c_str());
                ++errors;
                continue;
            }
            code->m_nType = CCode::kSymbol;
            const bool oriented = line.points > 1;
            code->m_nOptions &= ~((1u << CCode::kPonctuel) | (1u << CCode::kOriente));
            code->m_nOptions |= 1u << (oriented ? CCode::kOriente : CCode::kPonctuel);
            offset->m_strBlock = line.block;
            offset->m_nCouleur = kByLayer;
            if (FindLayer(line.symbolLayer)) {
                offset->m_strPlan = line.symbolLayer;
            } else {
                PrintReport(0, "Code %s: le calque %s doit être défini dans votre prototype\n",
                            line.name.c_str(), line.symbolLayer.c_str());
                ++errors;
                keep = false;
            }
            XEntityExtents box;
            block->ComputeExtents(box);
            const double a = std::fabs(box.xmax - block->m_basePoint[0]);
            const double b = std::fabs(box.ymax - block->m_basePoint[1]);
            offset->m_ptRef[0] = {0, 0, 0};
            offset->m_ptRef[1] = {a, 0, 0};
            offset->m_ptRef[2] = {a, b, 0};
            const double wide = (box.xmax - box.xmin) * 100, high = (box.ymax - box.ymin) * 100;
            // A block too large for a whole number of centimetres gets no formula.
            const bool sized =
                std::isfinite(wide) && std::isfinite(high) && std::fabs(wide) < 2e9 && std::fabs(high) < 2e9;
            const int w = sized ? static_cast<int>(wide) : 0, h = sized ? static_cast<int>(high) : 0;
            const int scale = m_nEchelleReference;
            if (w != 0 && h != 0) {
                offset->m_strEchelleX = ScaleFormula(w, scale);
                if (oriented) {
                    offset->m_strEchelleY =
                        "SI($*>1;$2/" + std::to_string(h) + ";" + ScaleFormula(w, scale) + ")";
                    code->m_strNomParam[0] = "largeur";
                    code->m_strNomParam[1] = "profondeur";
                } else {
                    offset->m_strEchelleY = ScaleFormula(h, scale);
                    code->m_strNomParam[0] = "taille";
                }
            }
        } else {
            code->m_nType = CCode::kPoint;
        }
        if (!keep) continue;
        ResolveDuplicateCode(std::move(code), -1);
        ++added;
    }
    ShowMessage(FillText(GetString(kImported), {std::to_string(added), std::to_string(errors)}),
                kIconInformation);
    return 1;
}
