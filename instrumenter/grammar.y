/* Grammar of C and C++98 with the GNU and Microsoft extensions, LALR(1).
   Every rule with more than one symbol builds a node (N); a rule of one
   symbol passes its value up, so that chains of single-symbol rules cost
   nothing. The C++ rules stand beside the C ones; those that C cannot have
   check the language (CPP_ONLY), and the lexer's scopes decide which words
   are type names. */

%require "3.8"
%define api.pure full
%define api.value.type {spanlight::CPPGPNode*}
%define parse.error simple
%token-table
%parse-param {spanlight::Parser* P}
%lex-param {spanlight::Parser* P}

/* Conflicts, each resolved on purpose by shifting: the total here, and at
   each rule that bison reduces in a conflict the number of its conflicts,
   with the reason beside it. */
%expect 50


%left OROR
%left ANDAND
%left PIPE
%left XOR
%left AND
%left EQ NE
%left LT GT LE GE TEMPLATE_LT GNU_MIN_OP GNU_MAX_OP
%left LS RS
%left PLUS MINUS
%left STAR DIV MOD
%left DOTstar ARROWstar

%code requires {
namespace spanlight { struct CPPGPNode; class Parser; }
}

%code {
#include <cstdio>
#include <stdexcept>
#include <string>
#include "parser.h"

namespace {
int yylex(YYSTYPE* value, spanlight::Parser* P) { return P->lex(value); }
void yyerror(spanlight::Parser* P, const char*) { P->note_syntax_error(); }
}

// Deeply nested input (10,000 parentheses) must parse, not overflow.
#define YYMAXDEPTH 1000000
#define YYINITDEPTH 1000

// A node of the rule's left-hand side over the given children.
#define N(...) P->make(yyr1[yyn], {__VA_ARGS__})
#define EMPTY() P->empty(yyr1[yyn])
// The parser's stack depth, for the scopes that mid-rule actions open.
#define DEPTH() static_cast<std::size_t>(yyssp - yyss)
#define MARK(node, m) ((node)->set(spanlight::m))
// A C++ construct read under a C configuration: a parse error, reported
// where it stands (an error token would let expression recovery absorb it).
#define CPP_ONLY() \
  do { \
    if (!P->cpp()) { \
      P->reject_construct(); \
      YYABORT; \
    } \
  } while (0)

// Writes a finished external definition; the lookahead token, if the parser
// has read one, is carried over the freeing of the definition's nodes.
#define FINISH(def) \
  do { \
    spanlight::CPPGPNode* ahead = (yychar != YYEMPTY && yychar != YYEOF) ? yylval : nullptr; \
    ahead = P->finish_definition((def), ahead); \
    if (ahead) yylval = ahead; \
  } while (0)
}

%token AUTO 257
%token DOUBLE 258
%token INT 259
%token STRUCT 260
%token BREAK 261
%token ELSE 262
%token LONG 263
%token SWITCH 264
%token CASE 265
%token ENUM 266
%token REGISTER 267
%token TYPEDEF 268
%token CHAR 269
%token EXTERN 270
%token RETURN 271
%token UNION 272
%token CONST 273
%token FLOAT 274
%token SHORT 275
%token UNSIGNED 276
%token CONTINUE 277
%token FOR 278
%token SIGNED 279
%token VOID 280
%token DEFAULT 281
%token GOTO 282
%token SIZEOF 283
%token VOLATILE 284
%token DO 285
%token IF 286
%token STATIC 287
%token WHILE 288
%token C_CPP_ASM 289
%token NEW 290
%token DELETE 291
%token THIS 292
%token OPERATOR 293
%token CLASS 294
%token PUBLIC 295
%token PROTECTED 296
%token PRIVATE 297
%token VIRTUAL 298
%token FRIEND 299
%token INLINE 300
%token OVERLOAD 301
%token CONST_CAST 302
%token STATIC_CAST 303
%token DYNAMIC_CAST 304
%token REINTERPRET_CAST 305
%token TYPEID 306
%token EXPLICIT 307
%token TYPENAME 308
%token NAMESPACE 309
%token USING 310
%token BOOL 311
%token BOOL_TRUE 312
%token BOOL_FALSE 313
%token MUTABLE 314
%token TRY 315
%token CATCH 316
%token THROW 317
%token TEMPLATE 318
%token EXPORT 319
%token WCHAR_T 320
%token CHARACTERconstant 321
%token STRINGliteral 322
%token FLOATINGconstant 323
%token INTEGERconstant 324
%token OCTALconstant 325
%token HEXconstant 326
%token IDENTIFIER 327
%token TYPEDEFname 328
%token LC 329
%token RC 330
%token LB 331
%token RB 332
%token LP 333
%token RP 334
%token DOT 335
%token AND 336
%token STAR 337
%token PLUS 338
%token MINUS 339
%token NEGATE 340
%token NOT 341
%token DIV 342
%token MOD 343
%token LT 344
%token GT 345
%token XOR 346
%token PIPE 347
%token COMMA 348
%token QUESTION 349
%token COLON 350
%token SEMICOLON 351
%token ASSIGN 352
%token ARROW 353
%token ICR 354
%token DECR 355
%token LS 356
%token RS 357
%token LE 358
%token GE 359
%token EQ 360
%token NE 361
%token ANDAND 362
%token OROR 363
%token ELLIPSIS 364
%token MULTassign 365
%token DIVassign 366
%token MODassign 367
%token PLUSassign 368
%token MINUSassign 369
%token LSassign 370
%token RSassign 371
%token ANDassign 372
%token ERassign 373
%token ORassign 374
%token CLCL 375
%token DOTstar 376
%token ARROWstar 377
%token TEMPLATE_LT 378
%token GNU_ATTRIBUTE 379
%token GNU_EXTENSION 380
%token GNU_ALIGNOF 381
%token GNU_TYPEOF 382
%token GNU_MAX_OP 383
%token GNU_MIN_OP 384
%token GNU_ASM 385
%token MS_ASM 386
%token MS_CDECL 387
%token MS_FASTCALL 388
%token MS_STDCALL 389
%token MS_SYSCALL 390
%token MS_OLDCALL 391
%token MS_UNALIGNED 392
%token MS_UUIDOF 393
%token MS_EXPORT 394
%token MS_BASED 395
%token MS_DECLSPEC 396
%token MS_THREAD 397
%token MS_NAKED 398
%token MS_DLLIMPORT 399
%token MS_DLLEXPORT 400
%token MS_ALLOCATE 401
%token MS_NOTHROW 402
%token MS_PROPERTY 403
%token MS_SELECTANY 404
%token MS_UUID 405
%token MS_SINGLE_INHERITANCE 406
%token MS_MULTIPLE_INHERITANCE 407
%token MS_VIRTUAL_INHERITANCE 408
%token MS_SEH_TRY 409
%token MS_SEH_EXCEPT 410
%token MS_SEH_FINALLY 411
%token MS_SEH_LEAVE 412
%token MS_INT8 413
%token MS_INT16 414
%token MS_INT32 415
%token MS_INT64 416
%token SC_C_RESTRICT 417
%token GNU_COMPLEX 418
%token GNU_INT128 419
%token GNU_FLOATN 420
%token GNU_AUTO_TYPE 421
%token GNU_REAL 422
%token GNU_IMAG 423
%token GNU_LABEL 424
%token GNU_OFFSETOF 425
%token GNU_VA_ARG 426
%token GNU_TYPES_COMPATIBLE 427
%token C11_ALIGNAS 428
%token C11_STATIC_ASSERT 429
%token C11_NORETURN 430
%token C11_THREAD_LOCAL 431
%token C11_GENERIC 432
%token C11_ATOMIC 433
%token CXX_CTOR_NAME 434
%token GNU_TYPE_TRAIT 435
%token CXX_FUNCTION_CV 436
%token CXX_CAST_LP 437

/* Values that error recovery pops or drops go to the recovered node. */
%destructor { P->discarded($$, yymsg); } <>

%start program

%%

program
  : %empty
  | translation_unit
  | error                 { $$ = nullptr; if (P->top_level_error()) YYACCEPT; YYABORT; }
  ;

translation_unit
  : external_definition                   { FINISH($1); $$ = nullptr; }
  | translation_unit external_definition  { (void)$1; FINISH($2); $$ = nullptr; }
  ;

external_definition
  : function_definition
  | declaration
  | GNU_ASM LP string_literal_list RP SEMICOLON   { $$ = N($1, $2, $3, $4, $5); }
  | C_CPP_ASM LP string_literal_list RP SEMICOLON { $$ = N($1, $2, $3, $4, $5); }
  | SEMICOLON                                     { $$ = N($1); }
  | namespace_head LC                             { $$ = N($1, $2); }
  | linkage_head LC                               { $$ = N($1, $2); P->open_block(false); }
  | RC                                            { $$ = N($1); if (!P->close_block()) YYERROR; }
  | linkage_head external_definition              { $$ = N($1, $2); }
  | NAMESPACE tag ASSIGN tag SEMICOLON            { $$ = N($1, $2, $3, $4, $5); P->alias_namespace($2, $4); }
  | NAMESPACE tag ASSIGN nested_name tag SEMICOLON   { $$ = N($1, $2, $3, $4, $5, $6); P->alias_namespace($2, $5); }
  | using_declaration
  | constructor_declaration
  | template_declaration
  | EXPORT template_declaration                   { $$ = N($1, $2); }
  | GNU_EXTENSION template_declaration            { $$ = N($1, $2); }
  | explicit_instantiation
  ;

