// instcc: instruments one preprocessed C or C++ translation unit.
#include <string>
#include <vector>

#include "front_end_parse.h"
#include "instcc_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  return spanlight::run_instcc(arguments, spanlight::front_end_parse());
}
