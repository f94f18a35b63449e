#include "grids/ui/XAssistantText.h"

#include "grids/ui/XTextFormatControls.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Text.h"
#include "ui/CDialogClavier.h"
#include "ui/XMessageBox.h"
#include "ui/fields/GEntryField.h"

#include <QLineEdit>

#include <QComboBox>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>

namespace {

constexpr unsigned kMbYesNo = 0x04, kMbIconInformation = 0x40;
constexpr int kIdYes = 6;
constexpr int kDeleteButton = 1199, kKeyboardButton = 3939, kBrowseButton = 1054;
constexpr int kPreviewRows = 12, kPreviewLines = 1000, kPreviewChars = 2048;
constexpr std::uintptr_t kTitleRow = ~std::uintptr_t(0);

std::string OneChar(char32_t c) {
    std::string s;
    if (c) platform::text::AppendUtf8(s, c);
    return s;
}

char32_t FirstChar(const std::string& s) {
    std::size_t pos = 0;
    return s.empty() ? 0 : platform::text::NextCodePoint(s, pos);
}

} // namespace

// ---- the preview

XListText::XListText(XAssistantText& owner, QWidget* parent)
    : XListOwnerDraw("Courier New", parent), m_owner(owner) {
    m_bInvertSelection = false;
    m_nCharWidth = std::max(1, QFontMetrics(NormalFont()).averageCharWidth());
}

std::vector<std::pair<int, int>> XListText::ColumnEdges() const {
    const XTextFormat& f = m_owner.m_format;
    std::vector<std::pair<int, int>> edges;
    for (int k = 0; k < XTextFormat::kColumnCount; ++k) {
        int from, to;
        if (f.m_bFixed) {
            from = f.m_columns[k].m_nPosition;
            to = k + 1 < XTextFormat::kColumnCount ? f.m_columns[k + 1].m_nPosition : from + 128;
        } else {
            from = 10 * k;
            to = from + 10;
        }
        edges.emplace_back((from - Position()) * m_nCharWidth, (to - Position()) * m_nCharWidth);
    }
    return edges;
}

int XListText::ColumnAt(int x) const {
    const auto edges = ColumnEdges();
    for (int k = 0; k < static_cast<int>(edges.size()); ++k)
        if (edges[k].second >= x) return x >= edges[k].first ? k : -1;
    return -1;
}

void XListText::mousePressEvent(QMouseEvent* event) {
    XListOwnerDraw::mousePressEvent(event);
    if (!m_bSelection) return;
    const int k = ColumnAt(event->pos().x());
    if (k >= 0 && k != m_nSelected) {
        m_nSelected = k;
        viewport()->update();
        m_owner.SelectColumn(k);
    }
}

void XListText::DrawLine(QPainter& painter, const QRect& rect, std::uintptr_t data) {
    XTextFormat& f = m_owner.m_format;
    const auto edges = ColumnEdges();
    painter.save();
    if (m_bSelection && m_nSelected >= 0 && m_nSelected < static_cast<int>(edges.size()))
        painter.fillRect(QRect(rect.left() + edges[m_nSelected].first, rect.top(),
                               edges[m_nSelected].second - edges[m_nSelected].first, rect.height()),
                         QColor(255, 255, 0));
    std::vector<std::string> fields;
    if (data == kTitleRow && !m_bTitleRow) {
        painter.restore();
        return;
    }
    if (data == kTitleRow) {
        for (const auto& c : f.m_columns)
            fields.push_back(c.m_strName.empty() ? std::string("Ignoré") : c.m_strName);
        painter.setFont(BoldFont());
    } else {
        f.SetCurrentLine(m_owner.RowText(data));
        std::string field;
        while (f.NextField(field))
            fields.push_back(field.size() > 127 ? field.substr(0, 127) : field);
        painter.setFont(NormalFont());
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const QRect cell(rect.left() + edges[k].first, rect.top(), edges[k].second - edges[k].first,
                         rect.height());
        if (k < fields.size())
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QString::fromStdString(fields[k]));
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
    }
    if (data == kTitleRow) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.restore();
}

