/*
 * Tracks the C/C++ scopes of the parse so that the lexer can tell type names, template names,
 * constructor names and plain identifiers apart. Named scopes (namespaces, classes) live in
 * `named_` for the whole run and keep their names when reopened, while block scopes are recycled
 * from `pool_` by stack position and lose their names when closed. Each stack entry records the
 * parser depth at which it opened, so error recovery can drop scopes by depth. `saw_token` must
 * see every token in order: it follows `A<...>::b` qualifier chains and out-of-class member
 * parameter lists, and `classify` reads that state.
 */
#include "scope.h"

#include "grammar.hpp"

namespace spanlight {
namespace {

// Bases of bases and namespaces that use each other: a bound on the search.
constexpr int kMaxVisibleDepth = 8;

}  // namespace

// The global scope is `named_[0]`, sits at parser depth 0 and is never popped by `close` or
// `unwind_to`.
ScopeStack::ScopeStack() {
  named_.push_back(std::make_unique<Scope>());
  named_[0]->names_ = NameTable(4096);
  named_[0]->kind_ = Scope::kNamespace;
  stack_.push_back({named_[0].get(), 0});
}

// The scope at stack position `index` always reuses `pool_[index]`, so a reopened block starts
// empty, and a reference returned earlier for that position now names the new scope.
Scope& ScopeStack::open(std::size_t parser_depth, std::string name) {
  const std::size_t index = stack_.size();
  while (pool_.size() <= index) pool_.push_back(std::make_unique<Scope>());
  Scope& s = *pool_[index];
  s.names_.clear();
  s.name_ = std::move(name);
  s.kind_ = Scope::kBlock;
  s.children_.clear();
  s.visible_.clear();
  stack_.push_back({&s, parser_depth});
  return s;
}

Scope& ScopeStack::open_template(std::size_t parser_depth) {
  Scope& s = open(parser_depth, "###template parameter list scope###");
  s.kind_ = Scope::kTemplateParameters;
  return s;
}

// Declares `name` as a type name in the declaring scope, then finds or creates its persistent
// child. For `B` inside namespace `N`, `full_name_` becomes "N::B"; reopening `N::B` returns the
// same scope with its earlier names.
Scope& ScopeStack::named_scope(const std::string& name, Scope::Kind kind) {
  Scope& owner = declaring();
  owner.declare(name, Scope::kTypeName);
  Scope* s = owner.child(name);
  if (!s) {
    named_.push_back(std::make_unique<Scope>());
    s = named_.back().get();
    s->name_ = name;
    s->full_name_ = owner.full_name_.empty() ? name : owner.full_name_ + "::" + name;
    s->kind_ = kind;
    owner.children_[name] = s;
  }
  return *s;
}

Scope& ScopeStack::open_named(std::size_t parser_depth, const std::string& name, Scope::Kind kind) {
  Scope& s = named_scope(name, kind);
  stack_.push_back({&s, parser_depth});
  return s;
}

void ScopeStack::push(Scope* scope, std::size_t parser_depth) {
  if (scope) stack_.push_back({scope, parser_depth});
}

void ScopeStack::close() {
  if (stack_.size() > 1) stack_.pop_back();
}

// Pops every entry opened deeper than `parser_depth`: with entries at depths 0, 3 and 7,
// `unwind_to(5)` pops only the one at 7.
void ScopeStack::unwind_to(std::size_t parser_depth) {
  while (stack_.size() > 1 && stack_.back().parser_depth > parser_depth) stack_.pop_back();
}

// Template parameter scopes are skipped, so names declared inside a template go into the enclosing
// scope.
Scope& ScopeStack::declaring() {
  for (std::size_t i = stack_.size(); i-- > 0;)
    if (!stack_[i].scope->template_parameters()) return *stack_[i].scope;
  return global();
}

void ScopeStack::declare_template_name(std::string_view name) {
  Scope& s = declaring();
  s.declare(name, Scope::kTemplateName);
  if (s.kind_ == Scope::kClass) member_templates_.set(name, 1);
}

void ScopeStack::declare_identifier(std::string_view name) {
  Scope& s = declaring();
  // A function template declared again stays a template.
  if (s.declared(name) != Scope::kTemplateName) s.declare(name, Scope::kIdentifier);
}

// The scope's own names come first; only if none matches are the `visible_` scopes searched,
// depth-first, and the first match wins. The depth bound stops cycles of scopes that make each
// other visible.
Scope::Declared ScopeStack::lookup(const Scope& scope, std::string_view name, std::uint32_t hash, int depth) const {
  if (scope.names_.size() != 0) {
    const Scope::Declared d = scope.declared(name, hash);
    if (d != Scope::kNone) return d;
  }
  if (depth < kMaxVisibleDepth)
    for (const Scope* v : scope.visible_) {
      const Scope::Declared d = lookup(*v, name, hash, depth + 1);
      if (d != Scope::kNone) return d;
    }
  return Scope::kNone;
}

// Same search order as `lookup`, for child scopes.
Scope* ScopeStack::child_of(const Scope& scope, const std::string& name, int depth) const {
  if (Scope* s = scope.child(name)) return s;
  if (depth < kMaxVisibleDepth)
    for (const Scope* v : scope.visible_)
      if (Scope* s = child_of(*v, name, depth + 1)) return s;
  return nullptr;
}

// Searches from the innermost scope outward; a class scope matches its own name before its
// children are tried.
Scope* ScopeStack::find_scope(const std::string& name) const {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Scope& s = *stack_[i].scope;
    if (s.name_ == name && s.kind_ == Scope::kClass) return stack_[i].scope;  // the injected class name
    if (Scope* found = child_of(s, name, 0)) return found;
  }
  return nullptr;
}

