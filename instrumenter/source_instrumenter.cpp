/*
 * Holds, in Impl, the state that the constructor, add_type_name and run share: the settings, the
 * file table, the scope stack and the lexer state, so that type names declared before run() are
 * already in the global scope when the lexer starts asking for them. run builds an output walk
 * over that state, puts a metrics walk in front of it only when metrics are asked for, and hands
 * the chosen sink to the parser. The walk lives only inside run, so its counts are copied into
 * Impl, where the accessors read them.
 */
#include "source_instrumenter.h"

#include <vector>

#include "lexer.h"
#include "metrics_walk.h"
#include "output_walk.h"
#include "parser.h"
#include "properties.h"
#include "scope.h"

namespace spanlight {

struct SourceInstrumenter::Impl {
  // `scopes` is declared before `state`, so the scope stack is built before LexState is given its
  // address.
  Impl(const RunSettings& s, FileTable& f) : settings(s), files(f), state(s, &f, &scopes) {}

  const RunSettings& settings;
  FileTable& files;
  ScopeStack scopes;
  LexState state;
  unsigned locations = 0;
  int mcc_table_size = 0;
};

SourceInstrumenter::SourceInstrumenter(const RunSettings& settings, FileTable& files)
    : impl_(std::make_unique<Impl>(settings, files)) {
  // With the GNU C17 keywords property, the builtin type names become type names of the global
  // scope, so the lexer reports them as TYPEDEFname wherever they are not redeclared.
  if (settings.properties.has(kGnuC17Keywords)) {
    std::size_t count = 0;
    const std::string_view* names = gnu_builtin_type_names(&count);
    for (std::size_t i = 0; i < count; ++i) impl_->scopes.global().declare(names[i], Scope::kTypeName);
  }
}

SourceInstrumenter::~SourceInstrumenter() = default;

void SourceInstrumenter::add_type_name(const std::string& name) {
  impl_->scopes.global().declare(name, Scope::kTypeName);
}

bool SourceInstrumenter::run(std::FILE* source, std::FILE* out) {
  OutputWalk walk(impl_->settings, impl_->files, impl_->state, out);
  MetricsWalk metrics(walk, module_metrics(), impl_->files);  // counts each definition after it is written
  // Without the metrics flag nothing of the counts is ever written: leave the
  // walk out, which keeps time and memory flat.
  DefinitionSink* sink = impl_->settings.metrics ? static_cast<DefinitionSink*>(&metrics) : &walk;
  Parser parser(impl_->state, source, impl_->scopes, sink);
  const bool ok = parser.parse();
  // A failed parse still ends the walk, through the path that does not pass the rest of the input
  // through.
  if (ok) walk.finish();
  else walk.finish_without_pass_through();
  // The walk is destroyed when run returns, so its counts are kept here for location_count and
  // mcc_table_size.
  impl_->locations = walk.locations();
  impl_->mcc_table_size = walk.mcc_table_size();
  return ok;
}

unsigned SourceInstrumenter::lines_read() const { return impl_->state.total_line; }
unsigned SourceInstrumenter::location_count() const { return impl_->locations; }
std::uint32_t SourceInstrumenter::token_checksum() const { return impl_->state.checksum.value(); }
int SourceInstrumenter::mcc_table_size() const { return impl_->mcc_table_size; }

}  // namespace spanlight
