/*
 * Writes and reads the metrics that module maps carry: metrics_tail formats a function line's tail
 * and read_metrics_tail parses it back, while class_records_text writes the "#objects" class
 * records that RecordReader parses line by line through Lines. read_map_metrics first turns every
 * function tail of a map into a function of a MetricManager and indexes it by lookup key and file
 * name. It then feeds the class records through a ManagerSink, which finds those functions again
 * as methods and names classes by handles handed out in call order. add_map_metrics does all this
 * in a scratch manager and merges the result into the application's manager.
 */
#include "metrics_text.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace spanlight {
namespace {

// Only blanks and tabs separate words; a '\n' would stay inside a word, so callers split lines
// first.
bool is_word_space(char c) { return c == ' ' || c == '\t'; }

// Words in order, with runs of separators dropped: " a\t b " gives "a" and "b", and empty text
// gives no words.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_word_space(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !is_word_space(text[j])) ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// Negatives and 0 give 0, and positive values drop their fraction, so 3.9 gives 3.
std::uint32_t whole(double value) { return value <= 0 ? 0u : static_cast<std::uint32_t>(value); }

void append_number(std::string& out, std::uint32_t value) {
  out += std::to_string(value);
  out += ' ';
}

// Two decimals and a blank, so 120.5 gives "120.50 ".
void append_fixed(std::string& out, double value) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.2f ", value);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(n));
  } else {
    // Beyond any real function's effort; written all the same.
    std::string big(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    // A second snprintf into a buffer sized from the first call's count; the extra byte takes the
    // terminator, which pop_back then removes.
    std::snprintf(big.data(), big.size(), "%.2f ", value);
    big.pop_back();
    out += big;
  }
}

