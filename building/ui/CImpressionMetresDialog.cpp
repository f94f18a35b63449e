/*
 * Lists the model files of one folder, takes a copy count and keeps the choice for the caller. OK
 * and the preview button both end in Validate, which differs only in the flag it stores. The
 * results are written just before the dialog closes, once the model and the count have both passed
 * their checks.
 */
#include "building/ui/CImpressionMetresDialog.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QListWidget>

#include <algorithm>
#include <filesystem>
#include <vector>

CImpressionMetresDialog::CImpressionMetresDialog(std::string folder, std::string model, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strFolder(std::move(folder)), m_strModel(std::move(model)) {}

bool CImpressionMetresDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(m_strFolder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".dev")
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting also makes an index in names equal to the list row
    // used below.
    std::sort(names.begin(), names.end());
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kModeles))) {
        for (const std::string& n : names)
            list->addItem(QString::fromStdString(n));
        const std::string wanted = std::filesystem::path(m_strModel).filename().string();
        const auto it = std::find(names.begin(), names.end(), wanted);
        // With "a.dev" and "b.dev", a wanted "b.dev" selects row 1, an unknown name row 0; an
        // empty list selects none.
        list->setCurrentRow(names.empty()       ? -1
                            : it != names.end() ? static_cast<int>(it - names.begin())
                                                : 0);
    }
    platform::SetControlText(GetDlgItem(kCopies), QStringLiteral("1"));
    return result;
}

void CImpressionMetresDialog::Validate(bool preview) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kModeles));
    if (!list || !list->currentItem()) {
        XShowMessage(kMbOk | 0x30, GetString(58743));
        return;
    }
    bool ok = false;
    // Whole numbers only: " 3 " gives 3, while "", "2.5" and "0" are refused.
    const int copies = platform::ControlText(GetDlgItem(kCopies)).trimmed().toInt(&ok);
    if (!ok || copies < 1) {
        XShowMessage(kMbOk | 0x30, GetString(58744));
        return;
    }
    m_strModel = (std::filesystem::path(m_strFolder) / list->currentItem()->text().toStdString()).string();
    m_nCopies = copies;
    m_bPreview = preview;
    EndDialog(platform::kIdOk);
}

bool CImpressionMetresDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kVoir && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        Validate(true);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}