// ---- the assistant

XAssistantText::XAssistantText(bool exporting, QWidget* parent, XTextFormat& format,
                               const std::vector<std::string>& choices, const std::string& dataFile,
                               XDico* dico)
    : GAssistant(exporting ? "Assistant Exportation" : "Assistant Importation",
                 exporting ? kExportGroups : kImportGroups, 5, kTemplate, parent),
      m_format(format), m_pDico(dico), m_choices(choices), m_bExport(exporting) {
    m_strName = format.m_strName;
    m_strFile = dataFile;
    if (!m_format.Load(m_strName)) {
        m_format.Reset();
        m_format.m_strName = m_strName;
    }
    TakeFormat();
    if (!m_bExport && !m_strFile.empty()) {
        m_format.OpenFile(m_strFile, true);
        m_strOpenFile = m_strFile;
    }
    m_fieldChoices.push_back("");
    m_fieldChoices.insert(m_fieldChoices.end(), choices.begin(), choices.end());
}

XAssistantText::~XAssistantText() = default;

void XAssistantText::ReadControls() {
    for (int i = 0; i < GetFieldCount(); ++i)
        if (GEntryField* f = GetFieldAt(i); f->m_nId != 4103 && f->m_nId != 4105) f->ReadControl();
}

void XAssistantText::TakeFormat() {
    const XTextFormat& f = m_format;
    m_strDescription = f.m_strDescription;
    m_nFixed = f.m_bFixed;
    m_nOem = f.m_nOem;
    m_nUpper = f.m_bUpper;
    m_nFirstLine = f.m_nFirstLine;
    m_nSeparators = m_bExport ? f.m_nSeparators : f.m_nImportSeparators;
    m_nOptions = f.m_nOptions;
    m_nTitle = f.m_nTitleLine;
    m_strOwn = OneChar(f.m_cOwnSeparator);
    m_strDelimiter = OneChar(f.m_cDelimiter);
    m_strComment = OneChar(f.m_cComment);
}

void XAssistantText::GiveFormat() {
    XTextFormat& f = m_format;
    f.m_strDescription = m_strDescription;
    f.m_bFixed = m_nFixed ? 1 : 0;
    f.m_nOem = m_nOem ? 1 : 0;
    f.m_bUpper = m_nUpper ? 1 : 0;
    f.m_nFirstLine = std::max(1, m_nFirstLine);
    if (!m_bExport) f.m_nImportSeparators = static_cast<std::uint16_t>(m_nSeparators);
    f.m_nSeparators = static_cast<std::uint16_t>(m_nSeparators);
    f.m_nOptions = static_cast<std::uint16_t>(m_nOptions);
    f.m_nTitleLine = static_cast<std::uint16_t>(m_nTitle);
    f.m_cOwnSeparator = FirstChar(m_strOwn);
    f.m_cDelimiter = FirstChar(m_strDelimiter);
    f.m_cComment = FirstChar(m_strComment);
    m_nWidth = std::clamp(m_nWidth, 1, 128);
}

void XAssistantText::LoadOrReset(const std::string& name) {
    if (!m_format.Load(name)) {
        m_format.Reset();
        m_format.m_strName = name;
    }
    m_strName = name;
    m_bModified = false;
    TakeFormat();
}

QComboBox* XAssistantText::NameCombo() const {
    return qobject_cast<QComboBox*>(GetDlgItem(1198));
}

void XAssistantText::FillNames() {
    if (QComboBox* combo = NameCombo()) {
        const QSignalBlocker block(combo);
        XFormatComboList list(*combo);
        m_format.FillFormatList(list, m_strName);
        if (!m_strName.empty()) combo->setCurrentText(QString::fromStdString(m_strName));
    }
}

