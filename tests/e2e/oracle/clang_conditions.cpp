// clang_conditions: the decisions and conditions of C sources as clang's own
// parser sees them, for the oracle that compares instcc's results with
// llvm-cov's. Built by the oracle test against libclang-cpp.
//
//   clang_conditions ROOT SOURCE... -- COMPILER_ARGUMENTS...
//
// For every function defined in a file below ROOT it prints, tab-separated:
//   F  file line name
//   R  id kind flags file line col end_line end_col expansions
//      a branch region of clang's coverage mapping: kind "dec" for the
//      controlling expression of if/while/do/for or the first operand of ?:
//      (when it is not itself && or ||), "op" for an operand of && or ||
//      (when it is not itself && or ||), "case" for a case or default
//      label, "switch" for the value of a switch without default (its
//      hidden default). flags: "-" or letters, f (folded) when clang gives
//      it zero counters because the condition is a constant, t when it
//      calls setjmp or another function that returns twice, s when it is
//      spelled in a system header, where clang maps nothing. The location
//      is the one llvm-cov reports: file/line/col the spelling of its
//      start, with macro arguments followed out to the macro body as
//      clang's coverage mapping does, and expansions the places of the
//      macro expansions it lies in, innermost first, as "line,col,file"
//      joined by "|" (empty outside macros).
//   K  region_id file line
//      a case or default label, at its line.
//   D  id kind file line unprobed
//      a decision: kind if, while, do, for or cond (the first operand of
//      ?:), file and line of its expression's first token after macro
//      expansion; unprobed "-", or why instcc writes no probe for it:
//      asks-constant (it asks whether something is constant,
//      __builtin_constant_p, and must stay foldable), constant (a constant
//      expression: literals, sizeof, casts and operators over them),
//      constant-branch (it lies in the branch __builtin_constant_p guards),
//      failure-report (a branch of it only reports a failed assertion).
//   C  decision_id region_id negated
//      one condition of that decision, in source order: a leaf of its tree
//      of &&, ||, ! and parentheses that is not a constant expression.
//      region_id is the branch region that
//      carries its outcomes ("-" when clang has none); negated 1 when an odd
//      number of ! lies between that region and the condition, so that the
//      region's true outcome is the condition's false one.
// Operands of sizeof, case values and static initializers are not walked:
// neither compiler runs them.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clang/AST/ASTConsumer.h"
#include "clang/AST/ASTContext.h"
#include "clang/AST/Expr.h"
#include "clang/AST/RecursiveASTVisitor.h"
#include "clang/AST/Stmt.h"
#include "clang/Basic/Builtins.h"
#include "clang/Basic/SourceManager.h"
#include "clang/Frontend/CompilerInstance.h"
#include "clang/Frontend/FrontendAction.h"
#include "clang/Lex/Lexer.h"
#include "clang/Tooling/CompilationDatabase.h"
#include "clang/Tooling/Tooling.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

using namespace clang;

namespace {

std::string g_root;

std::string absolute(llvm::StringRef name) {
  llvm::SmallString<256> path(name);
  llvm::sys::fs::make_absolute(path);
  llvm::sys::path::remove_dots(path, true);
  return std::string(path.str());
}

bool is_logical(const Expr* e) {
  auto* b = dyn_cast<BinaryOperator>(e);
  return b && b->isLogicalOp();
}

bool is_not(const Expr* e) {
  auto* u = dyn_cast<UnaryOperator>(e);
  return u && u->getOpcode() == UO_LNot;
}

// The node as instcc's tree has it: parentheses and implicit conversions
// are one node with what they hold.
const Expr* core(const Expr* e) { return e ? e->IgnoreParenImpCasts() : nullptr; }

class Walker {
 public:
  Walker(ASTContext& context) : context_(context), sm_(context.getSourceManager()) {}

  void function(const FunctionDecl* f) {
    SourceLocation at = sm_.getExpansionLoc(f->getBeginLoc());
    std::string file = file_of(at);
    if (file.compare(0, g_root.size(), g_root) != 0) return;
    std::printf("F\t%s\t%u\t%s\n", file.c_str(), sm_.getExpansionLineNumber(at),
                f->getNameAsString().c_str());
    statement(f->getBody());
  }

