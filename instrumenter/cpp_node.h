// The parse tree: one CPPGPNode per grammar symbol instance, allocated from
// an arena that is emptied after each external definition has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace spanlight {

// Marks the grammar sets on nodes for the output walk.
enum NodeMark : std::uint32_t {
  kMarkBlockEntry = 0x1,
  kMarkBlockExit = 0x2,
  kMarkBlockProbe = 0x4,
  kMarkToken = 0x8,
  kMarkDecision = 0x10,
  kMarkCondition = 0x20,
  kMarkSwitch = 0x40,
  kMarkCase = 0x80,
  kMarkFunctionBody = 0x100,
  kMarkStatement = 0x800,
  kMarkFunctionExit = 0x2000,
  kMarkExtra1 = 0x10000,
  kMarkExtra2 = 0x20000,
  kMarkExtra3 = 0x40000,
  kMarkCatch = 0x2000000,
  // The instrumenter's own marks, in bits the list above leaves free.
  // A leaf of a decision's condition tree: it gets the condition probe.
  kMarkAtomicCondition = 0x200,
  // Evaluated by the compiler or not at all (case labels, sizeof, array
  // sizes, static initializers, ...): no decision or condition probe below.
  kMarkQuiet = 0x400,
  // Asks the compiler whether something is a constant (`__builtin_constant_p`,
  // `__builtin_va_arg_pack_len`); passed up to every node built over it. A
  // decision over it must stay foldable: it gets no probe.
  kMarkFolded = 0x1000,
  // Runs in no passing test (a failed assertion's report) or only where the
  // compiler has folded it (the branch `__builtin_constant_p` guards): no
  // probe of any kind below.
  kMarkUnprobed = 0x8000,
  // The last statement of a GNU statement expression, whose value is the
  // expression's: its statement probe must not wrap it in braces.
  kMarkValueStatement = 0x4000,
  // A decision some of whose `&&`/`||` operands are constants, left out of
  // its conditions: they may settle its value without any condition being
  // evaluated (`0 && x`), so its value is not its conditions' alone.
  kMarkConstantOperands = 0x80000,
};

struct TruthTable;

// Bump allocation in blocks; reset() makes every block free again but keeps
// them, so a file of many definitions runs in the memory of its largest.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t size) {
    size = (size + 7) & ~std::size_t{7};
    if (size > left_) next_block(size);
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }
  char* copy(const char* text, std::size_t length) {
    char* p = static_cast<char*>(allocate(length + 1));
    std::memcpy(p, text, length);
    p[length] = '\0';
    return p;
  }
  void reset();
  std::size_t bytes_reserved() const;

 private:
  void next_block(std::size_t size);
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  std::size_t current_ = 0;  // index of the block being filled, + 1
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

struct CPPGPNode {
  CPPGPNode** children;
  void* entity;       // the declared entity: for declarators, the name token
  void* extra;        // declarators: the parameter list; function bodies (C++): the qualified
                      // name of the class the function is a member of; `::`: the scope it
                      // names; `case` and `default`: the comment before them, or null
  const char* text;   // token spelling; function body: the function's name
  TruthTable* table;  // conditions and decisions: the condition tree
  std::uint16_t count;
  std::uint16_t kind;  // token code for tokens, grammar symbol for the others
  std::uint32_t marks : 29;
  std::uint32_t decl_kind : 3;
  std::uint32_t line : 28;
  std::uint32_t attribute : 4;
  std::uint32_t length;  // of a token's spelling

  bool is_token() const { return (marks & kMarkToken) != 0; }
  bool has(std::uint32_t mark) const { return (marks & mark) != 0; }
  void set(std::uint32_t mark) { marks |= mark; }
  void clear(std::uint32_t mark) { marks &= ~mark; }
  CPPGPNode* child(std::size_t i) const { return i < count ? children[i] : nullptr; }
  CPPGPNode* name() const { return static_cast<CPPGPNode*>(entity); }
  CPPGPNode* parameters() const { return static_cast<CPPGPNode*>(extra); }
};

// Whether `node` is the token `code` (null is none).
inline bool is_token(const CPPGPNode* node, int code) { return node && node->is_token() && node->kind == code; }

// Nodes allocated and freed over the run.
struct NodeCounters {
  std::uint64_t allocated = 0;
  std::uint64_t freed = 0;
};

// Builds nodes in an arena.
class NodeFactory {
 public:
  explicit NodeFactory(Arena& arena) : arena_(arena) {}
  CPPGPNode* token(int code, const char* text, std::size_t length, unsigned line);
  CPPGPNode* node(int kind, CPPGPNode* const* children, std::size_t count, unsigned empty_line);
  Arena& arena() { return arena_; }
  // Frees every node built so far (the arena's reset); counts them.
  void release_all();
  const NodeCounters& counters() const { return counters_; }

 private:
  Arena& arena_;
  NodeCounters counters_;
  std::uint64_t live_ = 0;
};

}  // namespace spanlight
