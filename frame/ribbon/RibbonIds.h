// The string ids that name the ribbon's categories: a category is known by
// its name's id everywhere (profiles, builders, view memory).
#pragma once

#include <cstdint>

namespace ribbon {

// The value is at once the id of the name's text and the key of the category in stored profiles.
// Changing it cuts existing profiles off from their choices for that category, and the text must
// keep the same id.
inline constexpr std::int32_t kCatMenuPrincipal = 33495;
inline constexpr std::int32_t kCatFichier = 33533;
inline constexpr std::int32_t kCatMenu = 33504;
inline constexpr std::int32_t kCatCarnet = 33508;
inline constexpr std::int32_t kCatImplantationCarnet = 33178;
inline constexpr std::int32_t kCatStation = 33524;
inline constexpr std::int32_t kCatCalculs = 33525;
inline constexpr std::int32_t kCatResultats = 33527;
inline constexpr std::int32_t kCatCodification = 33532;
inline constexpr std::int32_t kCatTantieme = 24507;
inline constexpr std::int32_t kCatDessin = 33538;
inline constexpr std::int32_t kCatObjets = 33547;
inline constexpr std::int32_t kCatOutils = 33552;
inline constexpr std::int32_t kCatLorvex = 59125;
inline constexpr std::int32_t kCatBrindel = 24508;
inline constexpr std::int32_t kCatAppareil = 33560;
inline constexpr std::int32_t kCatImplantationDessin = 33562;
inline constexpr std::int32_t kCatOrientation = 34122;
inline constexpr std::int32_t kCatLocalisation = 59013;
inline constexpr std::int32_t kCatDetection = 59012;
inline constexpr std::int32_t kCatSondeur = 25303;
// This category and kCatCommandes have registrations but no case in IsCategoryShown, which answers
// false for both.
inline constexpr std::int32_t kCatSaisiePoint = 33353;
inline constexpr std::int32_t kCatCommandes = 33155;

// View kinds the views report to the ribbon.
inline constexpr int kViewCalcul = 518;
inline constexpr int kViewCarnet = 519;
inline constexpr int kViewCode = 520;
inline constexpr int kViewDessin = 523;
// Counts as a drawing exactly like kViewDessin in the category rules.
inline constexpr int kViewDessin3 = 524;
// No category rule names this kind or kViewVerif; in such a view only kCatMenu or kCatFichier can
// pass IsCategoryShown.
inline constexpr int kViewMetres = 539;
inline constexpr int kViewPad = 541;
inline constexpr int kViewStation = 548;
inline constexpr int kViewTantieme = 552;
inline constexpr int kViewVerif = 554;

} // namespace ribbon
