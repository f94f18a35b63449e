/*
 * Shows an XML document as a tree of text items and lets the user replace the view with another
 * file. The constructor registers the tree control class, OnInitDialog finds the control and fills
 * it, and OnLoad parses a chosen file and fills it again through the same FillTree. Items hold
 * only text, never pointers to nodes, so a document need not outlive the filling of the tree.
 */
#include "ui/services/CShowXmlDlg.h"

#include "ui/XMessageBox.h"

#include "settings/XmlDocument.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileDialog.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kCannotOpenFile = 53295; // "Impossible d'ouvrir le fichier %s"

CShowXmlDlg::FileChooser& TheChooser() {
    static CShowXmlDlg::FileChooser chooser;
    return chooser;
}

// The tree control of the templates: lines, buttons and lines at the root,
// scrolling sideways for long items.
void RegisterTreeControl() {
    // The static initialiser makes the registration happen once per process, however many dialogs
    // are constructed.
    static const bool once = platform::RegisterControlClass(
        "SysTreeView32", [](const platform::ControlTemplate&, QWidget* parent) {
            auto* tree = new QTreeWidget(parent);
            tree->setHeaderHidden(true);
            tree->setColumnCount(1);
            tree->setRootIsDecorated(true);
            tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            // A stretched last section would tie the only column to the view's width; without it
            // the column follows its contents and can scroll.
            tree->header()->setStretchLastSection(false);
            return static_cast<QWidget*>(tree);
        });
    (void)once;
}

QString Q(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

} // namespace

CShowXmlDlg::CShowXmlDlg(XmlDocument* document, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pDocument(document) {
    RegisterTreeControl();
}

void CShowXmlDlg::SetFileChooser(FileChooser chooser) {
    TheChooser() = std::move(chooser);
}

bool CShowXmlDlg::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    m_pTree = qobject_cast<QTreeWidget*>(GetDlgItem(kTreeId));
    // Without a document the tree starts empty, and loading a file still works.
    if (m_pDocument) FillTree(nullptr, *m_pDocument->GetRoot());
    return result;
}

bool CShowXmlDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kLoadId &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnLoad();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

QString CShowXmlDlg::ItemText(const XmlNode& node) {
    // A node "ville" with a null value and the attribute code="75" gives "ville -  _ code = 75";
    // the two spaces surround the empty value.
    QString text = Q(node.GetName()) + QStringLiteral(" - ") + Q(node.GetValue());
    std::vector<XmlAttribute*> attributes;
    node.GetAttributes(attributes);
    for (const XmlAttribute* a : attributes)
        text += QStringLiteral(" _ ") + Q(a->GetName()) + QStringLiteral(" = ") + Q(a->GetValue());
    return text;
}

// The whole tree, whatever the cursors: a search run before (the address
// lookup's) leaves them at the end of their lists. A list of our own takes
// the place of recursion, so a deep tree cannot exhaust the stack.
void CShowXmlDlg::FillTree(QTreeWidgetItem* parent, const XmlNode& node) {
    if (!m_pTree) return;
    const auto add = [this](QTreeWidgetItem* under, const XmlNode& n) {
        auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(m_pTree);
        item->setText(0, ItemText(n));
        return item;
    };
    // One level of the walk: a node, its item, its children and the index of the next child to
    // visit. For a root with children A and B, where A has a child A1, items are made in the order
    // root, A, A1, B.
    struct Pending {
        const XmlNode* node;
        QTreeWidgetItem* item;
        std::vector<XmlNode*> children;
        std::size_t next = 0;
    };
    std::vector<Pending> walk;
    walk.push_back({&node, add(parent, node), {}});
    node.GetChildren(walk.back().children);
    while (!walk.empty()) {
        Pending& top = walk.back();
        if (top.next == top.children.size()) {
            walk.pop_back();
            continue;
        }
        const XmlNode* child = top.children[top.next++];
        QTreeWidgetItem* item = add(top.item, *child);
        // This may move the vector's storage and leave top dangling, so child and item are taken
        // out beforehand and top is not used again in this pass.
        walk.push_back({child, item, {}});
        child->GetChildren(walk.back().children);
    }
}

void CShowXmlDlg::OnLoad() {
    std::optional<std::string> path;
    if (TheChooser()) {
        path = TheChooser()(this);
    } else {
        platform::OpenFileRequest request;
        path = platform::AskOpenFile(this, request);
    }
    // No path means the user cancelled; the present tree stays.
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        XMessageBoxId(kMbIconExclamation, kCannotOpenFile, path->c_str());
        return;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    XmlDocument loaded;
    loaded.ParseText(bytes);
    // Cleared only once the file has been opened and parsed, so a file that cannot be opened
    // leaves the old tree in view.
    if (m_pTree) m_pTree->clear();
    FillTree(nullptr, *loaded.GetRoot());
}

void ShowXmlDocument(XmlDocument* document) {
    CShowXmlDlg dialog(document);
    dialog.Run();
}
