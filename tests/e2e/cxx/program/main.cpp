// The C++ test program of the end-to-end tests (tests/e2e/cxx): C++98 with
// the standard library, exceptions, virtual functions, a template and
// overloaded operators; its output is the same on every run. Lines marked
// "cov:NAME" are the locations whose coverage cxx_program.sh checks.
#include <iostream>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry.h"
#include "table.h"

// Nothing calls it.
int never_called(int code)
{
  return code * 2;
}

// Called with 0, 1, 2 and 3; never with 7.
const char* describe_code(int code)
{
  switch (code) {
    case 0:  // cov:case-zero
      return "zero";
    case 1:
      return "one";
    case 7:  // cov:case-seven
      return "seven";
    default:
      return "many";
  }
}

int parse_number(const std::string& word)
{
  int value = 0;
  for (std::string::size_type i = 0; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9')
      throw geo::ParseError(word);
    value = value * 10 + (word[i] - '0');
  }
  return value;
}

// Reads numbers up to "stop"; a bad word cleans up and passes the error on.
void parse_all(const std::vector<std::string>& words, Table<int>& out)
{
  int* seen = new int[words.size() + 1];
  try {
    std::vector<std::string>::size_type i = 0;
    while (i < words.size() && words[i] != "stop") {  // cov:while-both
      seen[i] = parse_number(words[i]);
      out.add(seen[i]);
      ++i;
    }
  }
  catch (...) {  // cov:catch-all
    delete[] seen;
    std::cout << "cleanup after a bad word\n";
    throw;
  }
  delete[] seen;
}

// Item i of the table, or -1 when there is none.
int checked_item(Table<int>& table, std::size_t i)
{
  try {
    return table[i];
  }
  catch (const std::out_of_range& e) {  // cov:catch-range
    std::cout << "out of range: " << e.what() << "\n";
    return -1;
  }
  catch (const std::bad_alloc&) {  // cov:catch-never
    std::cout << "no memory\n";
    return -2;
  }
}

// Every list it is given holds shapes, and verbose is never set.
int report_shapes(const std::vector<geo::Shape*>& shapes, bool verbose)
{
  int count = static_cast<int>(shapes.size());
  if (count > 0 || verbose) {  // cov:always-true
    std::cout << count << " shapes, " << geo::Shape::live << " alive\n";
  }
  std::map<std::string, int> kinds;
  for (std::vector<geo::Shape*>::const_iterator it = shapes.begin(); it != shapes.end(); ++it) {
    kinds[(*it)->name()]++;
    std::cout << "  " << (*it)->describe() << "\n";
  }
  for (std::map<std::string, int>::const_iterator k = kinds.begin(); k != kinds.end(); ++k)
    std::cout << "  " << k->first << ": " << k->second << "\n";
  return count;
}

std::vector<std::string> words_of(const char* text)
{
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  words.push_back(word);
  return words;
}

int main()
{
  using geo::Point;
  Point a(1, 2), b(4, 6);
  std::cout << "a=" << a << " b=" << b << " b-a=" << (b - a) << " a==a:" << (a == Point(1, 2))
            << " a==b:" << (a == b) << "\n";

  std::vector<geo::Shape*> shapes;
  shapes.push_back(new geo::Rect(a, b));
  shapes.push_back(new geo::Circle(Point(0, 0), 2));
  shapes.push_back(new geo::Rect(b, b));
  report_shapes(shapes, false);
  for (std::vector<geo::Shape*>::size_type i = 0; i < shapes.size(); ++i)
    delete shapes[i];
  std::cout << geo::Shape::live << " alive\n";

  for (int code = 0; code < 4; ++code)
    std::cout << "code " << code << ": " << describe_code(code) << "\n";

  const char* inputs[] = {"12 30 stop 99", "5 7 11", "8 x9 10"};
  for (int n = 0; n < 3; ++n) {
    Table<int> numbers("numbers");
    try {
      parse_all(words_of(inputs[n]), numbers);
      std::cout << "read " << numbers.size() << " numbers, total " << numbers.total() << "\n";
    }
    catch (const std::runtime_error& e) {
      std::cout << "error: " << e.what() << "\n";
    }
    int first = checked_item(numbers, 1);
    int fifth = checked_item(numbers, 5);
    std::cout << "item 1: " << first << ", item 5: " << fifth << "\n";
  }

  Table<std::string> names("names");
  names.add("tiny");
  names.add("xml");
  std::cout << "names: " << names.total() << "\n";
  return 0;
}
