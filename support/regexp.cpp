/*
 * Keeps a POSIX regex_t in a separately allocated Compiled, which the header only declares.
 * compile releases any earlier expression, then allocates and compiles it. compiled_ records that
 * regcomp succeeded, and release frees the regex only in that case. Both searches run regexec with
 * REG_STARTEND over exactly the view's range. A move hands the pointer over and leaves the source
 * matching nothing.
 */
#include "regexp.h"

#include <regex.h>

namespace spanlight {

struct Regexp::Compiled {
  regex_t regex;
};

Regexp::~Regexp() { release(); }

Regexp::Regexp(Regexp&& other) noexcept
    : LastError(other), compiled_regex_(other.compiled_regex_), compiled_(other.compiled_),
      pattern_(std::move(other.pattern_)) {
  // The source is emptied so that its destructor neither frees nor deletes the regex it gave away.
  other.compiled_regex_ = nullptr;
  other.compiled_ = false;
}

Regexp& Regexp::operator=(Regexp&& other) noexcept {
  if (this != &other) {
    // This object's own expression is freed before it takes the other's, so the old one is not
    // leaked.
    release();
    LastError::operator=(other);
    compiled_regex_ = other.compiled_regex_;
    compiled_ = other.compiled_;
    pattern_ = std::move(other.pattern_);
    other.compiled_regex_ = nullptr;
    other.compiled_ = false;
  }
  return *this;
}

void Regexp::release() {
  if (compiled_regex_) {
    if (compiled_) regfree(&compiled_regex_->regex);
    delete compiled_regex_;
    compiled_regex_ = nullptr;
  }
  compiled_ = false;
}

bool Regexp::compile(std::string_view pattern, Dialect dialect) {
  release();
  clear_error();
  pattern_.assign(pattern);
  // c_str would cut the pattern at the NUL, so such a pattern fails before anything is allocated.
  if (pattern_.find('\0') != std::string::npos)
    return fail("regular expression holds a NUL character");
  compiled_regex_ = new Compiled;
  const int flags = dialect == Dialect::kExtended ? REG_EXTENDED : 0;
  const int rc = regcomp(&compiled_regex_->regex, pattern_.c_str(), flags);
  if (rc != 0) {
    char text[256];
    // regerror runs before the delete because it is given the regex_t; its text is cut to fit the
    // 256-byte buffer.
    regerror(rc, &compiled_regex_->regex, text, sizeof text);
    delete compiled_regex_;
    compiled_regex_ = nullptr;
    return fail(std::string(text) + " in regular expression \"" + pattern_ + "\"");
  }
  compiled_ = true;
  return true;
}

std::size_t Regexp::group_count() const {
  return compiled_ ? compiled_regex_->regex.re_nsub : 0;
}

namespace {
// regexec wants a valid pointer even for an empty text.
const char* data_of(std::string_view text) { return text.data() ? text.data() : ""; }
}  // namespace

bool Regexp::search(std::string_view text) const {
  if (!compiled_) return false;
  regmatch_t whole;
  whole.rm_so = 0;
  whole.rm_eo = static_cast<regoff_t>(text.size());
  // REG_STARTEND: the text needs no terminating NUL and may hold NULs.
  return regexec(&compiled_regex_->regex, data_of(text), 1, &whole, REG_STARTEND) == 0;
}

std::optional<std::vector<Regexp::Group>> Regexp::search_groups(std::string_view text) const {
  if (!compiled_) return std::nullopt;
  // One slot for the whole match, plus one per group; m[0] also carries the search range that
  // REG_STARTEND reads.
  std::vector<regmatch_t> m(group_count() + 1);
  m[0].rm_so = 0;
  m[0].rm_eo = static_cast<regoff_t>(text.size());
  if (regexec(&compiled_regex_->regex, data_of(text), m.size(), m.data(), REG_STARTEND) != 0)
    return std::nullopt;
  std::vector<Group> groups(m.size());
  for (std::size_t i = 0; i < m.size(); ++i) {
    // An rm_so of -1 marks a group outside the match, and its Group keeps matched false.
    if (m[i].rm_so < 0) continue;
    groups[i] = {true, static_cast<std::size_t>(m[i].rm_so), static_cast<std::size_t>(m[i].rm_eo)};
  }
  return groups;
}

}  // namespace spanlight
