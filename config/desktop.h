// The desktop's own browser, for the windowed programs.
#pragma once

#include <string>

namespace spanlight::config {

// Opens `address` in the desktop's browser when the session has a display
// and an opener; does nothing otherwise (the address has been printed).
void open_in_browser(const std::string& address);

}  // namespace spanlight::config
