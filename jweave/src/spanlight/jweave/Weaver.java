package spanlight.jweave;

import com.sun.source.tree.AnnotationTree;
import com.sun.source.tree.BinaryTree;
import com.sun.source.tree.BlockTree;
import com.sun.source.tree.CaseTree;
import com.sun.source.tree.CatchTree;
import com.sun.source.tree.ClassTree;
import com.sun.source.tree.CompilationUnitTree;
import com.sun.source.tree.ConditionalExpressionTree;
import com.sun.source.tree.DoWhileLoopTree;
import com.sun.source.tree.ExpressionStatementTree;
import com.sun.source.tree.ExpressionTree;
import com.sun.source.tree.ForLoopTree;
import com.sun.source.tree.IdentifierTree;
import com.sun.source.tree.IfTree;
import com.sun.source.tree.InstanceOfTree;
import com.sun.source.tree.LambdaExpressionTree;
import com.sun.source.tree.LiteralTree;
import com.sun.source.tree.MemberSelectTree;
import com.sun.source.tree.MethodInvocationTree;
import com.sun.source.tree.MethodTree;
import com.sun.source.tree.ModifiersTree;
import com.sun.source.tree.StatementTree;
import com.sun.source.tree.SwitchExpressionTree;
import com.sun.source.tree.SwitchTree;
import com.sun.source.tree.Tree;
import com.sun.source.tree.UnaryTree;
import com.sun.source.tree.VariableTree;
import com.sun.source.tree.WhileLoopTree;
import com.sun.source.util.SourcePositions;
import com.sun.source.util.TreeScanner;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import javax.lang.model.element.Modifier;

/**
 * Walks one compilation unit and plans the probes: method entries, and at
 * the decision level decisions (if, while, do, for, ?:), switch cases and
 * catch handlers; at the condition level the atomic conditions below &&, ||
 * and !; at the multiple-condition level the vectors of conditions. Every
 * probe is text inserted into the source, never a line break, so lines and
 * columns of the user's code stay where they were.
 */
final class Weaver extends TreeScanner<Void, Void> {
  private final CompilationUnitTree unit;
  private final SourcePositions positions;
  private final SourceText source;
  private final Options options;
  private final String target;  // the holder's module field, e.g. "__spl_A_1234abcd.M"
  final Model.Source model = new Model.Source();
  final Edits edits = new Edits();

  private final Deque<Model.ClassRecord> classes = new ArrayDeque<>();
  private Model.Function current;  // the function whose body is being walked, or null
  private Deque<Model.Decision> decisions = new ArrayDeque<>();

  Weaver(CompilationUnitTree unit, SourcePositions positions, SourceText source, Options options, String target) {
    this.unit = unit;
    this.positions = positions;
    this.source = source;
    this.options = options;
    this.target = target;
  }

  void weave() {
    scan(unit, null);
    model.number();
  }

  private int start(Tree t) {
    return (int) positions.getStartPosition(unit, t);
  }

  private int end(Tree t) {
    return (int) positions.getEndPosition(unit, t);
  }

  private int line(int position) {
    return (int) unit.getLineMap().getLineNumber(position);
  }

  private Model.Probe probe(char kind, int line) {
    Model.Probe p = new Model.Probe(kind, line);
    current.probes.add(p);
    return p;
  }

  private boolean decides() {
    return current != null && options.has(Options.DECISION);
  }

  private Model.Function function(String name, Tree body) {
    Model.Function f = new Model.Function(name, line(start(body)), line(Math.max(start(body), end(body) - 1)));
    model.functions.add(f);
    classes.peek().methods.add(f);
    return f;
  }

  private void entry(Model.Function f, int position) {
    if (!options.has(Options.FUNCTION)) return;
    Model.Probe p = probe('e', f.startLine);
    f.entry = p;
    edits.open(position, () -> " " + target + ".e(" + p.number + ");");
  }

  // Walks `body` as the body of `f`, with a decision stack of its own.
  private void walkBody(Model.Function f, Tree body, int entryPosition) {
    Model.Function outer = current;
    Deque<Model.Decision> outerDecisions = decisions;
    current = f;
    decisions = new ArrayDeque<>();
    if (entryPosition >= 0) entry(f, entryPosition);
    scan(body, null);
    current = outer;
    decisions = outerDecisions;
  }