/* C++: a namespace (or `extern "C" {`) opens here and closes at its `}`,
   each a definition of its own, so that a namespace is never held whole in
   memory; its scope names the functions defined in it. */
namespace_head
  : NAMESPACE tag                  { $$ = N($1, $2); P->open_namespace($2, false); }
  | NAMESPACE tag attributes       { $$ = N($1, $2, $3); P->open_namespace($2, false); }
  | NAMESPACE                      { $$ = N($1); P->open_namespace(nullptr, false); }
  | NAMESPACE attributes           { $$ = N($1, $2); P->open_namespace(nullptr, false); }
  | INLINE NAMESPACE tag           { $$ = N($1, $2, $3); P->open_namespace($3, true); }
  | INLINE NAMESPACE tag attributes   { $$ = N($1, $2, $3, $4); P->open_namespace($3, true); }
  ;

using_declaration
  : USING nested_name IDENTIFIER SEMICOLON            { $$ = N($1, $2, $3, $4); P->using_name($3, $2); }
  | USING nested_name TYPEDEFname SEMICOLON           { $$ = N($1, $2, $3, $4); P->using_name($3, $2); }
  | USING nested_name CXX_CTOR_NAME SEMICOLON         { $$ = N($1, $2, $3, $4); }
  | USING nested_name operator_name SEMICOLON         { $$ = N($1, $2, $3, $4); }
  | USING TYPENAME nested_name TYPEDEFname SEMICOLON  { $$ = N($1, $2, $3, $4, $5); P->using_name($4, $3); }
  | USING NAMESPACE tag SEMICOLON                     { $$ = N($1, $2, $3, $4); P->using_namespace($3, nullptr); }
  | USING NAMESPACE nested_name tag SEMICOLON         { $$ = N($1, $2, $3, $4, $5); P->using_namespace($4, $3); }
  ;

/* ---------------------------------------------------------------- templates */

/* The parameters of a template are read as balanced tokens; its type
   parameters are type names until the end of the declaration. */
template_declaration
  : template_head template_body    { $$ = N($1, $2); P->end_template(); }
  ;

template_body
  : function_definition
  | declaration
  | constructor_declaration
  | template_declaration
  ;

/* `A<int>::~A();`: a declaration without specifiers. */
constructor_declaration
  : notype_declarator SEMICOLON    { $$ = N($1, $2); }
  ;

template_head
  : TEMPLATE template_open template_lt template_parameters GT   { $$ = N($1, $2, $3, $4, $5); }
  | TEMPLATE template_open template_lt GT                       { $$ = N($1, $2, $3, $4); }
  ;

template_open
  : %empty   { P->open_template(DEPTH()); $$ = nullptr; }
  ;

template_lt
  : LT | TEMPLATE_LT
  ;

template_parameters
  : angle_items    { $$ = N($1); P->declare_template_parameters($1); }
  ;

/* `template class A<int>;`, `extern template class A<char>;` */
explicit_instantiation
  : TEMPLATE declaration           { $$ = N($1, $2); }
  | EXTERN TEMPLATE declaration    { $$ = N($1, $2, $3); }
  ;

/* Template arguments: balanced tokens up to the `>` that closes them (C++98
   puts a `>` inside an argument between parentheses). */
template_args
  : TEMPLATE_LT GT                 { $$ = N($1, $2); P->quiet($$); }
  | TEMPLATE_LT angle_items GT     { $$ = N($1, $2, $3); P->quiet($$); }
  ;

angle_items
  : angle_item
  | angle_items angle_item         { $$ = N($1, $2); }
  ;

angle_item
  : angle_token
  | template_args
  | TEMPLATE LT GT                 { $$ = N($1, $2, $3); }
  | TEMPLATE LT angle_items GT     { $$ = N($1, $2, $3, $4); }
  | LP RP                          { $$ = N($1, $2); }
  | LP balanced RP                 { $$ = N($1, $2, $3); }
  | CXX_CAST_LP RP                 { $$ = N($1, $2); }
  | CXX_CAST_LP balanced RP        { $$ = N($1, $2, $3); }
  ;

/* ------------------------------------------------------------ C++ names */

/* `A::`, `A<T>::B::`, `::`, `A<T>::template B<U>::` */
nested_name
  : CLCL                                           { $$ = N($1); }
  | TYPEDEFname CLCL                               { $$ = N($1, $2); }
  | TYPEDEFname template_args CLCL                 { $$ = N($1, $2, $3); }
  | nested_name TYPEDEFname CLCL                   { $$ = N($1, $2, $3); }
  | nested_name TYPEDEFname template_args CLCL     { $$ = N($1, $2, $3, $4); }
  | nested_name TEMPLATE TYPEDEFname template_args CLCL   { $$ = N($1, $2, $3, $4, $5); }
  ;

/* A class type named with template arguments or a qualifier. */
/* Conflicts: before `::` (and `<` after a bare type name) the name goes on
   into a longer qualified name or its template arguments. */
class_type_name
  : TYPEDEFname template_args  %expect 1           { $$ = N($1, $2); }
  | nested_name TYPEDEFname  %expect 2             { $$ = N($1, $2); }
  | nested_name TYPEDEFname template_args  %expect 1   { $$ = N($1, $2, $3); }
  | TYPENAME nested_name TYPEDEFname  %expect 2    { $$ = N($1, $2, $3); }
  | TYPENAME nested_name TYPEDEFname template_args  %expect 1   { $$ = N($1, $2, $3, $4); }
  | TYPENAME nested_name TEMPLATE TYPEDEFname template_args  %expect 1   { $$ = N($1, $2, $3, $4, $5); }
  ;

/* `operator+`, `operator new[]`, `operator()`, `operator const char *` */
operator_name
  : OPERATOR overloadable_operator   { $$ = N($1, $2); }
  | OPERATOR conversion_type         { $$ = N($1, $2); }
  ;

overloadable_operator
  : PLUS | MINUS | STAR | DIV | MOD | XOR | AND | PIPE | NEGATE | NOT | ASSIGN
  | LT | GT | PLUSassign | MINUSassign | MULTassign | DIVassign | MODassign
  | ERassign | ANDassign | ORassign | LS | RS | LSassign | RSassign | EQ | NE
  | LE | GE | ANDAND | OROR | ICR | DECR | COMMA | ARROWstar | ARROW
  /* Conflicts: `new[]` and `delete[]` are operators of their own. */
  | NEW  %expect 1
  | DELETE  %expect 1
  | LP RP              { $$ = N($1, $2); }
  | LB RB              { $$ = N($1, $2); }
  | NEW LB RB          { $$ = N($1, $2, $3); }
  | DELETE LB RB       { $$ = N($1, $2, $3); }
  ;

/* Conflicts: `*` and `&` after `operator T` belong to the type. */
conversion_type
  : typed_declspecs  %expect 2
  | typed_declspecs conversion_pointer   { $$ = N($1, $2); }
  ;

/* Conflicts: an attribute after the conversion type's `*` belongs to it. */
conversion_pointer
  : STAR  %expect 1                      { $$ = N($1); }
  | AND                                  { $$ = N($1); }
  | STAR pointer_qualifiers  %expect 1   { $$ = N($1, $2); }
  | STAR conversion_pointer              { $$ = N($1, $2); }
  | STAR pointer_qualifiers conversion_pointer   { $$ = N($1, $2, $3); }
  ;

exception_specification
  : THROW LP RP                  { $$ = N($1, $2, $3); }
  | THROW LP type_list RP        { $$ = N($1, $2, $3, $4); }
  ;

type_list
  : type_name
  | type_list COMMA type_name    { $$ = N($1, $2, $3); }
  ;

/* C++: `extern "C"`; C has no use for a string after `extern`. */
linkage_head
  : EXTERN STRINGliteral           { $$ = N($1, $2); CPP_ONLY(); }
  ;


/* ---------------------------------------------------------------- functions */

function_definition
  : typed_declspecs declarator function_start kr_parameter_declarations function_body
      { $$ = N($1, $2, $3, $4, $5); P->end_function($5, $2); }
  | declmods notype_declarator function_start kr_parameter_declarations function_body
      { $$ = N($1, $2, $3, $4, $5); P->end_function($5, $2); }
  | notype_declarator function_start kr_parameter_declarations function_body
      { $$ = N($1, $2, $3, $4); P->end_function($4, $1); }
  | GNU_EXTENSION function_definition    { $$ = N($1, $2); }
  | notype_declarator function_start COLON member_initializers function_body
      { $$ = N($1, $2, $3, $4, $5); P->end_function($5, $1); CPP_ONLY(); }
  | declmods notype_declarator function_start COLON member_initializers function_body
      { $$ = N($1, $2, $3, $4, $5, $6); P->end_function($6, $2); CPP_ONLY(); }
  | typed_declspecs declarator function_start function_try_block
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  | declmods notype_declarator function_start function_try_block
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  | notype_declarator function_start function_try_block
      { $$ = N($1, $2, $3); P->end_function($3, $1); }
  ;

