package spanlight.rt;

import java.util.ArrayList;

/**
 * The condition vectors of the multiple-condition decisions a thread is
 * evaluating, innermost last. A decision left by an exception leaves its
 * frame behind; the next close of an outer decision drops it.
 */
final class ConditionFrames {
  private static final class Frame {
    final Module module;
    final int decision;
    final byte[] values;  // 0 not evaluated, 1 true, 2 false

    Frame(Module module, int decision, int width) {
      this.module = module;
      this.decision = decision;
      this.values = new byte[width];
    }
  }

  private static final ThreadLocal<ArrayList<Frame>> FRAMES = ThreadLocal.withInitial(ArrayList::new);

  private ConditionFrames() {}

  static void push(Module module, int decision, int width) {
    FRAMES.get().add(new Frame(module, decision, width));
  }

  private static int find(ArrayList<Frame> frames, Module module, int decision) {
    for (int i = frames.size() - 1; i >= 0; i--) {
      Frame f = frames.get(i);
      if (f.module == module && f.decision == decision) return i;
    }
    return -1;
  }

  static void note(Module module, int decision, int index, boolean value) {
    ArrayList<Frame> frames = FRAMES.get();
    int at = find(frames, module, decision);
    if (at < 0) return;
    byte[] values = frames.get(at).values;
    if (index < values.length) values[index] = (byte) (value ? 1 : 2);
  }

  /** Removes the decision's frame and those above it; its vector as digits, or null. */
  static String pop(Module module, int decision) {
    ArrayList<Frame> frames = FRAMES.get();
    int at = find(frames, module, decision);
    if (at < 0) return null;
    byte[] values = frames.get(at).values;
    while (frames.size() > at) frames.remove(frames.size() - 1);
    StringBuilder row = new StringBuilder(values.length);
    for (byte v : values) row.append((char) ('0' + v));
    return row.toString();
  }
}
