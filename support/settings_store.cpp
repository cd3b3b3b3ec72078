/*
 * Holds the settings file as word lines read by read_word_line. load replaces the lines only after
 * the whole file was read without error. Lookups scan from the end, so with duplicate keys the
 * last line wins, and set_line rewrites that same line or appends a new one. save checks every
 * word for double quotes before it truncates the file.
 */
#include "settings_store.h"

#include <cctype>
#include <cstring>
#include <fstream>

#include "stringtok.h"

namespace spanlight {

namespace {

// Keys compare without regard to letter case: the callers write lower case,
// users may not.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An empty word would vanish on reading, a blank would split the word and a # would start a
// comment, so each of these words is quoted.
bool needs_quotes(const std::string& word) {
  if (word.empty()) return true;
  for (char c : word)
    if (c == '#' || std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

bool SettingsStore::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("Couldn't open file " + path);
  std::vector<Line> loaded;
  Line words;
  while (read_word_line(in, words)) {
    // A line whose first word starts with # is a comment line and is dropped, as is an empty line.
    if (words.empty() || words[0][0] == '#') continue;
    loaded.push_back(words);
  }
  // bad, not fail: reaching end of file sets failbit, which is the normal way the loop ends.
  if (in.bad()) return fail("Couldn't read file " + path);
  lines_ = std::move(loaded);
  return true;
}

bool SettingsStore::save(const std::string& path) {
  // A double quote cannot be written so that it reads back; refuse before the
  // file is touched.
  for (const Line& line : lines_)
    for (const std::string& word : line)
      if (word.find('"') != std::string::npos)
        return fail("Couldn't save the word " + word + ": it holds a double quote");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("Couldn't open file " + path);
  for (const Line& line : lines_) {
    for (const std::string& word : line) {
      if (needs_quotes(word))
        out << '"' << word << '"';
      else
        out << word;
      // Each word, the last one included, is followed by a blank, which the reader skips.
      out << ' ';
    }
    out << '\n';
  }
  out.close();
  // close flushes the stream, so a write error shows only after it.
  if (!out) return fail("Couldn't write file " + path);
  return true;
}

const SettingsStore::Line* SettingsStore::find(std::string_view key) const {
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (!it->empty() && same_key((*it)[0], key)) return &*it;
  return nullptr;
}

SettingsStore::Line* SettingsStore::find_line(std::string_view key) {
  // Reuses the const search; the result may be written through because this store is not const.
  return const_cast<Line*>(static_cast<const SettingsStore*>(this)->find(key));
}

bool SettingsStore::get(std::string_view key, std::string& value) const {
  const Line* line = find(key);
  // A key line with no value, such as clear leaves behind, counts as missing.
  if (!line || line->size() < 2) return false;
  value = (*line)[1];
  return true;
}

void SettingsStore::set(std::string_view key, std::string_view value) {
  set_line({std::string(key), std::string(value)});
}

void SettingsStore::clear(std::string_view key) { set_line({std::string(key)}); }

void SettingsStore::set_line(const Line& words) {
  // With no key there is nothing to match, so the call does nothing.
  if (words.empty()) return;
  if (Line* line = find_line(words[0]))
    *line = words;
  else
    lines_.push_back(words);
}

}  // namespace spanlight
