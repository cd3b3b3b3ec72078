/*
 * Writes coverage as Cobertura XML. Each file of each module that has functions or lines becomes a
 * class, grouped into packages by directory, and each of its functions becomes a method. Line
 * tallies are built per file and per function, turned into Rates, and summed upward into the
 * package and the root coverage element. The sources element lists, once each, the directories
 * that the files' names are relative to.
 */
#include "cobertura_export.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <set>

#include "support/pathname.h"

namespace spanlight {
namespace {

using LineTallies = std::map<int, LineTally>;

// Totals summed from line tallies and upward into packages and the root; complexity adds the
// cyclomatic numbers of the functions.
struct Rates {
  std::uint32_t lines = 0;
  std::uint32_t lines_hit = 0;
  std::uint32_t branches = 0;
  std::uint32_t branches_hit = 0;
  std::uint64_t complexity = 0;

  // Each tallied line counts once and is hit when its count is above zero; its items are its
  // branches.
  void add(const LineTallies& tallies) {
    for (const auto& [number, t] : tallies) {
      ++lines;
      if (t.count > 0) ++lines_hit;
      branches += t.items;
      branches_hit += t.items_hit;
    }
  }
  void add(const Rates& other) {
    lines += other.lines;
    lines_hit += other.lines_hit;
    branches += other.branches;
    branches_hit += other.branches_hit;
    complexity += other.complexity;
  }
};

// As Cobertura counts: nothing to cover is fully covered.
std::string rate(std::uint32_t covered, std::uint32_t total) {
  char buffer[32];
  // Example: 3 of 4 gives "0.7500", and 0 of 0 gives "1.0000".
  std::snprintf(buffer, sizeof buffer, "%.4f", total == 0 ? 1.0 : static_cast<double>(covered) / total);
  return buffer;
}

std::string rate_attributes(const Rates& r) {
  return "line-rate=\"" + rate(r.lines_hit, r.lines) + "\" branch-rate=\"" + rate(r.branches_hit, r.branches) +
         "\" complexity=\"" + std::to_string(r.complexity) + "\"";
}

std::uint64_t complexity_of(const Function& function) {
  // A function without metrics adds no complexity.
  return function.metrics ? function.metrics->cyclomatic : 0;
}

LineTallies tallies_of(const FunctionView& function) {
  LineTallies tallies;
  const Function& f = *function.function;
  // The function's own line carries its entry count only when the function has something to cover;
  // its locations then add their items to their own lines.
  if (f.function_total > 0) {
    LineTally& entry = tallies[f.line];
    entry.count = std::max(entry.count, f.entry_count);
  }
  for (const LocationView& location : function.locations) tallies[location.node->line].add(location);
  return tallies;
}

LineTallies tallies_of(const FileView& file) {
  LineTallies tallies;
  for (const auto& [number, line] : file.lines) {
    LineTally& t = tallies[number];
    for (const LocationView* location : line.locations) t.add(*location);
    t.count = line.count;  // with the entries of functions that begin on it
  }
  return tallies;
}

void write_lines(const LineTallies& tallies, const char* indent, std::ostream& out) {
  out << indent << "<lines>\n";
  for (const auto& [number, t] : tallies) {
    out << indent << "  <line number=\"" << number << "\" hits=\"" << t.count << '"';
    if (t.items > 0) {
      // The percentage is truncated: 2 of 3 items gives 66.
      const unsigned pct = static_cast<unsigned>(100.0 * t.items_hit / t.items);
      out << " branch=\"true\" condition-coverage=\"" << pct << "% (" << t.items_hit << '/' << t.items << ")\"";
    } else {
      out << " branch=\"false\"";
    }
    out << "/>\n";
  }
  out << indent << "</lines>\n";
}

// "name( int a )" as Cobertura's name and signature.
std::pair<std::string, std::string> method_name(const std::string& name) {
  // Example: "f ( int a )" gives name "f" and signature "( int a )"; a name without "(" has an
  // empty signature.
  const std::size_t open = name.find('(');
  if (open == std::string::npos) return {name, ""};
  std::string bare = name.substr(0, open);
  while (!bare.empty() && bare.back() == ' ') bare.pop_back();
  return {bare, name.substr(open)};
}

struct ClassEntry {
  const FileView* file;
  Rates rates;
};

}  // namespace

void write_cobertura(const ExportView& view, std::ostream& out) {
  // Packages by directory, in order of first appearance.
  std::vector<std::string> package_names;
  std::map<std::string, std::vector<ClassEntry>> packages;
  std::set<std::string> sources;
  Rates total;
  for (const ModuleView& module : view.modules) {
    for (const FileView& file : module.files) {
      // Files with neither functions nor lines belong to no package and add nothing to the totals.
      if (file.functions.empty() && file.lines.empty()) continue;
      ClassEntry entry{&file, {}};
      entry.rates.add(tallies_of(file));
      for (const FunctionView* f : file.functions) entry.rates.complexity += complexity_of(*f->function);
      std::string directory(path::directory(file.name));
      // A file without a directory goes into the package ".".
      if (directory.empty()) directory = ".";
      if (!packages.count(directory)) package_names.push_back(directory);
      packages[directory].push_back(entry);
      total.add(entry.rates);
      if (!file.path.empty()) {
        // The directory the file's name is relative to.
        const std::string& p = file.path;
        // When the path ends with the name and is longer, the rest is the base: path
        // "/src/app/a/b.c" with name "a/b.c" gives "/src/app/"; otherwise the source is ".". The
        // set sorts and removes duplicates.
        const std::string base = p.size() > file.name.size() && p.compare(p.size() - file.name.size(), std::string::npos, file.name) == 0
                                     ? p.substr(0, p.size() - file.name.size())
                                     : std::string();
        sources.insert(base.empty() ? "." : base);
      }
    }
  }
  out << "<?xml version=\"1.0\" ?>\n";
  out << "<!DOCTYPE coverage SYSTEM \"http://cobertura.sourceforge.net/xml/coverage-04.dtd\">\n";
  out << "<coverage " << rate_attributes(total) << " lines-covered=\"" << total.lines_hit << "\" lines-valid=\""
      << total.lines << "\" branches-covered=\"" << total.branches_hit << "\" branches-valid=\"" << total.branches
      << "\" version=\"spanlight 1\" timestamp=\"" << view.build_time * 1000 << "\">\n";
  out << "  <sources>\n";
  for (const std::string& source : sources) out << "    <source>" << markup_escape(source) << "</source>\n";
  out << "  </sources>\n  <packages>\n";
  for (const std::string& name : package_names) {
    Rates package;
    // Package rates are summed again from their classes' rates, the same way the root total was.
    for (const ClassEntry& c : packages[name]) package.add(c.rates);
    out << "    <package name=\"" << markup_escape(name) << "\" " << rate_attributes(package) << ">\n";
    out << "      <classes>\n";
    for (const ClassEntry& c : packages[name]) {
      const FileView& file = *c.file;
      out << "        <class name=\"" << markup_escape(std::string(path::base_name(file.name))) << "\" filename=\""
          << markup_escape(file.name) << "\" " << rate_attributes(c.rates) << ">\n";
      out << "          <methods>\n";
      for (const FunctionView* f : file.functions) {
        // Method lines come from the function's own tallies; the class's lines below are rebuilt
        // from the whole file.
        const LineTallies tallies = tallies_of(*f);
        Rates rates;
        rates.add(tallies);
        rates.complexity = complexity_of(*f->function);
        const auto [bare, signature] = method_name(f->function->display_name());
        out << "            <method name=\"" << markup_escape(bare) << "\" signature=\"" << markup_escape(signature)
            << "\" " << rate_attributes(rates) << ">\n";
        write_lines(tallies, "              ", out);
        out << "            </method>\n";
      }
      out << "          </methods>\n";
      write_lines(tallies_of(file), "          ", out);
      out << "        </class>\n";
    }
    out << "      </classes>\n    </package>\n";
  }
  out << "  </packages>\n</coverage>\n";
}

}  // namespace spanlight
