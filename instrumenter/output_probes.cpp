// The probes of the output walk: what a marked node writes before and after
// its children, and the record each probe leaves for the module map. Every
// probe takes the location counter's value as its location and increments
// it; the end of a function body takes one without a probe.
#include <string>

#include "configurations.h"
#include "function_name.h"
#include "output_walk.h"
#include "run_settings.h"
#include "truth_table.h"

namespace spanlight {

int OutputWalk::file_line(unsigned input_line) const { return files_.position_of(input_line).line; }

// Before the children, in this order: statement; decision, case, switch,
// catch; condition; function entry; function exit.
std::uint8_t OutputWalk::enter(CPPGPNode* node, const CPPGPNode* parent) {
  if (node->line > output_line_) synchronise(node->line);
  const char* offset = settings_.offset_variable.c_str();
  std::uint8_t opened = 0;
  if (node->has(kMarkQuiet | kMarkUnprobed)) {
    ++quiet_;
    opened |= kOpenedQuiet;
  }
  if (node->has(kMarkUnprobed)) {
    ++unprobed_;
    opened |= kOpenedUnprobed;
  }
  if (node->has(kMarkStatement) && level(kStatementBit) && !unprobed_) {
    files_.records_at(node->line).statements.push_back({locations_, file_line(node->line)});
    if (node->has(kMarkValueStatement)) {
      // Braces would take the statement expression's value away.
      putf("RTIL_Statement( %s+%d ); ", offset, static_cast<int>(take_location()));
    } else {
      putf("{ RTIL_Statement( %s+%d ); ", offset, static_cast<int>(take_location()));
      opened |= kOpenedStatement;
    }
  }
  if (level(kDecisionBit) && !unprobed_) {
    if (node->has(kMarkDecision) && open_decision(node)) opened |= kOpenedDecision;
    // The case before the switch: in `case 1: switch (k) ...` the label
    // belongs to the switch around, whose flag is the one in scope here.
    if (node->has(kMarkCase) && !switches_.empty()) {
      const unsigned label_line = parent ? parent->line : node->line;
      switches_.back().record.cases.push_back({locations_, file_line(label_line)});
      putf("RTIL_Case(%s+%d, &__sepuku_bit__);", offset, static_cast<int>(take_location()));
    }
    if (node->has(kMarkSwitch)) {
      OpenSwitch s;
      s.record.location = locations_;
      s.record.line = file_line(node->line);
      s.input_line = node->line;
      switches_.push_back(std::move(s));
      if (switches_.size() > 1 && put_without_warning("{ int __sepuku_bit__ = 1;", "-Wshadow"))
        putf(" RTIL_SwitchStart(%s+%d);", offset, static_cast<int>(take_location()));
      else
        putf("{ int __sepuku_bit__ = 1; RTIL_SwitchStart(%s+%d);", offset, static_cast<int>(take_location()));
      opened |= kOpenedSwitch;
    }
    if (node->has(kMarkCatch)) {
      files_.records_at(node->line).catches.push_back({locations_, file_line(node->line)});
      putf("RTIL_ExceptionCatch(%s+%d); ", offset, static_cast<int>(take_location()));
    }
  }
  if (node->has(kMarkAtomicCondition) && level(kConditionBit) && open_condition(node)) opened |= kOpenedCondition;
  if (node->has(kMarkFunctionBody)) {
    begin_function(node);
    opened |= kOpenedFunction;
  }
  if (node->has(kMarkFunctionExit) && level(kFunctionBit) && !functions_.empty() && !unprobed_) {
    const OpenFunction& f = functions_.back();
    f.file->functions[f.record].exits.push_back({locations_, file_line(node->line)});
    putf("{ RTIL_FuncExit(%s+%d); ", offset, static_cast<int>(take_location()));
    opened |= kOpenedExit;
  }
  return opened;
}

// The flag of a switch inside another hides the outer one's: gcc's
// diagnostic pragmas keep -Wshadow quiet about this declaration alone. The
// pragmas need lines of their own; a line marker after each puts the line
// numbering back. False, with nothing written, where no marker can be
// written (no line directive in the input, or not gcc).
bool OutputWalk::put_without_warning(const char* declaration, const char* warning) {
  const FilePosition at = files_.position_of(output_line_);
  if (at.file < 0 || !settings_.properties.has(kGnuC17KeywordsProperty)) return false;
  const FileRecords& file = files_.file(static_cast<std::size_t>(at.file));
  std::string marker = "# " + std::to_string(at.line) + " \"";
  for (char c : file.name) {
    if (c == '\\' || c == '"') marker += '\\';
    marker += c;
  }
  marker += "\"" + file.marker_flags + "\n";
  putf("\n#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"%s\"\n", warning);
  put(marker.c_str());
  put(declaration);
  put("\n#pragma GCC diagnostic pop\n");
  put(marker.c_str());
  return true;
}

// After the children: condition, decision, switch end, statement, function
// body, function exit.
void OutputWalk::leave(CPPGPNode* node, std::uint8_t opened) {
  if (opened & kOpenedCondition) put(" ) != 0 ) ");
  if (opened & kOpenedDecision) close_decision();
  if (opened & kOpenedSwitch) {
    OpenSwitch s = std::move(switches_.back());
    switches_.pop_back();
    s.record.end = LocationLine{locations_, s.record.line};
    files_.records_at(s.input_line).switches.push_back(std::move(s.record));
    putf(" RTIL_SwitchEnd(%s+%d, &__sepuku_bit__); } ", settings_.offset_variable.c_str(),
         static_cast<int>(take_location()));
  }
  if (opened & kOpenedStatement) put("} ");
  if (opened & kOpenedFunction) end_function(node);
  if (opened & kOpenedExit) put("}");
  if (opened & kOpenedQuiet) --quiet_;
  if (opened & kOpenedUnprobed) --unprobed_;
}

// Decisions are probed only where code runs: inside a function body and
// outside the subtrees the compiler evaluates.
// The empty condition of `for (;;)` is no decision: it has one outcome, and
// a probe there would hide from the compiler that the loop never ends
// (-Wreturn-type after it).
bool OutputWalk::open_decision(CPPGPNode* node) {
  if (quiet_ || functions_.empty() || node->count == 0) return false;
  const char* offset = settings_.offset_variable.c_str();
  const int location = static_cast<int>(locations_);
  OpenDecision d;
  d.record.location = locations_;
  d.record.line = file_line(node->line);
  d.input_line = node->line;
  // One condition whose value is the decision's: then one counter pair
  // serves both.
  d.record.one_condition =
      !node->has(kMarkConstantOperands) && (node->table ? node->table->width == 1 : node->count == 0);
  d.record.negated = node->table && node->table->width == 1 && node->table->text() == "FT";
  if (level(kMultipleConditionBit)) {
    d.record.table = node->table ? node->table->text() : std::string("TF");
    const int length = static_cast<int>(d.record.table->size());
    mcc_table_size_ += length + 1;
    putf("(RTIL_MccStart(%s+%d), RTIL_MccDecision(%s+%d, %d, ( ", offset, location, offset, location, length);
  } else {
    putf("RTIL_Decision(%s+%d, ( ", offset, location);
  }
  decisions_.push_back(std::move(d));
  take_location();
  return true;
}

void OutputWalk::close_decision() {
  OpenDecision d = std::move(decisions_.back());
  decisions_.pop_back();
  put(" ) != 0 ");
  if (d.record.table) putf(", %d )", static_cast<int>(d.record.conditions.size()));
  put(" ) ");
  files_.records_at(d.input_line).decisions.push_back(std::move(d.record));
}

// A leaf of the innermost open decision's condition tree. Returns whether
// there is a closing to write. The empty `for` condition is none.
bool OutputWalk::open_condition(CPPGPNode* node) {
  if (quiet_ || decisions_.empty() || node->count == 0) return false;
  const char* offset = settings_.offset_variable.c_str();
  DecisionRecord& d = decisions_.back().record;
  const int location = static_cast<int>(locations_);
  d.conditions.push_back({locations_, d.next_condition_index});
  take_location();
  const bool mcc = d.table.has_value();
  if (mcc)
    putf("RTIL_MccCondition(%s+%d, %d, ( ", offset, location, d.next_condition_index);
  else
    putf("RTIL_Condition(%s+%d, ( ", offset, location);
  ++d.next_condition_index;
  return true;
}

void OutputWalk::begin_function(CPPGPNode* body) {
  FileRecords& file = files_.records_at(body->line);
  FunctionRecord record;
  record.name = body->text ? body->text : "";
  record.start_line = file_line(body->line);
  record.first_location = locations_;
  file.functions.push_back(std::move(record));
  functions_.push_back({&file, file.functions.size() - 1, level_});
  // No probe of any kind in the library functions the run-time library
  // itself may call.
  const auto* name = static_cast<const CPPGPNode*>(body->entity);
  if (name && is_excluded_function(name->text)) level_ = 0;
  if (level(kFunctionBit)) {
    file.functions.back().entries.push_back({locations_, file_line(body->line)});
    // In C the inner block keeps the body's declarations at its start.
    putf(cpp_ ? " RTIL_FuncEntry(%s+%d); " : " RTIL_FuncEntry(%s+%d); { ", settings_.offset_variable.c_str(),
         static_cast<int>(take_location()));
  }
}

void OutputWalk::end_function(CPPGPNode* body) {
  if (functions_.empty()) return;
  const OpenFunction open = functions_.back();
  functions_.pop_back();
  FunctionRecord& record = open.file->functions[open.record];
  record.location_count = locations_ - record.first_location;
  record.end_line = file_line(output_line_);
  if (level(kFunctionBit)) {
    // The exit by reaching the end of the body: counted, not probed.
    record.exits.push_back({locations_, file_line(body->line)});
    if (!cpp_) put(" }");
    take_location();
  }
  level_ = open.saved_level;
}

}  // namespace spanlight
