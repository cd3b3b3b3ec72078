// The work behind the scanner's rules: counters, current-line text,
// directives and the pass-through queue, keywords and the type-name decision.
#include <cctype>
#include <cstring>

#include "grammar.hpp"
#include "lexer.h"
#include "module_map.h"
#include "properties.h"
#include "run_settings.h"

namespace spanlight {
namespace {

// The meaning of an assembler keyword: the first property of the list that
// is set decides, in the order given.
int asm_meaning(const PropertySet& p, std::initializer_list<std::pair<int, int>> order) {
  for (auto [property, token] : order)
    if (p.has(property)) return token;
  return 0;
}

}  // namespace

LexState::LexState(const RunSettings& run, FileTable* table, TypeNameOracle* names)
    : settings(run), files(table), oracle(names), keywords(512), declspec_words(16) {
  const PropertySet& p = settings.properties;
  cpp = settings.language == Language::kCpp;
  statistics = settings.statistics;

  std::size_t count = 0;
  const KeywordEntry* entries = keyword_entries(&count);
  for (std::size_t i = 0; i < count; ++i) {
    const KeywordEntry& e = entries[i];
    if (e.property < 0 || p.has(e.property) || p.has(e.alt_property) || p.has(e.alt_property2))
      keywords.set(e.spelling, e.token);
  }
  asm_token = asm_meaning(p, {{kMsAsmInline, MS_ASM}, {kGnuAsmKeyword, GNU_ASM}, {kCCppAsmKeyword, C_CPP_ASM}});
  under_asm_token = asm_meaning(p, {{kMsAsmFirst, MS_ASM}});
  under2_asm_token = asm_meaning(p, {{kMsAsmSecond, MS_ASM}, {kGnuAsmKeyword, GNU_ASM}, {kScCAsmKeyword, C_CPP_ASM}});
  gnu_asm_token = asm_meaning(p, {{kGnuAsmKeyword, GNU_ASM}, {kGnuC17Keywords, GNU_ASM}});
  if (asm_token) keywords.set("asm", asm_token);
  if (under_asm_token) keywords.set("_asm", under_asm_token);
  if (under2_asm_token) keywords.set("__asm", under2_asm_token);
  if (gnu_asm_token) keywords.set("__asm__", gnu_asm_token);
  if (p.has(kGnuCxx98Keywords)) {
    // g++ 12 knows `_Float32` and its kin only as glibc's typedef names.
    for (const char* word : {"_Float16", "_Float32", "_Float64", "_Float128", "_Float32x", "_Float64x",
                             "_Float128x", "_Decimal32", "_Decimal64", "_Decimal128"})
      keywords.set(word, 0);
    keywords.set("__decltype", GNU_TYPEOF);
  }

  const std::pair<const char*, std::pair<int, int>> declspec[] = {
      {"allocate", {kMsDeclspecAllocate, MS_ALLOCATE}},   {"dllimport", {kMsDeclspecDllimport, MS_DLLIMPORT}},
      {"dllexport", {kMsDeclspecDllexport, MS_DLLEXPORT}}, {"naked", {kMsDeclspecNaked, MS_NAKED}},
      {"nothrow", {kMsDeclspecNothrow, MS_NOTHROW}},       {"property", {kMsDeclspecProperty, MS_PROPERTY}},
      {"selectany", {kMsDeclspecSelectany, MS_SELECTANY}}, {"thread", {kMsDeclspecThread, MS_THREAD}},
      {"uuid", {kMsDeclspecUuid, MS_UUID}},
  };
  for (const auto& [word, meaning] : declspec)
    if (p.has(meaning.first)) declspec_words.set(word, meaning.second);

  if (files && files->file_count() > 0) file_name = files->file(0).name;
}

void LexState::append_line_text(const char* text, int length) {
  if (length > 255) {
    text += length - 255;
    length = 255;
  }
  if (line_length + length >= 256) line_length = 0;
  std::memcpy(line_text + line_length, text, static_cast<std::size_t>(length));
  line_length += length;
  line_text[line_length] = '\0';
}

void LexState::newline(bool count_file_line) {
  ++total_line;
  if (count_file_line) ++file_line;
  line_length = 0;
  line_text[0] = '\0';
  if (count_file_line && statistics && total_line % 100 == 0) progress();
}

void LexState::progress() const {
  std::fprintf(stderr, "\rLines parsed: %7d Current: %6d \"%-37.37s\"", static_cast<int>(total_line), file_line,
               file_name.c_str());
}

int LexState::token(int code, const char* text, int length) {
  token_column = line_length;
  append_line_text(text, length);
  token_text = text;
  token_length = length;
  token_line = total_line;
  checksum.add(std::string_view(text, static_cast<std::size_t>(length)));
  if (__builtin_expect(cpp, 0)) cpp_token(code, text, length);
  if (__builtin_expect(!comment.empty(), 0)) {
    if (code == CASE || code == DEFAULT) label_comment = comment;
    comment.clear();
  } else if (!label_comment.empty()) {
    label_comment.clear();
  }
  last_token = code;
  return code;
}

// C++'s bookkeeping of every token, kept out of C's way.
void LexState::cpp_token(int code, const char* text, int length) {
  // Whether a `)` may end a parameter list: not the parentheses of
  // `__attribute__ ((...))`, `if (...)`, `sizeof (...)` and their kin.
  if (code == LP) {
    switch (last_token) {
      case GNU_ATTRIBUTE: case MS_DECLSPEC: case C11_ALIGNAS: case C11_ATOMIC: case GNU_TYPEOF:
      case IF: case WHILE: case FOR: case SWITCH: case SIZEOF: case GNU_ALIGNOF: case CATCH:
      case RETURN: case LP: case GNU_ASM: case THROW:
        open_paren_after_name.push_back(false);
        break;
      default:
        open_paren_after_name.push_back(true);
    }
  } else if (code == RP && !open_paren_after_name.empty()) {
    closed_paren_follows_name = open_paren_after_name.back();
    open_paren_after_name.pop_back();
  }
  if (code == TEMPLATE_LT) {
    open_template_args.emplace_back(open_paren_after_name.size(), last_token == TYPEDEFname);
  } else if (code == GT) {
    closed_type_arguments = false;
    if (!open_template_args.empty() && open_template_args.back().first == open_paren_after_name.size()) {
      closed_type_arguments = open_template_args.back().second;
      open_template_args.pop_back();
    }
  }
  if (code == OPERATOR) in_operator_name = true;
  else if (code == LP || code == CXX_CAST_LP || code == SEMICOLON || code == LC) in_operator_name = false;
  third_last_token = before_last_token;
  before_last_token = last_token;
  if (code != IDENTIFIER) template_name_before = false;
  if (oracle) oracle->saw_token(code, std::string_view(text, static_cast<std::size_t>(length)));
}

int LexState::word(const char* text, int length, bool before_paren) {
  const std::string_view name(text, static_cast<std::size_t>(length));
  const std::uint32_t hash = NameTable::hash_of(name);
  int code = keywords.find(name, hash, 0);
  // `int f() const`: a member function's qualifier, which the grammar must
  // tell from the type qualifier of C's old-style parameter declarations.
  if (cpp && (code == CONST || code == VOLATILE) && last_token == RP && closed_paren_follows_name)
    code = CXX_FUNCTION_CV;
  if (code == 0 && cpp) {
    template_name_before = false;
    if (last_token == STRUCT || last_token == UNION || last_token == ENUM || last_token == CLASS ||
        last_token == TYPENAME) {
      code = TYPEDEFname;
    } else if (last_token == DOT || last_token == ARROW) {
      code = IDENTIFIER;
      template_name_before = oracle && oracle->is_member_template(name);
    } else if (!oracle) {
      code = IDENTIFIER;
    } else {
      switch (oracle->classify(name, hash, last_token, before_paren)) {
        case TypeNameOracle::kTypeName:
          code = TYPEDEFname;
          break;
        case TypeNameOracle::kConstructorName:
          code = CXX_CTOR_NAME;
          break;
        case TypeNameOracle::kTemplateName:
          code = IDENTIFIER;
          template_name_before = true;
          break;
        case TypeNameOracle::kIdentifier:
          code = IDENTIFIER;
          break;
      }
    }
    return token(code, text, length);
  }
  if (code == 0) {
    if (last_token == STRUCT || last_token == UNION || last_token == ENUM ||
        (cpp && (last_token == CLASS || last_token == TYPENAME)))
      code = TYPEDEFname;
    else if (cpp && (last_token == DOT || last_token == ARROW))
      code = IDENTIFIER;
    else
      code = oracle && oracle->is_type_name(name, hash, last_token) ? TYPEDEFname : IDENTIFIER;
  }
  return token(code, text, length);
}

namespace {

bool is_basic_type(int code) {
  switch (code) {
    case VOID: case CHAR: case SHORT: case INT: case LONG: case FLOAT: case DOUBLE: case SIGNED:
    case UNSIGNED: case BOOL: case WCHAR_T: case GNU_INT128: case GNU_FLOATN:
      return true;
    default:
      return false;
  }
}

// Tokens after which only an expression can follow, so that `T (*p)` there
// is the cast of `*p`, not a declarator.
bool before_expression_only(int code) {
  switch (code) {
    case RETURN: case THROW: case ASSIGN: case MULTassign: case DIVassign: case MODassign: case PLUSassign:
    case MINUSassign: case LSassign: case RSassign: case ANDassign: case ERassign: case ORassign: case PLUS:
    case MINUS: case DIV: case MOD: case EQ: case NE: case LE: case GE: case LT: case ANDAND: case OROR:
    case NOT: case NEGATE: case QUESTION: case COLON: case LB: case LS: case RS: case PIPE: case XOR:
    case ICR: case DECR:
      return true;
    default:
      return false;
  }
}

}  // namespace

int LexState::open_paren(bool before_declarator) {
  // `operator A::T ()`: a conversion function's parameters.
  if (!cpp || in_operator_name) return LP;
  if (before_declarator && !(last_token != GT && before_expression_only(before_last_token))) return LP;
  if (last_token == GT) return closed_type_arguments ? CXX_CAST_LP : LP;  // `A<T>(x)`
  if (last_token != TYPEDEFname && !is_basic_type(last_token)) return LP;
  // Not `operator int ()` (a conversion function) nor `p->~T ()`, nor
  // `int stat (...)`, a function named like a type.
  auto is_type_end = [this](int code) {
    return code == TYPEDEFname || is_basic_type(code) || code == CONST || code == VOLATILE ||
           (code == GT && closed_type_arguments);
  };
  if (before_last_token == OPERATOR || before_last_token == NEGATE || is_type_end(before_last_token))
    return LP;
  // `bitset<N>& set (`: a function named like a class, after a pointer or
  // reference to a type (`a * T(x)` has an expression before its `*`).
  if ((before_last_token == STAR || before_last_token == AND) && is_type_end(third_last_token)) return LP;
  return CXX_CAST_LP;
}

int LexState::number_token(const char* text, int length) {
  const std::string_view s(text, static_cast<std::size_t>(length));
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return s.find_first_of(".pP") == std::string_view::npos ? HEXconstant : FLOATINGconstant;
  }
  if (s.find_first_of(".eE") != std::string_view::npos) return FLOATINGconstant;
  return s[0] == '0' ? OCTALconstant : INTEGERconstant;
}

