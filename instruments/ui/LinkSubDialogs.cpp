#include "instruments/ui/LinkSubDialogs.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CRS232.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkKinds.h"
#include "instruments/ui/LinkDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/grid/XPropertyGridWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTreeWidget>

#include <cstdio>
#include <set>

namespace {

constexpr int kModeCount = 6;
const char* const kModes[kModeCount] = {"Port Série",      "BLUETOOTH",        "RADIO",
                                        "BLUETOOTH RADIO", "BLUETOOTH SOCKET", "WIFI"};
constexpr const char* kDefaultHost = "127.0.0.1";
constexpr const char* kDefaultPort = "2000";
// The most a grid row shows of a shown value.
constexpr std::size_t kMaxShownValue = 249;

QLineEdit* Edit(const GDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string EditText(const GDialog& d, int id) {
    const QLineEdit* edit = Edit(d, id);
    return edit ? edit->text().toStdString() : std::string();
}
void SetEditText(const GDialog& d, int id, const std::string& text) {
    if (QLineEdit* edit = Edit(d, id)) edit->setText(Q(text));
}
std::string Trimmed(std::string_view text) {
    return std::string(platform::text::Trim(text));
}

CBluetoothAdresseDialogEx::Inquiry& TheInquiry() {
    static CBluetoothAdresseDialogEx::Inquiry inquiry = platform::io::InquireBluetoothDevices;
    return inquiry;
}

bool SendOnDocumentMainLink(const std::string& command) {
    XAppServices* app = GetAppServices();
    CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
    XDocLinks* links = LinksOf(doc);
    if (!links || !links->m_pThreadInstrument) return false;
    links->m_linkInstrument.SendCommand(command);
    return true;
}

CConfigurationVariablesDialog::MainLinkSender& TheSender() {
    static CConfigurationVariablesDialog::MainLinkSender sender = SendOnDocumentMainLink;
    return sender;
}

bool AskApplicationNumber(const std::string& prompt, double& value) {
    XAppServices* app = GetAppServices();
    return app && app->AskNumber(prompt, value);
}

CConfigurationVariablesDialog::NumberEntry& TheNumberEntry() {
    static CConfigurationVariablesDialog::NumberEntry entry = AskApplicationNumber;
    return entry;
}

// A number format "*W.P": its width and decimals. Only digits are taken, so
// that a driver file cannot hand printf a conversion of its own.
bool NumberFormat(const std::string& format, int& width, int& decimals) {
    if (format.empty() || format[0] != '*') return false;
    const std::string_view sizes = std::string_view(format).substr(1);
    const std::size_t dot = sizes.find('.');
    auto digits = [](std::string_view s, int& out) {
        if (s.size() > 3) return false;
        out = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    width = 0;
    decimals = 6; // "%lf" alone
    if (dot == std::string_view::npos) return digits(sizes, width);
    return digits(sizes.substr(0, dot), width) && digits(sizes.substr(dot + 1), decimals);
}

std::string FormatNumber(double value, int width, int decimals) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return buffer;
}

// Draws a list's lines with their TABs at fixed stops (pixels from the
// text's left edge), as a list box with tab stops does.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QList<qreal> stops, QObject* parent)
        : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        layout.setTabArray(m_stops);
        painter->save();
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        painter->drawText(area, text, layout);
        painter->restore();
    }

private:
    QList<qreal> m_stops;
};

// A row of the variables grid: its button goes to the grid.
class CVariableProperty : public XPropertyGridItem {
public:
    using XPropertyGridItem::XPropertyGridItem;
    void OnClickButton() override {
        if (GetGrid()) GetGrid()->OnPropertyButton(this);
    }
    void OnDblClk(bool) override {}
};

} // namespace

// --- Paramétrage liaison ---

CProtocoleTrimbleSdkDialog::CProtocoleTrimbleSdkDialog(CRecepThreadInfo& link, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link) {}

bool CProtocoleTrimbleSdkDialog::OnInitDialog() {
    if (auto* modes = qobject_cast<QComboBox*>(GetDlgItem(kModeId))) {
        modes->clear();
        for (const char* mode : kModes)
            modes->addItem(QString::fromUtf8(mode));
        modes->setCurrentIndex(m_link.CMDCOOMMode < kModeCount ? static_cast<int>(m_link.CMDCOOMMode) : -1);
    }
    SetEditText(*this, kPinId, m_link.CMDCOOMPIN);
    SetEditText(*this, kChannelId, std::to_string(m_link.CMDCOOMChannel));
    SetEditText(*this, kNetworkId, std::to_string(m_link.CMDCOOMNetworkID));
    SetEditText(*this, kPukId, m_link.CMDCOOMPUK);
    SetEditText(*this, kIpId, m_link.CMDCOOMAdresseIP);
    SetEditText(*this, kSocketPortId, m_link.CMDCOOMSocketPort);
    GModalDialog::OnInitDialog();
    ApplyVisibility();
    return true;
}

