package spanlight.jweave;

import com.sun.source.tree.BinaryTree;
import com.sun.source.tree.ExpressionTree;
import com.sun.source.tree.ParenthesizedTree;
import com.sun.source.tree.Tree;
import com.sun.source.tree.UnaryTree;
import java.util.ArrayList;
import java.util.List;

/**
 * The rows of a decision's multiple-condition table: one letter per atomic
 * condition in source order, T, F or X (not evaluated because of
 * short-circuit evaluation); the text is the true rows, then the false rows.
 */
final class TruthTable {
  /** Beyond this many rows a decision gets no table text (the report builds the full table). */
  static final int LARGEST = 4096;

  final List<String> whenTrue;
  final List<String> whenFalse;
  final int width;

  private TruthTable(List<String> whenTrue, List<String> whenFalse, int width) {
    this.whenTrue = whenTrue;
    this.whenFalse = whenFalse;
    this.width = width;
  }

  static ExpressionTree stripParentheses(ExpressionTree e) {
    while (e instanceof ParenthesizedTree) e = ((ParenthesizedTree) e).getExpression();
    return e;
  }

  /** The table of `e`, or null when it grows beyond LARGEST rows. */
  static TruthTable of(ExpressionTree e) {
    e = stripParentheses(e);
    Tree.Kind kind = e.getKind();
    if (kind == Tree.Kind.LOGICAL_COMPLEMENT) {
      TruthTable t = of(((UnaryTree) e).getExpression());
      return t == null ? null : new TruthTable(t.whenFalse, t.whenTrue, t.width);
    }
    if (kind == Tree.Kind.CONDITIONAL_AND || kind == Tree.Kind.CONDITIONAL_OR) {
      BinaryTree b = (BinaryTree) e;
      TruthTable l = of(b.getLeftOperand());
      TruthTable r = of(b.getRightOperand());
      if (l == null || r == null) return null;
      String skipped = "X".repeat(r.width);
      List<String> t = new ArrayList<>();
      List<String> f = new ArrayList<>();
      if (kind == Tree.Kind.CONDITIONAL_AND) {
        cross(l.whenTrue, r.whenTrue, t);
        for (String a : l.whenFalse) f.add(a + skipped);
        cross(l.whenTrue, r.whenFalse, f);
      } else {
        for (String a : l.whenTrue) t.add(a + skipped);
        cross(l.whenFalse, r.whenTrue, t);
        cross(l.whenFalse, r.whenFalse, f);
      }
      if (t.size() + f.size() > LARGEST) return null;
      return new TruthTable(t, f, l.width + r.width);
    }
    return new TruthTable(List.of("T"), List.of("F"), 1);
  }

  private static void cross(List<String> left, List<String> right, List<String> out) {
    for (String a : left)
      for (String b : right) out.add(a + b);
  }

  String text() {
    StringBuilder s = new StringBuilder();
    for (String row : whenTrue) s.append(row);
    for (String row : whenFalse) s.append(row);
    return s.toString();
  }
}
