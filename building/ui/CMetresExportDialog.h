// The settings of the quote export: the management product and the
// customer's dossier file there, written on OK only.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>

class CMetresExportDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 675;
    enum Control : int { kOstrelan = 2513, kQuellarn = 2514, kChemin = 2842, kParcourir = 1054 };

    // Asks for a dossier file: the product's default extension (without
    // the point) and filter; empty on Cancel. A file dialog by default.
    using FileAsker =
        std::function<std::string(QWidget* parent, const std::string& extension, const std::string& filter)>;
    static FileAsker& AskDossier();

    explicit CMetresExportDialog(QWidget* parent = nullptr) : GDialog(kTemplateId, parent) {}
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnParcourir();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool IsOstrelan() const;
};
