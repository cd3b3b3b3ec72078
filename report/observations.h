// Applying what a results file observed at one location to its node: a
// function entered, a decision, condition, case, catch or statement
// outcome, and the condition combinations of multiple-condition coverage
// (the stack of condition outcomes in mode 1, the observed rows in mode 2).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "results_model.h"

namespace spanlight {

// A data key of kind 7 at `location`: a function node is entered; a line
// node prints "error: map and results don't match @ loc %d.\n".
// `times` is how often it was entered.
void record_function_entry(const MasterMapEntry& entry, std::uint32_t location, std::ostream& diagnostics,
                           std::uint64_t times = 1);

// One outcome of a data key of kind 4, 5, 6, 10, 12 or 19 (other kinds
// record nothing). A location whose node is not a line node prints
// "error: map and results don't match @ loc %d!\n". `times` is how often
// the outcome was seen.
void record_outcome(const MasterMapEntry& entry, int kind, bool true_outcome, std::uint32_t location,
                    std::ostream& diagnostics, std::uint64_t times = 1);

// Observed rows ("TFX" letters) matched against the location's cases; a
// location without a line node or table is skipped.
void record_rows(const MasterMapEntry& entry, std::uint32_t location, const std::vector<std::string>& rows);

// The condition outcomes of mode 1, one stack per results file: each
// condition pushes its outcome; a decision pops the conditions of one node
// and hits the cases that agree with what was seen.
class ConditionStack {
 public:
  static constexpr std::size_t kCapacity = 1000;

  void push(const MasterMapEntry& entry, std::uint32_t location, bool true_outcome, std::ostream& diagnostics);
  void pop_decision();
  std::size_t size() const { return items_.size(); }

 private:
  struct Item {
    LineNode* node;
    std::uint16_t data_index;
    bool true_outcome;
  };
  std::vector<Item> items_;
};

}  // namespace spanlight
