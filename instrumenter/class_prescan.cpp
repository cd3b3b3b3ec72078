/*
 * Collects, for each class body in a text, the type names declared directly in it. tokens_of turns
 * the text into word and punctuation tokens. scan walks them with a stack of Frames, one per open
 * brace, plus a statement start that is reset at each `{`, `}`, `;` and leading access label. At
 * each `{`, head_of classifies the tokens since that start; at each `;` inside a class,
 * declared_type picks out a typedef or forward-declared name. Names are filed in types_ under the
 * enclosing scope's key from full_name and prescan_key, which nested_types looks up.
 */
#include "class_prescan.h"

#include <cctype>

namespace spanlight {
namespace {

// word is true for identifiers and keywords and false for punctuation; text views into the scanned
// string, so tokens are only usable while that string lives.
struct Token {
  bool word;
  std::string_view text;
};

// `$` counts as a letter, so identifiers containing it stay one word.
bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Words and punctuation; preprocessor lines, comments, literals and
// numbers are left out.
std::vector<Token> tokens_of(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  // True until the first non-blank character of a line; only then does `#` start a preprocessor
  // line to drop.
  bool line_start = true;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      line_start = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#' && line_start) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    line_start = false;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the text.
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      // Steps past the opening quote and stops at the matching quote or a newline, stepping over
      // each backslash and the character after it so an escaped quote does not end the literal;
      // the last ++i passes the closing quote.
      ++i;
      while (i < s.size() && s[i] != c && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      ++i;
    } else if (word_start(c)) {
      const std::size_t start = i;
      while (i < s.size() && word_char(s[i])) ++i;
      out.push_back({true, s.substr(start, i - start)});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < s.size() && (word_char(s[i]) || s[i] == '.')) ++i;
    } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      // `::` is kept as one token, so a lone `:` after an access label can be told apart from a
      // scope separator.
      out.push_back({false, s.substr(i, 2)});
      i += 2;
    } else {
      // Every other character is a one-character token, so `>>` becomes two `>` tokens and the
      // angle count in head_of stays balanced.
      out.push_back({false, s.substr(i, 1)});
      ++i;
    }
  }
  return out;
}

bool is(const Token& t, std::string_view text) { return t.text == text; }
bool is_class_key(const Token& t) { return t.word && (is(t, "class") || is(t, "struct") || is(t, "union")); }

// One per open brace: is_class marks a class body, where member declarations are examined, and
// name is what full_name joins.
struct Frame {
  bool is_class;
  std::string name;  // namespaces and classes; empty for other braces
};

// Joins the named frames with `::`, skipping unnamed ones such as blocks and unnamed namespaces;
// frames ns, (block), Outer with last "Inner" give "ns::Outer::Inner". scan passes an empty last
// to get just the enclosing scope.
std::string full_name(const std::vector<Frame>& frames, const std::string& last) {
  std::string name;
  for (const Frame& f : frames) {
    if (f.name.empty()) continue;
    if (!name.empty()) name += "::";
    name += f.name;
  }
  if (!last.empty()) name += name.empty() ? last : "::" + last;
  return name;
}

// What the tokens [begin, end) before a `{` open: a namespace, a class (its
// name, possibly qualified) or anything else. `key` is the class key's index.
Frame head_of(const std::vector<Token>& t, std::size_t begin, std::size_t end, std::size_t* key) {
  // Keywords inside parentheses or angle brackets, as in a parameter or template argument list,
  // are not taken as the head's key.
  int angle = 0, paren = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const Token& k = t[i];
    if (is(k, "(")) ++paren;
    else if (is(k, ")")) --paren;
    else if (is(k, "<")) ++angle;
    else if (is(k, ">")) --angle;
    else if (is(k, "=")) return {false, ""};
    if (paren != 0 || angle != 0) continue;
    if (k.word && is(k, "namespace")) {
      // A namespace followed by no word, or by an attribute, is unnamed; its frame's name stays
      // empty and full_name leaves it out.
      const bool named = i + 1 < end && t[i + 1].word && !is(t[i + 1], "__attribute__");
      return {false, named ? std::string(t[i + 1].text) : std::string()};
    }
    if (is_class_key(k)) {
      // The name: words joined by `::`, after attributes.
      std::size_t j = i + 1;
      // Each attribute keyword is followed by a parenthesized argument; the do-loop counts depth
      // so nested parentheses are skipped whole.
      while (j < end && (is(t[j], "__attribute__") || is(t[j], "__declspec") || is(t[j], "alignas"))) {
        ++j;
        int depth = 0;
        do {
          if (is(t[j], "(")) ++depth;
          else if (is(t[j], ")")) --depth;
          ++j;
        } while (j < end && depth > 0);
      }
      std::string name;
      // Gathers words joined by `::` and stops at the first word without `::` after it; `class
      // A::B final : Base` gives "A::B".
      while (j < end && t[j].word) {
        name.append(t[j].text);
        if (j + 1 < end && is(t[j + 1], "::")) {
          name += "::";
          j += 2;
        } else {
          break;
        }
      }
      for (std::size_t m = j; m < end; ++m)
        if (is(t[m], "(")) return {false, ""};  // `struct S f() {`
      *key = i;
      return {true, name};
    }
  }
  return {false, ""};
}

