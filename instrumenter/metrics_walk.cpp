/*
 * Counts static metrics as definitions pass on to a writer: each definition tree is walked
 * depth-first with an explicit stack, and by node kind the walk reports Halstead operators,
 * operands and decisions to the manager, which charges them to the innermost open function. Nodes
 * marked as function bodies open and close functions, numbering them in walk order and tying each
 * one to the function record at the same position in its file. Struct and union specifiers that
 * have a body push the innermost class, so that member declarations, access labels and function
 * definitions inside it find their owner. Kinds resolves the grammar symbol ids once, by name.
 */
#include "metrics_walk.h"

#include <algorithm>

#include "grammar.hpp"
#include "module_map.h"

namespace spanlight {
namespace {

// Grammar symbols the walk looks at, found once by name.
struct Kinds {
  int primary_expression = symbol_kind("primary_expression");
  int postfix_expression = symbol_kind("postfix_expression");
  int unary_expression = symbol_kind("unary_expression");
  int cast_expression = symbol_kind("cast_expression");
  int binary_expression = symbol_kind("binary_expression");
  int conditional_expression = symbol_kind("conditional_expression");
  int assignment_expression = symbol_kind("assignment_expression");
  int expression = symbol_kind("expression");
  int jump_statement = symbol_kind("jump_statement");
  int selection_statement = symbol_kind("selection_statement");
  int iteration_statement = symbol_kind("iteration_statement");
  int labeled_statement = symbol_kind("labeled_statement");
  int end_label = symbol_kind("end_label");  // a label right before `}`
  int labeled_declaration = symbol_kind("labeled_declaration");
  int typespec = symbol_kind("typespec");
  int typespec_reserved = symbol_kind("typespec_reserved");
  int type_name = symbol_kind("type_name");
  int struct_or_union_specifier = symbol_kind("struct_or_union_specifier");
  int member_declaration = symbol_kind("member_declaration");
  int base_specifier = symbol_kind("base_specifier");
  int access_specifier = symbol_kind("access_specifier");
  int class_tag = symbol_kind("class_tag");
  int template_args = symbol_kind("template_args");
  int member_declarators = symbol_kind("member_declarators");
  int notype_member_declarators = symbol_kind("notype_member_declarators");
  int attribute = symbol_kind("attribute");
  int attributes = symbol_kind("attributes");
  int ms_declspec = symbol_kind("ms_declspec");
  int asm_statement = symbol_kind("asm_statement");
  int asm_qualifiers = symbol_kind("asm_qualifiers");
  int array_suffix = symbol_kind("array_suffix");
  int new_expression = symbol_kind("new_expression");
  int new_declarator = symbol_kind("new_declarator");
  int try_block = symbol_kind("try_block");
  int function_try_block = symbol_kind("function_try_block");
  int handler = symbol_kind("handler");
};

// Built on first use and then shared; a function-local static is initialised only once, even when
// callers run at the same time.
const Kinds& kinds() {
  static const Kinds k;
  return k;
}

// The operator of a binary or assignment operator token.
bool binary_operator(int code, OperatorKind& kind) {
  // LT and TEMPLATE_LT are one operator, so `<` counts as kLess however the scanner tagged it; any
  // other code gives false and leaves kind unchanged.
  switch (code) {
    case STAR: kind = OperatorKind::kMultiply; return true;
    case DIV: kind = OperatorKind::kDivide; return true;
    case MOD: kind = OperatorKind::kModulo; return true;
    case PLUS: kind = OperatorKind::kAdd; return true;
    case MINUS: kind = OperatorKind::kMinus; return true;
    case LS: kind = OperatorKind::kShiftLeft; return true;
    case RS: kind = OperatorKind::kShiftRight; return true;
    case LT: case TEMPLATE_LT: kind = OperatorKind::kLess; return true;
    case GT: kind = OperatorKind::kGreater; return true;
    case LE: kind = OperatorKind::kLessEqual; return true;
    case GE: kind = OperatorKind::kGreaterEqual; return true;
    case EQ: kind = OperatorKind::kEqual; return true;
    case NE: kind = OperatorKind::kNotEqual; return true;
    case AND: kind = OperatorKind::kBitAnd; return true;
    case PIPE: kind = OperatorKind::kBitOr; return true;
    case XOR: kind = OperatorKind::kBitXor; return true;
    case ANDAND: kind = OperatorKind::kLogicalAnd; return true;
    case OROR: kind = OperatorKind::kLogicalOr; return true;
    case GNU_MIN_OP: kind = OperatorKind::kMinimum; return true;
    case GNU_MAX_OP: kind = OperatorKind::kMaximum; return true;
    case DOTstar: kind = OperatorKind::kPointerToMemberDot; return true;
    case ARROWstar: kind = OperatorKind::kPointerToMemberArrow; return true;
    case ASSIGN: kind = OperatorKind::kAssign; return true;
    case MULTassign: kind = OperatorKind::kMultiplyAssign; return true;
    case DIVassign: kind = OperatorKind::kDivideAssign; return true;
    case MODassign: kind = OperatorKind::kModuloAssign; return true;
    case PLUSassign: kind = OperatorKind::kAddAssign; return true;
    case MINUSassign: kind = OperatorKind::kMinusAssign; return true;
    case LSassign: kind = OperatorKind::kShiftLeftAssign; return true;
    case RSassign: kind = OperatorKind::kShiftRightAssign; return true;
    case ANDassign: kind = OperatorKind::kAndAssign; return true;
    case ERassign: kind = OperatorKind::kXorAssign; return true;
    case ORassign: kind = OperatorKind::kOrAssign; return true;
    default: return false;
  }
}

// Keywords that are operands wherever they stand: the basic types, `const`
// and `volatile`, storage classes and function specifiers.
bool keyword_operand(int code) {
  switch (code) {
    case VOID: case CHAR: case SHORT: case INT: case LONG: case FLOAT: case DOUBLE: case SIGNED:
    case UNSIGNED: case BOOL: case WCHAR_T: case GNU_COMPLEX: case GNU_INT128: case GNU_FLOATN:
    case GNU_AUTO_TYPE: case MS_INT8: case MS_INT16: case MS_INT32: case MS_INT64:
    case CONST: case VOLATILE:
    case TYPEDEF: case EXTERN: case STATIC: case AUTO: case REGISTER: case C11_THREAD_LOCAL:
    case INLINE: case C11_NORETURN: case VIRTUAL: case FRIEND: case MUTABLE: case EXPLICIT:
      return true;
    default:
      return false;
  }
}

// Every kind of literal, `true` and `false` included; operands are told apart by their spelling,
// so `1` and `01` are two distinct operands.
bool constant_operand(int code) {
  switch (code) {
    case INTEGERconstant: case OCTALconstant: case HEXconstant: case FLOATINGconstant:
    case CHARACTERconstant: case STRINGliteral: case BOOL_TRUE: case BOOL_FALSE:
      return true;
    default:
      return false;
  }
}

// Whether any token below `node` is "(".
bool has_parenthesis(const CPPGPNode* node) {
  // Walks the whole subtree with a stack of its own and skips null children, so both `f(int)` and
  // `int (*p)[3]` have a parenthesis.
  std::vector<const CPPGPNode*> pending{node};
  while (!pending.empty()) {
    const CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (n->is_token()) {
      if (n->kind == LP) return true;
      continue;
    }
    for (std::size_t i = 0; i < n->count; ++i) pending.push_back(n->children[i]);
  }
  return false;
}

}  // namespace

// Counts the basic conditions of a decision: && and || split, parentheses and ! are looked
// through, and every other node or token is one leaf; `a && (b || !c)` gives 3, `x` gives 1 and a
// null expression gives 0.
std::uint32_t basic_conditions(const CPPGPNode* expression) {
  const Kinds& k = kinds();
  std::uint32_t leaves = 0;
  std::vector<const CPPGPNode*> pending{expression};
  while (!pending.empty()) {
    const CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (!n->is_token()) {
      // Only a three-child binary node with && or || in the middle splits, so `a & b` stays one
      // leaf.
      if (n->kind == k.binary_expression && n->count == 3 &&
          (is_token(n->children[1], ANDAND) || is_token(n->children[1], OROR))) {
        pending.push_back(n->children[0]);
        pending.push_back(n->children[2]);
        continue;
      }
      if (n->kind == k.primary_expression && n->count == 3 && is_token(n->children[0], LP)) {
        pending.push_back(n->children[1]);  // parentheses
        continue;
      }
      if (n->kind == k.unary_expression && n->count == 2 && is_token(n->children[0], NOT)) {
        pending.push_back(n->children[1]);
        continue;
      }
    }
    ++leaves;
  }
  return leaves;
}

MetricsWalk::MetricsWalk(DefinitionSink& writer, ModuleMetrics& metrics, const FileTable& files)
    : writer_(writer), metrics_(metrics), manager_(metrics.manager()), files_(files) {
  // The module is started once, when the walk is built and before any definition is counted.
  metrics_.start_module();
}

void MetricsWalk::definition(CPPGPNode* node) {
  // The writer gets the node first; counting only reads the tree.
  writer_.definition(node);
  count(node);
}

// Depth-first without recursion, as deep as the input nests.
void MetricsWalk::count(const CPPGPNode* root) {
  // A null or token definition counts nothing; the root passes through enter like any other node,
  // and a root that enter refuses is not walked at all.
  if (!root || root->is_token()) return;
  stack_.clear();
  if (!enter(root)) return;
  stack_.push_back({root, 0});
  while (!stack_.empty()) {
    // Each frame keeps the next child to visit, so children, tokens included, are seen in source
    // order, and a node is left only after its last child.
    Frame& top = stack_.back();
    if (top.next_child < top.node->count) {
      const CPPGPNode* parent = top.node;
      const CPPGPNode* child = parent->children[top.next_child++];
      if (!child) continue;
      // A token gets no frame; its parent decides whether it is an operand.
      if (child->is_token()) {
        token(child, parent);
      } else if (enter(child)) {
        // A refused subtree is never pushed, so leave is not called for it and nothing under it
        // counts.
        stack_.push_back({child, 0});
      }
    } else {
      const CPPGPNode* done = top.node;
      stack_.pop_back();
      leave(done);
    }
  }
}

// False for the subtrees that count nothing: attributes and `__declspec`.
bool MetricsWalk::enter(const CPPGPNode* node) {
  const Kinds& k = kinds();
  // Attributes and __declspec are skipped with all their tokens, so their arguments count as
  // neither operators nor operands.
  if (node->kind == k.attribute || node->kind == k.ms_declspec) return false;
  // The function opens before operators() runs, so the body node's own operators are charged to
  // it.
  if (node->has(kMarkFunctionBody)) begin_function(node);
  if (node->kind == k.struct_or_union_specifier) begin_class(node);
  // A member declaration is handled on entry, before a specifier inside it pushes its class, so in
  // `struct In { int a; } x;` the member x counts for the enclosing class and a for In.
  if (node->kind == k.member_declaration) member_declaration(node);
  operators(node);
  return true;
}

void MetricsWalk::leave(const CPPGPNode* node) {
  if (node->has(kMarkFunctionBody)) end_function(node);
  // Compared by node because begin_class pushes nothing for a specifier without a body; popping
  // only on a match keeps the outer class current.
  if (!classes_.empty() && classes_.back().node == node) classes_.pop_back();
}

void MetricsWalk::token(const CPPGPNode* t, const CPPGPNode* parent) {
  const Kinds& k = kinds();
  const int code = t->kind;
  bool operand = false;
  if (constant_operand(code)) {
    operand = true;
  } else if (keyword_operand(code)) {
    // `asm volatile`, `asm inline` and `[static n]` are no storage classes
    // or qualifiers.
    operand = parent->kind != k.asm_statement && parent->kind != k.asm_qualifiers && parent->kind != k.array_suffix;
  } else if (code == IDENTIFIER || code == TYPEDEFname) {
    // In an expression only a plain identifier is an operand, and in a type specifier only a
    // typedef name; identifiers under any other parent count nothing.
    if (parent->kind == k.primary_expression) {
      operand = code == IDENTIFIER;
    } else if (parent->kind == k.typespec) {
      operand = code == TYPEDEFname;
    } else if (parent->kind == k.labeled_statement || parent->kind == k.end_label) {
      operand = parent->children[0] == t;  // the label, not a case value
    } else if (parent->kind == k.jump_statement) {
      operand = true;  // goto's label
    } else if (parent->kind == k.unary_expression) {
      operand = is_token(parent->children[0], ANDAND);  // &&label
    }
  }
  // The spelling goes into the function's set of operand spellings, which holds each spelling once
  // and whose size becomes mu2.
  if (operand) manager_.count_operand(std::string_view(t->text, t->length));
}

void MetricsWalk::operators(const CPPGPNode* node) {
  const Kinds& k = kinds();
  const int kind = node->kind;
  // Operators come from the node kind and the token codes of its first two children; a non-token
  // or missing child reads as 0, which matches no case.
  const CPPGPNode* first = node->count > 0 ? node->children[0] : nullptr;
  const CPPGPNode* second = node->count > 1 ? node->children[1] : nullptr;
  const int first_code = first && first->is_token() ? first->kind : 0;
  const int second_code = second && second->is_token() ? second->kind : 0;
  auto count = [this](OperatorKind op) { manager_.count_operator(op); };
  OperatorKind op{};

  if (kind == k.primary_expression) {
    // C++'s functional conversions `T(x)`, `A(x)` of the class's own name.
    if (second_code == CXX_CAST_LP || (first_code == CXX_CTOR_NAME && second_code == LP)) count(OperatorKind::kCast);
  } else if (kind == k.new_expression) {
    count(OperatorKind::kNew);
    // A parenthesised initializer ends the expression, unless the
    // parentheses hold the type itself (`new (T)`).
    const bool parenthesised_type = node->count == 4 && node->children[2]->kind == k.type_name;
    // `new T(args)` ends in `)` and also counts a call; `new (T)` has four children with the type
    // third and counts only the new.
    if (is_token(node->children[node->count - 1], RP) && !parenthesised_type) count(OperatorKind::kCall);
  } else if (kind == k.new_declarator) {
    count(OperatorKind::kSubscript);  // one array bound
  } else if (kind == k.try_block || kind == k.function_try_block) {
    count(OperatorKind::kTry);
  } else if (kind == k.handler) {
    count(OperatorKind::kCatch);
  } else if (kind == k.postfix_expression) {
    // `(T){...}` starts with `(`, so it is tested before the cases that look at the second child.
    if (first_code == LP) count(OperatorKind::kCast);  // (T){...}
    else if (second_code == LB) count(OperatorKind::kSubscript);
    else if (second_code == LP) count(OperatorKind::kCall);
    else if (second_code == DOT) count(OperatorKind::kMemberDot);
    else if (second_code == ARROW) count(OperatorKind::kMemberArrow);
    else if (second_code == ICR) count(OperatorKind::kPostIncrement);
    else if (second_code == DECR) count(OperatorKind::kPostDecrement);
  } else if (kind == k.unary_expression) {
    switch (first_code) {
      case ICR: count(OperatorKind::kPreIncrement); break;
      case DECR: count(OperatorKind::kPreDecrement); break;
      case AND: count(OperatorKind::kAddressOf); break;
      case STAR: count(OperatorKind::kDereference); break;
      case PLUS: count(OperatorKind::kUnaryPlus); break;
      case MINUS: count(OperatorKind::kUnaryMinus); break;
      case NEGATE: count(OperatorKind::kComplement); break;
      case NOT: count(OperatorKind::kLogicalNot); break;
      case SIZEOF: count(OperatorKind::kSizeof); break;
      case GNU_ALIGNOF: count(OperatorKind::kExtensionQuery); break;
      case GNU_EXTENSION: count(OperatorKind::kExtensionMarker); break;
      case DELETE: count(OperatorKind::kDelete); break;
      // `::delete` starts with `::`; `::` before anything else counts nothing here.
      case CLCL:
        if (second_code == DELETE) count(OperatorKind::kDelete);
        break;
      default: break;
    }
  } else if (kind == k.cast_expression) {
    count(OperatorKind::kCast);
  } else if (kind == k.binary_expression || kind == k.assignment_expression) {
    // A throw expression is a binary or assignment node led by `throw`; otherwise the middle token
    // names the operator, and a node without one counts nothing.
    if (first_code == THROW) count(OperatorKind::kThrow);
    else if (binary_operator(second_code, op)) count(op);
  } else if (kind == k.conditional_expression) {
    count(OperatorKind::kConditional);
  } else if (kind == k.expression) {
    if (second_code == COMMA) count(OperatorKind::kComma);
  } else if (kind == k.typespec_reserved) {
    // typeof of a type (four children, the type third) counts like alignof; typeof of an
    // expression counts nothing here, though its expression is still walked.
    if (first_code == GNU_TYPEOF && node->count == 4 && node->children[2]->kind == k.type_name)
      count(OperatorKind::kExtensionQuery);
  } else if (kind == k.jump_statement) {
    // `return` counts whether or not it returns a value; other jump forms count nothing.
    switch (first_code) {
      case RETURN: count(OperatorKind::kReturn); break;
      case CONTINUE: count(OperatorKind::kContinue); break;
      case BREAK: count(OperatorKind::kBreak); break;
      case GOTO: count(OperatorKind::kGoto); break;
      default: break;
    }
  } else if (kind == k.selection_statement) {
    if (first_code == IF) {
      count(OperatorKind::kIf);
      // Seven children mean `if ( c ) s else s`, so an else counts once with its if.
      if (node->count == 7) count(OperatorKind::kElse);
      // Each decision passes 1 for v(G) and its basic conditions for ev(G): `if (a && b)` passes 1
      // and 2.
      manager_.count_decision(1, basic_conditions(node->children[2]));
    } else if (first_code == SWITCH) {
      count(OperatorKind::kSwitch);
      // A switch passes 1 and 1; each case label below passes its own decision, and default passes
      // none.
      manager_.count_decision(1, 1);
    }
  } else if (kind == k.iteration_statement) {
    if (first_code == WHILE) {
      count(OperatorKind::kWhile);
      manager_.count_decision(1, basic_conditions(node->children[2]));
    } else if (first_code == DO) {
      count(OperatorKind::kDo);
      // In `do s while ( c ) ;` the condition is the fifth child.
      manager_.count_decision(1, basic_conditions(node->children[4]));
    } else if (first_code == FOR) {
      // FOR ( init condition ; [step] ) statement: the condition is the
      // fourth child, an empty node when the clause is empty.
      count(OperatorKind::kFor);
      manager_.count_decision(1, basic_conditions(node->children[3]));
    }
  } else if (kind == k.labeled_statement || kind == k.end_label || kind == k.labeled_declaration) {
    if (first_code == CASE) {
      count(OperatorKind::kCase);
      manager_.count_decision(1, 1);
    } else if (first_code == DEFAULT) {
      count(OperatorKind::kDefault);
    }
  }
}

void MetricsWalk::begin_function(const CPPGPNode* body) {
  // The body's line is mapped to a file of the table; a negative file number is taken as file 0.
  const FilePosition position = files_.position_of(body->line);
  const std::size_t file = position.file < 0 ? 0 : static_cast<std::size_t>(position.file);
  // Numbers run through the whole walk in the order bodies are entered, nested bodies included.
  const std::uint32_t number = next_function_++;
  // records_numbered_ counts bodies per file, so the n-th body met in a file is tied to that
  // file's n-th function record (the third body of file 2 to its record 2, counting from 0); a
  // body beyond the file's records keeps its number but is tied to no record.
  if (records_numbered_.size() <= file) records_numbered_.resize(file + 1, 0);
  const std::size_t record = records_numbered_[file]++;
  if (file < files_.file_count() && record < files_.file(file).functions.size())
    metrics_.number_record(file, record, number);
  // open_functions_ runs in step with the manager's open functions, so each body ends under its
  // own number even when bodies nest.
  open_functions_.push_back(number);
  manager_.start_function(static_cast<std::uint32_t>(file));
}

void MetricsWalk::end_function(const CPPGPNode* body) {
  if (open_functions_.empty()) return;
  const std::uint32_t number = open_functions_.back();
  open_functions_.pop_back();
  // A function defined in a class body belongs to that class; in C++ the
  // parser names the class, also for `A::f` defined outside it.
  const std::string scope = body->extra ? std::string(static_cast<const char*>(body->extra))
                            : classes_.empty() ? std::string()
                                               : classes_.back().name;
  // The scope is the class name the parser put on the body, else the innermost open class, else
  // empty for a free function; a body without a name passes an empty one.
  manager_.end_function(number, body->text ? body->text : "", scope);
}

// A struct or union with a body: its tag (empty when it has none; in C++
// the qualified name the parser gave it), the line of the class key, public
// access by default; its bases (C++) as the parser resolved them, or as
// written.
void MetricsWalk::begin_class(const CPPGPNode* specifier) {
  const Kinds& k = kinds();
  std::size_t brace = 0;
  while (brace < specifier->count && !is_token(specifier->children[brace], LC)) ++brace;
  // A specifier without `{` names a type without defining it: no class is begun and none is
  // pushed.
  if (brace == specifier->count) return;
  std::string name;
  // Between the key (child 0) and `{` lie the tag, attributes and the base clause; bases must be
  // noted here, before manager_.begin_class links the pending bases and clears them.
  for (std::size_t i = 1; i < brace; ++i) {
    const CPPGPNode* tag = specifier->children[i];
    if (is_token(tag, IDENTIFIER) || is_token(tag, TYPEDEFname)) name.assign(tag->text, tag->length);
    else if (!tag->is_token() && tag->kind == k.class_tag && tag->entity)
      name = static_cast<const CPPGPNode*>(tag->entity)->text;
    else if (!tag->is_token() && tag->kind != k.attributes && tag->kind != k.attribute)
      note_bases(tag);
  }
  // A name the parser set on the specifier, such as a qualified C++ name, wins over the tag.
  if (specifier->text) name = specifier->text;
  const CPPGPNode* key = specifier->children[0];
  // Any key token whose text contains "class" gives private default access; `struct` and `union`
  // give public.
  const bool is_class = key->is_token() && std::string_view(key->text, key->length).find("class") != std::string_view::npos;
  const FilePosition position = files_.position_of(specifier->line);
  const std::size_t file = position.file < 0 ? 0 : static_cast<std::size_t>(position.file);
  const std::string file_name = file < files_.file_count() ? files_.file(file).name : std::string();
  // The line is at least 1; the file name is empty when the file lies outside the table.
  manager_.begin_class(name, file_name, static_cast<std::uint32_t>(position.line < 1 ? 1 : position.line),
                       static_cast<std::uint32_t>(file), is_class ? kPrivateAccess : kPublicAccess);
  // The class stays current for the declarations, access labels and functions inside it until
  // leave pops it.
  classes_.push_back({specifier, name});
}

// The base classes of a base clause, in order.
void MetricsWalk::note_bases(const CPPGPNode* clause) {
  const Kinds& k = kinds();
  std::vector<const CPPGPNode*> pending{clause};
  while (!pending.empty()) {
    const CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n || n->is_token()) continue;
    if (n->kind != k.base_specifier) {
      // Children are pushed in reverse so that they come off in source order, which keeps the
      // bases in the order written.
      for (std::size_t i = n->count; i-- > 0;) pending.push_back(n->children[i]);
      continue;
    }
    // A name the parser resolved is used as it stands.
    if (n->text) {
      manager_.note_base_class(n->text);
      continue;
    }
    // The name as written, without the access and `virtual` keywords.
    std::string written;
    std::vector<const CPPGPNode*> tokens{n};
    while (!tokens.empty()) {
      const CPPGPNode* t = tokens.back();
      tokens.pop_back();
      if (!t) continue;
      if (t->is_token()) {
        // Tokens are joined without blanks, so `public virtual ns :: B < int >` gives
        // "ns::B<int>".
        if (t->kind != VIRTUAL && t->kind != PUBLIC && t->kind != PROTECTED && t->kind != PRIVATE)
          written.append(t->text, t->length);
        continue;
      }
      for (std::size_t i = t->count; i-- > 0;) tokens.push_back(t->children[i]);
    }
    manager_.note_base_class(written);
  }
}

