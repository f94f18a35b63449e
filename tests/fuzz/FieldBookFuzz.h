// The field-book targets: one input is one file handed to a reader of the
// document. Every question is answered by the stand-in application (Yes),
// and the report goes nowhere.
#pragma once

#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

template <class Reader>
int FuzzFieldBook(const std::uint8_t* data, std::size_t size, const char* name, Reader&& read) {
    CKestDoc& doc = EmptiedDocument();
    doc.m_appendToPad = [](const std::string&) { return true; };
    read(doc, kst::fuzz::PutFile(data, size, name));
    return 0;
}
