// A plane figure of the sample program.
public interface Shape {
  double area();

  default String size() {
    return area() >= 10.0 ? "large" : "small";
  }
}
