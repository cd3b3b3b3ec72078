package spanlight.jweave;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.function.Supplier;

/**
 * Text inserted into the source at positions, so that everything else keeps
 * its line and column. At one position closings come before openings; the
 * closings of nested constructs innermost first, openings outermost first.
 */
final class Edits {
  private static final class Edit {
    final int position;
    final boolean closing;
    final int sequence;
    final Supplier<String> text;  // the location numbers are known only at the end

    Edit(int position, boolean closing, int sequence, Supplier<String> text) {
      this.position = position;
      this.closing = closing;
      this.sequence = sequence;
      this.text = text;
    }
  }

  private final List<Edit> edits = new ArrayList<>();

  void open(int position, Supplier<String> text) {
    edits.add(new Edit(position, false, edits.size(), text));
  }

  void close(int position, Supplier<String> text) {
    edits.add(new Edit(position, true, edits.size(), text));
  }

  String apply(String text) {
    List<Edit> sorted = new ArrayList<>(edits);
    sorted.sort(Comparator.<Edit>comparingInt(e -> e.position)
        .thenComparing(e -> !e.closing)
        .thenComparingInt(e -> e.closing ? -e.sequence : e.sequence));
    StringBuilder out = new StringBuilder(text.length() + 64 * edits.size());
    int at = 0;
    for (Edit e : sorted) {
      out.append(text, at, e.position);
      out.append(e.text.get());
      at = e.position;
    }
    out.append(text, at, text.length());
    return out.toString();
  }
}