void CProtocoleTrimbleSdkDialog::ApplyVisibility() {
    const auto* modes = qobject_cast<QComboBox*>(GetDlgItem(kModeId));
    const int mode = modes ? modes->currentIndex() : -1;
    const bool pin = mode >= 1 && mode <= 5;
    const bool radio = mode == 2 || mode == 3;
    const bool wifi = mode == 5;
    const std::pair<std::pair<int, int>, bool> rows[] = {{{kPinId, kPinLabelId}, pin},
                                                         {{kChannelId, kChannelLabelId}, radio},
                                                         {{kNetworkId, kNetworkLabelId}, radio},
                                                         {{kPukId, kPukLabelId}, wifi},
                                                         {{kIpId, kIpLabelId}, wifi},
                                                         {{kSocketPortId, kSocketPortLabelId}, wifi}};
    for (const auto& [ids, shown] : rows)
        for (int id : {ids.first, ids.second})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(shown);
}

bool CProtocoleTrimbleSdkDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kModeId &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        ApplyVisibility();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CProtocoleTrimbleSdkDialog::ValidateData() {
    // A mode the list does not hold stays as the driver file gave it.
    if (const auto* modes = qobject_cast<QComboBox*>(GetDlgItem(kModeId));
        modes && modes->currentIndex() >= 0)
        m_link.CMDCOOMMode = static_cast<std::uint32_t>(modes->currentIndex());
    m_link.CMDCOOMPIN = EditText(*this, kPinId);
    m_link.CMDCOOMChannel = static_cast<std::uint32_t>(platform::text::ToLong(EditText(*this, kChannelId)));
    m_link.CMDCOOMNetworkID = static_cast<std::uint32_t>(platform::text::ToLong(EditText(*this, kNetworkId)));
    m_link.CMDCOOMPUK = EditText(*this, kPukId);
    m_link.CMDCOOMAdresseIP = EditText(*this, kIpId);
    m_link.CMDCOOMSocketPort = EditText(*this, kSocketPortId);
    return true;
}

// --- Choix adresse bluetooth ---

CBluetoothAdresseDialogEx::CBluetoothAdresseDialogEx(std::string& address, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_address(address) {}

CBluetoothAdresseDialogEx::Inquiry CBluetoothAdresseDialogEx::SetInquiry(Inquiry inquiry) {
    Inquiry old = std::move(TheInquiry());
    TheInquiry() = inquiry ? std::move(inquiry) : Inquiry(platform::io::InquireBluetoothDevices);
    return old;
}

bool CBluetoothAdresseDialogEx::OnInitDialog() {
    GModalDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list) return true;
    const QSignalBlocker quiet(list);
    QList<qreal> stops;
    for (int units : {80, 120, 130})
        stops.append(MapDialogRect(QRect(0, 0, units, 0)).width());
    list->setItemDelegate(new TabStopDelegate(stops, list));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        std::set<QString> lines;
        for (const platform::io::BluetoothDevice& device : TheInquiry()()) {
            const QString line = Q(platform::text::Format("%s\t%d\t%s", device.name.c_str(),
                                                          device.connected ? 1 : 0, device.address.c_str()));
            if (lines.insert(line).second) list->addItem(line);
        }
    } catch (const platform::io::IoError& e) {
        // The Bluetooth errors and any other of the adapter's.
        QApplication::restoreOverrideCursor();
        XMessageBox(kMbIconInformation, "%s", e.what());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    list->setCurrentRow(-1);
    if (!m_address.empty()) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().contains(Q(m_address))) {
                list->setCurrentRow(i);
                break;
            }
        }
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool CBluetoothAdresseDialogEx::ValidateData() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    const QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (!line || !line->isSelected()) {
        XMessageBox(kMbIconInformation, "%s", "Vous devez sélectionner un appareil dans la liste");
        return false;
    }
    const std::string text = line->text().toStdString();
    const std::size_t tab = text.rfind('\t');
    if (tab == std::string::npos) {
        XMessageBeep(0);
        return false;
    }
    m_address = text.substr(tab + 1);
    return true;
}

// --- La grille des variables ---

void CVariablesGrid::Fill(LocalVariableList& variables) {
    RemoveAll();
    std::unique_ptr<XPropertyGridItem> group;
    const std::string* category = nullptr;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        CLocalVariables& variable = *variables[i];
        variable.UpdateShownValue();
        if (!category || *category != variable.categorie) {
            if (group) AddProperty(std::move(group));
            group = XPropertyGridItem::MakeGroup(variable.categorie);
            category = &variable.categorie;
        }
        auto row = std::make_unique<CVariableProperty>(
            variable.description, variable.shownValue.substr(0, kMaxShownValue), variable.description,
            kFirstPropertyId + static_cast<int>(i));
        row->SetHasButton(true);
        row->AllowEdit(false);
        group->AddSubItem(std::move(row));
    }
    if (group) AddProperty(std::move(group));
    ExpandAll(true);
}