// The name a member declaration [begin, end) (its `;` at end) declares as a
// type: `typedef ... name;`, `typedef R (*name)(...);`, `class name;`.
std::string declared_type(const std::vector<Token>& t, std::size_t begin, std::size_t end) {
  if (begin >= end) return {};
  bool is_typedef = false;
  // A typedef anywhere in the statement, not only at its start, makes it a typedef.
  for (std::size_t i = begin; i < end; ++i)
    if (t[i].word && is(t[i], "typedef")) is_typedef = true;
  if (is_typedef) {
    // Function-pointer or reference typedef: the word after `(*` or `(&` is the name, so `typedef
    // int (*Fn)(int);` gives Fn.
    for (std::size_t i = begin; i + 2 < end; ++i)
      if (is(t[i], "(") && (is(t[i + 1], "*") || is(t[i + 1], "&")) && t[i + 2].word) return std::string(t[i + 2].text);
    // Otherwise the name is the last word outside brackets before a top-level comma: `typedef
    // unsigned long size, *ptr;` gives size and `typedef int Arr[4];` gives Arr.
    int depth = 0;
    std::string last;
    for (std::size_t i = begin; i < end; ++i) {
      if (is(t[i], "(") || is(t[i], "[")) ++depth;
      else if (is(t[i], ")") || is(t[i], "]")) --depth;
      else if (depth == 0 && t[i].word && !is(t[i], "__attribute__")) last = std::string(t[i].text);
      if (depth == 0 && is(t[i], ",")) break;
    }
    return last;
  }
  const std::size_t n = end - begin;
  // Without typedef only a bare forward declaration counts: two tokens such as `class X;` or `enum
  // E;`, or three when the second is `class`, so `enum class E;` gives E but `struct S s;` gives
  // nothing.
  if ((n == 2 || n == 3) && (is_class_key(t[begin]) || is(t[begin], "enum")) && t[end - 1].word &&
      !(n == 3 && !is(t[begin + 1], "class")))
    return std::string(t[end - 1].text);
  return {};
}

}  // namespace

// Splits at each `::` and drops parts beginning with __UniqueNamespace__, so
// "a::__UniqueNamespace__x::B" gives "a::B"; an empty input gives an empty key.
std::string prescan_key(const std::string& full_name) {
  std::string key;
  std::size_t start = 0;
  while (start <= full_name.size()) {
    std::size_t end = full_name.find("::", start);
    if (end == std::string::npos) end = full_name.size();
    const std::string part = full_name.substr(start, end - start);
    if (part.rfind("__UniqueNamespace__", 0) != 0) {
      if (!key.empty()) key += "::";
      key += part;
    }
    start = end + 2;
  }
  return key;
}

void ClassPrescan::scan(std::string_view text) {
  const std::vector<Token> t = tokens_of(text);
  std::vector<Frame> frames;
  std::size_t statement = 0;  // first token of the current statement
  // Files a name only when the innermost frame is a class body, so types declared at namespace
  // scope or in function bodies are not kept.
  auto record = [&](const std::string& name) {
    if (name.empty() || frames.empty() || !frames.back().is_class) return;
    types_[prescan_key(full_name(frames, ""))].push_back(name);
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Token& k = t[i];
    if (is(k, "{")) {
      std::size_t key = 0;
      // head_of sees only the tokens since the last `{`, `}`, `;` or leading access label, so a
      // class head is never mixed with the member before it.
      Frame f = head_of(t, statement, i, &key);
      if (f.is_class) {
        // A nested class's name is a type of the class around it.
        const std::size_t colons = f.name.rfind("::");
        record(colons == std::string::npos ? f.name : f.name.substr(colons + 2));
      } else if (i > statement && is(t[statement], "enum") && t[statement + 1].word) {
        record(std::string(t[statement + 1].text));
      }
      // Every `{` pushes a frame, even a function body or initializer list, so each `}` pops its
      // own.
      frames.push_back(f);
      statement = i + 1;
    } else if (is(k, "}")) {
      if (!frames.empty()) frames.pop_back();
      statement = i + 1;
    } else if (is(k, ";")) {
      if (!frames.empty() && frames.back().is_class) {
        // begin moves past any access label found inside the statement, so the label words are not
        // read as part of the declaration.
        std::size_t begin = statement;
        // After an access label.
        for (std::size_t j = statement; j < i; ++j)
          if (is(t[j], ":") && j > statement &&
              (is(t[j - 1], "public") || is(t[j - 1], "protected") || is(t[j - 1], "private")))
            begin = j + 1;
        // A friend declaration names a type of another scope, so it is not recorded.
        if (begin < i && !is(t[begin], "friend")) record(declared_type(t, begin, i));
      }
      statement = i + 1;
    } else if (is(k, ":") && i > statement &&
               (is(t[i - 1], "public") || is(t[i - 1], "protected") || is(t[i - 1], "private")) &&
               i - 1 == statement) {
      // An access label at a statement's start begins a new statement, so `public: class X;` is
      // judged from `class`.
      statement = i + 1;
    }
  }
}

// Null means nothing was ever recorded for that name; a class scanned with no member types gets no
// entry at all.
const std::vector<std::string>* ClassPrescan::nested_types(const std::string& full_name) const {
  auto it = types_.find(full_name);
  return it == types_.end() ? nullptr : &it->second;
}

}  // namespace spanlight
