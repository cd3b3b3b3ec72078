// Writes the translation unit anew from its tree, one external definition at
// a time: every token on the line it had in the input, every preprocessor
// line on its own line, the probe declarations before the first definition,
// and a function record for every function body.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cpp_node.h"
#include "lexer.h"
#include "parser.h"

namespace spanlight {

class FileTable;
struct FileRecords;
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
  unsigned output_line() const { return output_line_; }

 private:
  struct Frame {
    CPPGPNode* node;
    std::uint32_t next_child;
  };
  // An open function body: its record and the coverage level around it.
  struct OpenFunction {
    FileRecords* file;
    std::size_t record;
    std::uint32_t saved_level;
  };

  void walk(CPPGPNode* root);
  void synchronise(unsigned line);
  void enter(CPPGPNode* node, const CPPGPNode* parent);
  void leave(CPPGPNode* node);
  void begin_function(CPPGPNode* body);
  void end_function(CPPGPNode* body);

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
    put(token->text, token->length);
    put(" ", 1);
  }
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
  std::uint32_t level_;           // coverage level in force
  unsigned locations_ = 0;        // location counter
  unsigned output_line_ = 0;      // input line the output has reached
  std::vector<Frame> stack_;
  std::vector<OpenFunction> functions_;
  static constexpr std::size_t kBufferSize = 1 << 16;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace spanlight