 private:
  std::string file_of(SourceLocation loc) {
    if (loc.isInvalid()) return "?";
    FileID id = sm_.getFileID(sm_.getSpellingLoc(loc));
    const FileEntry* entry = sm_.getFileEntryForID(id);
    if (!entry) return std::string(sm_.getBufferName(sm_.getSpellingLoc(loc)));
    return absolute(entry->getName());
  }

  bool in_builtin(SourceLocation loc) {
    return sm_.getBufferName(sm_.getSpellingLoc(loc)) == "<built-in>";
  }

  // Start and end of an expression as the coverage mapping takes them:
  // macro arguments are followed out to where the macro body uses them.
  SourceLocation start_of(const Expr* e) {
    SourceLocation loc = e->getBeginLoc();
    while (sm_.isMacroArgExpansion(loc) || in_builtin(loc))
      loc = sm_.getImmediateExpansionRange(loc).getBegin();
    return loc;
  }
  SourceLocation end_of(const Expr* e) {
    SourceLocation loc = e->getEndLoc();
    while (sm_.isMacroArgExpansion(loc) || in_builtin(loc))
      loc = sm_.getImmediateExpansionRange(loc).getBegin();
    return token_end(loc);
  }
  SourceLocation token_end(SourceLocation loc) {
    unsigned length = Lexer::MeasureTokenLength(sm_.getSpellingLoc(loc), sm_, context_.getLangOpts());
    return loc.getLocWithOffset(length);
  }
  // Where the macro expansion or the included file that holds loc begins.
  SourceLocation outer(SourceLocation loc) {
    return loc.isMacroID() ? sm_.getImmediateExpansionRange(loc).getBegin()
                           : sm_.getIncludeLoc(sm_.getFileID(loc));
  }
  unsigned depth(SourceLocation loc) {
    unsigned n = 0;
    for (; loc.isValid(); loc = outer(loc)) n++;
    return n;
  }

  // The branch region clang gives expression e (kind dec or op); its id.
  int region(const Expr* e, const char* kind) {
    auto found = regions_.find(e);
    if (found != regions_.end()) return found->second;
    int id = next_region_++;
    regions_[e] = id;
    Expr::EvalResult result;
    print_region(id, kind, e->EvaluateAsInt(result, context_), start_of(e), end_of(e), returns_twice(e));
    return id;
  }

  // Whether e calls a function that can return twice (setjmp and its kin).
  bool returns_twice(const Stmt* e) {
    if (!e) return false;
    if (auto* call = dyn_cast<CallExpr>(e))
      if (const FunctionDecl* f = call->getDirectCallee()) {
        unsigned builtin = f->getBuiltinID();
        if (f->hasAttr<ReturnsTwiceAttr>() || (builtin && context_.BuiltinInfo.isReturnsTwice(builtin)) ||
            builtin_named(call, {"setjmp", "_setjmp", "sigsetjmp", "__sigsetjmp"}))
          return true;
      }
    for (const Stmt* child : e->children())
      if (returns_twice(child)) return true;
    return false;
  }

  void print_region(int id, const char* kind, bool folded, SourceLocation start, SourceLocation end,
                    bool twice = false) {
    // A region that starts and ends in different macro expansions is
    // widened to the expansion both lie in.
    unsigned start_depth = depth(start), end_depth = depth(end);
    while (!sm_.isWrittenInSameFile(start, end) && start_depth && end_depth) {
      bool unnest_start = start_depth >= end_depth, unnest_end = end_depth >= start_depth;
      if (unnest_end) {
        end = token_end(outer(end));
        end_depth--;
      }
      if (unnest_start) {
        start = outer(start);
        start_depth--;
      }
    }
    // The expansions the start lies in, innermost first: where each is
    // invoked, as llvm-cov's expansion regions give it.
    std::string chain;
    for (SourceLocation at = start; at.isMacroID();) {
      at = outer(at);
      SourceLocation spelled = sm_.getSpellingLoc(at);
      chain += (chain.empty() ? "" : "|") + std::to_string(sm_.getSpellingLineNumber(spelled)) + "," +
               std::to_string(sm_.getSpellingColumnNumber(spelled)) + "," + file_of(spelled);
    }
    SourceLocation spelling = sm_.getSpellingLoc(start), spelling_end = sm_.getSpellingLoc(end);
    std::string flags = std::string(folded ? "f" : "") + (twice ? "t" : "") +
                        (sm_.isInSystemHeader(spelling) ? "s" : "");
    std::printf("R\t%d\t%s\t%s\t%s\t%u\t%u\t%u\t%u\t%s\n", id, kind, flags.empty() ? "-" : flags.c_str(),
                file_of(spelling).c_str(), sm_.getSpellingLineNumber(spelling),
                sm_.getSpellingColumnNumber(spelling), sm_.getSpellingLineNumber(spelling_end),
                sm_.getSpellingColumnNumber(spelling_end), chain.c_str());
  }

