// The about box: the program's version and edition, the open site's file and
// the format version it was read in, and the computer's processors.
#pragma once

#include "ui/GDialog.h"

#include <string>
#include <string_view>
#include <vector>

class CKestDoc;

class CAboutDlg : public GDialog {
public:
    static constexpr unsigned kTemplateId = 200;
    static constexpr int kVersionId = 3437;
    static constexpr int kEditionId = 2306;
    static constexpr int kInfoListId = 1173;
    // The logos of the editions; the program's own is the last.
    static constexpr int kLogoIds[] = {56540, 1249, 6926, 5555};
    static constexpr int kOwnLogoId = 5555;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The label after a site format version ("" for 43).
    static std::string FormatLabel(int version);
    // The processor line of a machine name as uname gives it; empty for none.
    static std::string ProcessorLine(std::string_view machine);
    // The processors of /proc/cpuinfo's text: their count, and the revision
    // of the first (its model and stepping, model in the high byte).
    struct Processors {
        int count = 0;
        unsigned revision = 0;
    };
    static Processors ParseCpuInfo(std::string_view text);
    // The lines of the information list: the site's when it has a path, then
    // the processors'.
    static std::vector<std::string> InfoLines(const CKestDoc* doc, std::string_view machine,
                                              std::string_view cpuinfo);

protected:
    bool OnInitDialog() override;
};
