// Java coverage results, a text form: an optional "JavaCovRes" line, then
// blocks of a map file path, a name with the map's location count, and data
// lines "location kind true-count false-count" (kind 12 followed by its
// observed condition rows). Each distinct map is loaded once, its locations
// numbered after those of the maps before it.
#pragma once

#include <string>

#include "results_model.h"

namespace spanlight {

enum JavaLoad : int {
  kJavaLoaded = 0,
  kJavaMapUnloadable = 5,  // a map file opened but did not load
  kJavaNoMap = 8,          // no map file could be opened: nothing loaded
};

// Loads the Java results file `path` into the model's application, makes
// it a Java application and recalculates it.
int load_java_results(ResultsModel& model, const std::string& path);

}  // namespace spanlight
