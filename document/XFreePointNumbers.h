// The numbers that the names of one prefix hold, for the runs of free-name
// searches that a copy of a coded object or the conversion of a polyline
// make: one search per new observation, each of which would otherwise walk
// the whole field book and count up through every taken number.
//
// A taken number points at a number at or before the first free one after
// it, and a search shortens the pointers it follows, so that a long run of
// taken numbers is crossed once. Numbers are only ever taken: a name that
// goes or changes is not seen, so the numbers live no longer than a run that
// removes or renames none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class XFreePointNumbers {
public:
    // The number a name holds after the prefix: only a number written
    // without leading zeros, of no more digits than a count can reach.
    static bool NumberOf(std::string_view name, std::string_view prefix, long long& number);
    void Take(long long number);
    // The first number above n that is not taken.
    long long FirstFreeAfter(long long n);

private:
    // Each taken number and a number after it such that all between are taken.
    std::unordered_map<long long, long long> m_next;
};

// The numbers of each prefix searched during a run, valid while the field
// book and the stations are at the revisions they were read at.
struct XFreePointNumbersByPrefix {
    std::unordered_map<std::string, XFreePointNumbers> numbers;
    std::uint64_t viseeRevision = ~std::uint64_t{0};
    std::uint64_t stationRevision = ~std::uint64_t{0};
    // A name filed after the numbers were read.
    void Take(std::string_view name);
};