void CVariablesGrid::OnPropertyButton(XPropertyGridItem* item) {
    if (item && onButton) onButton(item->GetData());
}

// --- Liste des choix ---

CChoiceListDialog::CChoiceListDialog(std::string title, std::vector<std::string> choices, int& chosen,
                                     QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_title(std::move(title)), m_choices(std::move(choices)),
      m_chosen(chosen) {}

bool CChoiceListDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    setWindowTitle(Q(m_title));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId))) {
        const QSignalBlocker quiet(list);
        for (const std::string& choice : m_choices)
            list->addItem(Q(choice));
        list->setCurrentRow(-1);
    }
    return true;
}

bool CChoiceListDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kListId &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
        if (list && list->currentRow() >= 0) {
            m_chosen = list->currentRow();
            OnOK();
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// --- Configuration: les variables du pilote ---

CConfigurationVariablesDialog::CConfigurationVariablesDialog(CRecepThreadInfo& link, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link) {}

CConfigurationVariablesDialog::~CConfigurationVariablesDialog() {
    // The window refers to the grid, which goes first as a member.
    delete m_pGridWindow;
}

CConfigurationVariablesDialog::MainLinkSender
CConfigurationVariablesDialog::SetMainLinkSender(MainLinkSender sender) {
    MainLinkSender old = std::move(TheSender());
    TheSender() = sender ? std::move(sender) : MainLinkSender(SendOnDocumentMainLink);
    return old;
}

CConfigurationVariablesDialog::NumberEntry CConfigurationVariablesDialog::SetNumberEntry(NumberEntry entry) {
    NumberEntry old = std::move(TheNumberEntry());
    TheNumberEntry() = entry ? std::move(entry) : NumberEntry(AskApplicationNumber);
    return old;
}

bool CConfigurationVariablesDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    m_pGridWindow = new XPropertyGridWidget(m_grid, this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferQuality);
    m_pGridWindow->setFont(font);
    m_grid.ShowHeader(false);
    m_grid.ShowDescription(false);
    m_grid.onButton = [this](int id) { OnVariableButton(id); };
    m_grid.Fill(m_link.LocalVariables);
    PlaceGrid();
    m_pGridWindow->Rebuild();
    m_pGridWindow->show();
    return true;
}

void CConfigurationVariablesDialog::PlaceGrid() {
    if (!m_pGridWindow) return;
    const QWidget* ok = GetDlgItem(platform::kIdOk);
    const int below = 2 * (ok ? ok->height() : 24);
    m_pGridWindow->setGeometry(0, 0, width(), std::max(0, height() - below));
}

void CConfigurationVariablesDialog::resizeEvent(QResizeEvent* event) {
    GModalDialog::resizeEvent(event);
    PlaceGrid();
}

void CConfigurationVariablesDialog::OnVariableButton(int propertyId) {
    const int index = propertyId - CVariablesGrid::kFirstPropertyId;
    if (index < 0 || index >= static_cast<int>(m_link.LocalVariables.size())) return;
    CLocalVariables& variable = *m_link.LocalVariables[static_cast<std::size_t>(index)];
    XPropertyGridItem* row = m_grid.FindItemByData(propertyId);
    if (!variable.choices.empty()) {
        std::vector<std::string> shown;
        for (const CLocalVariableValue& choice : variable.choices)
            shown.push_back(choice.shown);
        int chosen = -1;
        CChoiceListDialog list(variable.description, shown, chosen, this);
        if (list.Run() != platform::kIdOk || chosen < 0 || chosen >= static_cast<int>(shown.size())) return;
        variable.shownValue = shown[static_cast<std::size_t>(chosen)];
        if (row) row->SetValue(variable.shownValue.substr(0, kMaxShownValue));
        // The instrument hears the choice once the dialog is confirmed: a
        // cancelled dialog leaves it as it was.
        for (const CLocalVariableValue& choice : variable.choices) {
            if (choice.shown != variable.shownValue) continue;
            const std::string command = Trimmed(choice.command);
            if (!command.empty()) m_pendingCommands.push_back(command);
            break;
        }
        return;
    }
    int width = 0, decimals = 0;
    if (!NumberFormat(variable.format, width, decimals)) return;
    double value = platform::text::ToDouble(variable.shownValue);
    if (!TheNumberEntry() || !TheNumberEntry()(variable.description, value)) return;
    variable.shownValue = FormatNumber(value, width, decimals);
    if (row) row->SetValue(variable.shownValue.substr(0, kMaxShownValue));
}

