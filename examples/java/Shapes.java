// The figures the sample program knows, read from words such as
// "circle 2" or "rect 3 4".
public final class Shapes {
  private Shapes() {}

  static final class Circle implements Shape {
    private final double radius;

    Circle(double radius) {
      this.radius = radius;
    }

    public double area() {
      return Math.PI * radius * radius;
    }
  }

  static final class Rect implements Shape {
    private final double width;
    private final double height;

    Rect(double width, double height) {
      this.width = width;
      this.height = height;
    }

    public double area() {
      return width * height;
    }

    boolean isSquare() {
      return width == height && width > 0;
    }
  }

  /** A figure that the words do not describe. */
  static final class BadShape extends Exception {
    private static final long serialVersionUID = 1L;

    BadShape(String message) {
      super(message);
    }
  }

  static Shape parse(String line) throws BadShape {
    String[] words = line.trim().split("\\s+");
    try {
      switch (words[0]) {
        case "circle":
          return new Circle(Double.parseDouble(words[1]));
        case "rect":
          return new Rect(Double.parseDouble(words[1]), Double.parseDouble(words[2]));
        case "square":
          return new Rect(Double.parseDouble(words[1]), Double.parseDouble(words[1]));
        default:
          throw new BadShape("unknown figure " + words[0]);
      }
    } catch (NumberFormatException | ArrayIndexOutOfBoundsException e) {
      throw new BadShape("bad numbers in '" + line + "'");
    }
  }
}
