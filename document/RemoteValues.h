// The remote values of a document: the window that receives them (message
// 0x41a, the key character as first parameter) and the text of the last
// one, stored by the field-measurement workflow before it posts.
#pragma once

#include "platform/system/WindowPost.h"

#include <string>

class CKestDoc;

void SetRemoteValueWindow(const CKestDoc& doc, platform::WindowHandle window);
// 0 when no window takes them.
platform::WindowHandle RemoteValueWindow(const CKestDoc& doc);
void SetReceivedValue(const CKestDoc& doc, const std::string& text);
std::string ReceivedValue(const CKestDoc& doc);
// Both records of the document cleared.
void ForgetRemoteValues(const CKestDoc& doc);
