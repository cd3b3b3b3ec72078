#include "scope.h"

namespace spanlight {

ScopeStack::ScopeStack() {
  scopes_.push_back(std::make_unique<Scope>());
  scopes_[0]->names_ = NameTable(4096);
  depth_ = 1;
}

Scope& ScopeStack::open(std::size_t parser_depth, std::string name) {
  if (depth_ == scopes_.size()) scopes_.push_back(std::make_unique<Scope>());
  Scope& s = *scopes_[depth_++];
  s.names_.clear();
  s.name_ = std::move(name);
  s.template_parameters_ = false;
  s.parser_depth_ = parser_depth;
  return s;
}

void ScopeStack::close() {
  if (depth_ > 1) --depth_;
}

void ScopeStack::unwind_to(std::size_t parser_depth) {
  while (depth_ > 1 && scopes_[depth_ - 1]->parser_depth_ > parser_depth) --depth_;
}

bool ScopeStack::is_type_name(std::string_view name, std::uint32_t hash, int /*last_token*/) {
  for (std::size_t i = depth_; i-- > 0;) {
    const Scope& s = *scopes_[i];
    if (s.template_parameters_) return true;
    if (s.names_.size() == 0) continue;
    switch (s.declared(name, hash)) {
      case Scope::kTypeName:
        return true;
      case Scope::kIdentifier:
        return false;
      case Scope::kNone:
        break;
    }
  }
  return false;
}

std::string ScopeStack::qualified_prefix() const {
  std::string prefix;
  for (std::size_t i = 1; i < depth_; ++i) {
    if (scopes_[i]->name_.empty()) continue;
    if (!prefix.empty()) prefix += "::";
    prefix += scopes_[i]->name_;
  }
  return prefix;
}

}  // namespace spanlight