  // Clang's instrumented condition: a ! is looked through once.
  static bool instrumented(const Expr* c) {
    const Expr* e = c->IgnoreParens();
    if (is_not(e)) e = cast<UnaryOperator>(e)->getSubExpr();
    return !is_logical(e->IgnoreParens());
  }

  // The case labels of a switch: clang gives each a region from the label
  // to its colon, and a switch without default one over its value for the
  // hidden default.
  void switch_regions(const SwitchStmt* s) {
    bool has_default = false;
    std::vector<const SwitchCase*> labels;
    for (const SwitchCase* c = s->getSwitchCaseList(); c; c = c->getNextSwitchCase())
      labels.insert(labels.begin(), c);
    for (const SwitchCase* c : labels) {
      has_default = has_default || isa<DefaultStmt>(c);
      int id = next_region_++;
      print_region(id, "case", false, c->getBeginLoc(), c->getColonLoc());
      SourceLocation at = sm_.getExpansionLoc(c->getBeginLoc());
      std::printf("K\t%d\t%s\t%u\n", id, file_of(at).c_str(), sm_.getExpansionLineNumber(at));
    }
    if (!has_default && instrumented(s->getCond())) region(s->getCond(), "switch");
  }

  static bool builtin_named(const CallExpr* call, std::initializer_list<llvm::StringRef> names) {
    const FunctionDecl* f = call->getDirectCallee();
    if (!f || !f->getIdentifier()) return false;
    for (llvm::StringRef n : names)
      if (f->getName() == n) return true;
    return false;
  }

  // Whether e asks the compiler whether something is constant.
  static bool asks_constant(const Stmt* e) {
    if (!e) return false;
    if (auto* call = dyn_cast<CallExpr>(e))
      if (builtin_named(call, {"__builtin_constant_p", "__builtin_va_arg_pack_len"})) return true;
    for (const Stmt* child : e->children())
      if (asks_constant(child)) return true;
    return false;
  }

  // instcc's constant expression: literals, sizeof, _Alignof, offsetof,
  // and casts and operators over them; no names.
  static bool is_constant(const Expr* e) {
    e = e->IgnoreParens();
    if (isa<IntegerLiteral, FloatingLiteral, CharacterLiteral, StringLiteral, UnaryExprOrTypeTraitExpr, OffsetOfExpr>(
            e))
      return true;
    if (auto* c = dyn_cast<CastExpr>(e)) return is_constant(c->getSubExpr());
    if (auto* u = dyn_cast<UnaryOperator>(e)) return !u->isIncrementDecrementOp() && is_constant(u->getSubExpr());
    if (auto* b = dyn_cast<BinaryOperator>(e))
      return !b->isAssignmentOp() && !b->isCommaOp() && is_constant(b->getLHS()) && is_constant(b->getRHS());
    if (auto* c = dyn_cast<ConditionalOperator>(e))
      return is_constant(c->getCond()) && is_constant(c->getTrueExpr()) && is_constant(c->getFalseExpr());
    return false;
  }

