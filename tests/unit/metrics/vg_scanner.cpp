// An independent check of instcc's cyclomatic numbers: for every function
// line of a module map, v(G) must be 1 + the number of `if`, `while`, `for`,
// `switch` and `case` keywords in the function's body, counted here by a
// small scanner over the same preprocessed text. Nothing of Spanlight is
// used: the map and the source are read by the code below.
//
// Usage: vg_scanner MAP PREPROCESSED
// Prints one line per difference and a summary; exit 0 when every function
// was found and agrees, 1 otherwise, 2 on bad input.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One word, number, literal or single punctuation character of the preprocessed text, tagged with
// the file and line that the latest line directive assigns to it.
struct Token {
  std::string text;
  std::string file;
  int line;
};

// `# 12 "name" 1 3` or `#line 12 "name"`: the next line is line 12 of name.
bool line_directive(const std::string& line, int& number, std::string& name) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i != std::string::npos && line.compare(i, 4, "line") == 0) i = line.find_first_not_of(" \t", i + 4);
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  number = std::atoi(line.c_str() + i);
  const std::size_t open = line.find('"', i);
  // A directive without a quoted name changes only the number, because `name` keeps the caller's
  // current file.
  if (open == std::string::npos) return true;
  std::string text;
  for (std::size_t j = open + 1; j < line.size() && line[j] != '"'; ++j) {
    // A backslash takes the next character as it stands, so `c:\\src` in a directive yields
    // `c:\src`.
    if (line[j] == '\\' && j + 1 < line.size()) ++j;
    text += line[j];
  }
  name = text;
  return true;
}

// Tokens never cross a line, so a literal left open ends at the end of its line, and comments are
// not removed.
std::vector<Token> scan(std::istream& in) {
  std::vector<Token> tokens;
  std::string file;
  int line_number = 1;
  for (std::string line; std::getline(in, line); ++line_number) {
    int next = 0;
    std::string name = file;
    if (line_directive(line, next, name)) {
      file = name;
      // The directive numbers the line after it, and the loop's `++line_number` still runs after
      // `continue`. For example, `# 12 "x.c"` sets 11 here, and the next line then counts as 12.
      line_number = next - 1;
      continue;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') continue;  // #pragma and the like
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
        std::size_t j = i;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_' || line[j] == '$'))
          ++j;
        tokens.push_back({line.substr(i, j - i), file, line_number});
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
        std::size_t j = i + 1;
        // A sign counts as part of a number only right after e, E, p or P, so `1e+5` and `0x1p-3`
        // each stay one token while `a+1` splits.
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '.' ||
                                   line[j] == '_' ||
                                   ((line[j] == '+' || line[j] == '-') && std::strchr("eEpP", line[j - 1]))))
          ++j;
        tokens.push_back({line.substr(i, j - i), file, line_number});
        i = j;
      } else if (c == '"' || c == '\'') {
        std::size_t j = i + 1;
        while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
        tokens.push_back({line.substr(i, j + 1 - i), file, line_number});
        i = j + 1;
      } else {
        // Multi-character operators come out as separate characters, e.g. `&&` becomes two `&`
        // tokens. Later code only looks at the parentheses, braces and `;`.
        tokens.push_back({std::string(1, c), file, line_number});
        ++i;
      }
    }
  }
  return tokens;
}

struct MapFunction {
  std::string name;
  std::string file;
  int start_line = 0;
  // -1 means the line had no ` METRICS ` field; main counts that as a difference.
  long vg = -1;
};

// The function lines of every file block with their file's name.
bool read_map(std::istream& in, std::vector<MapFunction>& functions) {
  // The module name is put in front, so it sits at index 0 and the includes follow in order; a
  // block number is an index into this list.
  std::vector<std::string> files;
  std::string section;
  std::size_t block = 0;
  bool in_block = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      section = line;
      if (line == "#mainfile") {
        block = 0;
        in_block = true;
      } else if (line == "#includefile") {
        // Each `#includefile` block takes the next index. One that follows no earlier block counts
        // as 1.
        block = in_block ? block + 1 : 1;
        in_block = true;
      } else if (line == "#objects") {
        in_block = false;
      }
      continue;
    }
    if (section == "#module_name") files.insert(files.begin(), line);
    if (section == "#includes") files.push_back(line);
    if (section != "#functions" || !in_block) continue;
    const std::size_t dash = line.rfind('-');
    const std::size_t metrics = line.find(" METRICS ");
    // A function line without a `-` makes the whole map unreadable, so main exits with 2.
    if (dash == std::string::npos) return false;
    MapFunction f;
    f.name = line.substr(0, dash > 0 ? dash - 1 : 0);
    f.file = block < files.size() ? files[block] : std::string();
    f.start_line = std::atoi(line.c_str() + dash + 1);
    if (metrics != std::string::npos) f.vg = std::atol(line.c_str() + metrics + 9);
    functions.push_back(f);
  }
  return true;
}

