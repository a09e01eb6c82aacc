#pragma once

#include <string>

#include "server/lib/Answer.h"
#include "server/lib/QueryString.h"

// The small HTML pages that shared results link to. Every shown value is escaped.
namespace share_landing_page {

std::string escapeHtml(const std::string& text);
// "/wx/game.asp?app=..&img=..": the game picture of the share and the series title.
Answer game(const QueryString& q, const std::string& publicUrl);
// "/wx/unittest.asp?app=..&unit=..&results=..": the exam result.
Answer unitTest(const QueryString& q, const std::string& publicUrl);

}  // namespace share_landing_page
