// The steps of a Java source's plan: jweave writes the instrumented copy
// into the `java_instr` folder beside the source; with -step-compile the
// copy is then compiled on its own.
#include <iterator>

#include "driver/build_process.h"
#include "driver/java_build_process.h"
#include "driver/messages.h"
#include "driver/plan.h"
#include "driver/process.h"
#include "driver/temp_files.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// The Java instrumenters the analysis profile chooses from: the program
// below CW_HOME/lib and the names of its positional arguments, in order.
struct JavaInstrumenterEntry {
  const char* program;
  const char* arguments[3];
};

// Indexed by the profile's instrumenter_kind; build_plan checks the index against this table's
// size before use.
const JavaInstrumenterEntry kJavaInstrumenters[] = {
    {"jweave", {"orig_file", "instr_file", "filter_file"}},
};

class JavaInstrumentationStep : public JavaStep {
 public:
  JavaInstrumentationStep(BuildContext& context, std::vector<std::string> arguments, std::string output)
      : context_(context), arguments_(std::move(arguments)), output_(std::move(output)) {}

  bool run(JavaInputFile& file) override {
    context_.messages.verbose("Instrumenting     [%s]", {file.typed_name()});
    const std::string directory(path::directory(output_));
    // The output's folder, such as "src/java_instr", is registered with the temporary files before
    // the program runs; registration failing is reported as a failure to create it.
    if (!context_.temp_files.add_directory(directory))
      return fail("Couldn't execute probeweave: cannot create directory `" + directory + "'");
    // The output is registered before the run, so a partly written copy is tracked as well.
    context_.temp_files.add_file(output_);
    if (!context_.runner.run(arguments_)) return fail("Couldn't execute probeweave: " + context_.runner.last_error());
    // The copy becomes the file's current name, still of kind "source", so a compile step after it
    // works on the copy.
    file.names.push_back(output_);
    file.kinds.push_back("source");
    return true;
  }

 private:
  BuildContext& context_;
  std::vector<std::string> arguments_;
  std::string output_;
};

class JavaCompileStep : public JavaStep {
 public:
  explicit JavaCompileStep(JavaBuildProcess& process) : process_(process) {}

  bool run(JavaInputFile& file) override {
    // Hands the work to the process, so one-at-a-time and all-at-once compiles share the same
    // expand and move code. On failure, the process's error is copied into this step for execute
    // to report.
    if (process_.compile_one(file)) return true;
    return fail(process_.last_error());
  }

 private:
  JavaBuildProcess& process_;
};

}  // namespace

bool JavaBuildProcess::build_plan(JavaInputFile& file, JavaPlan& plan) {
  const int kind = profile_.instrumenter_kind;
  // Any kind outside the table fails here instead of indexing past its end.
  if (kind < 0 || kind >= static_cast<int>(std::size(kJavaInstrumenters)))
    return fail("Internal error: can't find probeweave info for " + profile_.name + " analysis");
  const JavaInstrumenterEntry& entry = kJavaInstrumenters[kind];

  // The shared options are copied, so the per-file values set below do not carry over into the
  // next file's plan.
  InstrumenterOptions options = context_.state.instrumenter_options;
  options.values["orig_file"] = file.typed_name();
  // orig_file and instr_file fill two of the entry's positional names. filter_file is not set here
  // and comes from the shared options as they stand.
  options.values["instr_file"] = instrumented_name(file.typed_name());
  std::vector<std::string> arguments;
  std::string error;
  if (!instrumenter_command(context_.state.home, entry.program, options,
                            {std::begin(entry.arguments), std::end(entry.arguments)}, arguments, error))
    return fail(error);
  plan.push_back(std::make_unique<JavaInstrumentationStep>(context_, std::move(arguments),
                                                           options.values["instr_file"]));
  // With -step-compile, each copy is compiled right after its own jweave, as a step of the plan.
  if (context_.state.step_compile) plan.push_back(std::make_unique<JavaCompileStep>(*this));
  return true;
}

}  // namespace spanlight::driver
