// "Extraction de sommets": the number of the first observation made at the
// vertices of drawing entities, bound to the caller's string.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CNumeroSommetDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 476;
    static constexpr int kNumberId = 1142;

    explicit CNumeroSommetDialog(std::string& number, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string& m_strNumber;
};

// Makes vertex extraction ask its first number through the dialog.
void InstallNumeroSommetDialog(QWidget* parent);
