package spanlight.rt;

/**
 * The condition vectors of the multiple-condition decisions a thread is
 * evaluating, innermost last, in plain arrays so that an evaluation
 * allocates nothing. A vector holds two bits per condition (0 not
 * evaluated, 1 true, 2 false), condition 0 lowest; conditions after the
 * 31st of one decision are left as not evaluated. A decision left by an
 * exception leaves its frame behind; the next close of an outer decision
 * drops it.
 */
final class ConditionFrames {
  static final int WIDEST = 31;

  private static final class Stack {
    final Thread owner = Thread.currentThread();
    Module[] modules = new Module[8];
    int[] decisions = new int[8];
    long[] vectors = new long[8];
    int depth;

    void grow() {
      int size = modules.length * 2;
      modules = java.util.Arrays.copyOf(modules, size);
      decisions = java.util.Arrays.copyOf(decisions, size);
      vectors = java.util.Arrays.copyOf(vectors, size);
    }

    int find(Module module, int decision) {
      for (int i = depth - 1; i >= 0; i--)
        if (decisions[i] == decision && modules[i] == module) return i;
      return -1;
    }
  }

  private static final ThreadLocal<Stack> STACKS = ThreadLocal.withInitial(Stack::new);
  // The stack of the thread that came last: most programs evaluate their
  // decisions on one thread, which then skips the thread-local look-up.
  private static volatile Stack last = STACKS.get();

  private ConditionFrames() {}

  private static Stack stack() {
    Stack s = last;
    if (s.owner == Thread.currentThread()) return s;
    s = STACKS.get();
    last = s;
    return s;
  }

  static void push(Module module, int decision) {
    Stack s = stack();
    if (s.depth == s.modules.length) s.grow();
    s.modules[s.depth] = module;
    s.decisions[s.depth] = decision;
    s.vectors[s.depth] = 0;
    s.depth++;
  }

  static void note(Module module, int decision, int index, boolean value) {
    if (index >= WIDEST) return;
    Stack s = stack();
    int at = s.find(module, decision);
    if (at >= 0) s.vectors[at] |= (value ? 1L : 2L) << (2 * index);
  }

  /** Removes the decision's frame and those above it; its vector, or -1 when it has none. */
  static long pop(Module module, int decision) {
    Stack s = stack();
    int at = s.find(module, decision);
    if (at < 0) return -1;
    long vector = s.vectors[at];
    for (int i = at; i < s.depth; i++) s.modules[i] = null;
    s.depth = at;
    return vector;
  }

  /** The vector's digits, condition 0 first. */
  static String digits(long vector, int width) {
    char[] text = new char[width];
    for (int i = 0; i < width; i++) text[i] = (char) ('0' + (i < WIDEST ? (vector >>> (2 * i)) & 3 : 0));
    return new String(text);
  }
}