// Every declarator of the declaration without "(" in its text is a data
// member of the innermost class; an unnamed bit-field declares none. An
// access label sets the access of the members after it.
void MetricsWalk::member_declaration(const CPPGPNode* declaration) {
  const Kinds& k = kinds();
  // Outside every class body there is no owner, and nothing counts.
  if (classes_.empty()) return;
  const std::string& owner = classes_.back().name;
  // `label :` sets the access of the innermost class; any word but public and protected means
  // private, and a non-token label sets nothing.
  if (declaration->count == 2 && is_token(declaration->children[1], COLON)) {
    const CPPGPNode* label = declaration->children[0];
    if (label->is_token()) {
      const std::string_view text(label->text, label->length);
      manager_.set_access(owner, text == "public" ? kPublicAccess : text == "protected" ? kProtectedAccess : kPrivateAccess);
    }
    return;
  }
  // Specifiers, declarators and `;` (a member function's definition has
  // its body in the last place).
  if (declaration->count != 3 || !is_token(declaration->children[2], SEMICOLON)) return;
  // The middle child holds the declarators; comma lists are split into their items, so `int a,
  // b[3];` counts 2.
  std::vector<const CPPGPNode*> lists{declaration->children[1]};
  while (!lists.empty()) {
    const CPPGPNode* item = lists.back();
    lists.pop_back();
    if (!item || item->is_token()) continue;
    if ((item->kind == k.member_declarators || item->kind == k.notype_member_declarators) && item->count == 3 &&
        is_token(item->children[1], COMMA)) {
      lists.push_back(item->children[0]);
      lists.push_back(item->children[2]);
      continue;
    }
    const CPPGPNode* declarator = item->count > 0 ? item->children[0] : nullptr;
    // An item led by `:` is an unnamed bit-field such as `int : 3;`, which counts nothing.
    if (!declarator || is_token(declarator, COLON)) continue;
    // A `(` anywhere in the declarator, as in `void f();` or `int (*p)(int);`, means no data
    // member; `int a[4];` counts one.
    if (!has_parenthesis(declarator)) manager_.count_data_member(owner);
  }
}

}  // namespace spanlight
