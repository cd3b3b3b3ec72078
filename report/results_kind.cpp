/*
 * Decides what kind of file a path names. Substrings in the path are checked first, then the
 * extension table, and finally the file's content. The content check looks for signature bytes,
 * then two four-byte patterns for a binary key word, and last tries reading keys.
 */
#include "results_kind.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "results_file.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

struct Extension {
  std::string_view extension;
  ResultsKind kind;
};

// Looked up in this order; the first equal entry counts.
constexpr Extension kExtensions[] = {
    {"mmp", ResultsKind::kMasterMap},      {"sfr", ResultsKind::kOtherS}, {"cvr", ResultsKind::kBinaryCoverage},
    {"eres", ResultsKind::kOtherE},        {"ires", ResultsKind::kOtherI}, {"pres", ResultsKind::kOtherP},
};

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Keys that read from the start of the file, following mode keys, at most
// `limit`.
int readable_keys(std::istream& in, int limit) {
  // Catches the premature-eof message so that the trial read prints nothing.
  std::ostringstream quiet;
  ResultsReader silent(in, quiet);
  int keys = 0;
  while (keys < limit && silent.read_key()) ++keys;
  return keys;
}

}  // namespace

ResultsKind results_kind_of_content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ResultsKind::kUnknown;
  // Zero-filled, and got can be less than 16 for short files.
  char head[16] = {0};
  in.read(head, sizeof head);
  const std::size_t got = static_cast<std::size_t>(in.gcount());
  const std::string_view bytes(head, got);
  if (bytes.substr(0, 4) == std::string_view("CW_SFR", 4)) return ResultsKind::kOtherS;
  std::size_t skip = 0;
  while (skip < got && skip < 8 && head[skip] == '\n') ++skip;
  // Up to eight leading newlines are skipped before comparing against the first seven characters
  // of "JavaCovRes".
  if (bytes.substr(skip, 7) == std::string_view("JavaCovRes", 7))
    return ResultsKind::kJavaCoverage;
  if (got >= 4) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    // The second pattern is the first with its four bytes in reverse order.
    if ((b(1) == 2 && b(2) == 0 && b(3) == 0 && (b(0) & 0x3F) == 16) ||
        (b(0) == 0 && b(1) == 0 && b(2) == 2 && (b(3) & 0x3F) == 16))
      return ResultsKind::kBinaryCoverage;
  }
  // The short read may have set eof or fail; clear() is needed before seekg can rewind.
  in.clear();
  in.seekg(0);
  // More than one key among the first eleven means binary coverage; anything else, including an
  // empty file, counts as Java.
  return readable_keys(in, 11) > 1 ? ResultsKind::kBinaryCoverage : ResultsKind::kJavaCoverage;
}

ResultsKind results_kind(const std::string& path) {
  const std::string_view name = path;
  // Matches anywhere in the path, before the extension is looked at, so "run.cvr.old" is judged by
  // its content.
  if (contains(name, ".cvr")) return results_kind_of_content(path);
  if (contains(name, ".saf")) return ResultsKind::kOtherS;
  if (contains(name, ".pres")) return ResultsKind::kOtherP;
  if (contains(name, ".eres")) return ResultsKind::kOtherE;
  if (contains(name, ".ires")) return ResultsKind::kOtherI;
  const std::string_view extension = path::extension(name);
  for (const Extension& e : kExtensions) {
    if (extension == e.extension) return e.kind;
  }
  // An unknown extension is judged by content, and a file that cannot be opened gives kUnknown.
  return results_kind_of_content(path);
}

// Every kind except unknown and master map counts as a results kind.
bool is_results_kind(ResultsKind kind) { return kind != ResultsKind::kUnknown && kind != ResultsKind::kMasterMap; }

bool is_other_analysis(ResultsKind kind) {
  return kind == ResultsKind::kOtherS || kind == ResultsKind::kOtherP || kind == ResultsKind::kOtherE ||
         kind == ResultsKind::kOtherI;
}

}  // namespace spanlight
