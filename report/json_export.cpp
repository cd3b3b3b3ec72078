/*
 * Serializes an export view into one ordered JSON document: the application with its level, active
 * measures and summary, then each module with its functions and their probed locations. Each
 * builder takes the Measures flags, so tallies, per-condition pairs and truth-table rows appear
 * only for measures that are switched on. Ordered JSON keeps keys in insertion order.
 */
#include "json_export.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

namespace spanlight {
namespace {

using Json = nlohmann::ordered_json;

// Short level codes are written as the application's level; unknown levels become none.
const char* level_word(int level) {
  switch (level) {
    case kFunctionLevel: return "fc";
    case kStatementLevel: return "sc";
    case kBranchLevel: return "dc";
    case kConditionLevel: return "cdc";
    case kMultipleConditionLevel: return "mcc";
    default: return "none";
  }
}

// The percentage is rounded to two decimals; e.g. 66.6667 becomes 66.67.
Json tally_json(const Tally& t) {
  return Json{{"covered", t.covered},
              {"total", t.total},
              {"percent", std::round(percent(t.covered, t.total) * 100.0) / 100.0}};
}

// Gives an empty object when no measure is on.
Json summary_json(const Summary& s, const Measures& m) {
  Json j = Json::object();
  if (m.function) j["function"] = tally_json(s.function);
  if (m.branch) j["branch"] = tally_json(s.branch);
  if (m.condition) j["condition_decision"] = tally_json(s.condition);
  if (m.multiple) j["multiple_condition"] = tally_json(s.multiple);
  return j;
}

Json outcome_json(const HitEntry& e) { return Json{{"hit", e.hit}, {"count", e.count}}; }

const char* kind_word(LineNode::Kind kind) {
  switch (kind) {
    case LineNode::Kind::kStatement: return "statement";
    case LineNode::Kind::kCase: return "case";
    case LineNode::Kind::kCatch: return "catch";
    case LineNode::Kind::kDecision: return "decision";
    default: return "none";
  }
}

Json location_json(const LocationView& location, const Measures& m) {
  const LineNode& node = *location.node;
  const LineNode::Kind kind = node.line_kind();
  Json j{{"kind", kind_word(kind)}, {"line", node.line}, {"missed", location.missed}};
  // Statements, cases and catches report their single outcome as hit and count.
  if (kind != LineNode::Kind::kDecision) {
    j["hit"] = node.entries[0].hit;
    j["count"] = node.entries[0].count;
    return j;
  }
  j["evaluations"] = location.executions;
  j["true"] = outcome_json(node.entries[0]);
  j["false"] = outcome_json(node.entries[1]);
  if (m.condition) {
    Json conditions = Json::array();
    // Entries from index 2 on pair up as one condition's true and false, as in the HTML
    // annotation; e.g. six entries give two conditions.
    for (std::size_t i = 2; i + 1 < node.entries.size(); i += 2)
      conditions.push_back(Json{{"true", outcome_json(node.entries[i])}, {"false", outcome_json(node.entries[i + 1])}});
    j["conditions"] = std::move(conditions);
  }
  if (m.multiple && node.table) {
    Json rows = Json::array();
    // Rows keep their stored order, with each case's letters as one string and hit converted to a
    // JSON boolean.
    for (std::size_t r = 0; r < node.table->cases.size(); r++)
      rows.push_back(Json{{"values", node.table->cases[r]}, {"hit", static_cast<bool>(node.table->hit[r])}});
    j["rows"] = std::move(rows);
  }
  return j;
}

Json metrics_json(const FunctionMetrics& metrics) {
  Json j = Json::object();
  for (const MetricField& field : kMetricFields) {
    const double value = field.value(metrics);
    // Integer metrics are truncated to an unsigned integer; the others stay floating point.
    if (field.integer) j[field.key] = static_cast<std::uint64_t>(value);
    else j[field.key] = value;
  }
  return j;
}

// Metrics appear only when the function carries them, and locations follow in view order.
Json function_json(const FunctionView& view, const Measures& m) {
  const Function& f = *view.function;
  Json j{{"name", f.display_name()}, {"file", view.file}, {"line", f.line}};
  // A function outside any class has the pseudo-class "{file}NAME".
  if (!f.class_name.empty() && f.class_name.compare(0, 6, "{file}") != 0) j["class"] = f.class_name;
  j["entered"] = f.entered;
  j["entry_count"] = f.entry_count;
  j["missed"] = view.missed;
  j["summary"] = summary_json(Summary::of(f), m);
  if (f.metrics) j["metrics"] = metrics_json(*f.metrics);
  Json locations = Json::array();
  for (const LocationView& location : view.locations) locations.push_back(location_json(location, m));
  j["locations"] = std::move(locations);
  return j;
}

}  // namespace

void write_json(const ExportView& view, std::ostream& out) {
  const Application& a = *view.application;
  const Measures& m = view.measures;
  Json measures = Json::array();
  if (m.function) measures.push_back("function");
  if (m.branch) measures.push_back("branch");
  if (m.condition) measures.push_back("condition_decision");
  if (m.multiple) measures.push_back("multiple_condition");
  Json application{{"name", a.display_name()},
                   {"language", a.language},
                   {"level", level_word(view.level)},
                   {"measures", std::move(measures)},
                   {"uncovered_only", view.uncovered_only},
                   {"summary", summary_json(view.summary, m)}};
  Json modules = Json::array();
  for (const ModuleView& module : view.modules) {
    char crc[16];
    // The CRC is written as eight lowercase, zero-padded hex digits; e.g. 0x1a2b becomes
    // "00001a2b".
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(module.module->crc));
    // The source is the first file's path, or null when the module has no files or that path is
    // empty.
    Json mj{{"name", module.module->display_name()},
            {"directory", module.module->directory},
            {"crc", crc},
            {"source", module.files.empty() || module.files[0].path.empty() ? Json(nullptr) : Json(module.files[0].path)},
            {"summary", summary_json(module.summary, m)}};
    Json functions = Json::array();
    for (const FunctionView& f : module.functions) functions.push_back(function_json(f, m));
    mj["functions"] = std::move(functions);
    modules.push_back(std::move(mj));
  }
  // Top-level keys appear in this order: format, version, application, modules.
  const Json document{{"format", "spanlight-coverage"},
                      {"version", kJsonExportVersion},
                      {"application", std::move(application)},
                      {"modules", std::move(modules)}};
  // Names come from source files: bytes that are not UTF-8 become U+FFFD.
  out << document.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace spanlight
