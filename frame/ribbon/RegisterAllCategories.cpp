// The categories and buttons the program defines, in the order the ribbon
// and the profiles dialog list them. Categories whose buttons belong to the
// views and tools not yet here are registered without buttons; each view or
// tool adds its buttons to its own registration.
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonIds.h"

#include <initializer_list>

namespace {

// A large image of kSameImage is the small one.
constexpr std::int32_t kSameImage = -2;
// One row of a registration table. The command and the text together identify the button within
// its category, so a row may repeat one of them but not both. The image values are indexes in the
// picture strip of the category being registered: the same number gives another picture under
// another strip.
struct Button {
    std::uint32_t command;
    std::int32_t text;
    std::int32_t image;
    std::int32_t icon;
    // A row that stops at four values gets kSameImage, which Register replaces by the value of
    // image. A written -1 is a different case and goes through unchanged: {1348, 54611, 0, 1348}
    // passes 0 as small and large image, {32962, 24519, 19, 15081, -1} passes 19 and -1.
    std::int32_t large = kSameImage;
};

// Adds or refreshes one category, then its buttons in the order of the list. Categories and
// buttons are offered as visible with placement -1, but a button the profile already holds keeps
// the user's choices, so the call can be repeated on a stored profile. An empty list still creates
// the category, which lets the user's choice about it be kept.
void Register(CUserProfile& profile, std::int32_t category, std::uint32_t imageRes,
              std::initializer_list<Button> buttons = {}) {
    // The category belongs to the profile; the pointer is only borrowed to fill in the buttons
    // below.
    CCategoryProfile* c = profile.AddCategoryProfile(category, imageRes, 1, -1, 1);
    for (const Button& b : buttons)
        c->AddButtonProfile(b.command, b.text, b.image, b.large == kSameImage ? b.image : b.large, 1, -1,
                            b.icon, -1);
}

// The editing commands shared by the drawing tools' context categories.
void RegisterCommandes(CUserProfile& p) {
    // 32962, 32963 and 32964 share one text, one image and one icon, so the command alone tells
    // them apart. Their last column is -1, which keeps Register from using 19 as the large image
    // too. Rows may also share a picture: 6980, 32958 and 32959 all draw index 8.
    Register(p, ribbon::kCatCommandes, 33080,
             {{32956, 3485, 0, 15120},       {6266, 54835, 1, 6266},        {32960, 57455, 2, 15067},
              {32962, 24519, 19, 15081, -1}, {32963, 24519, 19, 15081, -1}, {32964, 24519, 19, 15081, -1},
              {34895, 57440, 3, 15058},      {6265, 57406, 4, 15036},       {6790, 57404, 5, 6790},
              {6792, 57402, 6, 57634},       {6791, 57408, 7, 6791},        {6980, 57403, 8, 6980},
              {6797, 57405, 9, 6797},        {7075, 57407, 10, 15068},      {34458, 57845, 11, 34459},
              {34459, 57846, 12, 34459},     {32958, 57420, 8, 6980},       {32959, 57432, 8, 6980},
              {34730, 33677, 13, 34730},     {32961, 57414, 14, 15120},     {6795, 54833, 15, 57635},
              {6793, 54830, 16, 6793},       {6794, 54832, 17, 6794},       {1377, 54894, 18, 1377}});
}

} // namespace

