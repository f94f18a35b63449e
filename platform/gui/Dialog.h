// A dialog built from its template, whose controls are found by id and send
// their commands to it.
//
// Create builds the controls of the template, then runs OnInitDialog once;
// DoModal does the same and runs the dialog until EndDialog. Every command
// of a control arrives in OnCommand; commands 1 and 2 (OK, Cancel) call the
// virtual OnOK and OnCancel. Return is command 1 (or the default button's),
// Escape and the window's close button are command 2, so the dialog decides
// whether it really closes.
#pragma once

#include "platform/gui/Commands.h"
#include "platform/gui/DialogTemplate.h"

#include <QDialog>
#include <QFont>

#include <optional>
#include <vector>

namespace platform {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class Dialog : public QDialog, public CommandTarget {
public:
    explicit Dialog(int templateId, QWidget* parent = nullptr);

    int TemplateId() const { return m_templateId; }
    // The template the dialog was built from, null before Create.
    const DialogTemplate* Template() const { return m_template ? &*m_template : nullptr; }

    // Builds the dialog (once) and runs OnInitDialog; false without template.
    bool Create();
    // Create and run modally; the result given to EndDialog, -1 when the
    // dialog could not be built.
    int DoModal();
    void EndDialog(int result);
    bool IsCreated() const { return m_created; }

    QWidget* GetDlgItem(int id) const;
    // Dialog units to pixels with the dialog's font.
    QRect MapDialogRect(const QRect& units) const;
    bool HasCaption() const;

    // Makes the controls of a template as children of the dialog, moved by
    // origin (pixels), visible or hidden. Stops at the first control that
    // cannot be made and returns false; made holds what was made.
    bool CreateControls(const DialogTemplate& tmpl, QPoint origin, bool visible, std::vector<QWidget*>& made);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }

    void reject() override;
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_templateId;
    std::optional<DialogTemplate> m_template;
    bool m_created = false;
    // The dialog unit's pixels, measured once for the font they were
    // measured with: a dialog maps each of its controls' rectangles.
    struct Units {
        QFont font;
        int average = 0, height = 0;
        bool known = false;
    };
    mutable Units m_units;
};

} // namespace platform
