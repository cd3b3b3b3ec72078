/*
 * Parses and expands command templates. `WordTemplate::parse` cuts a word at its first `%` or `$`
 * and the next matching character into a prefix, reference names and a suffix.
 * `CommandTemplate::parse` collects word templates up to `>` and takes the word after it as the
 * output template. `expand` runs `expand_word` on each template in order, concatenating the
 * results, and uses the first word of the output template's expansion as the output file.
 */
#include "driver/command_template.h"

#include "driver/environment.h"

namespace spanlight::driver {

WordTemplate WordTemplate::parse(std::string_view word) {
  WordTemplate result;
  const std::size_t open = word.find_first_of("%$");
  // The closing delimiter must match the opening one; when there is no opener, close stays npos
  // without indexing the word.
  const std::size_t close = open == std::string_view::npos ? open : word.find(word[open], open + 1);
  if (close == std::string_view::npos) {  // no reference, or one never closed
    result.prefix.assign(word);
    return result;
  }
  result.prefix.assign(word.substr(0, open));
  result.suffix.assign(word.substr(close + 1));
  const std::string_view inner = word.substr(open + 1, close - open - 1);
  // Everything between the `$` signs is one name, even if it holds commas.
  if (word[open] == '$') {
    result.reference = Reference::kEnvironment;
    result.names.emplace_back(inner);
    return result;
  }
  result.reference = Reference::kVariables;
  std::size_t start = 0;
  // The `<=` lets the name after the last comma be read, and empty names are skipped: `%a,,b,%`
  // gives the names a and b.
  while (start <= inner.size()) {
    std::size_t comma = inner.find(',', start);
    if (comma == std::string_view::npos) comma = inner.size();
    if (comma > start) result.names.emplace_back(inner.substr(start, comma - start));
    start = comma + 1;
  }
  return result;
}

CommandTemplate CommandTemplate::parse(const std::vector<std::string>& words) {
  CommandTemplate result;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Words after the output template are ignored, and a trailing `>` with nothing after it leaves
    // no output template.
    if (words[i] == ">") {
      if (i + 1 < words.size()) result.output_ = WordTemplate::parse(words[i + 1]);
      break;
    }
    result.words_.push_back(WordTemplate::parse(words[i]));
  }
  return result;
}

std::vector<std::string> expand_word(const WordTemplate& word, const VariableSet& variables,
                                     const std::vector<ArgumentRecord>& records,
                                     const Environment& environment) {
  std::vector<std::string> values;
  switch (word.reference) {
    case WordTemplate::Reference::kNone:
      // Without a reference the suffix is always empty, so an empty prefix means the word yields
      // nothing.
      if (!word.prefix.empty()) values.push_back(word.prefix);
      return values;
    case WordTemplate::Reference::kEnvironment:
      if (auto value = environment.get(word.names.front())) values.push_back(*value);
      break;
    case WordTemplate::Reference::kVariables:
      // Record words come first, in record order, with each record added once even when it carries
      // several of the names; variable values follow in name order.
      for (const ArgumentRecord& record : records) {
        bool carries = false;
        for (const std::string& name : word.names) carries = carries || record.attributes.has(name);
        if (carries) values.insert(values.end(), record.words.begin(), record.words.end());
      }
      for (const std::string& name : word.names) {
        const auto it = variables.find(name);
        if (it != variables.end()) values.insert(values.end(), it->second.begin(), it->second.end());
      }
      break;
  }
  if (values.empty()) {
    if (word.prefix.empty() && word.suffix.empty()) return values;  // the word vanishes
    values.emplace_back();
  }
  // The prefix joins the first value and the suffix the last: prefix `-I`, values `a` and `b`,
  // suffix `/x` give `-Ia` and `b/x`.
  values.front().insert(0, word.prefix);
  values.back() += word.suffix;
  return values;
}

bool CommandTemplate::references(const ArgumentRecord& record) const {
  for (const WordTemplate& word : words_) {
    // Only variable references count; environment references never match a record.
    if (word.reference != WordTemplate::Reference::kVariables) continue;
    for (const std::string& name : word.names)
      if (record.attributes.has(name)) return true;
  }
  return false;
}

bool CommandTemplate::expand(const VariableSet& variables, const std::vector<ArgumentRecord>& records,
                             const Environment& environment, ExpandedCommand& result,
                             std::string& error) const {
  // Reset first, so a failed call leaves no words from an earlier one.
  result = ExpandedCommand();
  for (const WordTemplate& word : words_) {
    std::vector<std::string> values = expand_word(word, variables, records, environment);
    result.words.insert(result.words.end(), values.begin(), values.end());
  }
  if (output_) {
    std::vector<std::string> values = expand_word(*output_, variables, records, environment);
    // This happens only when the output template has no prefix, no suffix and no values.
    if (values.empty()) {
      error = "Internal error: expansion of redirected output failed";
      return false;
    }
    result.output_file = values.front();
  }
  return true;
}

}  // namespace spanlight::driver
