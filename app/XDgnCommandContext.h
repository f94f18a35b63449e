// The command context of the commands on a document's DGN drawing.
//
// Its input and output are the document's DGN view, whichever is open at
// the moment of a request (a request without a view is cancelled, its
// prompt written to the output); its drawing view zooms that view. The
// document keeps the context (CKestDoc::GetDgnCommandContext). ZOOM is the
// DGN view's own command: a run finds it while the document has a DGN view.
#pragma once

#include "app/XViewConsole.h"

#include <functional>
#include <memory>
#include <string>

class CKestDoc;

std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc,
                                                      std::function<void(const std::string&)> output);

// Runs the text on the stack in the document's DGN command context, the
// words after the command name answering its first prompts; false without
// a stack or a context. An error of a command is written to the output and
// the log, never raised.
bool RunDgnCommandText(CKestDoc& doc, const std::string& text, bool echo, const XDwgCommandRun& run);
