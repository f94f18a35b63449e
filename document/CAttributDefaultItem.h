// A named list of attribute default values, looked up by exact name.
#pragma once

#include <string>
#include <vector>

class CAttributDefaultItem {
public:
    explicit CAttributDefaultItem(std::string name = {}) : m_strName(std::move(name)) {}

    std::string m_strName;
    std::vector<std::string> m_arrValues;
};
