#include "output_walk.h"

#include <cstdarg>

#include "configurations.h"
#include "grammar.hpp"
#include "inline_probes.h"
#include "properties.h"
#include "run_settings.h"

namespace spanlight {
namespace {

const char* const kCPrototypes[] = {
    "%s int %s RTIL_Decision();\n",    "%s int %s RTIL_Condition();\n",   "%s void %s RTIL_Statement();\n",
    "%s void %s RTIL_Block();\n",      "%s void %s RTIL_FuncEntry();\n",  "%s void %s RTIL_FuncExit();\n",
    "%s void %s RTIL_SwitchStart();\n", "%s void %s RTIL_Case();\n",      "%s void %s RTIL_SwitchEnd();\n",
    "%s void %s RTIL_MccStart();\n",   "%s int  %s RTIL_MccDecision();\n", "%s int  %s RTIL_MccCondition();\n",
};

const char* const kCppPrototypes[] = {
    "  %s int  %s RTIL_Decision(int, int);\n",
    "  %s int  %s RTIL_Condition(int, int);\n",
    "  %s void %s RTIL_Statement(int);\n",
    "  %s void %s RTIL_Block(int);\n",
    "  %s void %s RTIL_FuncEntry(int);\n",
    "  %s void %s RTIL_FuncExit(int);\n",
    "  %s void %s RTIL_SwitchStart(int);\n",
    "  %s void %s RTIL_Case(int, int *);\n",
    "  %s void %s RTIL_SwitchEnd(int, int *);\n",
    "  %s void %s RTIL_MccStart(int);\n",
    "  %s int  %s RTIL_MccDecision(int, int, int, int);\n",
    "  %s int  %s RTIL_MccCondition(int, int, int);\n",
    "  %s void %s RTIL_ExceptionCatch(int);\n",
};

// A prototype line with its two "%s" slots filled.
std::string fill_slots(std::string_view format, std::string_view first, std::string_view second) {
  std::string line;
  int slot = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && slot < 2) {
      line += slot++ == 0 ? first : second;
      ++i;
    } else {
      line += format[i];
    }
  }
  return line;
}

}  // namespace

OutputWalk::OutputWalk(const RunSettings& settings, FileTable& files, LexState& lexer, std::FILE* out)
    : settings_(settings),
      files_(files),
      lexer_(lexer),
      out_(out),
      cpp_(settings.language == Language::kCpp),
      level_(settings.coverage_level) {
  buffer_.reset(new char[kBufferSize]);
}

OutputWalk::~OutputWalk() { flush(); }

void OutputWalk::putf(const char* format, ...) {
  probe_before_token_ = true;
  char small[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    put(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  put(big.data(), static_cast<std::size_t>(n));
}

bool OutputWalk::is_label(const CPPGPNode* token) { return token->kind == CASE || token->kind == DEFAULT; }

// A probe between two labels, or between a statement and the next label,
// falls through into that label where the source went straight on: gcc's
// marker tells the compiler so (-Wimplicit-fallthrough).
void OutputWalk::put_fall_through() {
  if (settings_.properties.has(kGnuC17KeywordsProperty)) put("__attribute__((fallthrough)); ");
}

// The comment before a label, written again before it, on the same line:
// a "fall through" comment there keeps meaning what it meant.
void OutputWalk::put_label_comment(const CPPGPNode* label) {
  put("/*");
  for (const char* c = static_cast<const char*>(label->extra); *c; ++c) {
    put(c, 1);
    if (c[0] == '*' && c[1] == '/') put(" ");  // a `//` comment may hold `*/`
  }
  put("*/ ");
}

void OutputWalk::flush_buffer() {
  if (used_ && out_) std::fwrite(buffer_.get(), 1, used_, out_);
  used_ = 0;
}

// A piece that does not fit: the buffer goes out first; a piece larger than
// the buffer goes out by itself.
void OutputWalk::put_long(const char* text, std::size_t length) {
  flush_buffer();
  if (length >= kBufferSize) {
    if (out_) std::fwrite(text, 1, length, out_);
    return;
  }
  std::memcpy(buffer_.get(), text, length);
  used_ = length;
}

void OutputWalk::flush() {
  flush_buffer();
  if (out_) std::fflush(out_);
}

void OutputWalk::write_header() {
  header_written_ = true;
  if (!lexer_.pass_through.empty()) {
    // The first line directive, so that the compiler's line numbering
    // starts afresh once the walk writes it again at its own line.
    put(lexer_.pass_through.front().text.c_str());
    put("\n");
  }
  if (settings_.inline_probes) {
    put(inline_probe_header(settings_).c_str());
    put("\n");
    return;
  }
  const char* offset = settings_.offset_variable.c_str();
  if (cpp_)
    putf("extern \"C\" { extern int %s; }\n", offset);
  else
    putf("extern int %s;\n", offset);
  const char* convention = settings_.properties.has(kUseCdecl) ? "__cdecl" : "";
  if (cpp_) {
    put("extern \"C\" {\n");
    for (const char* line : kCppPrototypes) put(fill_slots(line, "extern", convention).c_str());
    put("}\n");
  } else {
    for (const char* line : kCPrototypes) put(fill_slots(line, "extern", convention).c_str());
  }
  put("\n");
}

void OutputWalk::definition(CPPGPNode* node) {
  if (!header_written_) write_header();
  walk(node);
}

// Brings the output to input line `line`: preprocessor lines at their own
// lines, empty lines elsewhere.
void OutputWalk::synchronise(unsigned line) {
  auto& queue = lexer_.pass_through;
  while (output_line_ < line) {
    // A line that the counter passed already (it cannot be, but a lost line
    // would be worse than a shifted one).
    while (!queue.empty() && queue.front().line < output_line_) {
      put(queue.front().text.data(), queue.front().text.size());
      queue.pop_front();
    }
    if (!queue.empty() && queue.front().line == output_line_) {
      put(queue.front().text.data(), queue.front().text.size());
      queue.pop_front();
    } else {
      put("\n", 1);
    }
    if (settings_.statistics && output_line_ % 100 == 0)
      std::fprintf(stderr, "\r%79s\rLines generated: %7d", " ", static_cast<int>(output_line_));
    ++output_line_;
  }
}

// Depth-first, without recursion: a tree may be as deep as the input nests.
void OutputWalk::walk(CPPGPNode* root) {
  if (!root) return;
  if (root->is_token()) {
    put_token(root);
    return;
  }
  stack_.clear();
  const std::uint8_t opened = enter(root, nullptr);
  stack_.push_back({root, 0, opened});
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    if (top.next_child < top.node->count) {
      CPPGPNode* parent = top.node;
      CPPGPNode* child = parent->children[top.next_child++];
      if (child->is_token()) {
        // A token writes its spelling and a blank; it carries no probes.
        put_token(child);
      } else {
        const std::uint8_t child_opened = enter(child, parent);
        stack_.push_back({child, 0, child_opened});
      }
    } else {
      const Frame done = top;
      stack_.pop_back();
      leave(done.node, done.opened);
    }
  }
}

void OutputWalk::finish() {
  auto& queue = lexer_.pass_through;
  if (!queue.empty()) synchronise(queue.back().line + 1);
  while (!queue.empty()) {
    put(queue.front().text.data(), queue.front().text.size());
    queue.pop_front();
  }
  if (header_written_ && settings_.inline_probes) put(module_data_text(settings_, files_, locations_).c_str());
  flush();
}

}  // namespace spanlight
