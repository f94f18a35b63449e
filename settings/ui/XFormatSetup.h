// "Gestion des Formats": the manager of the named display formats.
//
// The list shows the stored formats; the definition of the chosen one is
// edited in place and previewed on a sample number, date, time and angle.
// A changed definition is saved in its written-back form by the first kind
// that accepts it, before another format is chosen, before a new one is
// made and when the dialog goes away; a definition that no kind accepts
// keeps the user on it. New formats come from the format assistant.
#pragma once

#include "settings/XAngle.h"
#include "settings/XDate.h"
#include "settings/XTime.h"
#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace platform {
class Dialog;
}

// The names of the stored formats in list order, each cut to 19 characters,
// as the manager's list and the assistant's models show them.
std::vector<std::string> FormatListNames();
// Empties the list box 151 of the dialog and fills it with FormatListNames.
void FillFormatList(platform::Dialog& dialog);

// Makes a format of the type code from the definition and, when it parses
// and has a written-back form, replaces the definition by that form.
bool NormaliseDefinition(std::string& definition, int typeCode);

class XFormatSetup : public GDialog {
public:
    static constexpr unsigned kTemplate = 5120;
    static constexpr unsigned kList = 151, kDefinition = 150;
    static constexpr unsigned kNumber = 152, kDate = 153, kTime = 154, kAngle = 158;
    static constexpr unsigned kNumberPreview = 155, kDatePreview = 156, kTimePreview = 157,
                              kAnglePreview = 159;

    explicit XFormatSetup(QWidget* parent = nullptr);
    ~XFormatSetup() override;

    void OnFieldChange(unsigned controlId, unsigned extra) override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // Saves a changed definition; false, saving nothing, when no kind
    // accepts it.
    bool SaveCurrent();
    void OnCreate();
    void OnDelete();
    // Draws the preview of one of the four preview controls.
    void OnDrawItem(unsigned controlId, QPainter& dc, const QRect& rect);

    // What the assistant answers: false for Cancel, else the name and the
    // definition it built. Tests answer in its place.
    using AssistantRunner = std::function<bool(QWidget* parent, std::string& name, std::string& definition)>;
    void SetAssistantRunner(AssistantRunner runner) { m_runAssistant = std::move(runner); }

    const std::string& SelectedName() const { return m_strName; }
    const std::string& Definition() const { return m_strDefinition; }
    bool IsModified() const { return m_bModified; }

    std::string m_strName = "StandardNombre";
    std::string m_strDefinition;
    double m_dNumber = 12345.6789;
    XDate m_date;
    XTime m_time;
    XAngle m_angle{2.4654135468434184, kAngleRadians};

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RedrawPreviews();
    void SelectName(const std::string& name);

    bool m_bModified = false;
    AssistantRunner m_runAssistant;
};

// Shows the manager modally (the "&Format" button of the options dialog).
void RunFormatSetup(QWidget* parent);