/* C++: `try` around a function's body (and its member initializers); the
   handlers follow the body. */
function_try_block
  : TRY function_body handlers                              { $$ = N($1, $2, $3); }
  | TRY COLON member_initializers function_body handlers    { $$ = N($1, $2, $3, $4, $5); }
  ;

/* C++: a constructor's member initializer list. */
member_initializers
  : member_initializer
  | member_initializers COMMA member_initializer   { $$ = N($1, $2, $3); }
  ;

member_initializer
  : initialized_member LP RP                   { $$ = N($1, $2, $3); }
  | initialized_member LP argument_list RP     { $$ = N($1, $2, $3, $4); }
  | initialized_member CXX_CAST_LP RP                   { $$ = N($1, $2, $3); }
  | initialized_member CXX_CAST_LP argument_list RP     { $$ = N($1, $2, $3, $4); }
  ;

initialized_member
  : tag
  | CXX_CTOR_NAME
  | class_type_name
  ;

/* GNU C: a function defined inside a block. */
nested_function_definition
  : typed_declspecs declarator function_start function_body
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  | declmods notype_declarator function_start function_body
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  ;

/* Conflicts: a declarator before `__attribute__` (after specifiers with and
   without a type): the attribute belongs to the declaration, as an old-style
   parameter declaration never starts with one. */
function_start
  : %empty  %expect 2   { P->begin_function($0, DEPTH()); $$ = nullptr; }
  ;

kr_parameter_declarations
  : %empty   { $$ = nullptr; }
  | kr_parameter_declarations declaration   { $$ = $1 ? N($1, $2) : $2; }
  ;

/* The body's probes stand inside its braces, so the node that carries the
   function-body mark is the one between them; it lies on the line of `{`.
   Mid-rule values (scope_open, function_start) are null: N() leaves them
   out, and naming them keeps bison from taking them for lost values. */
function_body
  : LC scope_open function_block RC
      { $$ = N($1, $2, $3, $4); P->close_scope(); MARK($3, kMarkFunctionBody); $3->line = $1->line; }
  ;

function_block
  : %empty                  { $$ = EMPTY(); }
  | block_items             { $$ = N($1); }
  | end_label               { $$ = N($1); }
  | block_items end_label   { $$ = N($1, $2); }
  ;

/* ------------------------------------------------------------- declarations */

declaration
  : typed_declspecs initdecls SEMICOLON        { $$ = N($1, $2, $3); P->declare($1, $2); }
  | declmods notype_initdecls SEMICOLON        { $$ = N($1, $2, $3); P->declare($1, $2); }
  | typed_declspecs SEMICOLON                  { $$ = N($1, $2); }
  | declmods SEMICOLON                         { $$ = N($1, $2); }
  | static_assert_declaration
  | GNU_EXTENSION declaration                  { $$ = N($1, $2); }
  ;

static_assert_declaration
  : C11_STATIC_ASSERT LP constant_expression COMMA string_literal_list RP SEMICOLON
      { $$ = N($1, $2, $3, $4, $5, $6, $7); P->quiet($$); }
  | C11_STATIC_ASSERT LP constant_expression RP SEMICOLON
      { $$ = N($1, $2, $3, $4, $5); P->quiet($$); }
  ;

/* Declaration specifiers come in two kinds: those with a type specifier
   (after which a type name is the declarator's name: `unsigned T;`) and those
   with storage classes, qualifiers and attributes only.
   Conflicts: an attribute right after the specifiers joins them. And where
   a statement may start, a type before the `(` of a functional cast is read
   as the cast `T (x);`, which writes the same text as the declaration it
   could be, while in a class or at file scope `T (A::*p)();` stays a
   declarator: the lexer tells the two `(` apart (CXX_CAST_LP). */
typed_declspecs
  : typespec  %expect 2              { $$ = N($1); }
  | typespec reserved_declspecs  %expect 1   { $$ = N($1, $2); }
  | declmods typespec  %expect 1     { $$ = N($1, $2); }
  | declmods typespec reserved_declspecs  %expect 1   { $$ = N($1, $2, $3); }
  ;

reserved_declspecs
  : reserved_item
  | reserved_declspecs reserved_item  { $$ = N($1, $2); }
  ;

reserved_item
  : declmod
  | typespec_reserved
  ;

declmods
  : declmod
  | declmods declmod   { $$ = N($1, $2); }
  ;

declmod
  : storage_class
  | type_qualifier
  | function_specifier
  | attribute
  | alignment_specifier
  | ms_declspec
  ;

storage_class
  : TYPEDEF | EXTERN | STATIC | AUTO | REGISTER | C11_THREAD_LOCAL
  ;

function_specifier
  : INLINE | C11_NORETURN | VIRTUAL | EXPLICIT | FRIEND | MUTABLE
  ;

/* Conflicts: `_Atomic` before `(` is the type specifier `_Atomic ( type-name )`,
   as C11 says, not the qualifier before a parenthesised declarator. */
type_qualifier
  : CONST | VOLATILE | SC_C_RESTRICT
  | C11_ATOMIC  %expect 1
  | MS_UNALIGNED
  ;

alignment_specifier
  : C11_ALIGNAS LP type_name RP     { $$ = N($1, $2, $3, $4); P->quiet($$); }
  | C11_ALIGNAS LP expression RP    { $$ = N($1, $2, $3, $4); P->quiet($$); }
  ;

ms_declspec
  : MS_DECLSPEC LP RP               { $$ = N($1, $2, $3); }
  | MS_DECLSPEC LP balanced RP      { $$ = N($1, $2, $3, $4); }
  ;

/* Conflicts: a type name before `::` or `<` goes on into a qualified name or
   template arguments. */
typespec
  : typespec_reserved
  | TYPEDEFname  %expect 2          { $$ = N($1); }
  | class_type_name                 { $$ = N($1); }
  ;

typespec_reserved
  : basic_type_name                 { $$ = N($1); }
  | struct_or_union_specifier
  | enum_specifier
  | GNU_TYPEOF LP expression RP     { $$ = N($1, $2, $3, $4); P->quiet($$); }
  | GNU_TYPEOF LP type_name RP      { $$ = N($1, $2, $3, $4); P->quiet($$); }
  | C11_ATOMIC LP type_name RP      { $$ = N($1, $2, $3, $4); }
  ;

basic_type_name
  : VOID | CHAR | SHORT | INT | LONG | FLOAT | DOUBLE | SIGNED | UNSIGNED | BOOL | WCHAR_T
  | GNU_COMPLEX | GNU_INT128 | GNU_FLOATN | GNU_AUTO_TYPE
  | MS_INT8 | MS_INT16 | MS_INT32 | MS_INT64
  ;

/* ---------------------------------------------------- structs, unions, enums */

/* The name in a class head: a specialization has template arguments, a
   nested class defined outside its class a qualifier. Placed before the
   specifiers so that `struct t :` begins a base clause.
   Conflicts: a specialization's name before `::` goes on into a qualifier. */
class_tag
  : tag
  | TYPEDEFname template_args  %expect 1      { $$ = N($1, $2); $$->entity = $1; }
  | IDENTIFIER template_args                  { $$ = N($1, $2); $$->entity = $1; }
  | nested_name tag                           { $$ = N($1, $2); $$->entity = $2; }
  | nested_name TYPEDEFname template_args  %expect 1   { $$ = N($1, $2, $3); $$->entity = $2; }
  | nested_name IDENTIFIER template_args      { $$ = N($1, $2, $3); $$->entity = $2; }
  ;

/* Conflicts: `struct t :` begins a base clause (in C the only other reading
   is an unnamed bit-field of structure type, which C forbids). */
