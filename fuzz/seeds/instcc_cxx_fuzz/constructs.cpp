/*
 * Seed input for the C++ instrumenter fuzzer: a preprocessed unit named m.cpp with virtual and
 * pure virtual members, operator overloads, class and member templates, and try/catch with a
 * rethrow.
 */
# 1 "m.cpp"
namespace shapes {
class Shape {
 public:
  Shape(int w) : w_(w) {}
  virtual ~Shape() {}
  virtual int area() const = 0;
  bool operator<(const Shape& o) const { return area() < o.area(); }
 protected:
  int w_;
};
template <typename T, int N> struct Box : public Shape {
  Box() : Shape(N) {}
  int area() const { return w_ * N > 0 && sizeof(T) ? w_ : -1; }
  template <class U> U as() const { return U(w_); }
};
}
int check(const shapes::Shape& s) {
  try {
    if (s.area() > 3 || s.area() < -3) throw 1;
  } catch (int e) {
    return e;
  } catch (...) {
    throw;
  }
  shapes::Box<char, 2> b;
  return b.as<long>() ? static_cast<int>(b.area()) : 0;
}
