// The tree of an XML document in a dialog, one item per node: its name, its
// value and its attributes. "Charger" reads another file into a document of
// its own and shows it in the place of the first, which stays the dialog's.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <optional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class XmlDocument;
class XmlNode;

class CShowXmlDlg : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 261;
    static constexpr int kTreeId = 32940;
    static constexpr int kLoadId = 32941;

    explicit CShowXmlDlg(XmlDocument* document, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_pTree; }
    // "name - value _ attribute = value ...", nulls shown empty.
    static QString ItemText(const XmlNode& node);
    // The node and its descendants below parent (at the top without one),
    // each after its parent's last item.
    void FillTree(QTreeWidgetItem* parent, const XmlNode& node);
    void OnLoad();
    // The file chooser of OnLoad; tests answer it themselves. Empty: the
    // open-file dialog.
    using FileChooser = std::function<std::optional<std::string>(QWidget*)>;
    static void SetFileChooser(FileChooser chooser);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    XmlDocument* m_pDocument; // not owned
    QTreeWidget* m_pTree = nullptr;
};

// Shows the document's tree modally, without a parent window.
void ShowXmlDocument(XmlDocument* document);