struct_or_union_specifier
  : struct_or_union class_tag LC class_open member_declarations RC   { $$ = N($1, $2, $3, $4, $5, $6); P->close_class($$); }
  | struct_or_union class_tag LC class_open RC                       { $$ = N($1, $2, $3, $4, $5); P->close_class($$); }
  | struct_or_union class_tag base_clause LC based_class_open member_declarations RC
      { $$ = N($1, $2, $3, $4, $5, $6, $7); P->close_class($$); }
  | struct_or_union class_tag base_clause LC based_class_open RC     { $$ = N($1, $2, $3, $4, $5, $6); P->close_class($$); }
  | struct_or_union attributes class_tag base_clause LC based_class_open member_declarations RC
      { $$ = N($1, $2, $3, $4, $5, $6, $7, $8); P->close_class($$); }
  | struct_or_union attributes class_tag base_clause LC based_class_open RC
      { $$ = N($1, $2, $3, $4, $5, $6, $7); P->close_class($$); }
  | struct_or_union LC member_declarations RC                  { $$ = N($1, $2, $3, $4); }
  | struct_or_union LC RC                                      { $$ = N($1, $2, $3); }
  | struct_or_union attributes class_tag LC class_open member_declarations RC   { $$ = N($1, $2, $3, $4, $5, $6, $7); P->close_class($$); }
  | struct_or_union attributes class_tag LC class_open RC                       { $$ = N($1, $2, $3, $4, $5, $6); P->close_class($$); }
  | struct_or_union attributes LC member_declarations RC       { $$ = N($1, $2, $3, $4, $5); }
  | struct_or_union attributes LC RC                           { $$ = N($1, $2, $3, $4); }
  | struct_or_union class_tag  %expect 1                      { $$ = N($1, $2); P->declare_class($2); }
  | struct_or_union attributes class_tag  %expect 1           { $$ = N($1, $2, $3); P->declare_class($3); }
  ;


/* C++: the class name is a type name from its head on; the body is the
   class's scope. C opens nothing. */
class_open
  : %empty   { P->open_class($-1, nullptr, DEPTH()); $$ = nullptr; }
  ;

based_class_open
  : %empty   { P->open_class($-2, $-1, DEPTH()); $$ = nullptr; }
  ;

base_clause
  : COLON base_specifiers          { $$ = N($1, $2); CPP_ONLY(); }
  ;

base_specifiers
  : base_specifier
  | base_specifiers COMMA base_specifier   { $$ = N($1, $2, $3); }
  ;

base_specifier
  : base_name                              { $$ = N($1); }
  | access_specifier base_name             { $$ = N($1, $2); }
  | VIRTUAL base_name                      { $$ = N($1, $2); }
  | VIRTUAL access_specifier base_name     { $$ = N($1, $2, $3); }
  | access_specifier VIRTUAL base_name     { $$ = N($1, $2, $3); }
  ;

base_name
  : TYPEDEFname
  | class_type_name
  ;

access_specifier
  : PUBLIC | PROTECTED | PRIVATE
  ;

struct_or_union
  : STRUCT | UNION | CLASS
  ;

/* Conflicts: a class head's name before `<` or `::` goes on into template
   arguments or a qualifier. */
tag
  : IDENTIFIER  %expect 2
  | TYPEDEFname  %expect 4
  ;

member_declarations
  : member_declaration
  | member_declarations member_declaration   { $$ = N($1, $2); }
  ;

member_declaration
  : typed_declspecs member_declarators SEMICOLON          { $$ = N($1, $2, $3); P->declare_members($1, $2); }
  | typed_declspecs SEMICOLON                             { $$ = N($1, $2); }
  | declmods notype_member_declarators SEMICOLON          { $$ = N($1, $2, $3); P->declare_members($1, $2); }
  | GNU_EXTENSION member_declaration                      { $$ = N($1, $2); }
  | static_assert_declaration
  | SEMICOLON                                             { $$ = N($1); }
  | access_specifier COLON                                { $$ = N($1, $2); }
  | typed_declspecs declarator function_start function_body
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  | declmods notype_declarator function_start function_body
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  /* C++: constructors, destructors and conversion functions, which have
     no type before their name. */
  | notype_member_declarators SEMICOLON                   { $$ = N($1, $2); P->declare_members(nullptr, $1); }
  | notype_declarator function_start function_body
      { $$ = N($1, $2, $3); P->end_function($3, $1); }
  | notype_declarator function_start COLON member_initializers function_body
      { $$ = N($1, $2, $3, $4, $5); P->end_function($5, $1); }
  | declmods notype_declarator function_start COLON member_initializers function_body
      { $$ = N($1, $2, $3, $4, $5, $6); P->end_function($6, $2); }
  | typed_declspecs declarator function_start function_try_block
      { $$ = N($1, $2, $3, $4); P->end_function($4, $2); }
  | notype_declarator function_start function_try_block
      { $$ = N($1, $2, $3); P->end_function($3, $1); }
  | using_declaration
  | template_head member_declaration                      { $$ = N($1, $2); P->end_template(); }
  ;

member_declarators
  : member_declarator
  | member_declarators COMMA member_declarator   { $$ = N($1, $2, $3); }
  ;

notype_member_declarators
  : notype_member_declarator
  | notype_member_declarators COMMA member_declarator   { $$ = N($1, $2, $3); }
  ;

member_declarator
  : declarator                                        { $$ = P->named(N($1), $1); }
  | declarator ASSIGN constant_expression             { $$ = P->named(N($1, $2, $3), $1); P->quiet($3); }
  | declarator attributes                             { $$ = P->named(N($1, $2), $1); }
  | declarator COLON constant_expression              { $$ = P->named(N($1, $2, $3), $1); P->quiet($3); }
  | declarator COLON constant_expression attributes   { $$ = P->named(N($1, $2, $3, $4), $1); P->quiet($3); }
  | COLON constant_expression                         { $$ = N($1, $2); P->quiet($2); }
  | COLON constant_expression attributes              { $$ = N($1, $2, $3); P->quiet($2); }
  ;

notype_member_declarator
  : notype_declarator                                        { $$ = P->named(N($1), $1); }
  | notype_declarator ASSIGN constant_expression             { $$ = P->named(N($1, $2, $3), $1); P->quiet($3); }
  | notype_declarator attributes                             { $$ = P->named(N($1, $2), $1); }
  | COLON constant_expression                                { $$ = N($1, $2); P->quiet($2); }
  ;

enum_specifier
  : ENUM tag LC enumerators RC                    { $$ = N($1, $2, $3, $4, $5); P->declare_class($2); }
  | ENUM tag LC enumerators COMMA RC              { $$ = N($1, $2, $3, $4, $5, $6); P->declare_class($2); }
  | ENUM LC enumerators RC                        { $$ = N($1, $2, $3, $4); }
  | ENUM LC enumerators COMMA RC                  { $$ = N($1, $2, $3, $4, $5); }
  | ENUM attributes tag LC enumerators RC         { $$ = N($1, $2, $3, $4, $5, $6); P->declare_class($3); }
  | ENUM attributes tag LC enumerators COMMA RC   { $$ = N($1, $2, $3, $4, $5, $6, $7); P->declare_class($3); }
  | ENUM attributes LC enumerators RC             { $$ = N($1, $2, $3, $4, $5); }
  | ENUM attributes LC enumerators COMMA RC       { $$ = N($1, $2, $3, $4, $5, $6); }
  | ENUM tag                                      { $$ = N($1, $2); P->declare_class($2); }
  | ENUM attributes tag                           { $$ = N($1, $2, $3); P->declare_class($3); }
  ;

enumerators
  : enumerator
  | enumerators COMMA enumerator   { $$ = N($1, $2, $3); }
  ;

enumerator
  : enumerator_name                                          { $$ = N($1); P->declare_identifier($1); }
  | enumerator_name attributes                               { $$ = N($1, $2); P->declare_identifier($1); }
  | enumerator_name ASSIGN constant_expression               { $$ = N($1, $2, $3); P->declare_identifier($1); P->quiet($3); }
  | enumerator_name attributes ASSIGN constant_expression    { $$ = N($1, $2, $3, $4); P->declare_identifier($1); P->quiet($4); }
  ;

enumerator_name
  : IDENTIFIER | TYPEDEFname
  ;

/* -------------------------------------------------------------- declarators */

initdecls
  : initdecl
  | initdecls COMMA initdecl              { $$ = N($1, $2, $3); }
  | initdecls COMMA attributes initdecl   { $$ = N($1, $2, $3, $4); }
  ;

notype_initdecls
  : notype_initdecl
  | notype_initdecls COMMA initdecl              { $$ = N($1, $2, $3); }
  | notype_initdecls COMMA attributes initdecl   { $$ = N($1, $2, $3, $4); }
  ;

initdecl
  : declarator                                          { $$ = P->named(N($1), $1); }
  | declarator declarator_suffix                        { $$ = P->named(N($1, $2), $1); }
  | declarator ASSIGN initializer                       { $$ = P->named(N($1, $2, $3), $1); }
  | declarator declarator_suffix ASSIGN initializer     { $$ = P->named(N($1, $2, $3, $4), $1); }
  ;

notype_initdecl
  : notype_declarator                                       { $$ = P->named(N($1), $1); }
  | notype_declarator declarator_suffix                     { $$ = P->named(N($1, $2), $1); }
  | notype_declarator ASSIGN initializer                    { $$ = P->named(N($1, $2, $3), $1); }
  | notype_declarator declarator_suffix ASSIGN initializer  { $$ = P->named(N($1, $2, $3, $4), $1); }
  ;

/* Asm labels and attributes after a declarator, in any order. */
declarator_suffix
  : declarator_suffix_item
  | declarator_suffix declarator_suffix_item   { $$ = N($1, $2); }
  ;

declarator_suffix_item
  : attribute
  | asm_label
  ;