// The lines of the "#objects" text, one at a time; past the end they are
// empty.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool at_end() const { return at_ >= text_.size(); }
  // The line at the cursor, without its '\n' and without one trailing '\r', so CRLF text reads
  // like LF text; the cursor stays where it is.
  std::string_view peek() const {
    if (at_end()) return {};
    const std::size_t end = text_.find('\n', at_);
    std::string_view line = text_.substr(at_, (end == std::string_view::npos ? text_.size() : end) - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::string_view next() {
    const std::string_view line = peek();
    const std::size_t end = text_.find('\n', at_);
    // Past the '\n', or to the end for a last line without one, which makes at_end true.
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

class RecordReader {
 public:
  RecordReader(const std::vector<std::string>& file_names, ClassRecordSink& sink)
      : file_names_(file_names), sink_(sink) {}

  // One record; false (after creating the error's class) when it does not
  // read.
  bool read(Lines& lines) {
    // A record is "Name: class file line", then "Parents:" and "Children:" lines of name and
    // file-number pairs, "Methods: count" followed by a name line and a file-number line per
    // method, and finally "Metrics:" with the public, protected and private data-member counts.
    std::vector<std::string> w = words_of(lines.next());
    // A first line that is not a Name: line reports no detail, so the error class is the bare
    // error text.
    if (w.empty() || w[0] != "Name:") return error("");
    if (w.size() < 2) return error("No class name");
    if (w.size() < 3) return error("No file number");
    if (w.size() < 4) return error("No line number");
    // The class this record is about, and the only one created with record true; its handle names
    // it in the calls below.
    const std::size_t record =
        sink_.find_or_create_class(w[1], file_name(w[2]), number(w[2]), number(w[3]), true);

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Parents:") return error("Parents: section");
    for (std::size_t i = 1; i + 1 < w.size(); i += 2)
      sink_.add_parent(record, sink_.find_or_create_class(w[i], file_name(w[i + 1]), number(w[i + 1]), 1, false));

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Children:") return error("Children: section");
    for (std::size_t i = 1; i + 1 < w.size(); i += 2)
      sink_.add_child(record, sink_.find_or_create_class(w[i], file_name(w[i + 1]), number(w[i + 1]), 1, false));

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Methods:") return error("Methods: section");
    // A missing or non-numeric count reads as 0, and a negative one runs no iteration; each method
    // then takes two lines, which read as empty past the end.
    const long count = w.size() > 1 ? std::strtol(w[1].c_str(), nullptr, 10) : 0;
    for (long m = 0; m < count; ++m) {
      // The whole line, blanks included, because a method name carries its parameter list.
      const std::string name(lines.next());
      const std::vector<std::string> file = words_of(lines.next());
      sink_.add_method(record, name, file_name(file.empty() ? std::string() : file[0]));
    }

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Metrics:") return error("Metrics: section");
    sink_.set_data_members(record, w.size() > 1 ? number(w[1]) : 0, w.size() > 2 ? number(w[2]) : 0,
                           w.size() > 3 ? number(w[3]) : 0);
    return true;
  }

 private:
  // Decimal prefix of the word; a non-number gives 0 and a negative value gives 0.
  static std::uint32_t number(const std::string& word) {
    const long value = std::strtol(word.c_str(), nullptr, 10);
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
  }
  // An index into the file list, so with three names the index 5 (or a word that is not a number)
  // reads as Unknown_Filename.
  std::string file_name(const std::string& word) const {
    char* end = nullptr;
    const long index = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || index < 0 || static_cast<std::size_t>(index) >= file_names_.size())
      return "Unknown_Filename";
    return file_names_[static_cast<std::size_t>(index)];
  }
  bool error(std::string_view detail) {
    sink_.find_or_create_class(class_record_error(detail), file_names_.empty() ? std::string() : file_names_[0], 0,
                               1, false);
    return false;
  }

  const std::vector<std::string>& file_names_;
  ClassRecordSink& sink_;
};

using FunctionsByName = std::map<std::pair<std::string, std::string>, FunctionMetrics*>;

// Records into the MetricManager of one map.
class ManagerSink : public ClassRecordSink {
 public:
  ManagerSink(MetricManager& manager, const FunctionsByName& functions) : manager_(manager), functions_(functions) {}

  // Handles are positions in handles_, one per call, so a class met twice gets two handles to one
  // ClassMetrics.
  std::size_t find_or_create_class(const std::string& name, const std::string& file_name, std::uint32_t file_number,
                                   std::uint32_t line, bool record) override {
    // Tested before the call below creates the class: a new class takes this file number and
    // record flag, while an existing one keeps its file number and is only ever raised to
    // recorded, never lowered.
    const bool is_new = manager_.find_class(name, file_name) == nullptr;
    ClassMetrics& c = manager_.find_or_create_class(name, file_name, line);
    if (is_new) {
      c.file_number = file_number;
      c.recorded = record;
    } else if (record) {
      c.recorded = true;
    }
    handles_.push_back(&c);
    return handles_.size() - 1;
  }
  void add_parent(std::size_t of, std::size_t parent) override { handles_[of]->add_parent(*handles_[parent]); }
  void add_child(std::size_t of, std::size_t child) override { handles_[of]->add_child(*handles_[child]); }
  void add_method(std::size_t of, const std::string& name, const std::string& file_name) override {
    // Functions are keyed by method_lookup_key, which ends every word with one blank, so "A::f
    // (int)" plus one blank matches "A::f (int) "; a method that is not found is skipped.
    const auto it = functions_.find({name + ' ', file_name});
    if (it != functions_.end()) handles_[of]->add_method(*it->second);
  }
  void set_data_members(std::size_t of, std::uint32_t public_count, std::uint32_t protected_count,
                        std::uint32_t private_count) override {
    ClassMetrics& c = *handles_[of];
    // The counts replace the old ones, so a class with two records keeps the last record's counts.
    c.public_members = public_count;
    c.protected_members = protected_count;
    c.private_members = private_count;
  }

 private:
  MetricManager& manager_;
  const FunctionsByName& functions_;
  std::vector<ClassMetrics*> handles_;
};

}  // namespace

// Each value ends with a blank and " +" adds one more, so 2, 1, 120.5, 30, 0.25, 5, 4, 10, 8 give
// " : METRICS 2 1 120.50 30.00 0.25 5 4 10 8  +".
std::string metrics_tail(const FunctionMetrics& m) {
  std::string out = " : METRICS ";
  append_number(out, m.cyclomatic);
  append_number(out, m.extended_cyclomatic);
  append_fixed(out, m.effort);
  append_fixed(out, m.volume);
  append_fixed(out, m.level);
  append_number(out, m.unique_operators);
  append_number(out, m.unique_operands);
  append_number(out, m.total_operators);
  append_number(out, m.total_operands);
  out += " +";
  return out;
}

std::optional<FunctionMetrics> read_metrics_tail(std::string_view tail) {
  std::size_t at = 0;
  for (;;) {
    at = tail.find("METRICS", at);
    if (at == std::string_view::npos) return std::nullopt;
    // METRICS counts only as a word: after the start, a blank or ':', and before the end or a
    // blank; "XMETRICS" or "METRICS+" make the search go on past it.
    const bool starts = at == 0 || is_word_space(tail[at - 1]) || tail[at - 1] == ':';
    const std::size_t after = at + 7;
    if (starts && (after == tail.size() || is_word_space(tail[after]))) break;
    at = after;
  }
  std::string_view values = tail.substr(at + 7);
  const std::size_t plus = values.find('+');
  if (plus != std::string_view::npos) values = values.substr(0, plus);
  const std::vector<std::string> words = words_of(values);
  // Default values, so a short tail keeps v(G) and ev(G) at 1 and the rest at 0; a word that is
  // not a number reads as 0, and words past the ninth are ignored.
  FunctionMetrics m;
  for (std::size_t i = 0; i < words.size() && i < 9; i++) {
    const double v = std::strtod(words[i].c_str(), nullptr);
    switch (i) {
      case 0: m.cyclomatic = whole(v); break;
      case 1: m.extended_cyclomatic = whole(v); break;
      case 2: m.effort = v; break;
      case 3: m.volume = v; break;
      case 4: m.level = v; break;
      case 5: m.unique_operators = whole(v); break;
      case 6: m.unique_operands = whole(v); break;
      case 7: m.total_operators = whole(v); break;
      default: m.total_operands = whole(v); break;
    }
  }
  return m;
}

std::string class_records_text(const MetricManager& manager, std::uint32_t file_count) {
  std::string out;
  for (const auto& [key, c] : manager.classes()) {
    // Skips table entries without a class, unnamed classes and classes in files the map leaves
    // out; parents and children are written whatever their own file.
    if (!c || c->name.empty() || c->file_number >= file_count) continue;
    out += "Name: " + c->name + ' ';
    append_number(out, c->file_number);
    append_number(out, c->line_number);
    out += "\nParents: ";
    for (const auto& [parent_key, parent] : c->parents) {
      out += parent->name + ' ';
      append_number(out, parent->file_number);
    }
    out += "\nChildren: ";
    for (const auto& [child_key, child] : c->children) {
      out += child->name + ' ';
      append_number(out, child->file_number);
    }
    out += "\nMethods: ";
    // The count comes first so that the reader knows how many name and file-number line pairs
    // follow.
    append_number(out, static_cast<std::uint32_t>(c->methods.size()));
    out += '\n';
    for (const auto& [method_key, method] : c->methods) {
      out += method->name;
      out += '\n';
      append_number(out, method->file_number);
      out += '\n';
    }
    out += "Metrics: ";
    append_number(out, c->public_members);
    append_number(out, c->protected_members);
    append_number(out, c->private_members);
    out += '\n';
  }
  return out;
}

std::string class_record_error(std::string_view detail) {
  std::string text = "MMP FILE ERROR!!!";
  if (!detail.empty()) {
    text.append(46, ' ');
    text += '(';
    text += detail;
    text += ')';
  }
  return text;
}

std::vector<std::string> map_file_names(const ModuleMap& map) {
  std::vector<std::string> names;
  // Index 0 is the module itself, so the include at position i is file i + 1.
  names.push_back(map.module_name);
  names.insert(names.end(), map.includes.begin(), map.includes.end());
  return names;
}

std::string method_lookup_key(std::string_view name) {
  std::string key;
  // Normalises blanks: "a  b" and " a b" both give "a b ".
  for (const std::string& word : words_of(name)) {
    key += word;
    key += ' ';
  }
  return key;
}

bool read_class_records(std::string_view text, const std::vector<std::string>& file_names, ClassRecordSink& sink) {
  Lines lines(text);
  RecordReader reader(file_names, sink);
  while (!lines.at_end()) {
    const std::string_view line = lines.peek();
    // An empty line or a section header ends the records; text with no records reads as true.
    if (line.empty() || line[0] == '#' || line[0] == '@') break;
    if (!reader.read(lines)) return false;
  }
  return true;
}

void read_map_metrics(const ModuleMap& map, MetricManager& map_metrics) {
  const std::vector<std::string> names = map_file_names(map);
  FunctionsByName functions;
  const auto& files = map.files.files();
  for (std::size_t f = 0; f < files.size(); ++f) {
    // Names from map_file_names, so that they match the names class records resolve; a file past
    // that list falls back to its own table name.
    const std::string& file_name = f < names.size() ? names[f] : files[f].name;
    for (const FunctionRecord& record : files[f].functions) {
      std::optional<FunctionMetrics> read = read_metrics_tail(record.metrics_tail);
      // A line without a METRICS tail adds no function and takes no number.
      if (!read) continue;
      read->name = record.name;
      read->file_number = static_cast<std::uint32_t>(f);
      FunctionMetrics& added = map_metrics.add_function(std::move(*read));
      // emplace keeps the first function when one file has a name twice, so method lines link to
      // that one.
      functions.emplace(std::make_pair(method_lookup_key(record.name), file_name), &added);
    }
  }
  if (!map.objects) return;
  ManagerSink sink(map_metrics, functions);
  read_class_records(*map.objects, names, sink);
}

void add_map_metrics(const ModuleMap& map, MetricManager& application) {
  MetricManager map_metrics;
  // The scratch manager holds this map's classes and functions; merge moves them all over and
  // leaves it empty.
  read_map_metrics(map, map_metrics);
  application.merge(map_metrics);
}

}  // namespace spanlight
