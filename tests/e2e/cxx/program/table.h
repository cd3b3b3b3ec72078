// A class template of the C++ test program: a named table of items whose
// operator[] checks the index (defined outside the class).
#ifndef TABLE_H
#define TABLE_H

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class Table {
 public:
  explicit Table(const std::string& title) : title_(title) {}
  void add(const T& item) { items_.push_back(item); }
  std::size_t size() const { return items_.size(); }
  T& operator[](std::size_t i);
  T total() const;

 private:
  std::string title_;
  std::vector<T> items_;
};

template <class T>
T& Table<T>::operator[](std::size_t i)
{
  if (i >= items_.size()) {
    std::ostringstream text;
    text << title_ << " has no item " << i;
    throw std::out_of_range(text.str());
  }
  return items_[i];
}

template <class T>
T Table<T>::total() const
{
  T sum = T();
  for (typename std::vector<T>::const_iterator it = items_.begin(); it != items_.end(); ++it)
    sum = sum + *it;
  return sum;
}

#endif