bool XAssistantText::OnInitDialog() {
    AddField(1200, m_strDescription, 79);
    AddField(4103, &m_nFixed, 0, 0);
    AddField(4105, &m_nFixed, 0, 1);
    AddField(1202, &m_nOem, 0, 0);
    AddField(1203, &m_nUpper, 0, 0);
    if (!m_bExport) AddField(1201, &m_nFirstLine);
    AddField(1214, m_strFile, 1024);
    AddField(1213, &m_nWidth);
    for (int bit = 0; bit < 4; ++bit)
        AddField(1204 + bit, &m_nSeparators, bit, 0);
    if (m_bExport) AddField(4118, &m_nSeparators, 4, 0);
    if (!m_bExport) AddField(1217, &m_nOptions, 0, 0);
    AddField(1208, m_strOwn, 1);
    AddField(1209, m_strDelimiter, 1);
    AddField(1210, m_strComment, 1);
    AddField(1212, m_strFieldName, 19)->SetChoices(m_fieldChoices);
    if (m_bExport) {
        AddField(4600, &m_nTitle, 0, 0);
        AddField(4708, m_strColumnFormat, 255);
    }
    GAssistant::OnInitDialog();
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        radio->setAutoExclusive(false);
    FillNames();
    if (QComboBox* combo = NameCombo()) {
        connect(combo, qOverload<int>(&QComboBox::activated), this,
                [this, combo](int) { OnFormatName(combo->currentText().toStdString()); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, combo] { OnFormatName(combo->currentText().toStdString()); });
    }
    if (QWidget* frame = GetDlgItem(1211)) {
        m_pPreview = m_bExport ? static_cast<XListText*>(new XListExport(*this, this))
                               : static_cast<XListText*>(new XListImport(*this, this));
        m_pPreview->setGeometry(frame->geometry());
        frame->hide();
        for (int page : {kPageFixed, kPageDelimited, kPageFields})
            AddGroupControl(kPageGroup, GetPageGroup(page), m_pPreview);
        m_pPreview->hide();
    }
    if (m_bExport)
        if (QWidget* w = GetDlgItem(1209)) w->setEnabled((m_nSeparators & XTextFormat::kOwnSeparator) != 0);
    DisplayFields(true);
    SelectColumn(0);
    FillPreview();
    return false;
}

int XAssistantText::GetNextPage(int page) {
    switch (page) {
    case kPageName:
        return kPageKind;
    case kPageKind:
        return m_format.m_bFixed ? kPageFixed : kPageDelimited;
    case kPageFixed:
    case kPageDelimited:
        return kPageFields;
    default:
        return -1;
    }
}

int XAssistantText::GetPreviousPage(int page) {
    switch (page) {
    case kPageKind:
        return kPageName;
    case kPageFixed:
    case kPageDelimited:
        return kPageKind;
    case kPageFields:
        return m_format.m_bFixed ? kPageFixed : kPageDelimited;
    default:
        return -1;
    }
}

bool XAssistantText::ShowPage(int page) {
    const int current = GetCurrentPage();
    if (current == kPageName && page != kPageName && platform::text::Trim(m_strName).empty()) {
        XMessageBeep(0);
        return false;
    }
    if (current >= 0) ReadControls();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (page != kPageName && current >= 0) {
        if (!m_bExport) {
            if (!fs::exists(m_strFile, ec)) OnBrowse();
            if (!fs::exists(m_strFile, ec)) {
                XMessageBox(kMbIconInformation, "%s", "Le nom du fichier à importer n'est pas valide");
                return GAssistant::ShowPage(kPageName);
            }
            if (m_strFile != m_strOpenFile) {
                m_format.OpenFile(m_strFile, true);
                m_strOpenFile = m_strFile;
                m_bRefresh = true;
            }
        } else {
            const bool exists = fs::exists(m_strFile, ec);
            if (!exists && (m_strFile.empty() || m_strFile[0] == ' ')) {
                OnBrowse();
                return GAssistant::ShowPage(kPageName);
            }
            if (exists && current == kPageName &&
                XMessageBox(kMbYesNo, "Le fichier %s existe déjà, voulez-vous le remplacer?",
                            m_strFile.c_str()) != kIdYes)
                return GAssistant::ShowPage(kPageName);
        }
    }
    if (m_pPreview) {
        m_pPreview->m_bSelection = page == kPageFixed || page == kPageFields;
        m_pPreview->m_bTitleRow = page == kPageFields;
    }
    if (!GAssistant::ShowPage(page)) return false;
    if (m_bRefresh) {
        m_format.SetFirstLine(m_format.m_nFirstLine);
        FillPreview();
    }
    if (m_pPreview) m_pPreview->viewport()->update();
    return true;
}

