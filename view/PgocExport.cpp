#include "view/PgocExport.h"

#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "view/PgocNames.h"

double PgocNodeDepth(const XPgocNode& node, const XPgocDepthLimits& limits) {
    double depth = 0;
    if (node.kind == XPgocNodeKind::CodePoint) {
        if (node.paramCount > 0) return node.paramA / 100.0;
        return node.hasObservation ? node.observationDepth : 0.0;
    }
    if (limits.set && node.hasObservation) {
        const double measured = node.observationZ - node.z;
        if (measured < limits.min || measured > limits.max) depth = measured;
    }
    if (node.paramCount > 0) depth = node.paramA / 100.0;
    return depth;
}

std::string PgocField(std::string_view text) {
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool FormatPgocFile(const std::vector<XPgocNode>& nodes, const XPgocDepthLimits& limits,
                    const std::function<std::string()>& askProjection, std::string& text) {
    text = kPgocHeader;
    std::string projection;
    XUniqueNameRegister names;
    std::string number;
    for (const XPgocNode& node : nodes) {
        if (projection.empty()) {
            PgocProjectionCode(projection, node.coordinateSystem, nullptr);
            if (projection.empty()) {
                if (askProjection) projection = askProjection();
                if (projection.empty()) {
                    text.clear();
                    return false;
                }
            }
        }
        if (node.kind == XPgocNodeKind::CodePoint)
            number = node.number;
        else
            MakeUniqueName(names, number, node.number);
        text += PgocField(number);
        text += platform::text::Format(";%.2lf;%.2lf;%.2lf;", node.x, node.y, node.z);
        const double depth = PgocNodeDepth(node, limits);
        if (depth > 0) text += platform::text::Format("%.2lf", depth);
        text += ';';
        text += PgocField(node.pgocCode);
        text += ';';
        text += PgocField(projection);
        text += ';';
        text += PgocField(node.comment);
        text += '\n';
    }
    return true;
}

bool WritePgocFile(const std::filesystem::path& file, std::string_view text) {
    return platform::WriteFileReplacing(file, platform::text::ToCp1252(text));
}
