// The one-click tool's right-button menu as a popup over the view's window.
#pragma once

void InstallLocalToolMenu();