// The innermost scope that declares the name decides, so a local identifier or template name hides
// an outer type name of the same spelling.
bool ScopeStack::is_type_name(std::string_view name, std::uint32_t hash, int /*last_token*/) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    switch (lookup(*stack_[i].scope, name, hash, 0)) {
      case Scope::kTypeName:
        return true;
      case Scope::kIdentifier:
      case Scope::kTemplateName:
        return false;
      case Scope::kNone:
        break;
    }
  }
  return false;
}

namespace {

TypeNameOracle::WordClass word_class(Scope::Declared declared) {
  switch (declared) {
    case Scope::kTypeName:
      return TypeNameOracle::kTypeName;
    case Scope::kTemplateName:
      return TypeNameOracle::kTemplateName;
    default:
      return TypeNameOracle::kIdentifier;
  }
}

}  // namespace

TypeNameOracle::WordClass ScopeStack::classify(std::string_view name, std::uint32_t hash, int /*last_token*/,
                                               bool before_paren) {
  // `A::template f<...>`, `x.template f<...>`
  if (qualifier_.template_word) return qualifier_.typename_chain ? kTypeName : kTemplateName;
  if (qualifier_.after_colons) {
    Scope* q = qualifier_.scope;
    if (q && before_paren && q->kind_ == Scope::kClass && q->name_ == name) return kConstructorName;
    if (qualifier_.typename_chain) return kTypeName;
    // An unresolved qualifier (null scope) gives a plain identifier.
    return q ? word_class(lookup(*q, name, hash, 0)) : kIdentifier;
  }
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Scope& s = *stack_[i].scope;
    // The class's own name before `(`: a constructor or destructor (or, in
    // an expression, a temporary of the class).
    if (s.kind_ == Scope::kClass && before_paren && s.name_ == name) return kConstructorName;
    const Scope::Declared declared = lookup(s, name, hash, 0);
    if (declared != Scope::kNone) return word_class(declared);
  }
  // The class scope of an out-of-class member's parameter list is consulted only when no open
  // scope declares the name.
  if (!parameter_scopes_.empty()) return word_class(lookup(*parameter_scopes_.back().first, name, hash, 0));
  return kIdentifier;
}

