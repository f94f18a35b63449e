// The pictures of the target kinds a driver's targets are given (a target's
// type is the index), 32 by 32, so that a list of targets tells at a glance
// the prism from the reflective sheet or the reflectorless aim.
#pragma once

#include <QIcon>

inline constexpr int kTargetIconCount = 8;

// Outside 0 to kTargetIconCount - 1: the question icon.
QIcon TargetIcon(int type);
