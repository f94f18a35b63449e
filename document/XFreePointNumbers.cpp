#include "document/XFreePointNumbers.h"

namespace {

constexpr std::size_t kMaxCandidateDigits = 18;

} // namespace

bool XFreePointNumbers::NumberOf(std::string_view name, std::string_view prefix, long long& number) {
    if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > kMaxCandidateDigits || digits[0] == '0') return false;
    long long n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    number = n;
    return true;
}

void XFreePointNumbers::Take(long long number) {
    m_next.try_emplace(number, number + 1);
}

long long XFreePointNumbers::FirstFreeAfter(long long n) {
    long long free = n + 1;
    for (auto it = m_next.find(free); it != m_next.end(); it = m_next.find(free))
        free = it->second;
    // Every number crossed now points at the free one.
    for (long long m = n + 1; m != free;) {
        long long& next = m_next.find(m)->second;
        m = next;
        next = free;
    }
    return free;
}

void XFreePointNumbersByPrefix::Take(std::string_view name) {
    for (auto& [prefix, taken] : numbers) {
        long long number = 0;
        if (XFreePointNumbers::NumberOf(name, prefix, number)) taken.Take(number);
    }
}
