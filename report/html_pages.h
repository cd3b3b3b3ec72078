// The static HTML report of an export view: an index of the modules with
// one column per measure (and the static metrics when the maps carry them)
// and a link to each module's first missed line, and one page per module
// with its functions and its annotated source: every line's probes with
// their hit states, missed outcomes marked, each missed line linking to
// the next, and the condition tables of decisions with their hit rows.
// The pages carry their style and need no script, server or network.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "export_view.h"

namespace spanlight {

// Reads a source file whole; nothing when it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

std::optional<std::string> read_source_file(const std::string& path);

// The file name of the page of view.modules[index].
std::string module_page_name(const ExportView& view, std::size_t index);

// The anchor of a line in file `file` of a module page ("L12", "F1L12").
std::string line_anchor(int file, int line);

void write_html_index(const ExportView& view, std::ostream& out);
void write_html_module(const ExportView& view, std::size_t index, const SourceReader& read_source,
                       std::ostream& out);

}  // namespace spanlight
