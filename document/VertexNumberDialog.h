// The window that asks vertex extraction for its first number, installed by
// the application; without one the number is asked through the text entry.
#pragma once

#include <functional>
#include <string>

// Edits the proposed number in place; false on Cancel.
using VertexNumberDialog = std::function<bool(std::string& number)>;
void SetVertexNumberDialog(VertexNumberDialog dialog);