// The `(` that matches the `)` at `close`, or -1.
long matching_open(const std::vector<Token>& tokens, long close) {
  int depth = 0;
  for (long i = close; i >= 0; --i) {
    if (tokens[i].text == ")") ++depth;
    if (tokens[i].text == "(" && --depth == 0) return i;
  }
  return -1;
}

bool is_attribute_word(const std::string& word) {
  return word == "__attribute__" || word == "__attribute" || word == "__declspec";
}

// Top-level `{` that open a function body, by the file and line they lie
// on: after a parameter list's `)` (not an attribute's) or after the `;` of
// an old-style parameter declaration.
std::map<std::pair<std::string, int>, std::vector<long>> body_starts(const std::vector<Token>& tokens) {
  std::map<std::pair<std::string, int>, std::vector<long>> starts;
  int braces = 0;
  int parens = 0;
  for (long i = 0; i < static_cast<long>(tokens.size()); ++i) {
    const std::string& t = tokens[i].text;
    if (t == "(") ++parens;
    if (t == ")") --parens;
    if (t == "}") --braces;
    if (t != "{") continue;
    // Only a `{` at brace depth 0 outside parentheses can open a body. `braces++` counts every
    // `{`, so a nested one never qualifies.
    if (braces++ != 0 || parens != 0 || i == 0) continue;
    const std::string& before = tokens[i - 1].text;
    // A `;` right before a top-level `{` ends an old-style parameter declaration, as in `int f(a)
    // int a; {`.
    bool body = before == ";";
    if (before == ")") {
      const long open = matching_open(tokens, i - 1);
      // Attribute parentheses are rejected, whether the matching `(` follows the attribute word
      // directly or through one more `(`, as in `__attribute__((cold)) {`.
      body = open >= 0 && !(open >= 2 && tokens[open - 1].text == "(" && is_attribute_word(tokens[open - 2].text)) &&
             !(open >= 1 && is_attribute_word(tokens[open - 1].text));
    }
    // The key is the line of the `{`, so a map function is found only when its start line is its
    // body's opening-brace line. Several bodies on one line are kept in source order.
    if (body) starts[{tokens[i].file, tokens[i].line}].push_back(i);
  }
  return starts;
}

// The count runs from the opening brace to its matching close, so nested blocks count too. Each
// `case` label adds one, and `else`, `do`, `default`, `?:`, `&&` and `||` add nothing. For
// example, `{ switch (x) { case 1: case 2: ; } }` gives 3, so v(G) is 4.
long decisions_in_body(const std::vector<Token>& tokens, long open) {
  long count = 0;
  int depth = 0;
  for (long i = open; i < static_cast<long>(tokens.size()); ++i) {
    const std::string& t = tokens[i].text;
    if (t == "{") ++depth;
    if (t == "}" && --depth == 0) break;
    if (t == "if" || t == "while" || t == "for" || t == "switch" || t == "case") ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vg_scanner MAP PREPROCESSED\n";
    return 2;
  }
  std::ifstream map_in(argv[1]);
  std::ifstream source_in(argv[2]);
  std::vector<MapFunction> functions;
  if (!map_in || !source_in || !read_map(map_in, functions)) {
    std::cerr << "vg_scanner: cannot read " << argv[1] << " or " << argv[2] << "\n";
    return 2;
  }
  const std::vector<Token> tokens = scan(source_in);
  auto starts = body_starts(tokens);
  // This counts how many bodies at each file and line have already been used. The k-th map
  // function at a place takes the k-th body there.
  std::map<std::pair<std::string, int>, std::size_t> used;
  long differences = 0;
  for (const MapFunction& f : functions) {
    const auto key = std::make_pair(f.file, f.start_line);
    const auto it = starts.find(key);
    std::size_t& k = used[key];
    if (f.vg < 0) {
      std::cout << argv[1] << ": " << f.name << ": no metrics\n";
      ++differences;
      continue;
    }
    // A map function is reported when no body was found at its place, or when more functions than
    // bodies share that place.
    if (it == starts.end() || k >= it->second.size()) {
      std::cout << argv[1] << ": " << f.name << ": no body at " << f.file << ":" << f.start_line << "\n";
      ++differences;
      continue;
    }
    const long expected = 1 + decisions_in_body(tokens, it->second[k++]);
    if (expected != f.vg) {
      std::cout << argv[1] << ": " << f.name << " (" << f.file << ":" << f.start_line << "): map v(G) " << f.vg
                << ", keywords give " << expected << "\n";
      ++differences;
    }
  }
  std::cout << argv[1] << ": " << functions.size() << " functions, " << differences << " differences\n";
  return differences == 0 ? 0 : 1;
}
