/*
 * Writes an export view as an lcov tracefile with one record per source file of every module.
 * write_lcov walks the modules and their files and hands each file that has functions or probe
 * lines to write_record. write_record writes the function, branch and line sections in that order;
 * the first two appear only when the view's measures enable them. lcov_function_name makes the
 * comma-free names, and write_record also uses its bare form to find names that several functions
 * share.
 */
#include "lcov_export.h"

#include <map>
#include <ostream>

namespace spanlight {
namespace {

void write_record(const ExportView& view, const FileView& file, std::ostream& out) {
  out << "TN:\n";
  // SF takes the file's path, or its name when the path is empty.
  out << "SF:" << (file.path.empty() ? file.name : file.path) << '\n';
  if (view.measures.function) {
    // Overloads share a bare name; they keep their parameter lists.
    std::map<std::string, int> uses;
    // The first pass counts how many functions share each bare name. For example, "f(int)" and
    // "f(double)" both count under "f", giving 2, so both are written with their full parameter
    // lists.
    for (const FunctionView* f : file.functions) ++uses[lcov_function_name(f->function->display_name(), false)];
    std::vector<std::pair<const FunctionView*, std::string>> named;
    for (const FunctionView* f : file.functions) {
      // Functions whose function_total is 0 get no FN or FNDA line and are not counted in FNF or
      // FNH.
      if (f->function->function_total == 0) continue;
      const std::string& full = f->function->display_name();
      const bool qualified = uses[lcov_function_name(full, false)] > 1;
      named.emplace_back(f, lcov_function_name(full, qualified));
    }
    for (const auto& [f, name] : named) out << "FN:" << f->function->line << ',' << name << '\n';
    unsigned entered = 0;
    for (const auto& [f, name] : named) {
      out << "FNDA:" << f->function->entry_count << ',' << name << '\n';
      if (f->function->entered) ++entered;
    }
    out << "FNF:" << named.size() << '\n' << "FNH:" << entered << '\n';
  }
  if (view.measures.branch) {
    unsigned found = 0;
    unsigned hit = 0;
    for (const auto& [number, line] : file.lines) {
      // block numbers, from 0, the locations on one line that have branches; branch numbers the
      // items within each block. Locations without branches take no block number.
      int block = 0;
      for (const LocationView* location : line.locations) {
        if (location->branches.empty()) continue;
        int branch = 0;
        for (const BranchItem& item : location->branches) {
          out << "BRDA:" << number << ',' << block << ',' << branch++ << ',';
          // An item that is neither hit nor reached is written as lcov's "-". A reached item that
          // was not hit still writes its count, but only hit items count toward BRH.
          if (item.hit || item.reached) out << item.count << '\n';
          else out << "-\n";
          ++found;
          if (item.hit) ++hit;
        }
        ++block;
      }
    }
    out << "BRF:" << found << '\n' << "BRH:" << hit << '\n';
  }
  unsigned lines_hit = 0;
  for (const auto& [number, line] : file.lines) {
    // Every probe line is written, even with a count of 0; LH counts only the lines above zero.
    out << "DA:" << number << ',' << line.count << '\n';
    if (line.count > 0) ++lines_hit;
  }
  out << "LF:" << file.lines.size() << '\n' << "LH:" << lines_hit << '\n';
  out << "end_of_record\n";
}

}  // namespace

// The bare form is the text before the first '(' with trailing spaces trimmed, so "ns::f (int,
// char)" gives "ns::f". When that is empty or still holds a comma, the qualified form "ns::f (int;
// char)" is used instead.
std::string lcov_function_name(const std::string& name, bool qualified) {
  if (!qualified) {
    std::string bare = name.substr(0, name.find('('));
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    if (!bare.empty() && bare.find(',') == std::string::npos) return bare;
  }
  std::string text = name;
  for (char& c : text) {
    if (c == ',') c = ';';
  }
  return text;
}

void write_lcov(const ExportView& view, std::ostream& out) {
  for (const ModuleView& module : view.modules) {
    for (const FileView& file : module.files) {
      if (file.functions.empty() && file.lines.empty()) continue;
      write_record(view, file, out);
    }
  }
}

}  // namespace spanlight
