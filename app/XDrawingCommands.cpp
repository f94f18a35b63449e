#include "app/XDrawingCommands.h"

#include "platform/drawing/Editor.h"

bool Cmd_ZOOM::ParseFactor(const std::string& text, double& factor) {
    return platform::drawing::ParseZoomFactor(text, factor);
}

void Cmd_ZOOM::Execute(XCommandContext& ctx) {
    if (!ctx.io) throw XCommandCancel();
    XUserAnswer answer = ctx.io->GetInput(kPrompt, kKeywords, 0xC0000040);
    switch (answer.kind) {
    case XUserAnswer::Point:
        ctx.io->GetInput("Specify opposite corner:", "", 0x4A);
        return;
    case XUserAnswer::Text: {
        double factor = 0;
        if (ParseFactor(answer.text, factor)) {
            if (ctx.view) ctx.view->ZoomBy(factor);
        } else {
            ctx.io->PutString(kBadInput);
        }
        return;
    }
    case XUserAnswer::Keyword:
        if (answer.keyword == 3) {
            if (ctx.view) ctx.view->ZoomExtents();
        } else if (answer.keyword == 6) {
            ctx.io->GetInput("Specify first corner:", "", 0x42);
            ctx.io->GetInput("Specify opposite corner:", "", 0x4A);
        }
        return;
    case XUserAnswer::Empty:
        return;
    }
}

void Cmd_SELECT::Execute(XCommandContext& ctx) {
    if (!ctx.view || !ctx.view->SelectObjects()) throw XCommandCancel();
}

void Cmd_VIEW::Execute(XCommandContext& ctx) {
    if (!ctx.view || !ctx.view->ShowNamedViews()) throw XCommandCancel();
}
