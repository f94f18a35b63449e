// The PGOC file ("Plan Géo-référencé des Ouvrages Construits"): one line
// per node of the surveyed network objects, its number, coordinates,
// atypical depth, PGOC code, the survey's projection code and a comment,
// in Windows-1252 with line feeds only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CKestDoc;

enum class XPgocNodeKind { Symbol, Alignment, CodePoint };

// What the export reads of one node of a coded object.
struct XPgocNode {
    XPgocNodeKind kind = XPgocNodeKind::CodePoint;
    std::string pgocCode; // PgocObjectClass of the code name
    std::string number;   // the node's "MAT" attribute, else its point name
    double x = 0, y = 0, z = 0;
    int paramCount = 0;
    int paramA = 0; // centimetres
    std::string comment;
    bool hasObservation = false;
    double observationZ = 0;      // ZPT
    double observationDepth = 0;  // PROFONDEUR
    std::string coordinateSystem; // the observation's attribute D
};

// The document variables "GLOBAL.PROFONDEUR_MIN" and "GLOBAL.PROFONDEUR_MAX",
// set only when both exist as real numbers.
struct XPgocDepthLimits {
    bool set = false;
    double min = 0, max = 0;
};

inline constexpr const char* kPgocHeader = "Numéro;X;Y;Z;Prof. atypique;cod PGOC; Cod proj;Commentaire\n";

// The depth written for a node; 0 and below leave the field empty.
double PgocNodeDepth(const XPgocNode& node, const XPgocDepthLimits& limits);
// A field as it is written: in double quotes, quotes doubled, when it holds
// ";", a double quote or a line break, so that a comment cannot break the
// line.
std::string PgocField(std::string_view text);

// The file's text (UTF-8, before the conversion to Windows-1252). The
// projection code comes from the first node; when its system has none,
// askProjection gives it (dialog 11310), and an empty answer (Cancel) ends
// the export: false, nothing to write.
bool FormatPgocFile(const std::vector<XPgocNode>& nodes, const XPgocDepthLimits& limits,
                    const std::function<std::string()>& askProjection, std::string& text);
// Writes the text in Windows-1252 to a temporary file renamed over file;
// false when it cannot be written.
bool WritePgocFile(const std::filesystem::path& file, std::string_view text);

// The nodes the export writes, in the order of the document's entity list:
// the first node of a symbol or a code point, every node of an alignment,
// for the coded objects whose code is in the library and whose code name is
// a PGOC code.
std::vector<XPgocNode> CollectPgocNodes(const CKestDoc& doc);
// The depth limits of the document's global variables.
XPgocDepthLimits PgocDepthLimits(const CKestDoc& doc);

enum class XPgocResult { Written, Cancelled, NotWritten };
// The whole export of the document to file: Cancelled when the projection
// is not given (nothing written), NotWritten when the file cannot be made.
XPgocResult ExportPgocFile(const CKestDoc& doc, const std::filesystem::path& file,
                           const std::function<std::string()>& askProjection);