  // ---- classes and their members ----

  @Override
  public Void visitClass(ClassTree node, Void unused) {
    Model.ClassRecord outer = classes.peek();
    String simple = node.getSimpleName().toString();
    String name;
    if (simple.isEmpty()) name = (outer == null ? "" : outer.name) + "$" + (outer == null ? 1 : ++outer.anonymous);
    else name = outer == null ? simple : outer.name + "." + simple;
    String packagePrefix = unit.getPackageName() == null ? "" : unit.getPackageName() + ".";
    Model.ClassRecord record = new Model.ClassRecord(name, packagePrefix + name, line(start(node)));
    if (node.getExtendsClause() != null) record.parents.add(typeName(node.getExtendsClause()));
    for (Tree t : node.getImplementsClause()) record.parents.add(typeName(t));
    model.classes.add(record);
    boolean isInterface = node.getKind() == Tree.Kind.INTERFACE || node.getKind() == Tree.Kind.ANNOTATION_TYPE;

    Model.Function outerFunction = current;
    Deque<Model.Decision> outerDecisions = decisions;
    current = null;  // field initializers and the like carry no probes of their own
    decisions = new ArrayDeque<>();
    classes.push(record);
    for (Tree member : node.getMembers()) {
      if (member instanceof VariableTree) {
        countMember(record, ((VariableTree) member).getModifiers(), isInterface);
        scan(((VariableTree) member).getInitializer(), null);
      } else if (member instanceof BlockTree) {
        BlockTree block = (BlockTree) member;
        Model.Function f = function(name + (block.isStatic() ? ".<clinit>()" : ".<init>()"), block);
        walkBody(f, block, start(block) + source.text.substring(start(block)).indexOf('{') + 1);
      } else {
        scan(member, null);
      }
    }
    classes.pop();
    current = outerFunction;
    decisions = outerDecisions;
    return null;
  }

  private static String typeName(Tree type) {
    String text = type.toString();
    int generic = text.indexOf('<');
    return generic < 0 ? text : text.substring(0, generic);
  }

  private static void countMember(Model.ClassRecord record, ModifiersTree modifiers, boolean isInterface) {
    if (isInterface || modifiers.getFlags().contains(Modifier.PUBLIC)) record.publicMembers++;
    else if (modifiers.getFlags().contains(Modifier.PROTECTED)) record.protectedMembers++;
    else record.privateMembers++;
  }

  @Override
  public Void visitMethod(MethodTree node, Void unused) {
    BlockTree body = node.getBody();
    if (body == null) return null;  // abstract, native, interface methods
    Model.ClassRecord owner = classes.peek();
    String simpleName = node.getName().toString();
    if (simpleName.equals("<init>")) simpleName = owner.name.substring(owner.name.lastIndexOf('.') + 1);
    List<String> parameters = new ArrayList<>();
    for (VariableTree p : node.getParameters()) parameters.add(p.getType().toString());
    Model.Function f = function(owner.name + "." + simpleName + "(" + String.join(", ", parameters) + ")", body);
    walkBody(f, body, entryPosition(body));
    return null;
  }

  // After an explicit this(...) or super(...) call, which must stay first;
  // else just inside the body's brace.
  private int entryPosition(BlockTree body) {
    List<? extends StatementTree> statements = body.getStatements();
    if (!statements.isEmpty() && statements.get(0) instanceof ExpressionStatementTree) {
      ExpressionTree e = ((ExpressionStatementTree) statements.get(0)).getExpression();
      if (e instanceof MethodInvocationTree) {
        ExpressionTree select = ((MethodInvocationTree) e).getMethodSelect();
        String callee = select instanceof IdentifierTree ? ((IdentifierTree) select).getName().toString()
            : select instanceof MemberSelectTree ? ((MemberSelectTree) select).getIdentifier().toString() : "";
        if (callee.equals("this") || callee.equals("super")) {
          int after = end(statements.get(0));
          return source.text.charAt(after - 1) == ';' ? after : source.find(";", after) + 1;
        }
      }
    }
    return start(body) + 1;
  }

