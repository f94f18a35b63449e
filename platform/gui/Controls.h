// Controls of a dialog: their numeric id, their class and their text, and
// the factory that makes a control from a template line.
//
// A control is a Qt widget that carries the id and class name it was made
// with, so that dialog code finds "control 1401" and asks whether it is an
// "edit" as the kit's rules are written. The built-in classes are STATIC,
// BUTTON, EDIT, LISTBOX and COMBOBOX; the dialog kit registers its own.
// Class names compare without regard to case.
#pragma once

#include "platform/gui/DialogTemplate.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace platform {

int ControlId(const QWidget* w);        // 0 for a widget made by no template
QString ControlClass(const QWidget* w); // as registered ("EDIT", "VexaButton"), empty for none
std::uint32_t ControlStyle(const QWidget* w);
bool IsControlClass(const QWidget* w, const char* className);
void SetControlIdentity(QWidget* w, int id, const QString& className, std::uint32_t style = 0);

// The first control with that id among the descendants of parent, or null.
QWidget* FindControl(const QWidget* parent, int id);

// The window text of a control, whatever its kind.
QString ControlText(const QWidget* w);
void SetControlText(QWidget* w, const QString& text);

// Base of the controls whose state lives in their window text.
class TextWidget : public QWidget {
public:
    using QWidget::QWidget;
    const QString& Text() const { return m_text; }
    void SetText(const QString& text);

protected:
    virtual void OnTextChanged() { update(); }

private:
    QString m_text;
};

using ControlCreator = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

// Registers a class once; false when the name is taken (the first one stays).
bool RegisterControlClass(const std::string& className, ControlCreator creator);
// The same, replacing a class registered before (a placeholder that the
// library of the real control takes over).
void ReplaceControlClass(const std::string& className, ControlCreator creator);
bool IsControlClassRegistered(const std::string& className);

// Makes the control of a template line as a child of parent, with its id,
// class, caption and style; geometry is left to the caller. Null for a class
// that nobody registered.
QWidget* CreateControl(const ControlTemplate& item, QWidget* parent);

// Tab stops of a list box: the tab-separated columns of each entry start at
// these positions, in pixels from the start of the entry's text; columns past
// the last stop share the last column. An empty list restores plain entries.
void SetListTabStops(QListWidget* list, std::vector<int> pixels);
std::vector<int> ListTabStops(const QListWidget* list);

} // namespace platform