void XAssistantText::OnFieldChange(unsigned controlId, unsigned) {
    if (m_bDisplaying) return;
    const int oldWidth = m_nWidth;
    ReadControls();
    if (controlId == 4103 || controlId == 4105) {
        if (GEntryField* f = FindField(controlId)) f->ReadControl();
        DisplayFields(true);
    }
    m_bModified = true;
    GiveFormat();
    const int column = m_pPreview ? m_pPreview->m_nSelected : 0;
    switch (controlId) {
    case 1213:
        if (column >= 0 && column < XTextFormat::kColumnCount - 1 && m_nWidth != oldWidth)
            m_format.SetColumnWidth(column, m_nWidth);
        break;
    case 1212: {
        std::string name = m_strFieldName;
        if (!m_fieldChoices.empty() && name == m_fieldChoices[0]) name.clear();
        if (column >= 0) m_format.m_columns[column].m_strName = name;
        if (!m_bExport) FillPreview();
        break;
    }
    case 4708:
        if (column >= 0) m_format.m_columns[column].m_strFormat = m_strColumnFormat;
        break;
    case 1200:
        if (QWidget* w = GetDlgItem(4101)) w->setProperty("text", QString::fromStdString(m_strDescription));
        break;
    case 1201:
        m_bRefresh = true;
        break;
    case 4118:
        if (QWidget* w = GetDlgItem(1209)) w->setEnabled((m_nSeparators & XTextFormat::kOwnSeparator) != 0);
        break;
    default:
        if (!m_bExport && ((controlId >= 1204 && controlId <= 1210) || controlId == 1217)) FillPreview();
        break;
    }
    if (m_pPreview) m_pPreview->viewport()->update();
}

void XAssistantText::OnFormatName(const std::string& typed) {
    const std::string name(platform::text::Trim(typed));
    if (name == m_strName && !m_bModified) return;
    if (const int message = XTextFormat::CheckName(name); message && !name.empty()) {
        XMessageBoxId(kMbIconExclamation, static_cast<unsigned>(message), name.c_str());
        FillNames();
        return;
    }
    if (m_bModified && !m_strName.empty() &&
        XMessageBox(kMbYesNo, "Sauvegarde du format %s ?", m_strName.c_str()) == kIdYes) {
        m_format.Save(m_strName);
    }
    m_bModified = false;
    LoadOrReset(name);
    FillNames();
    m_bRefresh = true;
    DisplayFields(true);
    SelectColumn(0);
    if (QWidget* w = GetDlgItem(4101)) w->setProperty("text", QString::fromStdString(m_strDescription));
}

void XAssistantText::OnDelete() {
    if (XMessageBox(kMbYesNo, "Suppression du format %s ?", m_strName.c_str()) != kIdYes) return;
    m_format.Delete(m_strName);
    m_strName.clear();
    FillNames();
    if (QComboBox* combo = NameCombo(); combo && combo->count() > 0)
        LoadOrReset(combo->currentText().toStdString());
    DisplayFields(true);
}

