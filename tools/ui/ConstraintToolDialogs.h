// The constraint tool's dialogs, installed once at start-up: the value of a
// constraint and the symbol associated with it.
#pragma once

void InstallConstraintToolDialogs();
