// "Gestionnaire d'enregistrement": the files of a Hi-Target receiver.
#pragma once

#include "instruments/CAppareil.h"
#include "ui/GModalDialog.h"

class CHiTargetFileRecordDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8617;
    enum : int {
        kListId = 1173,
        kRefreshId = 4589,
        kStopId = 4644,
        kDeleteId = 3538,
        kRecordId = 4643,
        kFormatId = 3539,
    };

    explicit CHiTargetFileRecordDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void RefreshFileList();
    // A static recording asked in "Enregistrements" (8618) and started.
    void OnEnregistrer();
    // The memory card formatted, after the user's Yes.
    void OnFormater();

protected:
    bool OnInitDialog() override;

private:
    void OnStop();
    void OnSupprimer();
    CAppareil& m_driver;
};