void LexState::unrecognized(unsigned char c) {
  std::fprintf(stderr, "\n\n***Lexer warning:  unrecognized character 0x%x\n\n", c);
}

// "# N", "# N \"name\" flags...", "#line N", "#line N \"name\"": a line
// directive; every other line starting with `#` only passes through.
void LexState::directive(const char* text, int length) {
  std::string line(text, static_cast<std::size_t>(length));
  if (line.empty() || line.back() != '\n') line += '\n';
  pass_through.push_back({total_line, line});

  const char* p = text + 1;
  const char* end = text + length;
  auto skip_blanks = [&] {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  };
  skip_blanks();
  bool is_line = false;
  if (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
    is_line = true;
  } else if (end - p > 4 && std::strncmp(p, "line", 4) == 0 && (p[4] == ' ' || p[4] == '\t')) {
    p += 4;
    skip_blanks();
    is_line = p < end && std::isdigit(static_cast<unsigned char>(*p));
  }
  ++total_line;
  line_length = 0;
  line_text[0] = '\0';
  if (!is_line) return;

  long number = 0;
  while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
    if (number < 100000000) number = number * 10 + (*p - '0');
    ++p;
  }
  skip_blanks();
  if (p < end && *p == '"') {
    // The name is the quoted string with gcc's `\\` and `\"` undone; the
    // flags after it do not matter.
    std::string name;
    ++p;
    while (p < end && *p != '"' && *p != '\n') {
      if (*p == '\\' && p + 1 < end && (p[1] == '\\' || p[1] == '"')) ++p;
      name += *p++;
    }
    // gcc -g names the working directory in a marker of its own
    // ("/dir//"), for the debugger: no file the lines come from.
    const bool working_directory = name.size() >= 2 && name.compare(name.size() - 2, 2, "//") == 0;
    if (working_directory) return;
    if (p < end && *p == '"') file_name = std::move(name);
  }
  // Of the flags, those that stay with the file: system header, extern "C".
  std::string marker_flags;
  for (const char* f = p; f < end; ++f)
    if ((*f == '3' || *f == '4') && (f[-1] == ' ' || f[-1] == '\t')) marker_flags += std::string(" ") + *f;
  file_line = static_cast<int>(number);
  if (statistics) progress();
  if (files) files->add_directive(total_line, file_name, file_line, marker_flags);
}

}  // namespace spanlight