asm_label
  : GNU_ASM LP string_literal_list RP   { $$ = N($1, $2, $3, $4); }
  ;

declarator
  : after_type_declarator
  | notype_declarator
  | attributed_direct_declarator
  | pointer attributed_direct_declarator   { $$ = P->named(N($1, $2), $2); }
  ;

/* `( __attribute__ ((...)) declarator )`, as in
   `void (__attribute__ ((noreturn)) *handler) (int);`. Not in parameters,
   where `( __attribute__` may as well begin the parameters of a function
   type. */
attributed_direct_declarator
  : LP attributes notype_declarator RP                 { $$ = P->named(N($1, $2, $3, $4), $3); }
  | LP attributes after_type_declarator RP             { $$ = P->named(N($1, $2, $3, $4), $3); }
  | attributed_direct_declarator array_suffix          { $$ = P->named(N($1, $2), $1); }
  | attributed_direct_declarator function_suffix       { $$ = P->function_named(N($1, $2), $1, $2); }
  ;

/* Declarators whose name is an identifier. */
notype_declarator
  : notype_direct_declarator
  | pointer notype_direct_declarator   { $$ = P->named(N($1, $2), $2); }
  | member_pointer notype_direct_declarator   { $$ = P->named(N($1, $2), $2); }
  | ms_call_modifier notype_declarator  { $$ = P->named(N($1, $2), $2); }
  ;

notype_direct_declarator
  : IDENTIFIER                                         { $$ = P->name(N($1), $1); }
  /* C++ */
  | nested_name IDENTIFIER                             { $$ = P->name(N($1, $2), $2); }
  /* an explicit specialization or instantiation of a function template */
  | IDENTIFIER template_args                           { $$ = P->name(N($1, $2), $1); }
  | nested_name IDENTIFIER template_args               { $$ = P->name(N($1, $2, $3), $2); }
  | nested_name CXX_CTOR_NAME                          { $$ = P->name(N($1, $2), $2); }
  | nested_name NEGATE CXX_CTOR_NAME                   { $$ = P->name(N($1, $2, $3), $3); }
  | nested_name NEGATE TYPEDEFname                     { $$ = P->name(N($1, $2, $3), $3); }
  | nested_name operator_name function_suffix         { $$ = P->function_named(N($1, $2, $3), $2, $3); }
  | operator_name function_suffix                      { $$ = P->function_named(N($1, $2), $1, $2); }
  | CXX_CTOR_NAME                                      { $$ = P->name(N($1), $1); }
  | NEGATE CXX_CTOR_NAME                               { $$ = P->name(N($1, $2), $2); }
  | LP notype_declarator RP                            { $$ = P->named(N($1, $2, $3), $2); }
  | CXX_CAST_LP notype_declarator RP                   { $$ = P->named(N($1, $2, $3), $2); }
  | notype_direct_declarator array_suffix              { $$ = P->named(N($1, $2), $1); }
  | notype_direct_declarator function_suffix           { $$ = P->function_named(N($1, $2), $1, $2); }
  ;

/* Declarators whose name is a type name: allowed only after a type
   specifier, where they declare the name anew. */
after_type_declarator
  : after_type_direct_declarator
  | pointer after_type_direct_declarator   { $$ = P->named(N($1, $2), $2); }
  ;

/* Conflicts: a type name before `::` begins a qualified name. */
after_type_direct_declarator
  : TYPEDEFname  %expect 1                               { $$ = P->name(N($1), $1); }
  | LP after_type_declarator RP                          { $$ = P->named(N($1, $2, $3), $2); }
  | after_type_direct_declarator array_suffix            { $$ = P->named(N($1, $2), $1); }
  | after_type_direct_declarator function_suffix         { $$ = P->function_named(N($1, $2), $1, $2); }
  ;

/* A parameter named by a type name; `(T)` in a parameter is a function
   taking a T, so no parentheses here. */
parameter_declarator
  : parameter_direct_declarator
  | pointer parameter_direct_declarator   { $$ = P->named(N($1, $2), $2); }
  ;

parameter_direct_declarator
  : TYPEDEFname                                          { $$ = P->name(N($1), $1); }
  | parameter_direct_declarator array_suffix             { $$ = P->named(N($1, $2), $1); }
  | parameter_direct_declarator function_suffix          { $$ = P->function_named(N($1, $2), $1, $2); }
  ;

pointer
  : STAR                          { $$ = N($1); }
  | AND                           { $$ = N($1); CPP_ONLY(); }
  | STAR pointer_qualifiers       { $$ = N($1, $2); }
  | STAR pointer                  { $$ = N($1, $2); }
  | STAR pointer_qualifiers pointer   { $$ = N($1, $2, $3); }
  ;

/* Microsoft calling conventions and based pointers stand before the
   declarator they modify. */
ms_call_modifier
  : MS_CDECL | MS_FASTCALL | MS_STDCALL | MS_SYSCALL | MS_OLDCALL | MS_EXPORT
  | MS_BASED LP expression RP   { $$ = N($1, $2, $3, $4); }
  ;

pointer_qualifiers
  : pointer_qualifier
  | pointer_qualifiers pointer_qualifier   { $$ = N($1, $2); }
  ;

/* Conflicts: `_Atomic (` is the type specifier here too. */
pointer_qualifier
  : CONST | VOLATILE | SC_C_RESTRICT | MS_UNALIGNED
  | C11_ATOMIC  %expect 1
  | attribute
  ;

array_suffix
  : LB RB                                              { $$ = N($1, $2); P->quiet($$); }
  | LB assignment_expression RB                        { $$ = N($1, $2, $3); P->quiet($$); }
  | LB pointer_qualifiers RB                           { $$ = N($1, $2, $3); P->quiet($$); }
  | LB pointer_qualifiers assignment_expression RB     { $$ = N($1, $2, $3, $4); P->quiet($$); }
  | LB STATIC assignment_expression RB                 { $$ = N($1, $2, $3, $4); P->quiet($$); }
  | LB STATIC pointer_qualifiers assignment_expression RB   { $$ = N($1, $2, $3, $4, $5); P->quiet($$); }
  | LB pointer_qualifiers STATIC assignment_expression RB   { $$ = N($1, $2, $3, $4, $5); P->quiet($$); }
  | LB STAR RB                                         { $$ = N($1, $2, $3); P->quiet($$); }
  ;

/* An old-style parameter list is read as an argument list, which also
   takes C++'s `T x(a, b + 1);`. */
function_suffix
  : LP RP                           { $$ = N($1, $2); }
  | LP parameter_type_list RP       { $$ = N($1, $2, $3); $$->extra = $2; }
  | LP argument_list RP             { $$ = N($1, $2, $3); $$->extra = $2; }
  | LP ELLIPSIS RP                  { $$ = N($1, $2, $3); }
  | function_suffix function_qualifier   { $$ = N($1, $2); $$->extra = $1->extra; }
  ;

/* C++: `const` member functions (the lexer tells a `const` right after
   `)`, which in C begins an old-style parameter declaration) and exception
   specifications. */
function_qualifier
  : CXX_FUNCTION_CV
  | exception_specification
  ;

abstract_function_suffix
  : LP RP                           { $$ = N($1, $2); }
  | LP parameter_type_list RP       { $$ = N($1, $2, $3); }
  | LP ELLIPSIS RP                  { $$ = N($1, $2, $3); }
  | abstract_function_suffix function_qualifier   { $$ = N($1, $2); }
  ;

parameter_type_list
  : parameter_list
  | parameter_list COMMA ELLIPSIS   { $$ = N($1, $2, $3); }
  ;

parameter_list
  : parameter
  | parameter_list COMMA parameter  { $$ = N($1, $2, $3); }
  ;

/* C++: a default argument. */
parameter
  : parameter_declaration
  | parameter_declaration ASSIGN assignment_expression   { $$ = P->named(N($1, $2, $3), $1); P->quiet($3); }
  ;

parameter_declaration
  : typed_declspecs                                 { $$ = N($1); }
  | typed_declspecs notype_declarator               { $$ = P->named(N($1, $2), $2); }
  | typed_declspecs notype_declarator attributes    { $$ = P->named(N($1, $2, $3), $2); }
  | typed_declspecs parameter_declarator            { $$ = P->named(N($1, $2), $2); }
  | typed_declspecs parameter_declarator attributes { $$ = P->named(N($1, $2, $3), $2); }
  | typed_declspecs abstract_declarator             { $$ = N($1, $2); }
  | declmods                                        { $$ = N($1); }
  | declmods notype_declarator                      { $$ = P->named(N($1, $2), $2); }
  | declmods notype_declarator attributes           { $$ = P->named(N($1, $2, $3), $2); }
  | declmods abstract_declarator                    { $$ = N($1, $2); }
  | GNU_EXTENSION parameter_declaration             { $$ = P->named(N($1, $2), $2); }
  ;

identifier_list
  : IDENTIFIER                              { $$ = N($1); }
  | identifier_list COMMA IDENTIFIER        { $$ = N($1, $2, $3); }
  ;

