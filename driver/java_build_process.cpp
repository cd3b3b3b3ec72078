#include "driver/java_build_process.h"

#include "driver/messages.h"

namespace spanlight::driver {

bool JavaBuildProcess::classify() {
  if (!build_records()) return false;
  for (const ArgumentRecord& record : records_) {
    if (record.attributes.has("named_output_dir")) {
      context_.messages.verbose("Class directory   [%s]", {record.embedded_value()});
      class_directory_named_ = true;
    }
    if (record.attributes.has("file")) files_.push_back({{record.embedded_value()}, record.attributes});
  }
  return true;
}

bool JavaBuildProcess::execute() {
  // The Java instrumenter's plans are not written yet.
  return fail("Internal error: the Java build path is not implemented in this version");
}

}  // namespace spanlight::driver
