// Reads a module map, takes its metrics into a model with the shared
// reader and writes the map again from that model: the text must come out
// unchanged. Prints the first differing line otherwise.
//
// Usage: metrics_roundtrip MAP
// Exit 0 when the texts agree, 1 when they differ, 2 on bad input.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "map_reader.h"
#include "metrics_rewrite.h"

int main(int argc, char** argv) {
  using namespace spanlight;
  if (argc != 2) {
    std::cerr << "usage: metrics_roundtrip MAP\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "metrics_roundtrip: cannot open " << argv[1] << "\n";
    return 2;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();

  ModuleMap map;
  std::istringstream lines(text);
  MapReader(std::cerr).read(lines, map);
  const std::string again = testing::written_from_metrics(map);
  if (again == text) return 0;
  std::istringstream a(text), b(again);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) break;
    if (la != lb || more_a != more_b) {
      std::cout << argv[1] << ": line " << n << " was\n  " << la << "\nand is written again as\n  " << lb << "\n";
      break;
    }
  }
  return 1;
}