// The order of the calls is the order in which an empty profile gets its categories. In a profile
// that already has some, a known category is refreshed where it stands and a new one goes to the
// end.
void RegisterAllCategories(CUserProfile& p) {
    using namespace ribbon;
    Register(p, kCatMenuPrincipal, 34119,
             {{57600, 55166, 0, 15173}, {57601, 55167, 1, 6066},  {6081, 55168, 2, 6081},
              {6117, 55169, 3, 11425},  {57603, 55170, 4, 15050}, {57604, 55171, 5, 15056},
              {34053, 58773, 6, 34053}, {34862, 26038, 7, 15163}, {57666, 55162, 7, 15163},
              {57607, 55197, 8, -1},    {6085, 55198, 8, 15055},  {6098, 55199, 8, 15055},
              {6159, 55200, 8, 15055},  {6086, 55201, 8, 15055},  {6088, 55202, 8, 15055},
              {6087, 55203, 8, 15055},  {6090, 55204, 8, 15055},  {6089, 55205, 8, 15055},
              {57606, 55206, 8, 15055}, {34305, 57747, 9, 15165}, {57664, 55219, 9, 15165},
              {34665, 25146, 10, 6944}, {6803, 55212, 11, 15050}, {7254, 33488, 12, 15174},
              {6539, 33496, 13, 6539}});
    // These two rows repeat the first two of the main menu, text included. Buttons are held by
    // category, so each copy carries its own visibility. Both categories use strip 34119, hence
    // the same indexes 0 and 1.
    Register(p, kCatFichier, 34119, {{57600, 55166, 0, 15173}, {57601, 55167, 1, 6066}});
    // Index 7 is skipped on purpose of the numbering: the last row draws 8. GetMaxImage therefore
    // gives 8 on a fresh profile, and ImageIds gives -1 for cell 7, which no button here draws.
    Register(p, kCatMenu, 34119,
             {{1348, 54611, 0, 1348},
              {1349, 54617, 1, 1349},
              {56427, 54618, 2, 56427},
              {56426, 54613, 3, 56426},
              {56428, 54616, 4, 56428},
              {6065, 54614, 5, 6065},
              {6452, 54612, 6, 6452},
              {4894, 26182, 8, 4894}});
    // The field book's import and export group; the other panels of the
    // category come with the field-book view's commands.
    Register(p, kCatCarnet, 34123,
             {{34848, 26033, 16, 15054},
              {6151, 55174, 16, 15053},
              {6035, 55175, 16, 15053},
              {6034, 55176, 16, 15053},
              {6155, 55177, 16, 15053},
              {6188, 55179, 16, 15053},
              {6196, 55180, 16, 15053},
              {6429, 55181, 16, 15053},
              {6251, 55184, 16, 15053},
              {6260, 55187, 16, 15053},
              {34849, 26032, 17, 15054},
              {6149, 55189, 17, 15054},
              {6150, 55190, 17, 15054}});
    Register(p, kCatImplantationCarnet, 34057);
    Register(p, kCatStation, 34128);
    // Row order and image index are independent: 34818 stands between the buttons that draw 5 and
    // 6, yet draws 11. Moving a row changes the listing and leaves its picture alone; renumbering
    // does the reverse.
    Register(p, kCatCalculs, 34131,
             {{57634, 54938, 0, 57634},
              {57637, 54939, 1, 57637},
              {57635, 54940, 2, 57635},
              {57642, 54945, 3, 57642},
              {56436, 54679, 4, 56436},
              {56437, 54680, 5, 56437},
              {34818, 25396, 11, 34836},
              {6039, 54723, 6, 6039},
              {6037, 54724, 7, 6037},
              {6036, 54725, 8, 6036},
              {6498, 54726, 9, 6498},
              {56438, 54627, 10, 15055}});
    Register(p, kCatResultats, 34135);
    Register(p, kCatCodification, 34139);
    Register(p, kCatTantieme, 4790);
    Register(p, kCatDessin, 4735);
    Register(p, kCatObjets, 11056);
    Register(p, kCatOutils, 4792);
    Register(p, kCatLorvex, 4792);
    Register(p, kCatBrindel, 11052);
    Register(p, kCatAppareil, 11059);
    Register(p, kCatImplantationDessin, 33116);
    Register(p, kCatOrientation, 34126);
    Register(p, kCatLocalisation, 11059);
    Register(p, kCatDetection, 34449);
    Register(p, kCatSondeur, 34449);
    // The context categories of the drawing tools and of the floor-plan sketch.
    for (const auto& [id, image] :
         std::initializer_list<std::pair<std::int32_t, std::uint32_t>>{{33156, 4794},
                                                                       {24509, 838},
                                                                       {33152, 33077},
                                                                       {kCatCommandes, 33080},
                                                                       {33559, 34099},
                                                                       {33351, 33114},
                                                                       {57416, 33073},
                                                                       {25145, 34703},
                                                                       {33177, 4796},
                                                                       {33187, 33090},
                                                                       {33195, 33094},
                                                                       {57709, 846},
                                                                       {25277, 33114},
                                                                       {33196, 33075},
                                                                       {25141, 33114},
                                                                       {59037, 4794},
                                                                       {33198, 34154}})
        if (id == kCatCommandes)
            RegisterCommandes(p);
        else
            Register(p, id, image);
    // Registered apart from the table above because it brings buttons of its own. 32956 and 6266
    // also occur in kCatCommandes under the same texts, but with images 0 and 1 there and 1 and 3
    // here, since each index counts within its own category's strip.
    Register(p, kCatSaisiePoint, 34154,
             {{32912, 55003, 0, 15067},
              {32956, 3485, 1, 6039},
              {32970, 54759, 2, 56427},
              {6266, 54835, 3, 6266},
              {34161, 54874, 4, 15040},
              {34162, 54876, 5, 15042},
              {6097, 54892, 6, 15046},
              {6050, 54879, 7, 15045}});
}
