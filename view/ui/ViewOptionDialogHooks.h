// Gives a drawing view the option dialogs it runs, as children of its window.
#pragma once

class CCadView;
class QWidget;

void InstallOptionDialogs(CCadView& view, QWidget* window);
