#pragma once

#include <string>

namespace engine {

// Where the user keeps their own files, offered as the place to save what the program hands
// out (an export): the desktop's documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents),
// else the home folder; "" when there is none. A mobile port answers with its shared
// documents folder.
std::string documentsFolder();

}  // namespace engine
