// cvrdump: prints the keys of a binary results file as text, one per line.
//
//   cvrdump [--below N] RESULTS_FILE
//
//   run <number>
//   mode <value>
//   string <text>
//   timestamp <number>
//   data <kind> <location> <E> <T> <outcome>      (mode 2)
//   data 12 <location> <E> <T> <outcome> <conditions> <row>...
//   data <kind> <location> <outcome>              (mode 1)
//
// Exit status: 0 when the file ended cleanly after a whole key; 1 when it
// cannot be opened; 2 when reading stopped otherwise (a cut-off key, an
// invalid or reserved kind); 3 when a data key names a location not below
// N (--below), or no key at all was read.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "results_file.h"

int main(int argc, char** argv) {
  std::string path;
  long long below = -1;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--below" && i + 1 < argc) {
      below = std::atoll(argv[++i]);
    } else if (path.empty() && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      std::cerr << "usage: cvrdump [--below N] RESULTS_FILE\n";
      return 2;
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cvrdump: cannot open " << path << "\n";
    return 1;
  }
  spanlight::ResultsReader reader(in);
  bool outside = false;
  unsigned long keys = 0;
  while (auto key = reader.read_key()) {
    keys++;
    switch (key->kind) {
      case spanlight::kRunKey: std::cout << "run " << key->number << "\n"; continue;
      case spanlight::kModeKey: std::cout << "mode " << key->value << "\n"; continue;
      case spanlight::kStringKey: std::cout << "string " << key->text << "\n"; continue;
      case spanlight::kTimeStampKey: std::cout << "timestamp " << key->number << "\n"; continue;
      default: break;
    }
    std::cout << "data " << key->kind << " " << key->location();
    if (key->has_totals) std::cout << " " << key->evaluations << " " << key->trues;
    std::cout << " " << spanlight::outcome_name(key->outcome);
    if (key->table) {
      std::cout << " " << key->table->conditions;
      for (unsigned r = 0; r < key->table->rows; r++) std::cout << " " << key->table->row_text(r);
    }
    std::cout << "\n";
    if (below >= 0 && key->location() >= below) {
      std::cerr << "cvrdump: location " << key->location() << " is not below " << below << "\n";
      outside = true;
    }
  }
  switch (reader.end()) {
    case spanlight::ResultsEnd::kEndOfFile: break;
    case spanlight::ResultsEnd::kInvalidKind:
      std::cerr << "cvrdump: reading stopped at a key of kind " << reader.invalid_kind() << "\n";
      return 2;
    default:
      std::cerr << "cvrdump: reading stopped before the end of the file\n";
      return 2;
  }
  if (keys == 0) {
    std::cerr << "cvrdump: no keys\n";
    return 3;
  }
  return outside ? 3 : 0;
}