type_name
  : typed_declspecs                         { $$ = N($1); }
  | typed_declspecs abstract_declarator     { $$ = N($1, $2); }
  ;

/* C++: a pointer to a member, `int A::*` */
member_pointer
  : nested_name STAR                       { $$ = N($1, $2); }
  | nested_name STAR pointer_qualifiers    { $$ = N($1, $2, $3); }
  ;

abstract_declarator
  : pointer
  | member_pointer
  | member_pointer direct_abstract_declarator   { $$ = N($1, $2); }
  | direct_abstract_declarator
  | pointer direct_abstract_declarator      { $$ = N($1, $2); }
  ;

direct_abstract_declarator
  : LP abstract_declarator RP                                { $$ = N($1, $2, $3); }
  | CXX_CAST_LP abstract_declarator RP                       { $$ = N($1, $2, $3); }
  | LP ms_call_modifier abstract_declarator RP               { $$ = N($1, $2, $3, $4); }
  | direct_abstract_declarator array_suffix                  { $$ = N($1, $2); }
  | direct_abstract_declarator abstract_function_suffix      { $$ = N($1, $2); }
  | array_suffix
  | abstract_function_suffix
  ;

/* ------------------------------------------------------------- initializers */

initializer
  : assignment_expression
  | LC RC                               { $$ = N($1, $2); }
  | LC initializer_list RC              { $$ = N($1, $2, $3); }
  | LC initializer_list COMMA RC        { $$ = N($1, $2, $3, $4); }
  ;

initializer_list
  : designated_initializer
  | initializer_list COMMA designated_initializer   { $$ = N($1, $2, $3); }
  ;

designated_initializer
  : initializer
  | designator_list ASSIGN initializer   { $$ = N($1, $2, $3); }
  | designator_list initializer          { $$ = N($1, $2); }
  | member_name COLON initializer        { $$ = N($1, $2, $3); }
  ;

designator_list
  : designator
  | designator_list designator   { $$ = N($1, $2); }
  ;

designator
  : LB constant_expression RB                              { $$ = N($1, $2, $3); }
  | LB constant_expression ELLIPSIS constant_expression RB { $$ = N($1, $2, $3, $4, $5); }
  | DOT member_name                                        { $$ = N($1, $2); }
  ;

/* --------------------------------------------------------------- attributes */

attributes
  : attribute
  | attributes attribute   { $$ = N($1, $2); }
  ;

attribute
  : GNU_ATTRIBUTE LP RP             { $$ = N($1, $2, $3); }
  | GNU_ATTRIBUTE LP balanced RP    { $$ = N($1, $2, $3, $4); }
  ;

/* Any tokens with balanced parentheses. */
balanced
  : balanced_item
  | balanced balanced_item   { $$ = N($1, $2); }
  ;

balanced_item
  : any_token
  | LP RP                    { $$ = N($1, $2); }
  | LP balanced RP           { $$ = N($1, $2, $3); }
  | CXX_CAST_LP RP           { $$ = N($1, $2); }
  | CXX_CAST_LP balanced RP  { $$ = N($1, $2, $3); }
  ;

/* --------------------------------------------------------------- statements */

statement
  : labeled_statement
  | compound_statement
  | expression_statement
  | selection_statement
  | iteration_statement
  | jump_statement
  | asm_statement
  | ms_statement
  | try_block
  ;

/* C++ exceptions. The catch probe stands first inside the handler's body:
   the node between its braces carries the mark. */
try_block
  : TRY compound_statement handlers        { $$ = N($1, $2, $3); }
  ;

handlers
  : handler
  | handlers handler                       { $$ = N($1, $2); }
  ;

handler
  : CATCH LP scope_open exception_declaration RP LC scope_open handler_block RC
      { $$ = N($1, $2, $3, $4, $5, $6, $7, $8, $9); P->close_scope(); P->close_scope(); MARK($8, kMarkCatch); $8->line = $6->line; }
  ;

exception_declaration
  : ELLIPSIS
  | parameter_declaration                  { $$ = N($1); P->declare_parameter($1); }
  ;

handler_block
  : %empty                  { $$ = EMPTY(); }
  | block_items             { $$ = N($1); }
  | end_label               { $$ = N($1); }
  | block_items end_label   { $$ = N($1, $2); }
  ;

labeled_statement
  : IDENTIFIER COLON statement
      { $$ = N($1, $2, $3); MARK($$, kMarkStatement); }
  | IDENTIFIER COLON attributes statement
      { $$ = N($1, $2, $3, $4); MARK($$, kMarkStatement); }
  | CASE constant_expression COLON statement
      { $$ = N($1, $2, $3, $4); MARK($$, kMarkStatement); MARK($4, kMarkCase); P->quiet($2); }
  | CASE constant_expression ELLIPSIS constant_expression COLON statement
      { $$ = N($1, $2, $3, $4, $5, $6); MARK($$, kMarkStatement); MARK($6, kMarkCase); P->quiet($2); P->quiet($4); }
  | DEFAULT COLON statement
      { $$ = N($1, $2, $3); MARK($$, kMarkStatement); MARK($3, kMarkCase); }
  ;

compound_statement
  : LC scope_open RC                          { $$ = N($1, $2, $3); P->close_scope(); }
  | LC scope_open block_items RC              { $$ = N($1, $2, $3, $4); P->close_scope(); }
  | LC scope_open end_label RC                { $$ = N($1, $2, $3, $4); P->close_scope(); }
  | LC scope_open block_items end_label RC    { $$ = N($1, $2, $3, $4, $5); P->close_scope(); }
  ;

/* A label right before `}` (C23; GNU C took it earlier). A case label there
   still gets its case probe, on an empty node that stands for the missing
   statement. */
end_label
  : IDENTIFIER COLON                    { $$ = N($1, $2); }
  | CASE constant_expression COLON      { $$ = N($1, $2, $3, EMPTY()); MARK($$->children[3], kMarkCase); P->quiet($2); }
  | CASE constant_expression ELLIPSIS constant_expression COLON
      { $$ = N($1, $2, $3, $4, $5, EMPTY()); MARK($$->children[5], kMarkCase); P->quiet($2); P->quiet($4); }
  | DEFAULT COLON                       { $$ = N($1, $2, EMPTY()); MARK($$->children[2], kMarkCase); }
  ;

scope_open
  : %empty   { P->open_scope(DEPTH()); $$ = nullptr; }
  ;

/* C++: a declaration is a statement, so labels may stand before it. The
   case probe comes first; the declaration is wrapped in no statement probe
   (braces would end its scope). */
labeled_declaration
  : CASE constant_expression COLON labeled_declaration_tail
      { $$ = N($1, $2, $3, $4); MARK($4, kMarkCase); P->quiet($2); CPP_ONLY(); }
  | DEFAULT COLON labeled_declaration_tail
      { $$ = N($1, $2, $3); MARK($3, kMarkCase); CPP_ONLY(); }
  ;

labeled_declaration_tail
  : declaration              { $$ = N($1); }
  | labeled_declaration      { $$ = N($1); }
  ;

block_items
  : block_item
  | block_items block_item   { $$ = N($1, $2); }
  ;

block_item
  : declaration
  | using_declaration
  | labeled_declaration
  | statement
  | nested_function_definition
  | GNU_LABEL identifier_list SEMICOLON   { $$ = N($1, $2, $3); }
  ;

expression_statement
  : SEMICOLON               { $$ = N($1); MARK($$, kMarkStatement); }
  | expression SEMICOLON    { $$ = N($1, $2); MARK($$, kMarkStatement); }
  ;

/* Conflicts: `if (...) s` before `else`: the else belongs to the nearest if. */
selection_statement
  : IF LP expression RP statement  %expect 1
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); P->selection($3, $5, nullptr); }
  | IF LP expression RP statement ELSE statement
      { $$ = N($1, $2, $3, $4, $5, $6, $7); MARK($$, kMarkStatement); P->selection($3, $5, $7); }
  | SWITCH LP expression RP statement
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); MARK($$, kMarkSwitch); }
  /* C++: a condition that declares a variable; a declaration cannot be
     wrapped in a probe, so such a condition is no decision. */
  | IF LP condition_declaration RP statement  %expect 1
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); }
  | IF LP condition_declaration RP statement ELSE statement
      { $$ = N($1, $2, $3, $4, $5, $6, $7); MARK($$, kMarkStatement); }
  | SWITCH LP condition_declaration RP statement
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); MARK($$, kMarkSwitch); }
  ;

condition_declaration
  : typed_declspecs declarator ASSIGN assignment_expression
      { $$ = N($1, $2, $3, $4); P->declare_parameter($2); P->quiet($4); }
  ;

