// Runs the front end over text held in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "configurations.h"
#include "grammar.hpp"
#include "lexer.h"
#include "module_map.h"
#include "run_settings.h"
#include "scope.h"
#include "source_instrumenter.h"

namespace spanlight::testing {

// Settings of `-config:NAME` (plus `extra` properties), derived as the run does.
inline RunSettings settings_for(const std::string& configuration, std::vector<int> extra = {}) {
  RunSettings s;
  Configurations c;
  if (!configuration.empty()) {
    EXPECT_TRUE(c.apply(configuration, s.properties)) << configuration;
  }
  for (int p : extra) s.properties.insert(p);
  s.language = s.properties.has(kCppLanguageProperty) ? Language::kCpp : Language::kC;
  s.use_cdecl = s.properties.has(kUseCdeclProperty);
  s.collapse_backslashes = s.properties.has(kCollapseBackslashesProperty);
  s.offset_variable = "cov0V";
  s.coverage_level = 0;
  return s;
}

// A FILE* over a copy of `text` (tmpfile: binary-safe, any size).
inline std::FILE* file_of(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

inline std::string read_all(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char block[4096];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  return text;
}

struct Token {
  int code;
  std::string text;
  unsigned line;
};

struct LexResult {
  std::vector<Token> tokens;
  std::string errors;
  // The lexer's state at the end.
  std::string file_name;
  int file_line = 0;
  unsigned total_line = 0;
  std::string line_text;
  std::deque<PassThroughLine> pass_through;
  std::uint32_t checksum = 0;
};

// Every token of `text`; `types` are the type names the scopes know.
inline LexResult lex_all(const std::string& text, const RunSettings& settings, FileTable* files = nullptr,
                         const std::vector<std::string>& types = {}) {
  ScopeStack scopes;
  for (const auto& t : types) scopes.declare_type(t);
  LexState state(settings, files, &scopes);
  std::FILE* in = file_of(text);
  LexResult result;
  ::testing::internal::CaptureStderr();
  {
    Lexer lexer(state, in);
    for (int code; (code = lexer.next()) != 0;)
      result.tokens.push_back({code, std::string(state.token_text, static_cast<std::size_t>(state.token_length)),
                               state.token_line});
  }
  result.errors = ::testing::internal::GetCapturedStderr();
  std::fclose(in);
  result.file_name = state.file_name;
  result.file_line = state.file_line;
  result.total_line = state.total_line;
  result.line_text = state.line_text;
  result.pass_through = state.pass_through;
  result.checksum = state.checksum.value();
  return result;
}

inline std::vector<int> codes_of(const LexResult& r) {
  std::vector<int> codes;
  for (const Token& t : r.tokens) codes.push_back(t.code);
  return codes;
}

struct RunResult {
  bool ok = false;
  std::string output;
  std::string errors;
  FileTable files;
  unsigned lines = 0;
  unsigned locations = 0;
  int mcc_table_size = 0;
};

// The whole front end over `text`, as instcc runs it: file 0 is "m.c".
inline RunResult instrument(const std::string& text, const RunSettings& settings) {
  RunResult r;
  r.files.register_original("m.c");
  std::FILE* in = file_of(text);
  std::FILE* out = std::tmpfile();
  ::testing::internal::CaptureStderr();
  {
    SourceInstrumenter instrumenter(settings, r.files);
    r.ok = instrumenter.run(in, out);
    r.lines = instrumenter.lines_read();
    r.locations = instrumenter.location_count();
    r.mcc_table_size = instrumenter.mcc_table_size();
  }
  r.errors = ::testing::internal::GetCapturedStderr();
  r.output = read_all(out);
  std::fclose(in);
  std::fclose(out);
  return r;
}

inline RunResult instrument(const std::string& text) { return instrument(text, settings_for("gcc12_c")); }

// The output after the header (the header ends with its empty line).
inline std::string body_of(const std::string& output) {
  const std::size_t end = output.find("\n\n", output.find("RTIL_"));
  return end == std::string::npos ? output : output.substr(end + 2);
}

}  // namespace spanlight::testing
