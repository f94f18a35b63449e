// "Pile des codes ouverts": the site's open codes in the order of their
// stack, the current one last, each with the name of its object. Choosing a
// line brings the drawing view to that code's current observation at the
// view's own scale; the dialog stays open for the next choice.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>

class CCode;
class CKestDoc;
class XDocCodification;
class QListWidget;

class COpenCodeStackDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 465;
    static constexpr int kList = 1169;
    // Centres the drawing view on a world point with a zoom factor.
    using CentreOn = std::function<void(const double world[3], double factor)>;

    COpenCodeStackDialog(CKestDoc& doc, CentreOn centreOn, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QListWidget* List() const;
    // The line of an open code: its code, its object's name, its description.
    static std::string LineOf(const CCode& code);

protected:
    bool OnInitDialog() override;

private:
    void OnSelChange();

    CKestDoc& m_doc;
    XDocCodification& m_codification;
    CentreOn m_centreOn;
};
