/*
 * Shape's constructor and destructor keep the static live as the count of shapes not yet
 * destroyed. Shape::describe calls the virtual area, so each subclass's own area appears in its
 * text. Rect::describe builds on the base text.
 */
#include "geometry.h"

#include <iostream>
#include <sstream>

namespace geo {

bool operator==(const Point& a, const Point& b)
{
  return a.x == b.x && a.y == b.y;
}

Point operator-(const Point& a, const Point& b)
{
  return Point(a.x - b.x, a.y - b.y);
}

std::ostream& operator<<(std::ostream& out, const Point& p)
{
  return out << '(' << p.x << ',' << p.y << ')';
}

int Shape::live = 0;

Shape::Shape(const std::string& name) : name_(name)
{
  ++live;
}

Shape::~Shape()
{
  --live;
}

std::string Shape::describe() const
{
  std::ostringstream text;
  text << name_ << " of area " << area();
  return text.str();
}

Rect::Rect(const Point& low, const Point& high) : Shape("rect"), low_(low), high_(high)
{
}

double Rect::area() const
{
  Point size = high_ - low_;
  // One factor becomes a double first, so the product is not computed in int; for (1,2) to (4,6)
  // the size is (3,4) and the area 12.
  return static_cast<double>(size.x) * size.y;
}

std::string Rect::describe() const
{
  std::ostringstream text;
  text << Shape::describe() << " from " << low_ << " to " << high_;
  if (low_ == high_ || area() == 0)
    text << " (empty)";
  return text.str();
}

Circle::Circle(const Point& center, int radius) : Shape("circle"), center_(center), radius_(radius)
{
}

Circle::~Circle()
{
  std::cout << "circle at " << center_ << " gone\n";
}

double Circle::area() const
{
  return 3.25 * radius_ * radius_;
}

ParseError::ParseError(const std::string& word) : std::runtime_error("not a number: " + word)
{
}

}  // namespace geo