  // `__builtin_constant_p (x)`, alone or an operand of &&.
  static bool needs_constant_answer(const Expr* cond) {
    const Expr* e = cond->IgnoreParenImpCasts();
    if (auto* call = dyn_cast<CallExpr>(e)) return builtin_named(call, {"__builtin_constant_p"});
    if (auto* b = dyn_cast<BinaryOperator>(e); b && b->getOpcode() == BO_LAnd)
      return needs_constant_answer(b->getLHS()) || needs_constant_answer(b->getRHS());
    return false;
  }

  // A branch that only calls glibc's report of a failed assertion.
  static bool only_calls_failure(const Stmt* s) {
    auto* e = dyn_cast_or_null<Expr>(s);
    while (e) {
      e = e->IgnoreParenCasts();
      auto* u = dyn_cast<UnaryOperator>(e);
      if (!u || u->getOpcode() != UO_Extension) break;
      e = u->getSubExpr();
    }
    auto* call = dyn_cast_or_null<CallExpr>(e);
    return call && builtin_named(call, {"__assert_fail", "__assert_perror_fail", "__assert", "__builtin_unreachable"});
  }

  // A decision over expression cond: its conditions are the leaves of its
  // tree of &&, ||, ! and parentheses, each with the branch region clang
  // puts over it or over a ! above it. `when_true` and `when_false`: its
  // branches, for an if or ?:.
  void decision(const Expr* cond, const char* kind, const Stmt* when_true = nullptr,
                const Stmt* when_false = nullptr) {
    SourceLocation at = sm_.getExpansionLoc(cond->getBeginLoc());
    int id = next_decision_++;
    const char* unprobed = asks_constant(cond)                                      ? "asks-constant"
                           : constant_branch_                                       ? "constant-branch"
                           : is_constant(cond)                                      ? "constant"
                           : only_calls_failure(when_true) || only_calls_failure(when_false) ? "failure-report"
                                                                                    : "-";
    std::printf("D\t%d\t%s\t%s\t%u\t%s\n", id, kind, file_of(at).c_str(), sm_.getExpansionLineNumber(at),
                unprobed);
    leaves(id, cond, instrumented(cond) ? region(cond, "dec") : -1, 0);
  }

  // The branch taken when cond is true, walked as the branch that
  // __builtin_constant_p guards when it is one.
  template <typename Walk>
  void true_branch(const Expr* cond, Walk walk) {
    const bool guarded = needs_constant_answer(cond);
    constant_branch_ += guarded;
    walk();
    constant_branch_ -= guarded;
  }

  void leaves(int decision, const Expr* e, int region_id, int negations) {
    const Expr* c = core(e);
    if (is_not(c)) {
      leaves(decision, cast<UnaryOperator>(c)->getSubExpr(), region_id, negations + 1);
    } else if (is_logical(c)) {
      for (const Expr* side : {cast<BinaryOperator>(c)->getLHS(), cast<BinaryOperator>(c)->getRHS()})
        leaves(decision, side, instrumented(side) ? region(side, "op") : -1, 0);
    } else if (is_constant(c)) {
      return;  // no condition of instcc's
    } else if (region_id >= 0) {
      std::printf("C\t%d\t%d\t%d\n", decision, region_id, negations % 2);
    } else {
      std::printf("C\t%d\t-\t%d\n", decision, negations % 2);
    }
  }

  // Expressions: the regions of && and || operands and the decisions of ?:
  // anywhere in them, except where neither compiler runs code.
  void expression(const Stmt* s) {
    if (!s) return;
    if (isa<UnaryExprOrTypeTraitExpr>(s)) return;  // sizeof, alignof
    if (auto* call = dyn_cast<CallExpr>(s))
      if (builtin_named(call, {"__builtin_constant_p", "__builtin_choose_expr", "__builtin_object_size",
                               "__builtin_dynamic_object_size", "__builtin_classify_type"}))
        return;
    if (auto* b = dyn_cast<BinaryOperator>(s); b && b->isLogicalOp())
      for (const Expr* side : {b->getLHS(), b->getRHS()})
        if (instrumented(side)) region(side, "op");
    if (auto* c = dyn_cast<ConditionalOperator>(s)) {
      decision(c->getCond(), "cond", c->getTrueExpr(), c->getFalseExpr());
      expression(c->getCond());
      true_branch(c->getCond(), [&] { expression(c->getTrueExpr()); });
      expression(c->getFalseExpr());
      return;
    }
    if (auto* e = dyn_cast<StmtExpr>(s)) {
      statement(e->getSubStmt());
      return;
    }
    for (const Stmt* child : s->children()) expression(child);
  }

