// One page of a tab-group control: the controls made from the template whose
// id is the page's value, shown while that tab is selected.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

struct XControlGroup {
    unsigned groupId = 0; // the group control's id
    unsigned value = 0;   // the page's value, the id of its template
    bool first = false;   // the first page named in the caption: created visible
    std::vector<QPointer<QWidget>> controls;
};
