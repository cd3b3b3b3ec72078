// Static metrics from the finished tree of each external definition: a walk
// of its own over token codes, node kinds and marks, run after the writer
// has written the definition and before it is freed. It drives the
// MetricManager's hooks: function start and end at every function body,
// operators and operands inside bodies, v(G) and ev(G) at decisions, and the
// class hooks at every struct or union with a body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cpp_node.h"
#include "metrics_map.h"
#include "parser.h"

namespace spanlight {

class FileTable;

class MetricsWalk : public DefinitionSink {
 public:
  // Starts the module's metrics afresh. `writer` gets each definition
  // first: the function records it files are the ones the walk numbers.
  MetricsWalk(DefinitionSink& writer, ModuleMetrics& metrics, const FileTable& files);

  void definition(CPPGPNode* node) override;
  // The walk alone, for a definition that some writer has filed already.
  void count(const CPPGPNode* root);

 private:
  struct Frame {
    const CPPGPNode* node;
    std::uint32_t next_child;
  };
  struct OpenClass {
    const CPPGPNode* node;
    std::string name;
  };

  bool enter(const CPPGPNode* node);
  void leave(const CPPGPNode* node);
  void token(const CPPGPNode* token, const CPPGPNode* parent);
  void operators(const CPPGPNode* node);
  void begin_function(const CPPGPNode* body);
  void end_function(const CPPGPNode* body);
  void begin_class(const CPPGPNode* specifier);
  void member_declaration(const CPPGPNode* declaration);
  void note_bases(const CPPGPNode* clause);

  DefinitionSink& writer_;
  ModuleMetrics& metrics_;
  MetricManager& manager_;
  const FileTable& files_;
  std::uint32_t next_function_ = 0;
  std::vector<std::size_t> records_numbered_;  // per file of the table
  std::vector<std::uint32_t> open_functions_;  // numbers, innermost last
  std::vector<OpenClass> classes_;             // innermost last
  std::vector<Frame> stack_;
};

// The number of basic conditions of a controlling expression: the leaves
// of its tree of `&&` and `||`, through parentheses and `!`.
std::uint32_t basic_conditions(const CPPGPNode* expression);

}  // namespace spanlight