  void statement(const Stmt* s) {
    if (!s) return;
    if (auto* i = dyn_cast<IfStmt>(s)) {
      decision(i->getCond(), "if", i->getThen(), i->getElse());
      expression(i->getCond());
      true_branch(i->getCond(), [&] { statement(i->getThen()); });
      statement(i->getElse());
    } else if (auto* w = dyn_cast<WhileStmt>(s)) {
      decision(w->getCond(), "while");
      expression(w->getCond());
      statement(w->getBody());
    } else if (auto* d = dyn_cast<DoStmt>(s)) {
      statement(d->getBody());
      decision(d->getCond(), "do");
      expression(d->getCond());
    } else if (auto* f = dyn_cast<ForStmt>(s)) {
      statement(f->getInit());
      if (f->getCond()) {
        decision(f->getCond(), "for");
        expression(f->getCond());
      } else {
        // for (;;): instcc's decision with a condition of no expression.
        SourceLocation at = sm_.getExpansionLoc(f->getLParenLoc());
        int id = next_decision_++;
        std::printf("D\t%d\tfor\t%s\t%u\t-\n", id, file_of(at).c_str(), sm_.getExpansionLineNumber(at));
        std::printf("C\t%d\t-\t0\n", id);
      }
      expression(f->getInc());
      statement(f->getBody());
    } else if (auto* w = dyn_cast<SwitchStmt>(s)) {
      switch_regions(w);
      expression(w->getCond());
      statement(w->getBody());
    } else if (auto* c = dyn_cast<SwitchCase>(s)) {
      statement(c->getSubStmt());  // the case values are constants
    } else if (auto* d = dyn_cast<DeclStmt>(s)) {
      for (const Decl* decl : d->decls())
        if (auto* v = dyn_cast<VarDecl>(decl); v && v->hasInit() && !v->hasGlobalStorage())
          expression(v->getInit());
    } else if (isa<Expr>(s)) {
      expression(s);
    } else {
      for (const Stmt* child : s->children()) statement(child);
    }
  }

  ASTContext& context_;
  SourceManager& sm_;
  std::map<const Expr*, int> regions_;
  unsigned constant_branch_ = 0;  // depth of branches that __builtin_constant_p guards
  // Numbered across all sources of the run.
  static int next_region_;
  static int next_decision_;
};

int Walker::next_region_ = 0;
int Walker::next_decision_ = 0;

class Visitor : public RecursiveASTVisitor<Visitor> {
 public:
  explicit Visitor(ASTContext& context) : context_(context) {}
  bool VisitFunctionDecl(FunctionDecl* f) {
    if (f->doesThisDeclarationHaveABody() && f->getBody()) {
      Walker walker(context_);
      walker.function(f);
    }
    return true;
  }

 private:
  ASTContext& context_;
};

class Consumer : public ASTConsumer {
 public:
  void HandleTranslationUnit(ASTContext& context) override {
    Visitor visitor(context);
    visitor.TraverseDecl(context.getTranslationUnitDecl());
    std::fflush(stdout);
  }
};

class Action : public ASTFrontendAction {
 public:
  std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance&, llvm::StringRef) override {
    return std::make_unique<Consumer>();
  }
};

}  // namespace

int main(int argc, const char** argv) {
  std::string message;
  auto database = tooling::FixedCompilationDatabase::loadFromCommandLine(argc, argv, message);
  if (!database || argc < 3) {
    std::fprintf(stderr, "usage: clang_conditions ROOT SOURCE... -- COMPILER_ARGUMENTS...\n%s\n",
                 message.c_str());
    return 2;
  }
  g_root = absolute(argv[1]);
  if (g_root.back() != '/') g_root += '/';
  std::vector<std::string> sources(argv + 2, argv + argc);
  tooling::ClangTool tool(*database, sources);
  return tool.run(tooling::newFrontendActionFactory<Action>().get());
}