// Follows `Name <args> ::` chains: the scope that each `::` names, so that
// the word after it is looked up there. Template arguments hold chains of
// their own.
void ScopeStack::saw_token(int code, std::string_view text) {
  QualifierState& q = qualifier_;
  // Runs before `qualifier_` changes, so it sees the state left by the previous token, such as
  // `after_colons` from a preceding `::`.
  follow_member_parameters(code);
  // Inside template arguments, parentheses and brackets reset the chain but count depth, so that a
  // `>` inside them does not close the argument list.
  if (!open_arguments_.empty()) {
    switch (code) {
      case LP:
      case LB:
        q = QualifierState{nullptr, false, {}, false, false, false, false, false, q.paren_depth + 1};
        return;
      case RP:
      case RB:
        q = QualifierState{nullptr, false, {}, false, false, false, false, false, q.paren_depth > 0 ? q.paren_depth - 1 : 0};
        return;
      case GT:
        // The `>` that closes the arguments restores the state saved at `TEMPLATE_LT`, so in
        // `N::A<int>::f` the pending `A` is still there when the next `::` is seen.
        if (q.paren_depth == 0) {
          q = open_arguments_.back();
          open_arguments_.pop_back();
          return;
        }
        break;
      default:
        break;
    }
  }
  const int parens = q.paren_depth;
  switch (code) {
    case TYPEDEFname:
    case CXX_CTOR_NAME:
      // A name that follows neither `::` nor `typename` starts afresh.
      if (!q.after_colons && !q.just_typename) q.typename_chain = false;
      q.just_typename = false;
      q.pending = std::string(text);
      q.pending_chained = q.after_colons;
      q.after_colons = false;
      q.template_word = false;
      return;
    case TEMPLATE_LT:
      open_arguments_.push_back(q);
      q = QualifierState();
      return;
    case TEMPLATE:
      if (q.after_colons || q.after_member) {
        q.template_word = true;
        q.after_member = false;
        return;
      }
      break;
    case NEGATE:
      if (q.after_colons) return;  // `A::~A`: the destructor's name is looked up in A
      break;
    case DOT:
    case ARROW:
      q = QualifierState();
      q.after_member = true;
      q.paren_depth = parens;
      return;
    case CLCL: {
      Scope* named = nullptr;
      // A leading `::` names the global scope; `::` straight after another `::` with no name
      // between names nothing.
      if (q.pending.empty()) {
        named = q.after_colons ? nullptr : &global();
      } else if (q.pending_chained) {
        named = q.scope ? child_of(*q.scope, q.pending, 0) : nullptr;
      } else {
        named = find_scope(q.pending);
      }
      q.scope = named;
      q.after_colons = true;
      q.pending.clear();
      q.template_word = false;
      return;
    }
    case TYPENAME:
      q = QualifierState();
      q.typename_chain = true;
      q.just_typename = true;
      q.paren_depth = parens;
      return;
    case IDENTIFIER:
      if (!q.after_colons && !q.just_typename) q.typename_chain = false;
      q.just_typename = false;
      // A plain identifier is kept as pending only after `template` or `typename`, because only
      // then can it name a scope before `::`; otherwise the chain resets.
      if (q.template_word || q.typename_chain) {
        q.pending = std::string(text);
        q.pending_chained = q.after_colons;
        q.after_colons = false;
        q.template_word = false;
        return;
      }
      break;
    default:
      break;
  }
  // Any other token ends the chain but keeps the parenthesis depth of the template arguments.
  q = QualifierState();
  q.paren_depth = parens;
}

// `A::f (`, `A::A (`, `A::~A (`, `A::operator== (`: the parameters of a
// member defined outside its class see the names of the class.
void ScopeStack::follow_member_parameters(int code) {
  switch (code) {
    case LP:
    case CXX_CAST_LP:
      ++paren_depth_;
      // The parameter scope is pushed at the `(` that follows the member name and popped at the
      // `)` that comes back to the same depth.
      if (member_ && member_before_paren_) {
        parameter_scopes_.push_back({member_, paren_depth_});
        member_ = nullptr;
      }
      break;
    case RP:
      if (!parameter_scopes_.empty() && parameter_scopes_.back().second == paren_depth_) parameter_scopes_.pop_back();
      if (paren_depth_ > 0) --paren_depth_;
      break;
    default:
      break;
  }
  const QualifierState& q = qualifier_;
  if ((code == IDENTIFIER || code == CXX_CTOR_NAME || code == OPERATOR) && q.after_colons && q.scope &&
      q.scope->kind_ == Scope::kClass) {
    member_ = q.scope;
    // For `A::operator()(int)`, the first `(` belongs to the operator's name: it opens nothing,
    // the following `)` sets `member_before_paren_`, and the second `(` pushes A's scope.
    member_before_paren_ = code != OPERATOR;
  } else if (member_ && code != LP && code != CXX_CAST_LP) {
    // `operator ()`, `operator int`, `operator new []`: the parameters
    // follow the operator's own tokens.
    member_before_paren_ = true;
    // A `;`, `{` or `}` ends the declaration without a parameter list, so the pending class is
    // dropped.
    if (code == SEMICOLON || code == LC || code == RC) member_ = nullptr;
  } else if (code == LP && member_) {
    member_before_paren_ = true;  // `operator (` ... `)`: the next `(`
  }
}

// Skips the global scope, unnamed scopes and template parameter scopes: for the stack global, N,
// A, block, the prefix is "N::A".
std::string ScopeStack::qualified_prefix() const {
  std::string prefix;
  for (std::size_t i = 1; i < stack_.size(); ++i) {
    const Scope& s = *stack_[i].scope;
    if (s.name_.empty() || s.kind_ == Scope::kTemplateParameters) continue;
    if (!prefix.empty()) prefix += "::";
    prefix += s.name_;
  }
  return prefix;
}

const Scope* ScopeStack::innermost_class() const {
  for (std::size_t i = stack_.size(); i-- > 0;)
    if (stack_[i].scope->kind_ == Scope::kClass) return stack_[i].scope;
  return nullptr;
}

}  // namespace spanlight
