package spanlight.jweave;

import java.util.ArrayList;
import java.util.List;

/** What the weaver learns about one source: its functions, probes and classes, for the map. */
final class Model {
  private Model() {}

  /** One location. Its number is given when all functions are known, each function's locations in a row. */
  static final class Probe {
    final char kind;  // the run-time kind letter: e, d, m, c, h, or - (no call)
    final int line;
    int number = -1;

    Probe(char kind, int line) {
      this.kind = kind;
      this.line = line;
    }
  }

  static final class Function {
    final String name;
    final int startLine;
    final int endLine;
    final List<Probe> probes = new ArrayList<>();
    Probe entry;

    Function(String name, int startLine, int endLine) {
      this.name = name;
      this.startLine = startLine;
      this.endLine = endLine;
    }
  }

  static final class Decision {
    Probe probe;
    int line;
    final List<Probe> conditions = new ArrayList<>();
    String table;  // multiple-condition table text, or null
  }

  static final class Switch {
    Probe start;
    Probe end;
    int line;
    final List<Probe> cases = new ArrayList<>();
  }

  static final class ClassRecord {
    final String name;        // as its methods' names begin: Outer.Inner
    final String recordName;  // with its package: p.Outer.Inner
    final int line;
    final List<String> parents = new ArrayList<>();
    final List<Function> methods = new ArrayList<>();
    int anonymous;  // anonymous classes met in its body so far
    int publicMembers;
    int protectedMembers;
    int privateMembers;

    ClassRecord(String name, String recordName, int line) {
      this.name = name;
      this.recordName = recordName;
      this.line = line;
    }
  }

  /** Everything for one source. */
  static final class Source {
    final List<Function> functions = new ArrayList<>();
    final List<Decision> decisions = new ArrayList<>();
    final List<Switch> switches = new ArrayList<>();
    final List<Probe> catches = new ArrayList<>();
    final List<ClassRecord> classes = new ArrayList<>();
    int locationCount;

    /** Numbers the locations, function by function, each function's in the order written. */
    void number() {
      // A function without any location (an expression lambda of a field)
      // would only count as a missed item in the reports.
      functions.removeIf(f -> f.probes.isEmpty());
      for (ClassRecord c : classes) c.methods.removeIf(f -> f.probes.isEmpty());
      int next = 0;
      for (Function f : functions)
        for (Probe p : f.probes) p.number = next++;
      locationCount = next;
    }

    /** The run-time kind letters of all locations, in number order. */
    String kinds() {
      char[] kinds = new char[locationCount];
      for (Function f : functions)
        for (Probe p : f.probes) kinds[p.number] = p.kind;
      return new String(kinds);
    }
  }
}
