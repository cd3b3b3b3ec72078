// The state the flex scanner keeps beside its buffers: line counters, the
// text of the current line, the pass-through queue of preprocessor lines,
// the token checksum and the keyword table of the run's properties.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "name_table.h"
#include "support/checksum.h"

namespace spanlight {

class FileTable;
struct RunSettings;

// Decides IDENTIFIER against TYPEDEFname for the lexer; the parser's scopes.
class TypeNameOracle {
 public:
  virtual ~TypeNameOracle() = default;
  // `hash` is NameTable::hash_of(name).
  virtual bool is_type_name(std::string_view name, std::uint32_t hash, int last_token) = 0;

  // C++: what a word is where it stands (qualifiers, a constructor's own
  // class name before `(`, names of function templates before `<`).
  enum WordClass { kIdentifier, kTypeName, kTemplateName, kConstructorName };
  virtual WordClass classify(std::string_view name, std::uint32_t hash, int last_token, bool /*before_paren*/) {
    return is_type_name(name, hash, last_token) ? kTypeName : kIdentifier;
  }
  // C++: every token, so that qualified names can be followed.
  virtual void saw_token(int /*code*/, std::string_view /*text*/) {}
  // C++: whether some class has a member function template of this name.
  virtual bool is_member_template(std::string_view /*name*/) const { return false; }
};

// A preprocessor line waiting to be written at its own line of the output.
struct PassThroughLine {
  unsigned line;      // total input line of the directive
  std::string text;   // the whole line, newline included
};

struct LexState {
  LexState(const RunSettings& settings, FileTable* files, TypeNameOracle* oracle);

  const RunSettings& settings;
  FileTable* files;          // may be null: no directive records
  TypeNameOracle* oracle;    // may be null: every word is an identifier
  bool cpp = false;          // C++ rules for `::`, `.*` and the type-name decision
  bool statistics = false;

  NameTable keywords;        // spelling -> token code for the run's properties
  int asm_token = 0;         // meaning of `asm`, `_asm`, `__asm`, `__asm__` (0: identifier)
  int under_asm_token = 0;
  int under2_asm_token = 0;
  int gnu_asm_token = 0;
  NameTable declspec_words;  // words of __declspec( ... )

  unsigned total_line = 0;   // lines read over the whole input, from 0
  int file_line = 1;         // line within the current file
  std::string file_name;     // current file (from the last line directive)
  char line_text[256] = {};  // tokens and blanks of the current line
  int line_length = 0;
  int last_token = 0;
  bool template_name_before = false;  // C++: the last word names a template
  std::vector<bool> open_paren_after_name;  // C++: per open `(`, whether a name came before it
  bool closed_paren_follows_name = false;   // C++: the same for the last `)`
  int before_last_token = 0;                 // C++: the token before last_token
  int third_last_token = 0;                  // C++: and the one before that
  bool in_operator_name = false;             // C++: after `operator`, before its `(`
  // C++: open template arguments (paren depth at their `<`, whether they
  // follow a type name), and whether the last `>` closed those of a type.
  std::vector<std::pair<std::size_t, bool>> open_template_args;
  bool closed_type_arguments = false;
  bool at_eof = false;
  Checksum checksum;         // over every token's spelling
  std::deque<PassThroughLine> pass_through;
  // The text of the last comment since the last token (input preprocessed
  // with comments kept), and that before the `case` or `default` just
  // returned: the compiler reads a "fall through" there.
  std::string comment;
  std::string label_comment;

  // The token just returned.
  const char* token_text = nullptr;
  int token_length = 0;
  unsigned token_line = 0;
  int token_column = 0;

  // Called by the scanner's actions.
  void append_line_text(const char* text, int length);
  void newline(bool count_file_line);
  // A comment's text begins or goes on; its line breaks become blanks.
  void begin_comment() { comment.clear(); }
  void add_comment(const char* text, int length) { comment.append(text, static_cast<std::size_t>(length)); }
  int token(int code, const char* text, int length);
  void cpp_token(int code, const char* text, int length);
  // `before_paren`: the next character other than a blank is `(`.
  int word(const char* text, int length, bool before_paren = false);
  // `(`: in C++ the `(` of a functional cast such as `T(x)` or `T()` after a
  // type is a token of its own; `before_declarator`: a `*`, `&` or `^`
  // follows, or a name and `::*`, as in `int (*f)(void)` or `int (A::*m)`.
  int open_paren(bool before_declarator);
  void directive(const char* text, int length);
  void unrecognized(unsigned char c);
  void progress() const;
  // Number, as its spelling says: integer, octal, hexadecimal or floating.
  static int number_token(const char* text, int length);
};

// A reentrant scanner over one input file.
class Lexer {
 public:
  Lexer(LexState& state, std::FILE* input);
  ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;
  // Next token code, 0 at the end of input; the text is in state().
  int next();
  LexState& state() { return state_; }

 private:
  LexState& state_;
  void* scanner_ = nullptr;
};

}  // namespace spanlight
