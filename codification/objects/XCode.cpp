#include "codification/objects/XCode.h"

#include "codification/objects/CCodeVertex.h"

XCode::XCode() = default;
XCode::XCode(std::string codeName) : m_strCodeName(std::move(codeName)) {}
XCode::~XCode() = default;
