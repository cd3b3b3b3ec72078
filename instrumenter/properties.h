// Configuration property numbers the front end looks at, and the table of
// keywords that depend on them. The numbers 0-105 are the classic ones; the
// dialects of today's compilers get numbers from 106 on.
#pragma once

#include <string_view>

namespace spanlight {

class PropertySet;

enum Property : int {
  kCCppAsmKeyword = 0,
  kConstKeyword = 1,
  kVolatileKeyword = 2,
  kEnumKeyword = 3,
  kSignedKeyword = 4,
  kVoidKeyword = 5,
  kOverloadKeyword = 6,
  kTemplateKeyword = 7,
  kClassKeyword = 8,
  kDeleteKeyword = 9,
  kFriendKeyword = 10,
  kInlineKeyword = 11,
  kNewKeyword = 12,
  kOperatorKeyword = 13,
  kProtectedKeyword = 14,
  kPrivateKeyword = 15,
  kPublicKeyword = 16,
  kThisKeyword = 17,
  kVirtualKeyword = 18,
  kTryKeyword = 19,
  kCatchKeyword = 20,
  kThrowKeyword = 21,
  kWcharTKeyword = 22,
  kBoolKeyword = 23,
  kConstCastKeyword = 24,
  kDynamicCastKeyword = 25,
  kReinterpretCastKeyword = 26,
  kStaticCastKeyword = 27,
  kTypeidKeyword = 28,
  kExplicitKeyword = 29,
  kTypenameKeyword = 30,
  kNamespaceKeyword = 31,
  kUsingKeyword = 32,
  kTrueKeyword = 33,
  kFalseKeyword = 34,
  kMutableKeyword = 35,
  kExportKeyword = 36,
  // Microsoft spellings: 37-60 the single-underscore (first) spellings,
  // 61-82 the double-underscore (second) spellings, 83-91 __declspec words.
  kMsCdeclFirst = 37,
  kMsAsmInline = 38,       // `asm` starts Microsoft inline assembler
  kMsAsmFirst = 39,        // `_asm`
  kMsAsmSecond = 61,       // `__asm`
  kMsDeclspecAllocate = 83,  // the words of `__declspec( ... )`
  kMsDeclspecDllimport = 84,
  kMsDeclspecDllexport = 85,
  kMsDeclspecNaked = 86,
  kMsDeclspecNothrow = 87,
  kMsDeclspecProperty = 88,
  kMsDeclspecSelectany = 89,
  kMsDeclspecThread = 90,
  kMsDeclspecUuid = 91,
  kGnuAsmKeyword = 92,
  kGnuAttributeKeyword = 93,
  kGnuVolatileKeyword = 94,
  kGnuWcharTKeyword = 95,
  kGnuAlignofKeyword = 96,
  kGnuConstKeyword = 97,
  kGnuInlineKeyword = 98,
  kGnuSignedKeyword = 99,
  kGnuExtensionKeyword = 100,
  kScCAsmKeyword = 101,
  kScCRestrictKeyword = 102,
  kCppLanguage = 103,
  kUseCdecl = 104,
  kCollapseBackslashes = 105,
  // C as gcc 12 and clang 14 accept it by default (gnu17): the C99, C11 and
  // GNU keywords beyond the classic C and GNU groups.
  kGnuC17Keywords = 106,
  // Reserved for C++ as g++ 12 accepts it.
  kGnuCxx98Keywords = 107,
  // The probes as inline functions counting into the module's own arrays,
  // for the run-time library of the `posix` configuration.
  kInlineProbes = 108,
};

// One keyword spelling: recognised when any of its properties is in the set
// (`always` keywords need none).
struct KeywordEntry {
  std::string_view spelling;
  int token;
  int property = -1;      // -1: always a keyword
  int alt_property = -1;  // a second property that also enables it
  int alt_property2 = -1;
};

// Every keyword spelling the lexer knows except the assembler keywords
// `asm`, `_asm`, `__asm` and `__asm__`, whose meaning is decided in order of
// properties (see KeywordTable).
const KeywordEntry* keyword_entries(std::size_t* count);

// Type names that gcc predeclares; entered into the global scope when the
// gcc 12 C dialect is on.
const std::string_view* gnu_builtin_type_names(std::size_t* count);

}  // namespace spanlight