void CConfigurationVariablesDialog::OnDefaults() {
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s",
                    "Voulez-vous affecter à chaque paramètre sa valeur par défaut?") != platform::kIdYes)
        return;
    for (auto& variable : m_link.LocalVariables)
        variable->valeur = variable->valeurParDefaut;
    m_grid.Fill(m_link.LocalVariables);
}

bool CConfigurationVariablesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kDefaultsId &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnDefaults();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CConfigurationVariablesDialog::ValidateData() {
    for (auto& variable : m_link.LocalVariables) {
        variable->UpdateValue();
        variable->valeur = Trimmed(variable->valeur);
    }
    for (const std::string& command : m_pendingCommands)
        if (!TheSender()(command)) break; // the main link is not connected
    m_pendingCommands.clear();
    return true;
}

void CConfigurationVariablesDialog::OnCancel() {
    for (auto& variable : m_link.LocalVariables)
        variable->UpdateShownValue();
    m_pendingCommands.clear();
    GModalDialog::OnCancel();
}

// --- Configuration: l'adresse du programme compagnon ---

CConfigurationVariablesConnexionDialog::CConfigurationVariablesConnexionDialog(CRecepThreadInfo& link,
                                                                               QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link) {}

bool CConfigurationVariablesConnexionDialog::OnInitDialog() {
    std::string host = kDefaultHost, port = kDefaultPort;
    const std::string& assembly = m_link.CMDassembly;
    if (assembly.find(':', 1) != std::string::npos) {
        const std::size_t colon = assembly.rfind(':');
        host = assembly.substr(0, colon);
        port = assembly.substr(colon + 1);
    }
    GModalDialog::OnInitDialog();
    SetEditText(*this, kAddressId, host);
    SetEditText(*this, kPortId, port);
    return true;
}

bool CConfigurationVariablesConnexionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kDefaultsId &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", "Voulez-vous utiliser les valeurs par défaut?") ==
            platform::kIdYes) {
            SetEditText(*this, kAddressId, kDefaultHost);
            SetEditText(*this, kPortId, kDefaultPort);
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CConfigurationVariablesConnexionDialog::ValidateData() {
    const std::string host = EditText(*this, kAddressId);
    const std::string port = EditText(*this, kPortId);
    if (host.empty() || port.empty()) {
        XMessageBoxId(kMbIconQuestion, 26142);
        return false;
    }
    m_link.CMDassembly = host + ":" + port;
    return true;
}

// --- Installation ---

bool RunLinkVariablesDialog(CRecepThreadInfo& link, QWidget* parent) {
    if (link.FormatFichier == links::kFamilyPendrake) {
        CConfigurationVariablesConnexionDialog dialog(link, parent);
        return dialog.Run() == platform::kIdOk;
    }
    CConfigurationVariablesDialog dialog(link, parent);
    return dialog.Run() == platform::kIdOk;
}

void InstallLinkSubDialogs() {
    XLinkSubDialogs dialogs;
    dialogs.trimbleSdk = [](CRecepThreadInfo& link, QWidget* parent) {
        CProtocoleTrimbleSdkDialog dialog(link, parent);
        return dialog.Run() == platform::kIdOk;
    };
    dialogs.bluetoothAddress = [](CRecepThreadInfo& link, QWidget* parent) {
        CBluetoothAdresseDialogEx dialog(link.CMDCOOMAdresseBluetooth, parent);
        return dialog.Run() == platform::kIdOk;
    };
    dialogs.variables = RunLinkVariablesDialog;
    SetLinkSubDialogs(std::move(dialogs));
    // The driver routines open the same variables dialog; the other
    // instrument dialogs installed already stay.
    XInstrumentDialogs instrument = InstrumentDialogs();
    instrument.variables = [](CAppareil& driver) {
        CRecepThreadInfo* link = driver.m_pRecepInfo;
        if (!link) return false;
        bool confirmed = false;
        RunOnInterfaceThread(
            [&] {
                CConfigurationVariablesDialog dialog(*link, nullptr);
                confirmed = dialog.Run() == platform::kIdOk;
            },
            link->hStopEvent);
        return confirmed;
    };
    SetInstrumentDialogs(std::move(instrument));
    // A port may be opened off the interface thread: the dialog goes there.
    CRS232::SetBluetoothQuestion([](CRecepThreadInfo& link) {
        bool confirmed = false;
        RunOnInterfaceThread(
            [&] {
                CBluetoothAdresseDialogEx dialog(link.CMDCOOMAdresseBluetooth, nullptr);
                confirmed = dialog.Run() == platform::kIdOk;
            },
            link.hStopEvent);
        return confirmed;
    });
}