iteration_statement
  : WHILE LP expression RP statement
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); P->decision($3); }
  | WHILE LP condition_declaration RP statement
      { $$ = N($1, $2, $3, $4, $5); MARK($$, kMarkStatement); }
  | DO statement WHILE LP expression RP SEMICOLON
      { $$ = N($1, $2, $3, $4, $5, $6, $7); MARK($$, kMarkStatement); P->decision($5); }
  | FOR LP scope_open for_init for_condition SEMICOLON RP statement
      { $$ = N($1, $2, $3, $4, $5, $6, $7, $8); MARK($$, kMarkStatement); P->decision($5); P->close_scope(); }
  | FOR LP scope_open for_init for_condition SEMICOLON expression RP statement
      { $$ = N($1, $2, $3, $4, $5, $6, $7, $8, $9); MARK($$, kMarkStatement); P->decision($5); P->close_scope(); }
  ;

for_init
  : SEMICOLON
  | expression SEMICOLON   { $$ = N($1, $2); }
  | declaration
  ;

/* The controlling clause; an empty one is a node without children, so that
   it still carries its decision. */
for_condition
  : %empty       { $$ = EMPTY(); }
  | expression
  ;

jump_statement
  : GOTO IDENTIFIER SEMICOLON          { $$ = N($1, $2, $3); MARK($$, kMarkStatement); }
  | GOTO TYPEDEFname SEMICOLON         { $$ = N($1, $2, $3); MARK($$, kMarkStatement); }
  | GOTO STAR expression SEMICOLON     { $$ = N($1, $2, $3, $4); MARK($$, kMarkStatement); }
  | CONTINUE SEMICOLON                 { $$ = N($1, $2); MARK($$, kMarkStatement); }
  | BREAK SEMICOLON                    { $$ = N($1, $2); MARK($$, kMarkStatement); }
  | RETURN SEMICOLON
      { $$ = N($1, $2); MARK($$, kMarkStatement); MARK($$, kMarkFunctionExit); }
  | RETURN expression SEMICOLON
      { $$ = N($1, $2, $3); MARK($$, kMarkStatement); MARK($$, kMarkFunctionExit); }
  ;

asm_statement
  : GNU_ASM LP asm_argument RP SEMICOLON                   { $$ = N($1, $2, $3, $4, $5); P->quiet($$); }
  | GNU_ASM asm_qualifiers LP asm_argument RP SEMICOLON    { $$ = N($1, $2, $3, $4, $5, $6); P->quiet($$); }
  | C_CPP_ASM LP string_literal_list RP SEMICOLON          { $$ = N($1, $2, $3, $4, $5); P->quiet($$); }
  ;

asm_qualifiers
  : asm_qualifier
  | asm_qualifiers asm_qualifier   { $$ = N($1, $2); }
  ;

asm_qualifier
  : VOLATILE | INLINE | GOTO
  ;

asm_argument
  : string_literal_list
  | string_literal_list asm_sections   { $$ = N($1, $2); }
  ;

asm_sections
  : COLON                              { $$ = N($1); }
  | COLON asm_operands                 { $$ = N($1, $2); }
  | asm_sections COLON                 { $$ = N($1, $2); }
  | asm_sections COLON asm_operands    { $$ = N($1, $2, $3); }
  ;

asm_operands
  : asm_operand
  | asm_operands COMMA asm_operand     { $$ = N($1, $2, $3); }
  ;

asm_operand
  : string_literal_list
  | string_literal_list LP expression RP                   { $$ = N($1, $2, $3, $4); }
  | LB IDENTIFIER RB string_literal_list LP expression RP  { $$ = N($1, $2, $3, $4, $5, $6, $7); }
  | IDENTIFIER
  ;

/* Microsoft inline assembler and structured exception handling. */
ms_statement
  : MS_ASM STRINGliteral                     { $$ = N($1, $2); }
  | MS_ASM LC RC                             { $$ = N($1, $2, $3); }
  | MS_ASM LC STRINGliteral RC               { $$ = N($1, $2, $3, $4); }
  | MS_SEH_TRY compound_statement MS_SEH_EXCEPT LP expression RP compound_statement
      { $$ = N($1, $2, $3, $4, $5, $6, $7); }
  | MS_SEH_TRY compound_statement MS_SEH_FINALLY compound_statement   { $$ = N($1, $2, $3, $4); }
  | MS_SEH_LEAVE SEMICOLON                   { $$ = N($1, $2); }
  ;

/* -------------------------------------------------------------- expressions */

/* Conflicts: C++'s name of a function template before `<` takes template
   arguments (the lexer says TEMPLATE_LT only after such a name). */
primary_expression
  : IDENTIFIER  %expect 4            { $$ = N($1); }
  | constant                         { $$ = N($1); }
  | string_literal_list              { $$ = N($1); }
  | LP expression RP                 { $$ = N($1, $2, $3); P->pass_condition($$, $2); }
  | LP compound_statement RP         { $$ = N($1, $2, $3); P->statement_expression($2); }
  | GNU_OFFSETOF LP type_name COMMA offsetof_member RP         { $$ = N($1, $2, $3, $4, $5, $6); P->quiet($5); }
  | GNU_VA_ARG LP assignment_expression COMMA type_name RP     { $$ = N($1, $2, $3, $4, $5, $6); }
  | GNU_TYPES_COMPATIBLE LP type_name COMMA type_name RP       { $$ = N($1, $2, $3, $4, $5, $6); P->quiet($3); P->quiet($5); }
  | C11_GENERIC LP assignment_expression COMMA generic_associations RP   { $$ = N($1, $2, $3, $4, $5, $6); P->quiet($3); }
  | THIS | BOOL_TRUE | BOOL_FALSE
  | named_cast LT type_name GT LP expression RP   { $$ = N($1, $2, $3, $4, $5, $6, $7); }
  /* C++ */
  | nested_name IDENTIFIER  %expect 1        { $$ = N($1, $2); }
  | nested_name IDENTIFIER template_args     { $$ = N($1, $2, $3); }
  | nested_name TEMPLATE IDENTIFIER template_args   { $$ = N($1, $2, $3, $4); }
  | nested_name operator_name                { $$ = N($1, $2); }
  | IDENTIFIER template_args                 { $$ = N($1, $2); }
  | operator_name                            { $$ = N($1); }
  | TYPEID LP expression RP                  { $$ = N($1, $2, $3, $4); P->quiet($3); }
  | TYPEID LP type_name RP                   { $$ = N($1, $2, $3, $4); }
  /* g++'s type traits, `__is_pod (T)` */
  | GNU_TYPE_TRAIT LP type_list RP           { $$ = N($1, $2, $3, $4); }
  /* Functional casts: a temporary of a class or a converted value. */
  | typespec CXX_CAST_LP RP                  { $$ = N($1, $2, $3); }
  | typespec CXX_CAST_LP argument_list RP    { $$ = N($1, $2, $3, $4); }
  | CXX_CTOR_NAME LP RP                      { $$ = N($1, $2, $3); }
  | CXX_CTOR_NAME LP argument_list RP        { $$ = N($1, $2, $3, $4); }
  | error                            { $$ = P->recover_in_expression(yyr1[yyn], DEPTH()); }
  ;

constant
  : INTEGERconstant | OCTALconstant | HEXconstant | FLOATINGconstant | CHARACTERconstant
  ;

string_literal_list
  : STRINGliteral
  | string_literal_list STRINGliteral   { $$ = N($1, $2); }
  ;

offsetof_member
  : member_name
  | offsetof_member DOT member_name     { $$ = N($1, $2, $3); }
  | offsetof_member LB expression RB    { $$ = N($1, $2, $3, $4); P->quiet($3); }
  ;

generic_associations
  : generic_association
  | generic_associations COMMA generic_association   { $$ = N($1, $2, $3); }
  ;

generic_association
  : type_name COLON assignment_expression   { $$ = N($1, $2, $3); }
  | DEFAULT COLON assignment_expression     { $$ = N($1, $2, $3); }
  ;

/* Conflicts: a member template's name before `<` takes template arguments. */
member_name
  : IDENTIFIER  %expect 1
  | TYPEDEFname  %expect 1
  ;

/* C++: `p->~T()`, `x.A::f()`, `x.template f<T>()`, `x.operator=(y)` */
cxx_member_name
  : NEGATE TYPEDEFname                  { $$ = N($1, $2); }
  | NEGATE IDENTIFIER                   { $$ = N($1, $2); }
  | NEGATE CXX_CTOR_NAME                { $$ = N($1, $2); }
  | nested_name IDENTIFIER              { $$ = N($1, $2); }
  | nested_name NEGATE TYPEDEFname      { $$ = N($1, $2, $3); }
  | TEMPLATE IDENTIFIER template_args   { $$ = N($1, $2, $3); }
  | IDENTIFIER template_args            { $$ = N($1, $2); }
  | operator_name
  ;

