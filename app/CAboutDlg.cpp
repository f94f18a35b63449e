#include "app/CAboutDlg.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/VersionInfo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The release each site format version came with, from 41 on.
constexpr std::array<const char*, 17> kLabels = {
    "- 18.3.x",  "- 18.4.x", "",         "- 18.5.x", "- 19.1.x", "- 19.9.x",
    "- 19.10.x", "- 20.1.x", "- 20.2.x", "- 21.1.x", "- 21.2.x", "- 22.1.x",
    "- 22.2.x",  "- 23.2.x", "- 23.3.x", "- 2020.x", "- 2021.x",
};

// The value of a "name : value" line of /proc/cpuinfo whose name is key.
bool ValueOf(std::string_view line, std::string_view key, std::string_view& value) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || platform::text::Trim(line.substr(0, colon)) != key) return false;
    value = platform::text::Trim(line.substr(colon + 1));
    return true;
}

unsigned Number(std::string_view text) {
    unsigned n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (n > 0xFFFFFF) break;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
}

// Draws an item's text up to its tab, and the rest from the tab stop on.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(int stop, QObject* parent) : QStyledItemDelegate(parent), m_stop(stop) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const int tab = static_cast<int>(text.indexOf('\t'));
        const QRect r = item.rect.adjusted(2, 0, -2, 0);
        painter->save();
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, tab < 0 ? text : text.left(tab));
        if (tab >= 0)
            painter->drawText(r.adjusted(m_stop, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              text.mid(tab + 1));
        painter->restore();
    }

private:
    int m_stop;
};

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : GDialog(kTemplateId, parent) {}

std::string CAboutDlg::FormatLabel(int version) {
    if (version < 41) return "- < 17";
    if (version > 57) return "- > 2021";
    return kLabels[static_cast<std::size_t>(version - 41)];
}

std::string CAboutDlg::ProcessorLine(std::string_view machine) {
    if (machine == "x86_64") return "Processeur:\tAMD64";
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
        return "Processeur:\tx86";
    if (machine == "ia64") return "Processeur:\tIA64";
    return "Processeur:\tInconnu";
}

CAboutDlg::Processors CAboutDlg::ParseCpuInfo(std::string_view text) {
    Processors p;
    unsigned model = 0, stepping = 0;
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view value;
        if (ValueOf(line, "processor", value)) {
            ++p.count;
            first = p.count == 1;
        } else if (first && ValueOf(line, "model", value)) {
            model = Number(value);
        } else if (first && ValueOf(line, "stepping", value)) {
            stepping = Number(value);
        }
    }
    p.revision = ((model & 0xFF) << 8) | (stepping & 0xFF);
    return p;
}

std::vector<std::string> CAboutDlg::InfoLines(const CKestDoc* doc, std::string_view machine,
                                              std::string_view cpuinfo) {
    using platform::text::Format;
    std::vector<std::string> lines;
    if (doc && !FieldBookOf(doc)->GetPathName().empty()) {
        const int version = FieldBookOf(doc)->m_header.m_nLoadedVersion;
        lines.push_back(Format("Etude:\t%s", FieldBookOf(doc)->GetPathName().c_str()));
        lines.push_back(Format("Version:\t%d %s", version, FormatLabel(version).c_str()));
    }
    lines.push_back(ProcessorLine(machine));
    const Processors p = ParseCpuInfo(cpuinfo);
    lines.push_back(Format("Nbr de processeurs:\t%d", p.count));
    lines.push_back(Format("rev processeur:\t%x", p.revision));
    return lines;
}

bool CAboutDlg::OnInitDialog() {
    if (!GDialog::OnInitDialog()) return false;
    if (QWidget* version = GetDlgItem(kVersionId))
        platform::SetControlText(version, QString::fromStdString(GetFileVersionString("Version ")));
    if (QWidget* edition = GetDlgItem(kEditionId)) platform::SetControlText(edition, "Kestrane");
    for (int logo : kLogoIds)
        if (QWidget* picture = GetDlgItem(logo)) picture->setVisible(logo == kOwnLogoId);
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kInfoListId));
    if (!list) return true;
    utsname system{};
    const std::string machine = ::uname(&system) == 0 ? system.machine : "";
    std::ifstream in("/proc/cpuinfo", std::ios::binary);
    const std::string cpuinfo(std::istreambuf_iterator<char>(in), {});
    XAppServices* app = GetAppServices();
    // One tab stop at 100 dialog units: a quarter of the font's average
    // character width each.
    list->setItemDelegate(new TabStopDelegate(QFontMetrics(list->font()).averageCharWidth() * 100 / 4, list));
    for (const std::string& line : InfoLines(app ? app->GetCurrentDocument() : nullptr, machine, cpuinfo))
        list->addItem(QString::fromStdString(line));
    return true;
}