namespace {
XAssistantText::BrowseResponder& Browser() {
    static XAssistantText::BrowseResponder responder;
    return responder;
}
} // namespace

void XAssistantText::SetBrowseResponder(BrowseResponder responder) {
    Browser() = std::move(responder);
}

void XAssistantText::OnBrowse() {
    std::optional<std::string> chosen;
    if (Browser()) {
        chosen = Browser()(m_bExport);
    } else if (!m_bExport) {
        platform::OpenFileRequest request;
        request.filter = "Kest (*.*)||";
        request.defaultSuffix = m_format.m_strExtension.empty() ? "" : m_format.m_strExtension.substr(1);
        chosen = platform::AskOpenFile(this, request);
    } else if (auto saved = platform::AskSaveFile(this, {"Kest (*.*)"}, m_strFile, 0)) {
        chosen = saved->first;
    }
    if (!chosen) return;
    m_strFile = *chosen;
    DisplayFields(true);
}

void XAssistantText::OnKeyboard() {
    QComboBox* combo = NameCombo();
    if (!combo) return;
    std::string name = combo->currentText().toStdString();
    GEntryField field(5, 1198, &name, -1, -1);
    CDialogClavier keypad(QStringLiteral("Sélectionnez le fichiers que vous voulez ouvrir"), field, true,
                          this);
    if (keypad.DoModal() != platform::kIdOk) return;
    combo->setCurrentText(QString::fromStdString(name));
    OnFormatName(name);
}

void XAssistantText::SelectColumn(int column) {
    if (column < 0 || column >= XTextFormat::kColumnCount) return;
    if (m_pPreview) m_pPreview->m_nSelected = column;
    m_nWidth = m_format.ColumnWidth(column);
    m_strFieldName = m_format.m_columns[column].m_strName;
    m_strColumnFormat = m_format.m_columns[column].m_strFormat;
    DisplayFields(true);
}

std::string XAssistantText::RowText(std::uintptr_t data) {
    if (!m_bExport) {
        std::string line;
        m_format.ReadLineAt(static_cast<std::int64_t>(data), line, kPreviewChars);
        return line;
    }
    std::string line;
    if (m_pDico) m_format.WriteRecord(*m_pDico, &line);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void XAssistantText::FillPreview() {
    m_bRefresh = false;
    if (!m_pPreview) return;
    m_pPreview->clear();
    m_pPreview->AddLine(kTitleRow);
    if (m_bExport) {
        for (int i = 0; i < kPreviewRows; ++i)
            m_pPreview->AddLine(static_cast<std::uintptr_t>(i));
        return;
    }
    if (m_format.m_nDataOffset < 0) return;
    m_format.SetFirstLine(m_format.m_nFirstLine);
    std::string line;
    for (int i = 0; i < kPreviewLines; ++i) {
        const std::int64_t offset = m_format.TellLine();
        if (offset < 0 || !m_format.ReadLine(line)) break;
        m_pPreview->AddLine(static_cast<std::uintptr_t>(offset));
    }
}

bool XAssistantText::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kDeleteButton:
            OnDelete();
            return true;
        case kBrowseButton:
            OnBrowse();
            return true;
        case kKeyboardButton:
            if (!m_bExport) OnKeyboard();
            return true;
        default:
            break;
        }
    }
    return GAssistant::OnCommand(wParam, sender);
}

void XAssistantText::OnOK() {
    ReadControls();
    GiveFormat();
    m_format.m_strDataPath = m_strFile;
    m_format.Save(m_strName);
    if (QWidget* p = parentWidget()) p->update();
    GAssistant::OnOK();
}

int RunImportAssistant(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                       const std::string& dataFile) {
    XAssistantImport assistant(parent, format, choices, dataFile);
    return assistant.DoModal();
}

int RunExportAssistant(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                       XDico& dico) {
    XAssistantExport assistant(parent, format, choices, dico);
    return assistant.DoModal();
}
