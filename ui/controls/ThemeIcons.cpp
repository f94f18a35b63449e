#include "ui/controls/ThemeIcons.h"

#include "ui/controls/BitmapRegistry.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>
#include <QSvgRenderer>

#include <map>

namespace theme_icons {

std::filesystem::path DefaultFolder() {
    return "/usr/share/icons/breeze";
}

const std::vector<std::pair<unsigned, std::string>>& Table() {
    static const std::vector<std::pair<unsigned, std::string>> table = {
        {15173, "document-new"},    {6066, "document-open"},     {6081, "document-close"},
        {15050, "document-save"},   {15056, "document-save-as"}, {15055, "document-print"},
        {15054, "document-export"}, {15053, "document-import"},  {57634, "edit-copy"},
        {57637, "edit-paste"},      {57635, "edit-cut"},         {15036, "edit-delete"},
        {56437, "edit-delete"},     {15156, "edit-delete"},      {34159, "edit-undo"},
        {6764, "edit-undo"},        {33040, "edit-undo"},        {33041, "edit-undo"},
        {33012, "edit-undo"},       {33013, "edit-undo"},        {34160, "edit-redo"},
        {15040, "zoom-in"},         {34161, "zoom-in"},          {15042, "zoom-out"},
        {34162, "zoom-out"},        {15041, "zoom-in-large"},    {15043, "zoom-out-large"},
        {15045, "zoom-fit-best"},   {6050, "zoom-fit-best"},     {15039, "zoom"},
        {57636, "edit-find"},       {34176, "view-filter"},      {15163, "help-contents"},
        {15165, "help-about"},      {6790, "transform-move"},    {33039, "transform-move"},
        {32996, "transform-move"},  {6791, "transform-rotate"},  {33038, "transform-rotate"},
        {6797, "transform-scale"},  {6247, "view-refresh"},      {6062, "view-refresh"},
        {33015, "configure"},       {33034, "go-first"},         {15079, "go-first"},
        {33035, "go-previous"},     {15080, "go-previous"},      {33036, "go-next"},
        {15081, "go-next"},         {33037, "go-last"},          {15082, "go-last"},
        {15174, "object-locked"},   {6539, "system-users"},      {15067, "window-close"},
        {32957, "window-close"},    {57642, "edit-select-all"},  {6048, "edit-select"},
        {15142, "edit-select"},     {6058, "draw-polyline"},     {6045, "draw-circle"},
        {15157, "draw-rectangle"},  {32856, "color-management"},
    };
    return table;
}

namespace {

// The colour the theme's style sheet gives its text class
// (".ColorScheme-Text { color: #rrggbb"), or an empty text. Read by hand:
// a regular expression here would bring its whole engine into memory at
// every start, for one look-up per picture.
QString TextColour(QStringView svg) {
    static const QLatin1String kClass(".ColorScheme-Text");
    const auto space = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    for (qsizetype from = svg.indexOf(kClass); from >= 0; from = svg.indexOf(kClass, from + 1)) {
        qsizetype at = from + kClass.size();
        const auto skip = [&] {
            while (at < svg.size() && space(svg[at]))
                ++at;
        };
        const auto take = [&](QLatin1String word) {
            skip();
            if (!svg.mid(at).startsWith(word)) return false;
            at += word.size();
            return true;
        };
        if (!take(QLatin1String("{")) || !take(QLatin1String("color")) || !take(QLatin1String(":")) ||
            !take(QLatin1String("#")))
            continue;
        const qsizetype digits = at;
        while (at < svg.size() && at - digits < 8 && hex(svg[at]))
            ++at;
        if (at - digits >= 3) return svg.mid(digits - 1, at - digits + 1).toString();
    }
    return {};
}

} // namespace

std::string ReadAction(const std::filesystem::path& folder, const std::string& name) {
    // The 22-pixel form is drawn for small buttons and scales up cleanly.
    QFile file(QString::fromStdString((folder / "actions" / "22" / (name + ".svg")).string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString svg = QString::fromUtf8(file.readAll());
    if (!svg.contains(QLatin1String("<svg"))) return {};
    // The theme colours its shapes through a style sheet class; the colour
    // it gives that class is written in their place.
    const QString colour = TextColour(svg);
    svg.replace(QLatin1String("currentColor"), colour.isEmpty() ? QStringLiteral("#232629") : colour);
    return svg.toStdString();
}

int Register(const std::filesystem::path& folder) {
    int registered = 0;
    // Several commands share a picture: each file is read and checked once.
    std::map<std::string, QByteArray> read;
    for (const auto& [id, name] : Table()) {
        auto known = read.find(name);
        if (known == read.end()) {
            const std::string svg = ReadAction(folder, name);
            QByteArray bytes(svg.data(), static_cast<int>(svg.size()));
            // A file the renderer refuses would leave the button blank.
            if (!svg.empty() && !QSvgRenderer(bytes).isValid()) bytes.clear();
            known = read.emplace(name, std::move(bytes)).first;
        }
        if (known->second.isEmpty()) continue;
        BitmapRegistry::RegisterSvgResource(id, known->second);
        ++registered;
    }
    return registered;
}

} // namespace theme_icons
