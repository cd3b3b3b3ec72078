// spbrowse: the results browser, served as a local web page.
#include <iostream>
#include <string>
#include <vector>

#include "spbrowse_run.h"

int main(int argc, char** argv) {
  return spanlight::browser::run_spbrowse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
