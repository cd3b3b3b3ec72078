package spanlight.rt;

import java.util.concurrent.atomic.AtomicIntegerArray;
import java.util.concurrent.atomic.AtomicLongArray;
import java.util.concurrent.atomic.AtomicReferenceArray;

/**
 * The counts of one instrumented Java source, which jweave's probes call.
 * Each location has a true count and a false count; the hot path reads and
 * writes them with opaque (relaxed) accesses and no lock, so under contention
 * a count may come out low, but an outcome that was reached is never lost.
 * Multiple-condition decisions keep the distinct condition vectors they saw.
 */
public final class Module {
  final String mapPath;
  final String name;
  final int locationCount;
  final AtomicLongArray counts;  // [2 * location] true, [2 * location + 1] false
  // Per multiple-condition decision, the distinct condition vectors seen
  // (copied on write: reading them takes no lock) and its width.
  final AtomicReferenceArray<long[]> rows;
  final AtomicIntegerArray widths;
  // Per location, the kind of its data line: 'e' method entry (7), 'd'
  // decision (4), 'c' condition (5), 'h' case or catch (10), 'm'
  // multiple-condition decision (12), '-' none (switch start and end).
  final String kinds;

  private Module(String mapPath, String name, String kinds) {
    this.mapPath = mapPath;
    this.name = name;
    this.kinds = kinds;
    this.locationCount = kinds.length();
    counts = new AtomicLongArray(2 * locationCount);
    rows = new AtomicReferenceArray<>(locationCount);
    widths = new AtomicIntegerArray(locationCount);
  }

  /** Called once per instrumented source, from its holder class's initializer. */
  public static Module register(String mapPath, String name, String kinds) {
    Module module = new Module(mapPath, name, kinds);
    Results.register(module);
    return module;
  }

  static int kindNumber(char kind) {
    switch (kind) {
      case 'e': return 7;
      case 'd': return 4;
      case 'c': return 5;
      case 'h': return 10;
      case 'm': return 12;
      default: return 0;
    }
  }

  private void count(int location, boolean outcome) {
    int slot = 2 * location + (outcome ? 0 : 1);
    counts.setOpaque(slot, counts.getOpaque(slot) + 1);
  }

  /** Method entry. */
  public void e(int location) {
    count(location, true);
  }

  /** A case label or a catch handler reached. */
  public void k(int location) {
    count(location, true);
  }

  /** A decision's outcome; returns it. */
  public boolean d(int location, boolean value) {
    count(location, value);
    return value;
  }

  /** A condition's outcome; returns it. */
  public boolean c(int location, boolean value) {
    count(location, value);
    return value;
  }

  /** Opens the condition vector of one evaluation of decision `location` of `width` conditions. */
  public boolean ms(int location, int width) {
    if (widths.getOpaque(location) != width) widths.setOpaque(location, width);
    ConditionFrames.push(this, location);
    return true;
  }

  /** A condition of a multiple-condition decision: counted, and noted in its decision's vector. */
  public boolean mc(int location, int decision, int index, boolean value) {
    count(location, value);
    ConditionFrames.note(this, decision, index, value);
    return value;
  }

  /** Closes the evaluation of decision `location`: its outcome and its condition vector. */
  public boolean md(int location, boolean value) {
    count(location, value);
    long vector = ConditionFrames.pop(this, location);
    if (vector >= 0) record(location, vector);
    return value;
  }

  private void record(int location, long vector) {
    for (;;) {
      long[] seen = rows.get(location);
      int n = seen == null ? 0 : seen.length;
      for (int i = 0; i < n; i++)
        if (seen[i] == vector) return;
      long[] more = seen == null ? new long[1] : java.util.Arrays.copyOf(seen, n + 1);
      more[n] = vector;
      if (rows.compareAndSet(location, seen, more)) return;
    }
  }
}
