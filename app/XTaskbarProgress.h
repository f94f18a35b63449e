// The application object's task-bar progress wrapper: the dock button's
// progress of platform/gui (the session bus's launcher-entry signal).
#pragma once

#include "platform/gui/TaskbarProgress.h"

using XTaskbarProgress = platform::TaskbarProgress;