  @Override
  public Void visitLambdaExpression(LambdaExpressionTree node, Void unused) {
    if (current != null) return scan(node.getBody(), null);  // part of its method
    // A lambda in a field initializer is a function of its own.
    Tree body = node.getBody();
    Model.Function f = function(classes.peek().name + ".lambda$" + line(start(node)) + "()", body);
    walkBody(f, body, body instanceof BlockTree ? start(body) + 1 : -1);
    return null;
  }

  @Override
  public Void visitAnnotation(AnnotationTree node, Void unused) {
    return null;  // constant expressions: nothing to probe
  }

  // ---- decisions and conditions ----

  @Override
  public Void visitIf(IfTree node, Void unused) {
    decision(node.getCondition(), false);
    scan(node.getThenStatement(), null);
    scan(node.getElseStatement(), null);
    return null;
  }

  @Override
  public Void visitWhileLoop(WhileLoopTree node, Void unused) {
    decision(node.getCondition(), true);
    scan(node.getStatement(), null);
    return null;
  }

  @Override
  public Void visitDoWhileLoop(DoWhileLoopTree node, Void unused) {
    scan(node.getStatement(), null);
    decision(node.getCondition(), true);
    return null;
  }

  @Override
  public Void visitForLoop(ForLoopTree node, Void unused) {
    scan(node.getInitializer(), null);
    if (node.getCondition() != null) decision(node.getCondition(), true);
    scan(node.getUpdate(), null);
    scan(node.getStatement(), null);
    return null;
  }

  @Override
  public Void visitConditionalExpression(ConditionalExpressionTree node, Void unused) {
    decision(node.getCondition(), false);
    scan(node.getTrueExpression(), null);
    scan(node.getFalseExpression(), null);
    return null;
  }

  private static boolean isTrue(ExpressionTree e) {
    return e instanceof LiteralTree && Boolean.TRUE.equals(((LiteralTree) e).getValue());
  }

  // A pattern variable (o instanceof String s) is in scope only through the
  // condition's own operators: wrapping it in a call would end its scope.
  private static boolean bindsPattern(Tree e) {
    boolean[] found = {false};
    new TreeScanner<Void, Void>() {
      @Override
      public Void visitInstanceOf(InstanceOfTree node, Void unused) {
        if (node.getPattern() != null) found[0] = true;
        return super.visitInstanceOf(node, null);
      }
    }.scan(e, null);
    return found[0];
  }

  private static int width(ExpressionTree node) {
    ExpressionTree e = TruthTable.stripParentheses(node);
    switch (e.getKind()) {
      case CONDITIONAL_AND:
      case CONDITIONAL_OR:
        return width(((BinaryTree) e).getLeftOperand()) + width(((BinaryTree) e).getRightOperand());
      case LOGICAL_COMPLEMENT:
        return width(((UnaryTree) e).getExpression());
      default:
        return 1;
    }
  }

  private void decision(ExpressionTree condition, boolean loop) {
    ExpressionTree e = TruthTable.stripParentheses(condition);
    // A loop on the constant true cannot end by its condition, and the
    // compiler's reachability rules rely on that: it is no decision.
    if (!decides() || (loop && isTrue(e)) || bindsPattern(e)) {
      scan(condition, null);
      return;
    }
    Model.Decision d = new Model.Decision();
    d.line = line(start(e));
    boolean conditions = options.has(Options.CONDITION);
    boolean multiple = conditions && options.has(Options.MULTIPLE);
    Model.Probe p = probe(multiple ? 'm' : 'd', d.line);
    d.probe = p;
    if (multiple) {
      TruthTable table = TruthTable.of(e);
      d.table = table == null ? null : table.text();
      int width = width(e);
      edits.open(start(e), () -> target + ".md(" + p.number + ", " + target + ".ms(" + p.number + ", " + width + ") && (");
      edits.close(end(e), () -> "))");
    } else {
      edits.open(start(e), () -> target + ".d(" + p.number + ", ");
      edits.close(end(e), () -> ")");
    }
    model.decisions.add(d);
    decisions.push(d);
    if (conditions) conditions(e, d, multiple);
    else scan(e, null);
    decisions.pop();
  }

