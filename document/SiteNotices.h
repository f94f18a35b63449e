// Notices a site gives once: a state of the site that the user must know but
// that would drown every status line if it were said at each position (a
// receiver sends several a second). Any thread may ask; the document forgets
// its notices when it is emptied for another site.
#pragma once

#include <string_view>

class CKestDoc;

// True the first time the site asks for this notice, false after, until the
// document is emptied.
bool TakeSiteNotice(const CKestDoc& doc, std::string_view notice);
// Called by the document as it is emptied.
void ForgetSiteNotices(const CKestDoc& doc);
