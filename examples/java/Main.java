// The sample program: reads figures, one per argument, and prints each with
// its area and size, then the count of large ones and of squares.
import java.util.ArrayList;
import java.util.List;

public final class Main {
  private Main() {}

  static String describe(Shape s) {
    String kind = switch (s.getClass().getSimpleName()) {
      case "Circle" -> "circle";
      case "Rect" -> ((Shapes.Rect) s).isSquare() ? "square" : "rectangle";
      default -> "figure";
    };
    return String.format("%s %.2f %s", kind, s.area(), s.size());
  }

  public static void main(String[] args) {
    List<Shape> shapes = new ArrayList<>();
    for (String arg : args) {
      try {
        shapes.add(Shapes.parse(arg));
      } catch (Shapes.BadShape e) {
        System.out.println("skipped: " + e.getMessage());
      }
    }
    shapes.forEach(s -> System.out.println(describe(s)));
    long large = shapes.stream().filter(s -> s.size().equals("large")).count();
    long squares = shapes.stream().filter(s -> s instanceof Shapes.Rect && ((Shapes.Rect) s).isSquare()).count();
    System.out.println(large + " large, " + squares + " squares");
    if (large > 0 && squares == 0 || shapes.isEmpty()) System.exit(1);
  }
}
