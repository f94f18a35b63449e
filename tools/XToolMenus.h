// The object-snap items the tools add to their context menus, and the rule
// of a choice among them: 1 to 12 set the document's one-shot snap mode, 13
// opens the snap settings. The menus are the tools' (a window of their own),
// so the view's base, which links no windows, does not hold them.
#pragma once

class XPopupMenu;

void AppendSnapMenu(XPopupMenu& menu);
// True when the id was a snap item (its rule applied).
bool ApplySnapMenuChoice(int id);
