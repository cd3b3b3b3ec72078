class Probes {
  Probes(int n) { this(n, 0); }
  Probes(int n, int m) { super(); }
  static int pick(int a, boolean b) {
    if (a > 0 && !b) return 1;
    while (true) { if (b || a < 0) break; }
    for (;;) { return a == 2 ? 3 : 4; }
  }
  static String name(int k) {
    switch (k) {
      case 1: return "one";
      default: return "other";
    }
  }
  static int arrow(int k) {
    return switch (k) { case 1 -> 10; default -> throw new IllegalStateException(); };
  }
  static Class<?> kind(int k) {
    return switch (k) {
      case 1 -> int.class;
      case 2 -> (String.class);
      default -> Object.class;
    };
  }
  static void guard(Object o) {
    try { o.hashCode(); } catch (RuntimeException e) { }
    if (o instanceof String s && s.isEmpty()) return;
  }
}
