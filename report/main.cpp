// spreport: coverage and static-metrics reports of an instrumented
// application from its results files and master maps.
#include <iostream>
#include <string>
#include <vector>

#include "spreport_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return spanlight::run_spreport(args, std::cout, std::cerr);
}