  private void conditions(ExpressionTree node, Model.Decision d, boolean multiple) {
    ExpressionTree e = TruthTable.stripParentheses(node);
    switch (e.getKind()) {
      case CONDITIONAL_AND:
      case CONDITIONAL_OR:
        conditions(((BinaryTree) e).getLeftOperand(), d, multiple);
        conditions(((BinaryTree) e).getRightOperand(), d, multiple);
        return;
      case LOGICAL_COMPLEMENT:
        conditions(((UnaryTree) e).getExpression(), d, multiple);
        return;
      default:
        break;
    }
    int index = d.conditions.size();
    Model.Probe c = probe('c', d.line);
    d.conditions.add(c);
    if (multiple)
      edits.open(start(e), () -> target + ".mc(" + c.number + ", " + d.probe.number + ", " + index + ", ");
    else
      edits.open(start(e), () -> target + ".c(" + c.number + ", ");
    edits.close(end(e), () -> ")");
    scan(e, null);
  }

  // ---- switches and catch handlers ----

  @Override
  public Void visitSwitch(SwitchTree node, Void unused) {
    return switchCases(node, node.getExpression(), node.getCases(), false);
  }

  @Override
  public Void visitSwitchExpression(SwitchExpressionTree node, Void unused) {
    return switchCases(node, node.getExpression(), node.getCases(), true);
  }

  private Void switchCases(Tree node, ExpressionTree selector, List<? extends CaseTree> cases, boolean yields) {
    scan(selector, null);
    if (!decides()) {
      for (CaseTree c : cases) caseBody(c);
      return null;
    }
    Model.Switch s = new Model.Switch();
    s.line = line(start(node));
    s.start = probe('-', s.line);
    for (CaseTree c : cases) {
      Model.Probe p = probe('h', line(start(c)));
      s.cases.add(p);
      String hit = target + ".k(";
      if (c.getCaseKind() == CaseTree.CaseKind.STATEMENT) {
        List<? extends ExpressionTree> labels = c.getExpressions();
        int from = labels.isEmpty() ? start(c) : end(labels.get(labels.size() - 1));
        edits.open(source.find(":", from) + 1, () -> " " + hit + p.number + ");");
      } else {
        Tree body = c.getBody();
        if (body instanceof BlockTree) {
          edits.open(start(body) + 1, () -> " " + hit + p.number + ");");
        } else {
          // The rule's expression or throw becomes a block with the probe first.
          int after = end(body);
          int semicolon = source.text.charAt(after - 1) == ';' ? after - 1 : source.find(";", after);
          boolean value = yields && body instanceof ExpressionTree;
          // javac takes `yield` for a statement only before some tokens: a
          // value that begins otherwise yields through a one-arm switch.
          boolean plain = !value || yieldable(start(body));
          String opening = value ? (plain ? "yield " : "yield switch (0) { default -> ") : "";
          edits.open(start(body), () -> "{ " + hit + p.number + "); " + opening);
          edits.close(semicolon + 1, () -> plain ? " }" : " }; }");
        }
      }
      caseBody(c);
    }
    s.end = probe('-', s.line);
    model.switches.add(s);
    return null;
  }

  private static final java.util.Set<String> NOT_AFTER_YIELD =
      java.util.Set.of("boolean", "byte", "char", "short", "int", "long", "float", "double", "void");

  // Whether `yield` followed by the text at `position` reads as a yield
  // statement: not before a parenthesis, a primitive type or void.
  private boolean yieldable(int position) {
    String text = source.text;
    if (position >= text.length() || text.charAt(position) == '(') return false;
    int end = position;
    while (end < text.length() && Character.isJavaIdentifierPart(text.charAt(end))) end++;
    return !NOT_AFTER_YIELD.contains(text.substring(position, end));
  }

  private void caseBody(CaseTree c) {
    if (c.getCaseKind() == CaseTree.CaseKind.STATEMENT) scan(c.getStatements(), null);
    else scan(c.getBody(), null);
  }

  @Override
  public Void visitCatch(CatchTree node, Void unused) {
    if (decides()) {
      Model.Probe p = probe('h', line(start(node)));
      model.catches.add(p);
      edits.open(start(node.getBlock()) + 1, () -> " " + target + ".k(" + p.number + ");");
    }
    scan(node.getBlock(), null);
    return null;
  }
}
