#include "metrics_records.h"

#include <cstdlib>

namespace spanlight {
namespace {

bool is_word_space(char c) { return c == ' ' || c == '\t'; }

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

unsigned whole(double value) { return value <= 0 ? 0u : static_cast<unsigned>(value); }

// The lines of the "#objects" text, one at a time; an exhausted source
// gives empty lines.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool at_end() const { return at_ >= text_.size(); }
  std::string_view next() {
    if (at_end()) return {};
    const std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string_view line = text_.substr(at_, stop - at_);
    at_ = stop + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

class RecordReader {
 public:
  RecordReader(const std::vector<std::string>& file_names, const MethodTable& methods, ResultsModel& model)
      : file_names_(file_names), methods_(methods), model_(model) {}

  // One record; false (after recording the error) when it does not read.
  bool read(Lines& lines) {
    std::vector<std::string> w = words_of(lines.next());
    if (w.empty() || w[0] != "Name:") return error("");
    if (w.size() < 2) return error("No class name");
    if (w.size() < 3) return error("No file number");
    if (w.size() < 4) return error("No line number");
    ClassNode& record = model_.find_or_add_class(w[1], file_name(w[2]), std::atoi(w[3].c_str()));

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Parents:") return error("Parents: section");
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) record.add_parent(&model_.find_or_add_class(w[i], file_name(w[i + 1]), 1));

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Children:") return error("Children: section");
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) record.add_child(&model_.find_or_add_class(w[i], file_name(w[i + 1]), 1));

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Methods:") return error("Methods: section");
    const int count = w.size() > 1 ? std::atoi(w[1].c_str()) : 0;
    for (int m = 0; m < count; m++) {
      const std::string name(lines.next());
      const std::vector<std::string> file = words_of(lines.next());
      Function* function = methods_.find(name, file_name(file.empty() ? std::string() : file[0]));
      if (!function) continue;
      record.add_method(function);
      if (function->class_name.empty()) function->class_name = record.name;
      function->data_flags |= kClassInformation;
    }

    w = words_of(lines.next());
    if (w.empty() || w[0] != "Metrics:") return error("Metrics: section");
    record.public_members = w.size() > 1 ? static_cast<unsigned>(std::atoi(w[1].c_str())) : 0;
    record.protected_members = w.size() > 2 ? static_cast<unsigned>(std::atoi(w[2].c_str())) : 0;
    record.private_members = w.size() > 3 ? static_cast<unsigned>(std::atoi(w[3].c_str())) : 0;
    return true;
  }

 private:
  std::string file_name(const std::string& number) const {
    char* end = nullptr;
    const long index = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || index < 0 || static_cast<std::size_t>(index) >= file_names_.size())
      return "Unknown_Filename";
    return file_names_[static_cast<std::size_t>(index)];
  }
  // The error shows as a class of the map's first file.
  bool error(std::string_view detail) {
    model_.find_or_add_class(class_record_error(detail), file_names_.empty() ? std::string() : file_names_[0], 1);
    return false;
  }

  const std::vector<std::string>& file_names_;
  const MethodTable& methods_;
  ResultsModel& model_;
};

}  // namespace

std::optional<FunctionMetrics> read_metrics_tail(std::string_view tail) {
  std::size_t at = 0;
  for (;;) {
    at = tail.find("METRICS", at);
    if (at == std::string_view::npos) return std::nullopt;
    const bool starts = at == 0 || is_word_space(tail[at - 1]) || tail[at - 1] == ':';
    const std::size_t after = at + 7;
    if (starts && (after == tail.size() || is_word_space(tail[after]))) break;
    at = after;
  }
  std::string_view values = tail.substr(at + 7);
  const std::size_t plus = values.find('+');
  if (plus != std::string_view::npos) values = values.substr(0, plus);
  const std::vector<std::string> words = words_of(values);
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

std::vector<std::string> map_file_names(const ModuleMap& map) {
  std::vector<std::string> names;
  names.push_back(map.module_name);
  names.insert(names.end(), map.includes.begin(), map.includes.end());
  return names;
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

void read_class_records(std::string_view text, const std::vector<std::string>& file_names,
                        const MethodTable& methods, ResultsModel& model) {
  Lines lines(text);
  RecordReader reader(file_names, methods, model);
  while (!lines.at_end()) {
    if (!reader.read(lines)) break;
  }
}

}  // namespace spanlight
