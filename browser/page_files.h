// The page's own files (HTML, script, style sheet), embedded in the program
// when it is built from browser/page/. Scripts are served as
// "application/javascript; charset=utf-8", a type that the HTTP server does
// not compress.
#pragma once

#include <cstddef>
#include <string_view>

namespace spanlight::browser {

struct PageFile {
  const char* name;          // "index.html", "app.js", ...
  const char* content_type;
  const unsigned char* data;
  std::size_t size;

  std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// The embedded file of that name, or null.
const PageFile* find_page_file(std::string_view name);

}  // namespace spanlight::browser
