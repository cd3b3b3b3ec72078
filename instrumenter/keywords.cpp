// The keyword spellings and the properties that enable them.
#include "grammar.hpp"
#include "properties.h"

namespace spanlight {
namespace {

// Each entry with A in its third place is the plain spelling of a basic C keyword.
constexpr int A = -1;            // always a keyword
// G and X stand for the property values from properties.h that the entries below carry.
constexpr int G = kGnuC17Keywords;
constexpr int X = kGnuCxx98Keywords;

// Several spellings share one grammar token, so the parser treats them alike: "const", "__const"
// and "__const__" all give CONST, and "_Bool" gives BOOL.
const KeywordEntry kKeywords[] = {
    {"auto", AUTO, A},         {"break", BREAK, A},       {"case", CASE, A},
    {"char", CHAR, A},         {"continue", CONTINUE, A}, {"default", DEFAULT, A},
    {"do", DO, A},             {"double", DOUBLE, A},     {"else", ELSE, A},
    {"extern", EXTERN, A},     {"float", FLOAT, A},       {"for", FOR, A},
    {"goto", GOTO, A},         {"if", IF, A},             {"int", INT, A},
    {"long", LONG, A},         {"register", REGISTER, A}, {"return", RETURN, A},
    {"short", SHORT, A},       {"sizeof", SIZEOF, A},     {"static", STATIC, A},
    {"struct", STRUCT, A},     {"switch", SWITCH, A},     {"typedef", TYPEDEF, A},
    {"union", UNION, A},       {"unsigned", UNSIGNED, A}, {"while", WHILE, A},

    {"const", CONST, 1},       {"volatile", VOLATILE, 2}, {"enum", ENUM, 3},
    {"signed", SIGNED, 4},     {"void", VOID, 5},         {"overload", OVERLOAD, 6},
    {"template", TEMPLATE, 7}, {"class", CLASS, 8},       {"delete", DELETE, 9},
    {"friend", FRIEND, 10},    {"inline", INLINE, 11, G}, {"new", NEW, 12},
    {"operator", OPERATOR, 13}, {"protected", PROTECTED, 14}, {"private", PRIVATE, 15},
    {"public", PUBLIC, 16},    {"this", THIS, 17},        {"virtual", VIRTUAL, 18},
    {"try", TRY, 19},          {"catch", CATCH, 20},      {"throw", THROW, 21},
    {"wchar_t", WCHAR_T, 22},  {"bool", BOOL, 23},
    {"const_cast", CONST_CAST, 24},             {"dynamic_cast", DYNAMIC_CAST, 25},
    {"reinterpret_cast", REINTERPRET_CAST, 26}, {"static_cast", STATIC_CAST, 27},
    {"typeid", TYPEID, 28},    {"explicit", EXPLICIT, 29}, {"typename", TYPENAME, 30},
    {"namespace", NAMESPACE, 31}, {"using", USING, 32},   {"true", BOOL_TRUE, 33},
    {"false", BOOL_FALSE, 34}, {"mutable", MUTABLE, 35},  {"export", EXPORT, 36},

    // Microsoft: first spellings 37-60, second spellings 61-82.
    {"cdecl", MS_CDECL, 37},   {"_cdecl", MS_CDECL, 41},  {"__cdecl", MS_CDECL, 63},
    {"_based", MS_BASED, 40},  {"__based", MS_BASED, 62},
    {"_declspec", MS_DECLSPEC, 42}, {"__declspec", MS_DECLSPEC, 64},
    {"_except", MS_SEH_EXCEPT, 43}, {"__except", MS_SEH_EXCEPT, 65},
    {"_export", MS_EXPORT, 44}, {"__export", MS_EXPORT, 66},
    {"_fastcall", MS_FASTCALL, 45}, {"__fastcall", MS_FASTCALL, 67},
    {"_finally", MS_SEH_FINALLY, 46}, {"__finally", MS_SEH_FINALLY, 68},
    {"_inline", INLINE, 47, 98}, {"__inline", INLINE, 69, 98, G},
    {"_int16", MS_INT16, 48},  {"__int16", MS_INT16, 70},
    {"_int32", MS_INT32, 49},  {"__int32", MS_INT32, 71},
    {"_int64", MS_INT64, 50},  {"__int64", MS_INT64, 72},
    {"_int8", MS_INT8, 51},    {"__int8", MS_INT8, 73},
    {"_multiple_inheritance", MS_MULTIPLE_INHERITANCE, 52},
    {"__multiple_inheritance", MS_MULTIPLE_INHERITANCE, 74},
    {"_oldcall", MS_OLDCALL, 53}, {"__oldcall", MS_OLDCALL, 75},
    {"_single_inheritance", MS_SINGLE_INHERITANCE, 54},
    {"__single_inheritance", MS_SINGLE_INHERITANCE, 76},
    {"_stdcall", MS_STDCALL, 55}, {"__stdcall", MS_STDCALL, 77},
    {"_syscall", MS_SYSCALL, 56}, {"__syscall", MS_SYSCALL, 78},
    {"_try", MS_SEH_TRY, 57},  {"__try", MS_SEH_TRY, 79},
    {"__leave", MS_SEH_LEAVE, 79},
    {"_unaligned", MS_UNALIGNED, 58}, {"__unaligned", MS_UNALIGNED, 80},
    {"_uuidof", MS_UUIDOF, 59}, {"__uuidof", MS_UUIDOF, 81},
    {"_virtual_inheritance", MS_VIRTUAL_INHERITANCE, 60},
    {"__virtual_inheritance", MS_VIRTUAL_INHERITANCE, 82},

    // GNU.
    {"__attribute", GNU_ATTRIBUTE, 93}, {"__attribute__", GNU_ATTRIBUTE, 93},
    {"__volatile", VOLATILE, 94, G},    {"__volatile__", VOLATILE, 94, G},
    {"__wchar_t", WCHAR_T, 95},
    {"__alignof", GNU_ALIGNOF, 96, G},  {"__alignof__", GNU_ALIGNOF, 96, G},
    {"__const", CONST, 97, G},          {"__const__", CONST, 97, G},
    {"__inline__", INLINE, 98, G},
    {"__signed", SIGNED, 99, G},        {"__signed__", SIGNED, 99, G},
    {"__extension__", GNU_EXTENSION, 100, G},
    {"_Restrict", SC_C_RESTRICT, 102},

    // C99, C11 and the GNU keywords of gcc 12.
    {"restrict", SC_C_RESTRICT, G},     {"__restrict", SC_C_RESTRICT, G},
    {"__restrict__", SC_C_RESTRICT, G}, {"_Bool", BOOL, G},
    {"_Complex", GNU_COMPLEX, G},       {"__complex__", GNU_COMPLEX, G},
    {"__complex", GNU_COMPLEX, G},      {"__int128", GNU_INT128, G},
    {"__int128__", GNU_INT128, G},      {"_Float16", GNU_FLOATN, G},
    {"_Float32", GNU_FLOATN, G},        {"_Float64", GNU_FLOATN, G},
    {"_Float128", GNU_FLOATN, G},       {"_Float32x", GNU_FLOATN, G},
    {"_Float64x", GNU_FLOATN, G},       {"_Float128x", GNU_FLOATN, G},
    {"__float128", GNU_FLOATN, G},      {"__float80", GNU_FLOATN, G},
    {"__ibm128", GNU_FLOATN, G},        {"__fp16", GNU_FLOATN, G},
    {"_Decimal32", GNU_FLOATN, G},      {"_Decimal64", GNU_FLOATN, G},
    {"_Decimal128", GNU_FLOATN, G},     {"__bf16", GNU_FLOATN, G},
    {"typeof", GNU_TYPEOF, G},          {"__typeof", GNU_TYPEOF, G},
    {"__typeof__", GNU_TYPEOF, G},      {"_Alignas", C11_ALIGNAS, G},
    {"_Alignof", GNU_ALIGNOF, G},       {"_Static_assert", C11_STATIC_ASSERT, G},
    {"_Noreturn", C11_NORETURN, G},     {"_Thread_local", C11_THREAD_LOCAL, G},
    {"__thread", C11_THREAD_LOCAL, G},  {"_Generic", C11_GENERIC, G},
    {"_Atomic", C11_ATOMIC, G},         {"__label__", GNU_LABEL, G},
    {"__auto_type", GNU_AUTO_TYPE, G},  {"__real__", GNU_REAL, G},
    {"__real", GNU_REAL, G},            {"__imag__", GNU_IMAG, G},
    {"__imag", GNU_IMAG, G},            {"__builtin_offsetof", GNU_OFFSETOF, G},
    {"__builtin_va_arg", GNU_VA_ARG, G},
    {"__builtin_types_compatible_p", GNU_TYPES_COMPATIBLE, G},

    // g++ 12's type traits, which take types as their arguments.
    {"__has_nothrow_assign", GNU_TYPE_TRAIT, X},       {"__has_nothrow_copy", GNU_TYPE_TRAIT, X},
    {"__has_nothrow_constructor", GNU_TYPE_TRAIT, X},  {"__has_trivial_assign", GNU_TYPE_TRAIT, X},
    {"__has_trivial_copy", GNU_TYPE_TRAIT, X},         {"__has_trivial_constructor", GNU_TYPE_TRAIT, X},
    {"__has_trivial_destructor", GNU_TYPE_TRAIT, X},   {"__has_virtual_destructor", GNU_TYPE_TRAIT, X},
    {"__has_unique_object_representations", GNU_TYPE_TRAIT, X},
    {"__is_abstract", GNU_TYPE_TRAIT, X},              {"__is_aggregate", GNU_TYPE_TRAIT, X},
    {"__is_base_of", GNU_TYPE_TRAIT, X},               {"__is_class", GNU_TYPE_TRAIT, X},
    {"__is_empty", GNU_TYPE_TRAIT, X},                 {"__is_enum", GNU_TYPE_TRAIT, X},
    {"__is_final", GNU_TYPE_TRAIT, X},                 {"__is_literal_type", GNU_TYPE_TRAIT, X},
    {"__is_pod", GNU_TYPE_TRAIT, X},                   {"__is_polymorphic", GNU_TYPE_TRAIT, X},
    {"__is_same", GNU_TYPE_TRAIT, X},                  {"__is_same_as", GNU_TYPE_TRAIT, X},
    {"__is_standard_layout", GNU_TYPE_TRAIT, X},       {"__is_trivial", GNU_TYPE_TRAIT, X},
    {"__is_trivially_assignable", GNU_TYPE_TRAIT, X},  {"__is_trivially_constructible", GNU_TYPE_TRAIT, X},
    {"__is_trivially_copyable", GNU_TYPE_TRAIT, X},    {"__is_union", GNU_TYPE_TRAIT, X},
    {"__is_assignable", GNU_TYPE_TRAIT, X},            {"__is_constructible", GNU_TYPE_TRAIT, X},
    {"__is_nothrow_assignable", GNU_TYPE_TRAIT, X},    {"__is_nothrow_constructible", GNU_TYPE_TRAIT, X},
    {"__is_layout_compatible", GNU_TYPE_TRAIT, X},     {"__is_convertible", GNU_TYPE_TRAIT, X},
    {"__is_pointer_interconvertible_base_of", GNU_TYPE_TRAIT, X},
    {"__underlying_type", GNU_TYPE_TRAIT, X},
    {"__builtin_convertvector", GNU_TYPE_TRAIT, G},    {"__builtin_bit_cast", GNU_TYPE_TRAIT, G},
};

// These built-in type spellings are kept out of kKeywords and handed out separately.
const std::string_view kGnuBuiltinTypes[] = {
    "__builtin_va_list", "__int128_t", "__uint128_t",
};

}  // namespace

// The count comes from the array size, so adding an entry needs no other change. `count` is
// written unconditionally and must not be null.
const KeywordEntry* keyword_entries(std::size_t* count) {
  *count = sizeof kKeywords / sizeof kKeywords[0];
  return kKeywords;
}

// Same pattern as keyword_entries: the count is taken from the array, and `count` must not be
// null.
const std::string_view* gnu_builtin_type_names(std::size_t* count) {
  *count = sizeof kGnuBuiltinTypes / sizeof kGnuBuiltinTypes[0];
  return kGnuBuiltinTypes;
}

}  // namespace spanlight
