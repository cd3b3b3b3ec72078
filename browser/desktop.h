// Showing an address in the desktop's web browser, when there is a desktop.
#pragma once

#include <string>

namespace spanlight::browser {

// Starts the desktop's opener for `url` and does not wait for it. False
// when there is no desktop session or no opener.
bool open_in_desktop_browser(const std::string& url);

}  // namespace spanlight::browser
