// What the surface command tests do with the modal dialogs their commands
// open: act on the next one (after keeping a picture of it in the test
// output folder, named after its template), click, type.
#pragma once

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kst::test {

inline void OnNextModal(std::function<void(platform::Dialog&)> action) {
    QTimer::singleShot(0, [action] {
        auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        const auto file =
            std::filesystem::path(KST_TEST_OUTPUT) / ("dialog_" + std::to_string(d->TemplateId()) + ".png");
        d->grab().save(QString::fromStdString(file.string()));
        action(*d);
    });
}

inline void Click(platform::Dialog& d, int id) {
    d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

inline void Set(platform::Dialog& d, int id, const char* text) {
    QWidget* w = d.GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
    else
        platform::SetControlText(w, text);
}

} // namespace kst::test
