// Shapes of the C++ test program: a namespace, a small class hierarchy with
// virtual functions, and a point with overloaded operators.
#ifndef GEOMETRY_H
#define GEOMETRY_H

#include <ostream>
#include <stdexcept>
#include <string>

namespace geo {

struct Point {
  int x, y;
  Point(int x0, int y0) : x(x0), y(y0) {}
};

bool operator==(const Point& a, const Point& b);
Point operator-(const Point& a, const Point& b);
std::ostream& operator<<(std::ostream& out, const Point& p);

// Every shape has a name and an area; the base cannot be made itself.
class Shape {
 public:
  explicit Shape(const std::string& name);
  virtual ~Shape();
  virtual double area() const = 0;
  virtual std::string describe() const;
  const std::string& name() const { return name_; }
  static int live;

 private:
  std::string name_;
};

class Rect : public Shape {
 public:
  Rect(const Point& low, const Point& high);
  virtual double area() const;
  virtual std::string describe() const;

 private:
  Point low_, high_;
};

class Circle : public Shape {
 public:
  Circle(const Point& center, int radius);
  virtual ~Circle();
  virtual double area() const;

 private:
  Point center_;
  int radius_;
};

// A word that is not a number.
class ParseError : public std::runtime_error {
 public:
  explicit ParseError(const std::string& word);
};

}  // namespace geo

#endif