postfix_expression
  : primary_expression
  | postfix_expression LB expression RB              { $$ = N($1, $2, $3, $4); }
  | postfix_expression LP RP                         { $$ = N($1, $2, $3); P->call($$, nullptr); }
  | postfix_expression LP argument_list RP           { $$ = N($1, $2, $3, $4); P->call($$, $3); }
  | postfix_expression DOT member_name               { $$ = N($1, $2, $3); }
  | postfix_expression ARROW member_name             { $$ = N($1, $2, $3); }
  | postfix_expression DOT cxx_member_name           { $$ = N($1, $2, $3); }
  | postfix_expression ARROW cxx_member_name         { $$ = N($1, $2, $3); }
  | postfix_expression ICR                           { $$ = N($1, $2); }
  | postfix_expression DECR                          { $$ = N($1, $2); }
  | LP type_name RP LC initializer_list RC           { $$ = N($1, $2, $3, $4, $5, $6); }
  | LP type_name RP LC initializer_list COMMA RC     { $$ = N($1, $2, $3, $4, $5, $6, $7); }
  | LP type_name RP LC RC                            { $$ = N($1, $2, $3, $4, $5); }
  ;

argument_list
  : assignment_expression
  | argument_list COMMA assignment_expression   { $$ = N($1, $2, $3); }
  ;

unary_expression
  : postfix_expression
  | ICR unary_expression                  { $$ = N($1, $2); }
  | DECR unary_expression                 { $$ = N($1, $2); }
  | unary_operator cast_expression        { $$ = N($1, $2); }
  | NOT cast_expression                   { $$ = N($1, $2); P->negation($$, $2); }
  | SIZEOF unary_expression               { $$ = N($1, $2); P->quiet($2); }
  | SIZEOF LP type_name RP                { $$ = N($1, $2, $3, $4); P->quiet($3); }
  | GNU_ALIGNOF unary_expression          { $$ = N($1, $2); P->quiet($2); }
  | GNU_ALIGNOF LP type_name RP           { $$ = N($1, $2, $3, $4); P->quiet($3); }
  | ANDAND IDENTIFIER                     { $$ = N($1, $2); }
  | GNU_EXTENSION cast_expression         { $$ = N($1, $2); }
  | GNU_REAL cast_expression              { $$ = N($1, $2); }
  | GNU_IMAG cast_expression              { $$ = N($1, $2); }
  | new_expression
  | DELETE cast_expression                { $$ = N($1, $2); }
  | DELETE LB RB cast_expression          { $$ = N($1, $2, $3, $4); }
  | CLCL DELETE cast_expression           { $$ = N($1, $2, $3); }
  | CLCL DELETE LB RB cast_expression     { $$ = N($1, $2, $3, $4, $5); }
  ;

/* `new T`, `new T[n]`, `new T(args)`, `new (place) T(args)`, `::new ...` */
new_expression
  : new_start new_type                          { $$ = N($1, $2); }
  | new_keyword LP type_name RP                   { $$ = N($1, $2, $3, $4); }
  | new_keyword LP type_name RP new_paren RP                  { $$ = N($1, $2, $3, $4, $5, $6); }
  | new_keyword LP type_name RP new_paren argument_list RP    { $$ = N($1, $2, $3, $4, $5, $6, $7); }
  | new_start new_type new_paren RP                    { $$ = N($1, $2, $3, $4); }
  | new_start new_type new_paren argument_list RP      { $$ = N($1, $2, $3, $4, $5); }
  ;

new_paren
  : LP | CXX_CAST_LP
  ;

new_start
  : new_keyword
  | new_keyword LP argument_list RP     { $$ = N($1, $2, $3, $4); }
  ;

/* `new (T)`: a parenthesised type, after `new` alone. */
new_keyword
  : NEW                                 { $$ = N($1); }
  | CLCL NEW                            { $$ = N($1, $2); }
  ;

named_cast
  : CONST_CAST | STATIC_CAST | DYNAMIC_CAST | REINTERPRET_CAST
  ;


/* Conflicts: `*` after `new T` belongs to the type. */
new_type
  : typespec  %expect 1
  | CXX_CTOR_NAME                             { $$ = N($1); }
  | typespec new_declarator                   { $$ = N($1, $2); }
  | typespec new_pointer  %expect 1           { $$ = N($1, $2); }
  | typespec new_pointer new_declarator       { $$ = N($1, $2, $3); }
  | CONST typespec  %expect 1                 { $$ = N($1, $2); }
  | CONST typespec new_pointer  %expect 1     { $$ = N($1, $2, $3); }
  ;

new_pointer
  : STAR                          { $$ = N($1); }
  | STAR CONST                    { $$ = N($1, $2); }
  | new_pointer STAR              { $$ = N($1, $2); }
  ;

new_declarator
  : LB expression RB                  { $$ = N($1, $2, $3); }
  | new_declarator LB expression RB   { $$ = N($1, $2, $3, $4); }
  ;

unary_operator
  : AND | STAR | PLUS | MINUS | NEGATE
  ;

cast_expression
  : unary_expression
  | LP type_name RP cast_expression       { $$ = N($1, $2, $3, $4); }
  ;

/* Binary operators by precedence (the %left table): one rule level
   instead of a chain of ten. */
binary_expression
  : cast_expression
  | binary_expression DOTstar binary_expression       { $$ = N($1, $2, $3); }
  | binary_expression ARROWstar binary_expression     { $$ = N($1, $2, $3); }
  | binary_expression STAR binary_expression          { $$ = N($1, $2, $3); }
  | binary_expression DIV binary_expression           { $$ = N($1, $2, $3); }
  | binary_expression MOD binary_expression           { $$ = N($1, $2, $3); }
  | binary_expression PLUS binary_expression          { $$ = N($1, $2, $3); }
  | binary_expression MINUS binary_expression         { $$ = N($1, $2, $3); }
  | binary_expression LS binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression RS binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression LT binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression TEMPLATE_LT binary_expression   { $$ = N($1, $2, $3); }
  | binary_expression GT binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression LE binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression GE binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression GNU_MIN_OP binary_expression    { $$ = N($1, $2, $3); }
  | binary_expression GNU_MAX_OP binary_expression    { $$ = N($1, $2, $3); }
  | binary_expression EQ binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression NE binary_expression            { $$ = N($1, $2, $3); }
  | binary_expression AND binary_expression           { $$ = N($1, $2, $3); }
  | binary_expression XOR binary_expression           { $$ = N($1, $2, $3); }
  | binary_expression PIPE binary_expression          { $$ = N($1, $2, $3); }
  | binary_expression ANDAND binary_expression        { $$ = N($1, $2, $3); P->logical($$, $1, $3, true); }
  | binary_expression OROR binary_expression          { $$ = N($1, $2, $3); P->logical($$, $1, $3, false); }
  ;

conditional_expression
  : binary_expression
  | binary_expression QUESTION expression COLON conditional_expression
      { $$ = N($1, $2, $3, $4, $5); P->selection($1, $3, $5); }
  /* GNU `a ?: b` yields `a` itself when it is true, so `a` cannot be
     replaced by its truth value: no decision. */
  | binary_expression QUESTION COLON conditional_expression
      { $$ = N($1, $2, $3, $4); }
  ;

assignment_expression
  : conditional_expression
  | unary_expression assignment_operator assignment_expression   { $$ = N($1, $2, $3); }
  | THROW                                    { $$ = N($1); }
  | THROW assignment_expression              { $$ = N($1, $2); }
  ;

assignment_operator
  : ASSIGN | MULTassign | DIVassign | MODassign | PLUSassign | MINUSassign
  | LSassign | RSassign | ANDassign | ERassign | ORassign
  ;

expression
  : assignment_expression
  | expression COMMA assignment_expression   { $$ = N($1, $2, $3); }
  ;

constant_expression
  : conditional_expression
  ;

/* ------------------------------------------------------------------ tokens */

/* The alternatives of these two rules are written at build time from the
   %token declarations (grammar_tokens.cmake): a new token joins them. */

any_token
  : @every_token_but LP RP CXX_CAST_LP@
  ;

/* Every token but `(`, `)`, `<` of a template and `>`.
   Conflicts: `template <` in template arguments opens a template's own. */
angle_token
  : @every_token_but LP RP CXX_CAST_LP TEMPLATE_LT GT TEMPLATE@
  | TEMPLATE  %expect 1
  ;

%%

namespace spanlight {

const char* node_kind_name(const CPPGPNode* node) {
  if (!node) return "(null)";
  if (node->is_token()) return yytname[YYTRANSLATE(node->kind)];
  return node->kind < (YYNTOKENS + YYNNTS) ? yytname[node->kind] : "?";
}

int symbol_kind(std::string_view name) {
  for (int i = YYNTOKENS; i < (YYNTOKENS + YYNNTS); ++i)
    if (name == yytname[i]) return i;
  // A name the grammar lost: every walk that looks for it would go wrong.
  throw std::logic_error("the grammar has no symbol " + std::string(name));
}

bool Parser::parse() {
  const int status = yyparse(this);
  // What bison discards when it ends is of no use any more.
  popped_.clear();
  dropped_.clear();
  if (status == 0) return !error_reported_;
  // The parser gave up during recovery: at the end of the input that drops
  // the unfinished definition; elsewhere it is the error it found.
  if (status == 1 && !error_reported_ && error_seen_) {
    if (error_at_eof_) return true;
    report_error();
  }
  return false;
}

}  // namespace spanlight
