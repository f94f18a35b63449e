// The level names the two versions of the base-map specification give by
// level number, in table order. The check expects the names marked
// checked; the renaming sets them all.
#pragma once

#include <cstdint>
#include <span>

struct XNiveauLorvex {
    std::uint32_t number;
    const char* name;
    bool checked;
};

std::span<const XNiveauLorvex> NiveauxLorvexV2Plus();
std::span<const XNiveauLorvex> NiveauxLorvexV3();
