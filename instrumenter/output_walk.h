// Writes the translation unit anew from its tree, one external definition at
// a time: every token on the line it had in the input, every preprocessor
// line on its own line, the probe declarations before the first definition,
// and the probes around the marked nodes, each with its record for the
// module map. Locations are numbered in the order the probes are written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cpp_node.h"
#include "lexer.h"
#include "module_map.h"
#include "parser.h"

namespace spanlight {

struct RunSettings;

class OutputWalk : public DefinitionSink {
 public:
  OutputWalk(const RunSettings& settings, FileTable& files, LexState& lexer, std::FILE* out);
  ~OutputWalk() override;

  void definition(CPPGPNode* node) override;
  // Writes the preprocessor lines left after the last definition and
  // flushes the output.
  void finish();
  // After a failed parse: the output stays as far as it was written.
  void finish_without_pass_through() { flush(); }

  void write_header();
  unsigned locations() const { return locations_; }
  // Sum of (table length + 1) over the decisions written with tables.
  int mcc_table_size() const { return mcc_table_size_; }
  unsigned output_line() const { return output_line_; }

 private:
  // The probes a node opened, to be closed after its children.
  enum Opened : std::uint8_t {
    kOpenedStatement = 0x1,
    kOpenedDecision = 0x2,
    kOpenedSwitch = 0x4,
    kOpenedCondition = 0x8,
    kOpenedFunction = 0x10,
    kOpenedExit = 0x20,
    kOpenedQuiet = 0x40,
    kOpenedUnprobed = 0x80,
  };
  struct Frame {
    CPPGPNode* node;
    std::uint32_t next_child;
    std::uint8_t opened;
  };
  // An open function body: its record and the coverage level around it.
  struct OpenFunction {
    FileRecords* file;
    std::size_t record;
    std::uint32_t saved_level;
  };
  struct OpenDecision {
    DecisionRecord record;
    unsigned input_line;
  };
  struct OpenSwitch {
    SwitchRecord record;
    unsigned input_line;
  };

  void walk(CPPGPNode* root);
  void synchronise(unsigned line);
  // The probes, in output_probes.cpp.
  std::uint8_t enter(CPPGPNode* node, const CPPGPNode* parent);
  void leave(CPPGPNode* node, std::uint8_t opened);
  bool open_decision(CPPGPNode* node);
  void close_decision();
  bool open_condition(CPPGPNode* node);
  void begin_function(CPPGPNode* body);
  void end_function(CPPGPNode* body);
  bool level(std::uint32_t bits) const { return (level_ & bits) == bits; }
  int file_line(unsigned input_line) const;
  unsigned take_location() { return locations_++; }

  void put(const char* text, std::size_t length) {
    if (length > kBufferSize - used_) {
      put_long(text, length);
      return;
    }
    std::memcpy(buffer_.get() + used_, text, length);
    used_ += length;
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  void put_token(const CPPGPNode* token) {
    if (token->line > output_line_) synchronise(token->line);
    if (__builtin_expect(probe_before_token_, 0)) {
      probe_before_token_ = false;
      if (is_label(token)) put_fall_through();
    }
    if (__builtin_expect(token->extra != nullptr, 0) && is_label(token)) put_label_comment(token);
    put(token->text, token->length);
    put(" ", 1);
  }
  static bool is_label(const CPPGPNode* token);
  void put_fall_through();
  bool put_without_warning(const char* declaration, const char* warning);
  void put_label_comment(const CPPGPNode* label);
  void put_long(const char* text, std::size_t length);
  void flush_buffer();
  void putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();

  const RunSettings& settings_;
  FileTable& files_;
  LexState& lexer_;
  std::FILE* out_;
  bool cpp_;
  bool header_written_ = false;
  bool probe_before_token_ = false;  // a probe was written after the last token
  std::uint32_t level_;           // coverage level in force
  unsigned locations_ = 0;        // location counter
  unsigned output_line_ = 0;      // input line the output has reached
  std::vector<Frame> stack_;
  std::vector<OpenFunction> functions_;
  std::vector<OpenDecision> decisions_;
  std::vector<OpenSwitch> switches_;
  unsigned quiet_ = 0;            // depth of subtrees without decision probes
  unsigned unprobed_ = 0;         // depth of subtrees without any probe
  int mcc_table_size_ = 0;
  static constexpr std::size_t kBufferSize = 1 << 16;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace spanlight
